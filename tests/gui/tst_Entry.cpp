#include "Bytes.h"
#include "TestRegistry.h"
#include "WindowDriver.h"

#include "records/EntryPage.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>

using Call = ScriptedDialogs::Call;

namespace {

const QString kRecord = QStringLiteral("data/hito2/101");

// A registry of two people, the entry page open and 101 selected.
EntryPage* openWithSelection(WindowDriver& d)
{
    d.folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n102  青木\r\n")));
    MainWindow& w = d.start();
    d.click("Label1_1");
    EntryPage* entry = w.entryPage();
    control<QListWidget>(entry, "List1")->setCurrentRow(1); // sorted: 102 青木, 101 田中
    return entry;
}

void typeVisit(EntryPage* entry, const QString& time, const QString& talk, const QString& goal, const QString& plan)
{
    control<QLineEdit>(entry, "Text1_1")->setText(time);
    control<QPlainTextEdit>(entry, "Text1_2")->setPlainText(talk);
    control<QLineEdit>(entry, "Text1_3")->setText(goal);
    control<QLineEdit>(entry, "Text1_4")->setText(plan);
}

void checkSelectionState(EntryPage* entry)
{
    QVERIFY(!control<QListWidget>(entry, "List1")->isHidden());
    QCOMPARE(control<ClickableLabel>(entry, "Label4_0")->text(), QStringLiteral("記入したい人を選択してください"));
    QCOMPARE(control<ClickableLabel>(entry, "Label4_0")->frameShape(), QFrame::NoFrame);
    QVERIFY(control<ClickableLabel>(entry, "Label4_1")->isHidden());
    QCOMPARE(control<ClickableLabel>(entry, "Label4_2")->text(), QStringLiteral("次へ＞＞"));
    QVERIFY(!control<ClickableLabel>(entry, "Label4_2")->isHidden());
    QVERIFY(control<QPlainTextEdit>(entry, "Text2")->isHidden());
    for (int i = 0; i < 5; ++i)
        QVERIFY2(entry->entryText(EntryPage::Box(i)).isEmpty(), qPrintable(QString::number(i)));
}

} // namespace

