#include "Bytes.h"
#include "CalendarCells.h"
#include "TestRegistry.h"
#include "WindowDriver.h"

#include "calendar/MonthCalendar.h"
#include "notebook/AppState.h"
#include "platform/TwipsCanvas.h"
#include "records/EntryPage.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace {

// The entry page in its input state for 101, on the day the clock says.
EntryPage* inputState(WindowDriver& d)
{
    d.folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n")));
    MainWindow& w = d.start();
    d.click("Label1_1");
    control<QListWidget>(w.entryPage(), "List1")->setCurrentRow(0);
    d.click("Label4_2");
    return w.entryPage();
}

void lowerArrow(QScrollBar* s, int times = 1)
{
    for (int i = 0; i < times; ++i)
        s->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

void upperArrow(QScrollBar* s, int times = 1)
{
    for (int i = 0; i < times; ++i)
        s->triggerAction(QAbstractSlider::SliderSingleStepSub);
}

QLineEdit* box(EntryPage* e, int i)
{
    return control<QLineEdit>(e, QStringLiteral("Text1_%1").arg(i));
}

QColor textColor(QWidget* w)
{
    return w->palette().color(QPalette::Text);
}

void clickTwips(QWidget* w, int x, int y)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(x / 15, y / 15));
}

// A click in the middle of a week cell, row 0 the first week.
void clickCell(TwipsCanvas* calendar, int column, int row)
{
    const QPointF middle = calendar->cells().value(row * 7 + column).area.center();
    clickTwips(calendar, int(middle.x()), int(middle.y()));
}

} // namespace

