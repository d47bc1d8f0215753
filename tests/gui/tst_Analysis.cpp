#include "Bytes.h"
#include "TestRegistry.h"
#include "WindowDriver.h"

#include "analysis/AnalysisPage.h"
#include "records/EntryPage.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {

QStringList figures(const AnalysisPage* page)
{
    QStringList texts;
    for (int i = 0; i < 7; ++i)
        texts << control<QLabel>(page, QStringLiteral("Label17_%1").arg(i))->text();
    return texts;
}

QByteArray header(const char* date, const char* weekday)
{
    return bytes::sjis(
        QStringLiteral("●　　%1/%2･･･10:00-11:00\r\n").arg(QLatin1String(date), QString::fromUtf8(weekday)));
}

} // namespace

class TestAnalysis : public QObject {
    Q_OBJECT
private slots:
    void aVisitSevenDaysOldIsInTheFirstWeek()
    {
        WindowDriver d; // today is Friday 2001-03-02
        d.folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n102  青木\r\n")));
        d.folder.write("data/hito2/101", header("2001/02/23", "金")
                                             + bytes::sjis(QStringLiteral("　雑誌\r\n　目標―研究\r\n"))
                                             + header("2001/02/18", "日") + header("2001/02/11", "日"));
        d.folder.write("data/hito2/102", header("2001/01/31", "水"));
        MainWindow& w = d.start();
        AnalysisPage* page = w.analysisPage();
        d.key(Qt::Key_F4);
        QCOMPARE(d.pageCode(), qint16(401));
        QCOMPARE(itemsOf(control<QListWidget>(page, "List3")), QStringList{"102  青木"}); // 30 days ago
        for (int i = 0; i < 3; ++i)
            d.key(Qt::Key_Right);
        QCOMPARE(d.pageCode(), qint16(404));
        QCOMPARE(control<ClickableLabel>(page, "Label10_0")->text(), QStringLiteral("１週間以内に会えた人"));
        QCOMPARE(itemsOf(control<QListWidget>(page, "List3")), QStringList{"101  田中"});
        QCOMPARE(control<QListWidget>(page, "List3")->currentRow(), 0);
        QCOMPARE(page->recordBoxText(),
                 QStringLiteral("＜101  田中＞\r\n●　　2001/02/23/金･･･10:00-11:00\r\n　雑誌\r\n　目標―研究"));
        QCOMPARE(control<QPlainTextEdit>(page, "Text4")->toPlainText(),
                 QStringLiteral("＜101  田中＞\n●　　2001/02/23/金･･･10:00-11:00\n　雑誌\n　目標―研究"));
        QCOMPARE(figures(page), QStringList({"66", "0", "0", "0", "0", "33", "0"}));
    }

    void theCategoryListHasTheKeyboard()
    {
        WindowDriver d;
        d.folder.write("data/hito.kelo", "101  A\r\n102  B\r\n");
        d.folder.write("data/hito2/101", header("2001/01/01", "月"));
        d.folder.write("data/hito2/102", header("2001/01/02", "火"));
        MainWindow& w = d.start();
        QListWidget* list = control<QListWidget>(w.analysisPage(), "List3");
        d.key(Qt::Key_F4);
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(list->currentRow(), 0); // the fill selects the first line itself
        d.key(Qt::Key_Down);
        QCOMPARE(list->currentRow(), 1);
        QVERIFY(list->currentItem()->isSelected());
        QVERIFY(w.analysisPage()->recordBoxText().startsWith(QStringLiteral("＜") + list->item(1)->text()));
    }

    void aRecordFileThatCannotBeMadeIsReportedOncePerShowing()
    {
        WindowDriver d;
        d.folder.write("data/hito.kelo", "101  A\r\n");
        d.folder.write("data/hito2", "a file where the folder belongs");
        d.start();
        const QString warning = QStringLiteral("ファイルを保存できませんでした：")
                                + QDir::toNativeSeparators(d.folder.file("data/hito2/101"))
                                + QStringLiteral("\n保存先のフォルダーがありません。");
        const QList<ScriptedDialogs::Call> once{{ScriptedDialogs::Call::Warning, warning, "ご確認"}};
        d.key(Qt::Key_F4);
        for (int i = 0; i < 3; ++i)
            d.key(Qt::Key_Right);
        d.key(Qt::Key_Left);
        QCOMPARE(d.pageCode(), qint16(403));
        QCOMPARE(d.dialogs.takeCalls(), once);
        d.key(Qt::Key_F1);
        d.key(Qt::Key_F4);
        QCOMPARE(d.dialogs.takeCalls(), once);
    }

