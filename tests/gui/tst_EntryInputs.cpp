#include "Bytes.h"
#include "TestRegistry.h"
#include "WindowDriver.h"

#include "calendar/MonthCalendar.h"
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
    w.Frame2->List1->setCurrentRow(0);
    d.click("Label4_2");
    return w.Frame2;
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
    return static_cast<QLineEdit*>(e->Text1[i]);
}

QColor textColor(QWidget* w)
{
    return w->palette().color(QPalette::Text);
}

void clickTwips(QWidget* w, int x, int y)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(x / 15, y / 15));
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
        QCOMPARE(QApplication::focusWidget(), e->VScroll[0]);
        QVERIFY(e->Label5[0]->font().underline());
        lower ? lowerArrow(e->VScroll[0]) : upperArrow(e->VScroll[0]);
        QCOMPARE(e->dateBox()->text(), expected);
        QCOMPARE(e->VScroll[0]->value(), 0);
        QCOMPARE(d.window->state().calendarDate, QDate::fromString(expected, "yyyy/MM/dd"));
    }

    void timeScrollerWalksAndWraps()
    {
        WindowDriver d;
        EntryPage* e = inputState(d);
        e->VScroll[1]->setFocus();
        QVERIFY(e->Label5[1]->font().underline());
        QVERIFY(!e->Label5[0]->font().underline());
        lowerArrow(e->VScroll[1]);
        QCOMPARE(box(e, 1)->text(), QStringLiteral("6:00-9:00"));
        QCOMPARE(textColor(box(e, 1)), QColor(0, 0, 255));
        lowerArrow(e->VScroll[1], 13);
        QCOMPARE(box(e, 1)->text(), QStringLiteral("21:00-24:00"));
        QCOMPARE(textColor(box(e, 1)), QColor(0, 0, 0));
        lowerArrow(e->VScroll[1]);
        QCOMPARE(box(e, 1)->text(), QStringLiteral("6:00-9:00"));
        upperArrow(e->VScroll[1]); // cursor 0 picks nothing
        QCOMPARE(box(e, 1)->text(), QStringLiteral("6:00-9:00"));
        QCOMPARE(e->VScroll[1]->value(), 0);
    }

    void goalAndPlanUpperArrow()
    {
        WindowDriver d;
        EntryPage* e = inputState(d);
        e->VScroll[3]->setFocus();
        upperArrow(e->VScroll[3]);
        QCOMPARE(box(e, 3)->text(), QStringLiteral("研究"));
        lowerArrow(e->VScroll[3], 4);
        QCOMPARE(box(e, 3)->text(), QStringLiteral("その他"));
        lowerArrow(e->VScroll[3]);
        QCOMPARE(box(e, 3)->text(), QStringLiteral("研究"));
        upperArrow(e->VScroll[3]); // cursor 0: the goal stays
        QCOMPARE(box(e, 3)->text(), QStringLiteral("研究"));

        e->VScroll[4]->setFocus();
        upperArrow(e->VScroll[4]);
        QCOMPARE(box(e, 4)->text(), QStringLiteral("一両日中に行く"));
        upperArrow(e->VScroll[4]);
        QCOMPARE(box(e, 4)->text(), QStringLiteral("一両日中に行く"));
        lowerArrow(e->VScroll[4], 5);
        QCOMPARE(box(e, 4)->text(), QStringLiteral("　月　日に行く"));

        // A goal list shorter than five entries leaves the box as it is beyond its end.
        d.window->state().lists.goal = QStringList{"A", "B"};
        e->VScroll[3]->setFocus(); // cursor back to 0
        lowerArrow(e->VScroll[3], 3);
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
            e->VScroll[field]->setFocus();
            lowerArrow(e->VScroll[field], steps);
        }
        for (int i = 0; i < presses; ++i)
            d.click(QStringLiteral("Command1_%1").arg(field));
        QCOMPARE(QApplication::focusWidget(), e->VScroll[field]);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(e->Label5[i]->font().underline(), i == field);
        d.key(Qt::Key_Down);
        QCOMPARE(box(e, field)->text(), afterDown);
    }

    void goalScrollerLeavesThePickListOpen()
    {
        WindowDriver d;
        EntryPage* e = inputState(d);
        d.click("Command1_3");
        QVERIFY(e->List5->isVisible());
        lowerArrow(e->VScroll[3]);
        QCOMPARE(box(e, 3)->text(), QStringLiteral("研究"));
        QVERIFY(e->List5->isVisible());
    }

    void timeChart()
    {
        WindowDriver d;
        EntryPage* e = inputState(d);
        d.click("Command1_1");
        QVERIFY(e->Picture2->isVisible());
        QCOMPARE(e->Picture2->pos(), QPoint(56, 80));
        QVERIFY(e->Label5[1]->font().underline());
        QCOMPARE(QApplication::focusWidget(), e->VScroll[1]);
        clickTwips(e->Picture2, 500, 3150); // below the last row
        QVERIFY(e->Picture2->isHidden());
        QVERIFY(box(e, 1)->text().isEmpty());

        d.click("Command1_1");
        clickTwips(e->Picture2, 500, 20 + 220 * 5 + 100); // row 6
        QCOMPARE(box(e, 1)->text(), QStringLiteral("13:00-14:00"));
        QCOMPARE(textColor(box(e, 1)), QColor(119, 142, 2));
        QVERIFY(e->Picture2->isHidden());
        QCOMPARE(QApplication::focusWidget(), e->VScroll[1]);
    }

    void pickListsShareOneControl()
    {
        WindowDriver d;
        EntryPage* e = inputState(d);
        d.click("Command1_3");
        QVERIFY(e->List5->isVisible());
        QCOMPARE(itemsOf(e->List5).size(), 5);
        QCOMPARE(e->List5->geometry(), QRect(56, 220, 169, 97));
        d.click("Command1_4"); // refilled with the plan, then hidden
        QVERIFY(e->List5->isHidden());
        QCOMPARE(itemsOf(e->List5).first(), QStringLiteral("一両日中に行く"));
        d.click("Command1_4");
        QVERIFY(e->List5->isVisible());
        QCOMPARE(e->List5->pos(), QPoint(56, 219));
    }

    void talkPicksAppend()
    {
        WindowDriver d;
        EntryPage* e = inputState(d);
        d.folder.write("data/talk.txt", bytes::sjis(QStringLiteral("雑誌を配布：「」\r\n\r\n主婦・\r\n")));
        for (int i = 0; i < 2; ++i) {
            d.click("Command1_2");
            QCOMPARE(itemsOf(e->List5), QStringList({"雑誌を配布：「」", "主婦・"})); // the file as it is now
            QWidget* focused = QApplication::focusWidget();
            QTest::mouseClick(e->List5->viewport(), Qt::LeftButton, {},
                              e->List5->visualItemRect(e->List5->item(0)).center());
            QVERIFY(e->List5->isHidden());
            QCOMPARE(QApplication::focusWidget(), focused);
        }
        QCOMPARE(e->talkBox()->toPlainText(), QStringLiteral("雑誌を配布：「」雑誌を配布：「」"));
        QCOMPARE(e->talkBox()->textCursor().position(), int(e->talkBox()->toPlainText().size()));

        QFile::remove(d.folder.file("data/talk.txt"));
        d.click("Command1_2");
        QCOMPARE(e->List5->count(), 0);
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
            e->talkBox()->setPlainText(QStringLiteral("話"));
        d.find(from)->setFocus();
        d.key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
        QCOMPARE(e->talkBox()->toPlainText(), talkEmpty ? QString() : QStringLiteral("話"));
    }

    void enterInAWrittenTalkBoxStartsANewLine()
    {
        WindowDriver d;
        EntryPage* e = inputState(d);
        e->talkBox()->setFocus();
        QTest::keyClicks(e->talkBox(), QStringLiteral("ab"));
        d.key(Qt::Key_Return);
        QTest::keyClicks(e->talkBox(), QStringLiteral("c"));
        QCOMPARE(e->talkBox()->toPlainText(), QStringLiteral("ab\nc"));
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
        QVERIFY(e->Picture1->isVisible());
        QVERIFY(e->Label5[0]->font().underline());
        const calendar::CellGeometry g = e->calendar().geometry();
        clickTwips(e->Picture1, int(column * g.cellWidth + g.xOffset + 20), int(row * g.cellHeight + g.yOffset + 20));
        QVERIFY(e->Picture1->isHidden());
        QCOMPARE(e->dateBox()->text(), picked);
        QCOMPARE(d.window->state().entryDate, picked);
        d.click("Command1_0");
        QCOMPARE(e->calendar().layout().month, QDate::fromString(picked, "yyyy/MM/dd").month());
    }

    void calendarClickBesideTheGridChangesNothing()
    {
        WindowDriver d;
        EntryPage* e = inputState(d);
        d.click("Command1_0");
        clickTwips(e->Picture1, 1000, 30); // the weekday header
        QVERIFY(e->Picture1->isHidden());
        QCOMPARE(e->dateBox()->text(), QStringLiteral("2001/03/02"));
    }

    void showHideShowKeepsOneMark()
    {
        WindowDriver d;
        EntryPage* e = inputState(d);
        d.click("Command1_0");
        const QImage once = e->Picture1->image();
        d.click("Command1_0");
        QVERIFY(e->Picture1->isHidden());
        d.click("Command1_0");
        QVERIFY(e->Picture1->isVisible());
        QCOMPARE(e->Picture1->image(), once);
        QCOMPARE(e->dateBox()->text(), QStringLiteral("2001/03/02"));
    }

    void theMarkRestoresTheCellWhenDrawnTwice()
    {
        WindowDriver d;
        EntryPage* e = inputState(d);
        d.click("Command1_0");
        const QImage marked = e->Picture1->image();
        e->calendar().MarkMarkDay(2);
        const QImage unmarked = e->Picture1->image();
        QVERIFY(unmarked != marked);
        e->calendar().MarkMarkDay(2);
        QCOMPARE(e->Picture1->image(), marked);
    }

    void dayScrollerRedrawsAnOpenCalendar()
    {
        WindowDriver d;
        d.clock.setToday(QDate(2001, 3, 1));
        EntryPage* e = inputState(d);
        d.click("Command1_0");
        QCOMPARE(e->calendar().layout().month, 3);
        lowerArrow(e->VScroll[0]);
        QCOMPARE(e->calendar().layout().month, 2);
        QCOMPARE(e->dateBox()->text(), QStringLiteral("2001/02/28"));
    }

    void aVisitEnteredWithTheAidsOnly()
    {
        WindowDriver d;
        EntryPage* e = inputState(d);
        lowerArrow(e->VScroll[0]);    // a day earlier: Thursday 1 March
        d.key(Qt::Key_Return);        // on to the time scroller
        lowerArrow(e->VScroll[1], 3); // 10:00-11:00
        d.click("Command1_2");
        QTest::mouseClick(e->List5->viewport(), Qt::LeftButton, {},
                          e->List5->visualItemRect(e->List5->item(0)).center());
        e->VScroll[3]->setFocus();
        lowerArrow(e->VScroll[3]);    // 研究
        d.key(Qt::Key_Return);        // on to the plan scroller
        lowerArrow(e->VScroll[4], 2); // １週間以内に行く
        d.key(Qt::Key_F7);
        QCOMPARE(d.folder.read("data/hito2/101"),
                 bytes::sjis(QStringLiteral("●　　2001/03/01/木･･･10:00-11:00\r\n　雑誌を配布：「」\r\n　目標―研究\r\n"
                                            "　予定―１週間以内に行く\r\n")));
        QVERIFY(e->Picture1->isHidden() && e->Picture2->isHidden() && e->List5->isHidden());
    }

    void backToSelectionHidesTheAids()
    {
        WindowDriver d;
        EntryPage* e = inputState(d);
        d.click("Command1_0");
        e->List5->show();
        e->Picture2->show();
        d.click("Label4_1");
        QVERIFY(e->Picture1->isHidden() && e->Picture2->isHidden() && e->List5->isHidden());
    }
};

REVISIT_TEST(TestEntryInputs)
#include "tst_EntryInputs.moc"