class TestEntry : public QObject {
    Q_OBJECT
private slots:
    void theWayIntoTheInputState_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("next button") << "button";
        QTest::newRow("double click") << "double";
        QTest::newRow("Enter") << "enter";
        QTest::newRow("F8") << "f8";
    }
    void theWayIntoTheInputState()
    {
        QFETCH(QString, how);
        WindowDriver d;
        EntryPage* entry = openWithSelection(d);
        QCOMPARE(control<QListWidget>(entry, "List1")->currentItem()->text(), QStringLiteral("101  田中"));
        if (how == "button") {
            d.click("Label4_2");
        } else if (how == "double") {
            const QRect item =
                control<QListWidget>(entry, "List1")->visualItemRect(control<QListWidget>(entry, "List1")->item(1));
            QTest::mouseClick(control<QListWidget>(entry, "List1")->viewport(), Qt::LeftButton, {}, item.center());
            QTest::mouseDClick(control<QListWidget>(entry, "List1")->viewport(), Qt::LeftButton, {}, item.center());
        } else if (how == "enter") {
            control<QListWidget>(entry, "List1")->setFocus();
            d.key(Qt::Key_Return);
        } else {
            d.key(Qt::Key_F8);
        }
        QCOMPARE(d.pageCode(), qint16(202));
        QCOMPARE(control<ClickableLabel>(entry, "Label4_0")->text(), QStringLiteral("101  田中"));
        QCOMPARE(control<ClickableLabel>(entry, "Label4_0")->frameShape(), QFrame::Box);
        QVERIFY(control<QListWidget>(entry, "List1")->isHidden());
        QCOMPARE(control<ClickableLabel>(entry, "Label4_2")->text(), QStringLiteral("以前の記録＞＞"));
        QCOMPARE(control<QLineEdit>(entry, "Text1_0")->text(), QStringLiteral("2001/03/02"));
        QCOMPARE(QApplication::focusWidget(), control<QScrollBar>(entry, "VScroll1"));
        QVERIFY(!d.folder.exists(kRecord));
    }

    void nextWithNothingSelectedDoesNothing()
    {
        WindowDriver d;
        d.folder.write("data/hito.kelo", "101  A\r\n");
        MainWindow& w = d.start();
        d.click("Label1_1");
        control<QListWidget>(w.entryPage(), "List1")->setFocus();
        d.key(Qt::Key_Return);
        d.click("Label4_2");
        d.key(Qt::Key_F8);
        QCOMPARE(d.pageCode(), qint16(201));
        QVERIFY(!control<QListWidget>(w.entryPage(), "List1")->isHidden());
    }

    void aHandWrittenLineKeepsItsVisits()
    {
        WindowDriver d;
        d.folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("メモ  手書き\r\n")));
        MainWindow& w = d.start();
        d.click("Label1_1");
        selectIn(control<QListWidget>(w.entryPage(), "List1"), QStringLiteral("メモ  手書き"));
        d.click("Label4_2");
        QCOMPARE(d.pageCode(), qint16(202));
        typeVisit(w.entryPage(), QStringLiteral("10:00-11:00"), {}, {}, {});
        d.click("Label4_1");
        QCOMPARE(d.pageCode(), qint16(201));
        QVERIFY(d.dialogs.calls().isEmpty());
        QCOMPARE(d.folder.read("data/hito2/メモ "),
                 bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･10:00-11:00\r\n　\r\n")));
        d.key(Qt::Key_F6);
        QVERIFY(!w.isVisible());
    }

    void aLineThatCannotNameAFileIsRefusedWhenChosen_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("parent folder") << "../  x";
        QTest::newRow("slash inside") << "a/b  x";
        QTest::newRow("control character") << "1\t2  x";
    }
    void aLineThatCannotNameAFileIsRefusedWhenChosen()
    {
        QFETCH(QString, line);
        WindowDriver d;
        d.folder.write("data/hito.kelo", bytes::sjis(line + "\r\n"));
        MainWindow& w = d.start();
        d.click("Label1_1");
        const QMap<QString, QByteArray> before = bytes::snapshot(d.folder.path());
        selectIn(control<QListWidget>(w.entryPage(), "List1"), line);
        d.click("Label4_2");
        const Call refusal{Call::Notice,
                           QStringLiteral("この行の先頭３文字は記録ファイルの名前にできません：「%1」").arg(line),
                           QStringLiteral("ご確認")};
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>{refusal});
        QCOMPARE(d.pageCode(), qint16(201));
        checkSelectionState(w.entryPage());
        QCOMPARE(bytes::snapshot(d.folder.path()), before);
    }

    void visitThenPreviousRecordsThenBack()
    {
        WindowDriver d;
        EntryPage* entry = openWithSelection(d);
        d.click("Label4_2");
        typeVisit(entry, QStringLiteral("10:00-11:00"), QStringLiteral("雑誌を配布：「」"), QStringLiteral("研究"), {});
        d.click("Label4_2"); // 以前の記録＞＞
        QCOMPARE(d.pageCode(), qint16(203));
        QVERIFY(control<ClickableLabel>(entry, "Label4_2")->isHidden());
        QVERIFY(!control<QPlainTextEdit>(entry, "Text2")->isHidden());
        QCOMPARE(QApplication::focusWidget(), control<QPlainTextEdit>(entry, "Text2"));
        const QString record = QStringLiteral("●　　2001/03/02/金･･･10:00-11:00\n　雑誌を配布：「」\n　目標―研究");
        QCOMPARE(control<QPlainTextEdit>(entry, "Text2")->toPlainText(), record);
        QCOMPARE(d.folder.read(kRecord),
                 bytes::sjis(
                     QStringLiteral("●　　2001/03/02/金･･･10:00-11:00\r\n　雑誌を配布：「」\r\n　目標―研究\r\n")));

        control<QPlainTextEdit>(entry, "Text2")->setPlainText(record + QStringLiteral("\n追記\n\n"));
        d.key(Qt::Key_F7);
        QCOMPARE(d.folder.read(kRecord),
                 bytes::sjis(QStringLiteral(
                     "●　　2001/03/02/金･･･10:00-11:00\r\n　雑誌を配布：「」\r\n　目標―研究\r\n追記\r\n\r\n\r\n")));
        QCOMPARE(d.pageCode(), qint16(201));
        checkSelectionState(entry);
        QVERIFY(control<QListWidget>(entry, "List1")->findItems(QStringLiteral("101  田中"), Qt::MatchExactly).size()
                == 1);
        QVERIFY(d.dialogs.calls().isEmpty());
    }

    void openingRecordsOfAPersonWithoutAFileCreatesItEmpty()
    {
        WindowDriver d;
        EntryPage* entry = openWithSelection(d);
        d.click("Label4_2");
        d.click("Label4_2");
        QCOMPARE(d.pageCode(), qint16(203));
        QCOMPARE(control<QPlainTextEdit>(entry, "Text2")->toPlainText(), QString());
        QCOMPARE(d.folder.read(kRecord), QByteArray("\r\n"));
        d.click("Label4_1");
        QCOMPARE(d.folder.read(kRecord), QByteArray("\r\n"));
    }

    void leavingByAPageButtonStoresTheVisit_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("page button") << "button";
        QTest::newRow("F7") << "f7";
        QTest::newRow("close box") << "close";
    }
    void leavingByAPageButtonStoresTheVisit()
    {
        QFETCH(QString, how);
        WindowDriver d;
        EntryPage* entry = openWithSelection(d);
        d.folder.write(kRecord, bytes::sjis(QStringLiteral("●　　2001/02/01/木･･･\r\n\r\n　前回\r\n")));
        d.click("Label4_2");
        typeVisit(entry, {}, QStringLiteral("一行目\n\n三行目"), {}, QStringLiteral("１週間以内に行く"));
        if (how == "button")
            d.click("Label1_3");
        else if (how == "f7")
            d.key(Qt::Key_F7);
        else
            d.close();
        QCOMPARE(d.folder.read(kRecord),
                 bytes::sjis(
                     QStringLiteral("●　　2001/03/02/金･･･\r\n　一行目\r\n\r\n三行目\r\n　予定―１週間以内に行く\r\n"
                                    "●　　2001/02/01/木･･･\r\n　前回\r\n")));
        if (how == "button") {
            QCOMPARE(d.visibleFrame(), 4);
            QCOMPARE(d.pageCode(), qint16(401));
            checkSelectionState(entry);
        } else if (how == "f7") {
            QCOMPARE(d.pageCode(), qint16(201));
            checkSelectionState(entry);
        }
    }

    // A person chosen in another window: what is open is stored first, then the input state or
    // the previous records for the chosen person, the caret on the chosen line.
    void openingAPersonFromElsewhere_data()
    {
        QTest::addColumn<bool>("records");
        QTest::newRow("input state") << false;
        QTest::newRow("previous records") << true;
    }
    void openingAPersonFromElsewhere()
    {
        QFETCH(bool, records);
        WindowDriver d;
        EntryPage* entry = openWithSelection(d);
        d.folder.write(kRecord, bytes::sjis(QStringLiteral("●　　2001/02/01/木･･･\r\n　前回\r\n")));
        d.folder.write("data/hito2/102", bytes::sjis(QStringLiteral("●　　2001/02/02/金･･･\r\n　一\r\n　二\r\n")));
        d.click("Label4_2");
        typeVisit(entry, {}, QStringLiteral("今日"), {}, {});
        const QString aoki = QStringLiteral("102  青木");
        MainWindow& w = *d.window;
        QVERIFY(records ? w.openRecordsForPerson(aoki, 2) : w.openPersonForEntry(aoki));
        QCOMPARE(d.folder.read(kRecord),
                 bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･\r\n　今日\r\n●　　2001/02/01/木･･･\r\n　前回\r\n")));
        QCOMPARE(d.visibleFrame(), 2);
        QCOMPARE(control<ClickableLabel>(entry, "Label4_0")->text(), aoki);
        QCOMPARE(entry->chosenPersonLine(), aoki);
        if (records) {
            QCOMPARE(d.pageCode(), qint16(203));
            QVERIFY(!control<QPlainTextEdit>(entry, "Text2")->isHidden());
            QCOMPARE(control<QPlainTextEdit>(entry, "Text2")->textCursor().blockNumber(), 2);
            QCOMPARE(control<QPlainTextEdit>(entry, "Text2")->textCursor().positionInBlock(), 0);
        } else {
            QCOMPARE(d.pageCode(), qint16(202));
            QVERIFY(control<QListWidget>(entry, "List1")->isHidden());
            for (int i = 1; i < 5; ++i)
                QVERIFY2(entry->entryText(EntryPage::Box(i)).isEmpty(), qPrintable(QString::number(i)));
        }
    }

    void aFailedStoreKeepsWhatIsOpenWhenAPersonIsChosenElsewhere()
    {
        WindowDriver d;
        EntryPage* entry = openWithSelection(d);
        d.folder.write(kRecord, "old\r\n");
        d.click("Label4_2");
        typeVisit(entry, {}, QStringLiteral("😀だよ"), {}, {});
        QVERIFY(!d.window->openPersonForEntry(QStringLiteral("102  青木")));
        const QList<Call> calls = d.dialogs.takeCalls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().kind, Call::Notice);
        QCOMPARE(d.pageCode(), qint16(202));
        QCOMPARE(control<ClickableLabel>(entry, "Label4_0")->text(), QStringLiteral("101  田中"));
        QCOMPARE(control<QPlainTextEdit>(entry, "Text1_2")->toPlainText(), QStringLiteral("😀だよ"));
        QCOMPARE(d.folder.read(kRecord), QByteArray("old\r\n"));
    }

    void nothingEnteredStillNormalisesTheFile()
    {
        WindowDriver d;
        EntryPage* entry = openWithSelection(d);
        d.folder.write(kRecord, "\r\nA\r\n\r\nB");
        d.click("Label4_2");
        d.click("Label4_1");
        QCOMPARE(d.folder.read(kRecord), QByteArray("A\r\nB\r\n"));
        QCOMPARE(d.pageCode(), qint16(201));
        checkSelectionState(entry);
    }

    void thePersonListByKeyboard_data()
    {
        QTest::addColumn<QString>("back"); // how the selection state came back, after choosing the first
        QTest::addColumn<int>("row");      // the row Down then Enter opens
        QTest::newRow("page opened") << "" << 0;
        QTest::newRow("after ＜＜選択へ") << "Label4_1" << 1;
        QTest::newRow("after F7") << "F7" << 1;
    }
    void thePersonListByKeyboard()
    {
        QFETCH(QString, back);
        QFETCH(int, row);
        WindowDriver d;
        d.folder.write("data/hito.kelo", "101  A\r\n102  B\r\n");
        MainWindow& w = d.start();
        QListWidget* list = control<QListWidget>(w.entryPage(), "List1");
        d.key(Qt::Key_F2);
        QCOMPARE(list->currentRow(), -1); // nothing looks chosen before the user chooses
        if (!back.isEmpty()) {
            d.key(Qt::Key_Down);
            d.key(Qt::Key_Return);
            QCOMPARE(d.pageCode(), qint16(202));
            back == "F7" ? d.key(Qt::Key_F7) : d.click(back);
            QCOMPARE(d.pageCode(), qint16(201));
        }
        QCOMPARE(QApplication::focusWidget(), list);
        d.key(Qt::Key_Down);
        QCOMPARE(list->currentRow(), row);
        QVERIFY(list->currentItem()->isSelected());
        d.key(Qt::Key_Return);
        QCOMPARE(d.pageCode(), qint16(202));
        QCOMPARE(control<ClickableLabel>(w.entryPage(), "Label4_0")->text(), list->item(row)->text());
    }

    void aFailedStoreKeepsTheState_data()
    {
        QTest::addColumn<bool>("editor");
        QTest::addColumn<QString>("talk");
        QTest::addColumn<QString>("notice");
        QTest::newRow("visit with an emoji") << false << "😀だよ"
                                             << "保存できない文字が含まれています：「😀」";
        QTest::newRow("editor with an emoji") << true << "😀だよ"
                                              << "保存できない文字が含まれています：「😀」";
        QTest::newRow("visit, folder is a file") << false << "folder"
                                                 << "ファイルを保存できませんでした：";
    }
    void aFailedStoreKeepsTheState()
    {
        QFETCH(bool, editor);
        QFETCH(QString, talk);
        QFETCH(QString, notice);
        WindowDriver d;
        EntryPage* entry = openWithSelection(d);
        d.folder.write(kRecord, "old\r\n");
        d.click("Label4_2");
        if (editor) {
            d.click("Label4_2");
            control<QPlainTextEdit>(entry, "Text2")->setPlainText(talk);
        } else {
            control<QPlainTextEdit>(entry, "Text1_2")->setPlainText(talk);
        }
        if (talk == "folder") {
            QFile::remove(d.folder.file(kRecord));
            QDir(d.folder.file("data/hito2")).removeRecursively();
            d.folder.write("data/hito2", "a file where the folder belongs");
        }
        const qint16 code = d.pageCode();
        d.click("Label1_0");
        const QList<Call> calls = d.dialogs.takeCalls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().kind, talk == "folder" ? Call::Warning : Call::Notice);
        QVERIFY2(calls.first().prompt.startsWith(notice), qPrintable(calls.first().prompt));
        QCOMPARE(d.pageCode(), code);
        QCOMPARE(d.visibleFrame(), 2);
        QVERIFY(control<QListWidget>(entry, "List1")->isHidden());
        if (editor)
            QCOMPARE(control<QPlainTextEdit>(entry, "Text2")->toPlainText(), talk);
        else
            QCOMPARE(control<QPlainTextEdit>(entry, "Text1_2")->toPlainText(), talk);
        if (talk != "folder")
            QCOMPARE(d.folder.read(kRecord), QByteArray("old\r\n"));

        // The close box asks whether to end without storing; Cancel stays with the text.
        const QByteArray settingsBefore = d.folder.read(QStringLiteral("kelo設定.ini"));
        d.dialogs.answerQuestion(false);
        QVERIFY(!d.window->close());
        QVERIFY(d.window->isVisible());
        const QList<Call> closing = d.dialogs.takeCalls();
        QCOMPARE(closing.size(), 2);
        QCOMPARE(closing[1].kind, Call::Question);
        QCOMPARE(d.folder.read(QStringLiteral("kelo設定.ini")), settingsBefore);
    }
};

REVISIT_TEST(TestEntry)
#include "tst_Entry.moc"