    void paging()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        AnalysisPage* page = w.analysisPage();
        d.click("Label1_3");
        struct Step {
            qint16 code;
            const char* title;
            QColor color;
            bool back;
            bool next;
        };
        const Step steps[] = {
            {401, "１ヶ月以上会えていない人", QColor(255, 0, 0), false, true},
            {402, "２から４週間のうちに会えた人", QColor(192, 64, 0), true, true},
            {403, "１から２週間のうちに会えた人", QColor(0, 0, 255), true, true},
            {404, "１週間以内に会えた人", QColor(0, 192, 0), true, false},
        };
        const auto check = [&](const Step& s) {
            QCOMPARE(d.pageCode(), s.code);
            QCOMPARE(control<ClickableLabel>(page, "Label10_0")->text(), QString::fromUtf8(s.title));
            QCOMPARE(control<ClickableLabel>(page, "Label10_0")->palette().color(QPalette::WindowText), s.color);
            QCOMPARE(!control<ClickableLabel>(page, "Label10_1")->isHidden(), s.back);
            QCOMPARE(!control<ClickableLabel>(page, "Label10_2")->isHidden(), s.next);
        };
        check(steps[0]);
        for (int i = 1; i < 4; ++i) {
            d.click("Label10_2");
            check(steps[i]);
        }
        d.key(Qt::Key_Right); // nothing after the last category
        check(steps[3]);
        for (int i = 2; i >= 0; --i) {
            d.key(Qt::Key_Left);
            check(steps[i]);
        }
        d.key(Qt::Key_Left);
        check(steps[0]);
    }

    void neverVisitedPersonBecomesUndated()
    {
        WindowDriver d;
        d.folder.write("data/hito.kelo", "101  A\r\n");
        MainWindow& w = d.start();
        AnalysisPage* page = w.analysisPage();
        d.click("Label1_3");
        QCOMPARE(d.folder.read("data/hito2/101"), QByteArray("\r\n"));
        QCOMPARE(control<QListWidget>(page, "List3")->count(), 0);
        for (int i = 0; i < 3; ++i)
            d.click("Label10_2");
        QCOMPARE(itemsOf(control<QListWidget>(page, "List3")), QStringList{"101  A(???)"});
        QCOMPARE(page->recordBoxText(), QStringLiteral("＜101  A(???)＞\r\n[情報がないか、日付が解読できません]"));
        QCOMPARE(figures(page), QStringList(7, "0"));
        QCOMPARE(analysis::BuildCategoryText(d.folder.path(), itemsOf(control<QListWidget>(page, "List3"))), QString());
    }

    void categoryTextOfTheListedPeople()
    {
        WindowDriver d;
        d.folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n102  青木\r\n103  C\r\n")));
        d.folder.write("data/hito2/101", header("2001/03/01", "木") + bytes::sjis(QStringLiteral("　a\r\n"))
                                             + header("2001/02/01", "木"));
        d.folder.write("data/hito2/102", header("2001/03/02", "金"));
        d.folder.write("data/hito2/103", "\r\n");
        MainWindow& w = d.start();
        d.click("Label1_3");
        for (int i = 0; i < 3; ++i)
            d.click("Label10_2");
        const QStringList listed = itemsOf(control<QListWidget>(w.analysisPage(), "List3"));
        QCOMPARE(listed, QStringList({"102  青木", "101  田中", "103  C(???)"}));
        QCOMPARE(analysis::BuildCategoryText(d.folder.path(), listed),
                 QStringLiteral("＜青木＞\r\n●　　2001/03/02/金･･･10:00-11:00\r\n"
                                "＜田中＞\r\n●　　2001/03/01/木･･･10:00-11:00\r\n　a"));
        w.analysisPage()->selectLastExported(listed);
        QCOMPARE(control<QListWidget>(w.analysisPage(), "List3")->currentRow(),
                 1); // the last exported person stays selected
    }

    void theAnalysisPutsTheEntryDateBackOnToday()
    {
        WindowDriver d;
        d.folder.write("data/hito.kelo", "101  A\r\n");
        d.folder.write("data/hito2/101", header("2001/02/01", "木"));
        MainWindow& w = d.start();
        w.state().entryDate = QStringLiteral("2000/01/01");
        w.state().calendarDate = QDate(2000, 1, 1);
        d.click("Label1_3");
        QCOMPARE(w.state().entryDate, QStringLiteral("2001/03/02"));
        QCOMPARE(w.state().calendarDate, QDate(2001, 3, 2));
    }

    void doubleClickOpensTheEditorKeepingTheMark()
    {
        WindowDriver d;
        d.folder.write("data/hito.kelo", "101  A\r\n");
        d.folder.write("data/hito2/101", "\r\n");
        MainWindow& w = d.start();
        d.click("Label1_3");
        for (int i = 0; i < 3; ++i)
            d.click("Label10_2");
        control<QPlainTextEdit>(w.entryPage(), "Text2")
            ->setFont(QFont(control<QPlainTextEdit>(w.entryPage(), "Text2")->font().family(), 15));
        QTest::mouseDClick(control<QPlainTextEdit>(w.analysisPage(), "Text4")->viewport(), Qt::LeftButton);
        QCOMPARE(d.pageCode(), qint16(203));
        QCOMPARE(d.visibleFrame(), 2);
        EntryPage* entry = w.entryPage();
        QCOMPARE(control<ClickableLabel>(entry, "Label4_0")->text(), QStringLiteral("101  A(???)"));
        QVERIFY(control<ClickableLabel>(entry, "Label4_2")->isHidden());
        QVERIFY(!control<ClickableLabel>(entry, "Label4_1")->isHidden());
        QVERIFY(control<QListWidget>(entry, "List1")->isHidden());
        QVERIFY(control<QPlainTextEdit>(entry, "Text2")->isVisible());
        QCOMPARE(control<QPlainTextEdit>(entry, "Text2")->font().pointSize(), 15); // no page switch, so the size stays
        control<QPlainTextEdit>(entry, "Text2")->setPlainText(QStringLiteral("メモ"));
        d.click("Label4_1");
        QCOMPARE(d.folder.read("data/hito2/101"), bytes::sjis(QStringLiteral("メモ\r\n")));
        QCOMPARE(d.pageCode(), qint16(201));
    }

    void theTitleIsBackAfterTheEditorRoute()
    {
        WindowDriver d;
        d.folder.write("data/hito.kelo", "101  A\r\n102  B\r\n");
        d.folder.write("data/hito2/101", header("2001/02/20", "火")); // 10 days ago: category 403
        d.folder.write("data/hito2/102", header("2001/01/01", "月"));
        MainWindow& w = d.start();
        AnalysisPage* page = w.analysisPage();
        d.key(Qt::Key_F4);
        d.click("Label10_2");
        d.click("Label10_2");
        QCOMPARE(itemsOf(control<QListWidget>(page, "List3")), QStringList{"101  A"});
        QTest::mouseDClick(control<QPlainTextEdit>(page, "Text4")->viewport(), Qt::LeftButton);
        QCOMPARE(d.pageCode(), qint16(203));
        d.click("Label1_3");
        QCOMPARE(d.pageCode(), qint16(401));
        QCOMPARE(d.visibleFrame(), 4);
        QCOMPARE(control<ClickableLabel>(page, "Label10_0")->text(), QStringLiteral("１ヶ月以上会えていない人"));
        QCOMPARE(control<ClickableLabel>(page, "Label10_0")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(itemsOf(control<QListWidget>(page, "List3")), QStringList{"102  B"});
    }

    void doubleClickWithNothingSelectedDoesNothing()
    {
        WindowDriver d;
        MainWindow& w = d.start();
        d.click("Label1_3");
        QTest::mouseDClick(control<QPlainTextEdit>(w.analysisPage(), "Text4")->viewport(), Qt::LeftButton);
        QCOMPARE(d.pageCode(), qint16(401));
        QCOMPARE(d.visibleFrame(), 4);
    }

    void sizeButtons_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("button");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("enlarge the talk box to the limit") << 202 << 18 << 0 << QList<int>{19, 20, 20};
        QTest::newRow("shrink the talk box to the limit") << 202 << 7 << 2 << QList<int>{6, 6};
        QTest::newRow("standard talk box") << 202 << 15 << 1 << QList<int>{9};
        QTest::newRow("enlarge the person list") << 201 << 19 << 0 << QList<int>{20, 20};
        QTest::newRow("standard person list") << 201 << 14 << 1 << QList<int>{10};
        QTest::newRow("shrink the editor") << 203 << 8 << 2 << QList<int>{7, 6, 6};
    }
    void sizeButtons()
    {
        QFETCH(int, state);
        QFETCH(int, start);
        QFETCH(int, button);
        QFETCH(QList<int>, sizes);
        WindowDriver d;
        d.folder.write("data/hito.kelo", "101  A\r\n");
        MainWindow& w = d.start();
        EntryPage* e = w.entryPage();
        d.click("Label1_1");
        control<QListWidget>(e, "List1")->setCurrentRow(0);
        if (state >= 202)
            d.click("Label4_2");
        if (state == 203)
            d.click("Label4_2");
        QWidget* target = state == 201   ? static_cast<QWidget*>(control<QListWidget>(e, "List1"))
                          : state == 202 ? control(e, "Text1_2")
                                         : static_cast<QWidget*>(control<QPlainTextEdit>(e, "Text2"));
        QFont f = target->font();
        f.setPointSize(start);
        target->setFont(f);
        for (int size : sizes) {
            d.click(QStringLiteral("Label6_%1").arg(button));
            QCOMPARE(target->font().pointSize(), size);
            const SettingsValues& s = w.state().settings;
            QCOMPARE(int(s.i110), control<QListWidget>(e, "List1")->font().pointSize());
            QCOMPARE(int(s.i111), control(e, "Text1_2")->font().pointSize());
            QCOMPARE(int(s.i112), control<QPlainTextEdit>(e, "Text2")->font().pointSize());
        }
        if (state == 201)
            QCOMPARE(control<QListWidget>(e, "List1")->height(), 340);
        d.close();
        // The next start has the size the run ended with.
        const SettingsValues& next = d.start().state().settings;
        QCOMPARE(int(state == 201 ? next.i110 : state == 202 ? next.i111 : next.i112), sizes.last());
    }
};

REVISIT_TEST(TestAnalysis)
#include "tst_Analysis.moc"