class TestEntryInputs : public QObject {
    Q_OBJECT
private slots:
    void dayScroller_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("lower");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lower arrow into February") << QDate(2001, 3, 1) << true << "2001/02/28";
        QTest::newRow("lower arrow into a leap day") << QDate(2000, 3, 1) << true << "2000/02/29";
        QTest::newRow("upper arrow into the new year") << QDate(2001, 12, 31) << false << "2002/01/01";
    }
    void dayScroller()
    {
        QFETCH(QDate, today);
        QFETCH(bool, lower);
        QFETCH(QString, expected);
        WindowDriver d;
        d.clock.setToday(today);
        EntryPage* e = inputState(d);
        QCOMPARE(QApplication::focusWidget(), control<QScrollBar>(e, "VScroll1"));
        QVERIFY(control<QLabel>(e, "Label5_0")->font().underline());
        lower ? lowerArrow(control<QScrollBar>(e, "VScroll1")) : upperArrow(control<QScrollBar>(e, "VScroll1"));
        QCOMPARE(control<QLineEdit>(e, "Text1_0")->text(), expected);
        QCOMPARE(control<QScrollBar>(e, "VScroll1")->value(), 0);
        QCOMPARE(d.window->state().calendarDate, QDate::fromString(expected, "yyyy/MM/dd"));
    }

    void timeScrollerWalksAndWraps()
    {
        WindowDriver d;
        EntryPage* e = inputState(d);
        control<QScrollBar>(e, "VScroll2")->setFocus();
        QVERIFY(control<QLabel>(e, "Label5_1")->font().underline());
        QVERIFY(!control<QLabel>(e, "Label5_0")->font().underline());
        lowerArrow(control<QScrollBar>(e, "VScroll2"));
        QCOMPARE(box(e, 1)->text(), QStringLiteral("6:00-9:00"));
        QCOMPARE(textColor(box(e, 1)), QColor(0, 0, 255));
        lowerArrow(control<QScrollBar>(e, "VScroll2"), 13);
        QCOMPARE(box(e, 1)->text(), QStringLiteral("21:00-24:00"));
        QCOMPARE(textColor(box(e, 1)), QColor(0, 0, 0));
        lowerArrow(control<QScrollBar>(e, "VScroll2"));
        QCOMPARE(box(e, 1)->text(), QStringLiteral("6:00-9:00"));
        upperArrow(control<QScrollBar>(e, "VScroll2")); // cursor 0 picks nothing
        QCOMPARE(box(e, 1)->text(), QStringLiteral("6:00-9:00"));
        QCOMPARE(control<QScrollBar>(e, "VScroll2")->value(), 0);
    }

    void goalAndPlanUpperArrow()
    {
        WindowDriver d;
        EntryPage* e = inputState(d);
        control<QScrollBar>(e, "VScroll4")->setFocus();
        upperArrow(control<QScrollBar>(e, "VScroll4"));
        QCOMPARE(box(e, 3)->text(), QStringLiteral("研究"));
        lowerArrow(control<QScrollBar>(e, "VScroll4"), 4);
        QCOMPARE(box(e, 3)->text(), QStringLiteral("その他"));
        lowerArrow(control<QScrollBar>(e, "VScroll4"));
        QCOMPARE(box(e, 3)->text(), QStringLiteral("研究"));
        upperArrow(control<QScrollBar>(e, "VScroll4")); // cursor 0: the goal stays
        QCOMPARE(box(e, 3)->text(), QStringLiteral("研究"));

        control<QScrollBar>(e, "VScroll5")->setFocus();
        upperArrow(control<QScrollBar>(e, "VScroll5"));
        QCOMPARE(box(e, 4)->text(), QStringLiteral("一両日中に行く"));
        upperArrow(control<QScrollBar>(e, "VScroll5"));
        QCOMPARE(box(e, 4)->text(), QStringLiteral("一両日中に行く"));
        lowerArrow(control<QScrollBar>(e, "VScroll5"), 5);
        QCOMPARE(box(e, 4)->text(), QStringLiteral("　月　日に行く"));

        // A goal list shorter than five entries leaves the box as it is beyond its end.
        d.window->state().lists.goal = QStringList{"A", "B"};
        control<QScrollBar>(e, "VScroll4")->setFocus(); // cursor back to 0
        lowerArrow(control<QScrollBar>(e, "VScroll4"), 3);
        QCOMPARE(box(e, 3)->text(), QStringLiteral("B"));
    }

    void aListButtonActsAsTheScrollerGettingTheFocus_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("steps");   // arrow presses on its scroller first, which gives it the focus
        QTest::addColumn<int>("presses"); // of the list button
        QTest::addColumn<QString>("afterDown");
        QTest::newRow("time button at 10:00-11:00") << 1 << 3 << 1 << "6:00-9:00";
        QTest::newRow("goal button twice") << 3 << 0 << 2 << "研究";
        QTest::newRow("goal button after two goals") << 3 << 2 << 1 << "研究";
        QTest::newRow("plan button after two plans") << 4 << 2 << 1 << "一両日中に行く";
    }
    void aListButtonActsAsTheScrollerGettingTheFocus()
    {
        QFETCH(int, field);
        QFETCH(int, steps);
        QFETCH(int, presses);
        QFETCH(QString, afterDown);
        WindowDriver d;
        EntryPage* e = inputState(d);
        if (steps > 0) {
            control<QScrollBar>(e, QStringLiteral("VScroll%1").arg(field + 1))->setFocus();
            lowerArrow(control<QScrollBar>(e, QStringLiteral("VScroll%1").arg(field + 1)), steps);
        }
        for (int i = 0; i < presses; ++i)
            d.click(QStringLiteral("Command1_%1").arg(field));
        QCOMPARE(QApplication::focusWidget(), control<QScrollBar>(e, QStringLiteral("VScroll%1").arg(field + 1)));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(control<QLabel>(e, QStringLiteral("Label5_%1").arg(i))->font().underline(), i == field);
        d.key(Qt::Key_Down);
        QCOMPARE(box(e, field)->text(), afterDown);
    }

    void goalScrollerLeavesThePickListOpen()
    {
        WindowDriver d;
        EntryPage* e = inputState(d);
        d.click("Command1_3");
        QVERIFY(control<QListWidget>(e, "List5")->isVisible());
        lowerArrow(control<QScrollBar>(e, "VScroll4"));
        QCOMPARE(box(e, 3)->text(), QStringLiteral("研究"));
        QVERIFY(control<QListWidget>(e, "List5")->isVisible());
    }

    void timeChart()
    {
        WindowDriver d;
        EntryPage* e = inputState(d);
        d.click("Command1_1");
        QVERIFY(control<TwipsCanvas>(e, "Picture2")->isVisible());
        QCOMPARE(control<TwipsCanvas>(e, "Picture2")->pos(), QPoint(56, 80));
        QVERIFY(control<QLabel>(e, "Label5_1")->font().underline());
        QCOMPARE(QApplication::focusWidget(), control<QScrollBar>(e, "VScroll2"));
        clickTwips(control<TwipsCanvas>(e, "Picture2"), 500, 3150); // below the last row
        QVERIFY(control<TwipsCanvas>(e, "Picture2")->isHidden());
        QVERIFY(box(e, 1)->text().isEmpty());

        d.click("Command1_1");
        clickTwips(control<TwipsCanvas>(e, "Picture2"), 500, 20 + 220 * 5 + 100); // row 6
        QCOMPARE(box(e, 1)->text(), QStringLiteral("13:00-14:00"));
        QCOMPARE(textColor(box(e, 1)), QColor(119, 142, 2));
        QVERIFY(control<TwipsCanvas>(e, "Picture2")->isHidden());
        QCOMPARE(QApplication::focusWidget(), control<QScrollBar>(e, "VScroll2"));
    }

    void pickListsShareOneControl()
    {
        WindowDriver d;
        EntryPage* e = inputState(d);
        d.click("Command1_3");
        QVERIFY(control<QListWidget>(e, "List5")->isVisible());
        QCOMPARE(itemsOf(control<QListWidget>(e, "List5")).size(), 5);
        QCOMPARE(control<QListWidget>(e, "List5")->geometry(), QRect(56, 220, 169, 97));
        d.click("Command1_4"); // refilled with the plan, then hidden
        QVERIFY(control<QListWidget>(e, "List5")->isHidden());
        QCOMPARE(itemsOf(control<QListWidget>(e, "List5")).first(), QStringLiteral("一両日中に行く"));
        d.click("Command1_4");
        QVERIFY(control<QListWidget>(e, "List5")->isVisible());
        QCOMPARE(control<QListWidget>(e, "List5")->pos(), QPoint(56, 219));
    }

    void talkPicksAppend()
    {
        WindowDriver d;
        EntryPage* e = inputState(d);
        d.folder.write("data/talk.txt", bytes::sjis(QStringLiteral("雑誌を配布：「」\r\n\r\n主婦・\r\n")));
        for (int i = 0; i < 2; ++i) {
            d.click("Command1_2");
            QCOMPARE(itemsOf(control<QListWidget>(e, "List5")),
                     QStringList({"雑誌を配布：「」", "主婦・"})); // the file as it is now
            QWidget* focused = QApplication::focusWidget();
            QTest::mouseClick(
                control<QListWidget>(e, "List5")->viewport(), Qt::LeftButton, {},
                control<QListWidget>(e, "List5")->visualItemRect(control<QListWidget>(e, "List5")->item(0)).center());
            QVERIFY(control<QListWidget>(e, "List5")->isHidden());
            QCOMPARE(QApplication::focusWidget(), focused);
        }
        QCOMPARE(control<QPlainTextEdit>(e, "Text1_2")->toPlainText(),
                 QStringLiteral("雑誌を配布：「」雑誌を配布：「」"));
        QCOMPARE(control<QPlainTextEdit>(e, "Text1_2")->textCursor().position(),
                 int(control<QPlainTextEdit>(e, "Text1_2")->toPlainText().size()));

        QFile::remove(d.folder.file("data/talk.txt"));
        d.click("Command1_2");
        QCOMPARE(control<QListWidget>(e, "List5")->count(), 0);
    }

    void enterWalk_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("talkEmpty");
        QTest::addColumn<QString>("to");
        QTest::newRow("day scroller") << "VScroll1" << true << "VScroll2";
        QTest::newRow("time scroller") << "VScroll2" << true << "Text1_2";
        QTest::newRow("talk scroller") << "VScroll3" << true << "VScroll4";
        QTest::newRow("goal scroller") << "VScroll4" << true << "VScroll5";
        QTest::newRow("plan scroller") << "VScroll5" << true << "VScroll1";
        QTest::newRow("time box, talk empty") << "Text1_1" << true << "VScroll4";
        QTest::newRow("date box, talk empty") << "Text1_0" << true << "VScroll4";
        QTest::newRow("talk box, empty") << "Text1_2" << true << "VScroll4";
        QTest::newRow("time box, talk written") << "Text1_1" << false << "Text1_1";
        QTest::newRow("scroller, talk written") << "VScroll2" << false << "Text1_2";
    }
    void enterWalk()
    {
        QFETCH(QString, from);
        QFETCH(bool, talkEmpty);
        QFETCH(QString, to);
        WindowDriver d;
        EntryPage* e = inputState(d);
        if (!talkEmpty)
            control<QPlainTextEdit>(e, "Text1_2")->setPlainText(QStringLiteral("話"));
        d.find(from)->setFocus();
        d.key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
        QCOMPARE(control<QPlainTextEdit>(e, "Text1_2")->toPlainText(), talkEmpty ? QString() : QStringLiteral("話"));
    }

    void enterInAWrittenTalkBoxStartsANewLine()
    {
        WindowDriver d;
        EntryPage* e = inputState(d);
        control<QPlainTextEdit>(e, "Text1_2")->setFocus();
        QTest::keyClicks(control<QPlainTextEdit>(e, "Text1_2"), QStringLiteral("ab"));
        d.key(Qt::Key_Return);
        QTest::keyClicks(control<QPlainTextEdit>(e, "Text1_2"), QStringLiteral("c"));
        QCOMPARE(control<QPlainTextEdit>(e, "Text1_2")->toPlainText(), QStringLiteral("ab\nc"));
    }

    void calendarPicksGreyDays_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("picked");
        QTest::newRow("grey day before March 2001") << QDate(2001, 3, 2) << 0 << 1 << "2001/02/25";
        QTest::newRow("day in the month") << QDate(2001, 3, 2) << 3 << 3 << "2001/03/14";
        QTest::newRow("grey 1st after April") << QDate(2001, 4, 10) << 2 << 5 << "2001/05/01";
        QTest::newRow("grey 30th of the previous month") << QDate(2001, 5, 10) << 1 << 1 << "2001/04/30";
    }
    void calendarPicksGreyDays()
    {
        QFETCH(QDate, today);
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(QString, picked);
        WindowDriver d;
        d.clock.setToday(today);
        EntryPage* e = inputState(d);
        d.click("Command1_0");
        QVERIFY(control<TwipsCanvas>(e, "Picture1")->isVisible());
        QVERIFY(control<QLabel>(e, "Label5_0")->font().underline());
        clickCell(control<TwipsCanvas>(e, "Picture1"), column, row - 1);
        QVERIFY(control<TwipsCanvas>(e, "Picture1")->isHidden());
        QCOMPARE(control<QLineEdit>(e, "Text1_0")->text(), picked);
        QCOMPARE(d.window->state().entryDate, picked);
        d.click("Command1_0");
        QCOMPARE(shownMonth(control<TwipsCanvas>(e, "Picture1")), QDate::fromString(picked, "yyyy/MM/dd").month());
    }

    void calendarClickBesideTheGridChangesNothing()
    {
        WindowDriver d;
        EntryPage* e = inputState(d);
        d.click("Command1_0");
        clickTwips(control<TwipsCanvas>(e, "Picture1"), 1000, 30); // the weekday header
        QVERIFY(control<TwipsCanvas>(e, "Picture1")->isHidden());
        QCOMPARE(control<QLineEdit>(e, "Text1_0")->text(), QStringLiteral("2001/03/02"));
    }

    void showHideShowKeepsOneMark()
    {
        WindowDriver d;
        EntryPage* e = inputState(d);
        d.click("Command1_0");
        const QImage once = control<TwipsCanvas>(e, "Picture1")->image();
        d.click("Command1_0");
        QVERIFY(control<TwipsCanvas>(e, "Picture1")->isHidden());
        d.click("Command1_0");
        QVERIFY(control<TwipsCanvas>(e, "Picture1")->isVisible());
        QCOMPARE(control<TwipsCanvas>(e, "Picture1")->image(), once);
        QCOMPARE(control<QLineEdit>(e, "Text1_0")->text(), QStringLiteral("2001/03/02"));
    }

    void theMarkRestoresTheCellWhenDrawnTwice()
    {
        AppState state;
        QLineEdit dateBox(QStringLiteral("2001/03/02"));
        TwipsCanvas surface;
        surface.setTwipsSize(2175, 1455); // the entry page's calendar
        MonthCalendar month(state, &dateBox);
        month.SetCalender(&surface);
        month.DispCalender();
        const QImage marked = surface.image();
        month.MarkMarkDay(2);
        QVERIFY(surface.image() != marked);
        month.MarkMarkDay(2);
        QCOMPARE(surface.image(), marked);
        QCOMPARE(dateBox.text(), QStringLiteral("2001/03/02"));
    }

    void dayScrollerRedrawsAnOpenCalendar()
    {
        WindowDriver d;
        d.clock.setToday(QDate(2001, 3, 1));
        EntryPage* e = inputState(d);
        d.click("Command1_0");
        QCOMPARE(shownMonth(control<TwipsCanvas>(e, "Picture1")), 3);
        lowerArrow(control<QScrollBar>(e, "VScroll1"));
        QCOMPARE(shownMonth(control<TwipsCanvas>(e, "Picture1")), 2);
        QCOMPARE(control<QLineEdit>(e, "Text1_0")->text(), QStringLiteral("2001/02/28"));
    }

    void aVisitEnteredWithTheAidsOnly()
    {
        WindowDriver d;
        EntryPage* e = inputState(d);
        lowerArrow(control<QScrollBar>(e, "VScroll1"));    // a day earlier: Thursday 1 March
        d.key(Qt::Key_Return);                             // on to the time scroller
        lowerArrow(control<QScrollBar>(e, "VScroll2"), 3); // 10:00-11:00
        d.click("Command1_2");
        QTest::mouseClick(
            control<QListWidget>(e, "List5")->viewport(), Qt::LeftButton, {},
            control<QListWidget>(e, "List5")->visualItemRect(control<QListWidget>(e, "List5")->item(0)).center());
        control<QScrollBar>(e, "VScroll4")->setFocus();
        lowerArrow(control<QScrollBar>(e, "VScroll4"));    // 研究
        d.key(Qt::Key_Return);                             // on to the plan scroller
        lowerArrow(control<QScrollBar>(e, "VScroll5"), 2); // １週間以内に行く
        d.key(Qt::Key_F7);
        QCOMPARE(d.folder.read("data/hito2/101"),
                 bytes::sjis(QStringLiteral("●　　2001/03/01/木･･･10:00-11:00\r\n　雑誌を配布：「」\r\n　目標―研究\r\n"
                                            "　予定―１週間以内に行く\r\n")));
        QVERIFY(control<TwipsCanvas>(e, "Picture1")->isHidden() && control<TwipsCanvas>(e, "Picture2")->isHidden()
                && control<QListWidget>(e, "List5")->isHidden());
    }

    void backToSelectionHidesTheAids()
    {
        WindowDriver d;
        EntryPage* e = inputState(d);
        d.click("Command1_0");
        control<QListWidget>(e, "List5")->show();
        control<TwipsCanvas>(e, "Picture2")->show();
        d.click("Label4_1");
        QVERIFY(control<TwipsCanvas>(e, "Picture1")->isHidden() && control<TwipsCanvas>(e, "Picture2")->isHidden()
                && control<QListWidget>(e, "List5")->isHidden());
    }
};

REVISIT_TEST(TestEntryInputs)
#include "tst_EntryInputs.moc"
