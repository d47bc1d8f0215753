#include "Bytes.h"
#include "TestRegistry.h"
#include "WindowDriver.h"

#include "analysis/AnalysisPage.h"
#include "export/SettingsExportPage.h"
#include "records/EntryPage.h"

#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QStandardPaths>

using Call = ScriptedDialogs::Call;

namespace {

const QString kRecord = QStringLiteral("data/hito2/101");
const QString kOlder = QStringLiteral("●　　2001/02/23/金･･･10:00\r\n　前回の話\r\n");
const QString kTheirs = QStringLiteral("●　　2001/03/01/木･･･15:00\r\n　あちらで記入\r\n") + kOlder;

const QString kPrompt =
    QStringLiteral("この人の記録は、開いたあとでほかのプログラムかパソコンで書き換えられました。どうしますか\n\n"
                   "あちらを残す：書き換えられた記録にします（こちらで直した内容も念のため別のファイルに残します）\n"
                   "こちらで上書き：こちらで直した内容にします（書き換えられた分はなくなります）\n"
                   "両方残す：書き換えられた記録を残し、こちらで直した内容を別のファイルに並べて残します");
const QStringList kButtons = {QStringLiteral("あちらを残す"), QStringLiteral("こちらで上書き"),
                              QStringLiteral("両方残す")};

QString perUserFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace

// Another program or computer writes a record file while the previous-records editor has it open.
class TestChangedElsewhere : public QObject {
    Q_OBJECT
private slots:
    void init() { QDir(perUserFolder()).removeRecursively(); }

    void aRecordFileRewrittenWhileOpenIsNeverOverwrittenUnasked_data()
    {
        QTest::addColumn<QString>("typed"); // added to the records in the editor; empty for nothing typed
        QTest::addColumn<int>("answer");    // the button chosen, -1 Cancel, -2 no question asked
        QTest::addColumn<QString>("way");   // how the editor is left
        QTest::addColumn<QString>("file");  // what the record file holds afterwards
        QTest::newRow("keep theirs") << QStringLiteral("追記") << 0 << "F7" << kTheirs;
        QTest::newRow("overwrite") << QStringLiteral("追記") << 1 << "F7" << kOlder + QStringLiteral("追記\r\n");
        QTest::newRow("keep both") << QStringLiteral("追記") << 2 << "F7" << kTheirs;
        QTest::newRow("cancel") << QStringLiteral("追記") << -1 << "F7" << kTheirs;
        QTest::newRow("back button, keep both") << QStringLiteral("追記") << 2 << "Label4_1" << kTheirs;
        QTest::newRow("page switch, overwrite")
            << QStringLiteral("追記") << 1 << "Label1_3" << kOlder + QStringLiteral("追記\r\n");
        QTest::newRow("page switch, cancel") << QStringLiteral("追記") << -1 << "Label1_3" << kTheirs;
        QTest::newRow("nothing typed") << QString() << -2 << "F7" << kTheirs;
    }
    void aRecordFileRewrittenWhileOpenIsNeverOverwrittenUnasked()
    {
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, way);
        QFETCH(QString, file);
        WindowDriver d;
        d.folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n")));
        d.folder.write(kRecord, bytes::sjis(kOlder));
        MainWindow& w = d.start();
        EntryPage* entry = w.entryPage();
        d.key(Qt::Key_F2);
        selectIn(control<QListWidget>(entry, "List1"), QStringLiteral("101  田中"));
        d.click("Label4_2");
        d.click("Label4_2"); // 以前の記録＞＞
        QCOMPARE(d.pageCode(), qint16(203));
        QCOMPARE(control<QPlainTextEdit>(entry, "Text2")->toPlainText(),
                 QStringLiteral("●　　2001/02/23/金･･･10:00\n　前回の話"));

        d.folder.write(kRecord, bytes::sjis(kTheirs)); // a visit stored elsewhere meanwhile
        const QString edited = QStringLiteral("●　　2001/02/23/金･･･10:00\n　前回の話\n") + typed;
        if (!typed.isEmpty())
            control<QPlainTextEdit>(entry, "Text2")->setPlainText(edited);
        if (answer > -2)
            d.dialogs.answerChoice(answer);
        if (way == QLatin1String("F7"))
            d.key(Qt::Key_F7);
        else
            d.click(way);

        QCOMPARE(d.folder.read(kRecord), bytes::sjis(file));
        QList<Call> calls = d.dialogs.takeCalls();
        if (answer > -2) {
            QVERIFY(!calls.isEmpty());
            QCOMPARE(calls.takeFirst(), (Call{Call::Choice, kPrompt, QStringLiteral("ご確認"), QString(), kButtons}));
        }
        const QStringList kept = QDir(perUserFolder()).entryList(QDir::Files);
        if (answer == 0 || answer == 2) {
            // The typed text is kept beside, where the text of an unsaved visit is kept.
            QCOMPARE(kept.size(), 1);
            // Named by the program's clock, the moment the question was answered.
            QCOMPARE(kept[0], QStringLiteral("未保存の記録 2001-03-02 103000 101  田中.txt"));
            QCOMPARE(bytes::readFile(QDir(perUserFolder()).filePath(kept[0])),
                     QStringLiteral("●　　2001/02/23/金･･･10:00\r\n　前回の話\r\n追記\r\n").toUtf8());
            const QString where = QDir::toNativeSeparators(QDir(perUserFolder()).filePath(kept[0]));
            const QString notice =
                answer == 0
                    ? QStringLiteral(
                        "ほかで書き換えられた記録を残しました。こちらで直した内容は次のファイルに残してあります：\n")
                    : QStringLiteral(
                        "ほかで書き換えられた記録はそのまま残し、こちらで直した内容は次のファイルに残しました：\n");
            QCOMPARE(calls, QList<Call>({{Call::Notice, notice + where, QStringLiteral("ご確認")}}));
        } else {
            QCOMPARE(kept, QStringList());
            QCOMPARE(calls, QList<Call>());
        }
        if (answer == -1) {
            // Cancel stays in the editor with the typed text, wherever the user was going.
            QCOMPARE(d.pageCode(), qint16(203));
            QCOMPARE(d.visibleFrame(), 2);
            QVERIFY(!control<QPlainTextEdit>(entry, "Text2")->isHidden());
            QCOMPARE(control<QPlainTextEdit>(entry, "Text2")->toPlainText(), edited);
        } else {
            QVERIFY(control<QPlainTextEdit>(entry, "Text2")->isHidden());
            QCOMPARE(d.visibleFrame(), way == QLatin1String("Label1_3") ? 4 : 2);
        }
        QVERIFY(d.dialogs.allAnswersUsed());
    }

    void typedTextThatCannotBeKeptBesideKeepsTheEditorOpen()
    {
        WindowDriver d;
        d.folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n")));
        d.folder.write(kRecord, bytes::sjis(kOlder));
        // A file where the per-user folder belongs: nothing can be put in it, root or not.
        QVERIFY(QDir().mkpath(QFileInfo(perUserFolder()).path()));
        QFile blocker(perUserFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        MainWindow& w = d.start();
        EntryPage* entry = w.entryPage();
        d.key(Qt::Key_F2);
        selectIn(control<QListWidget>(entry, "List1"), QStringLiteral("101  田中"));
        d.click("Label4_2");
        d.click("Label4_2");
        d.folder.write(kRecord, bytes::sjis(kTheirs));
        control<QPlainTextEdit>(entry, "Text2")->setPlainText(QStringLiteral("直した"));
        d.dialogs.answerChoice(2);
        d.key(Qt::Key_F7);

        QList<Call> calls = d.dialogs.takeCalls();
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[1], (Call{Call::Warning,
                                 QStringLiteral("こちらで直した内容をファイルに残すことができませんでした。"
                                                "記録は開いたままにします。"),
                                 QStringLiteral("ご確認")}));
        QCOMPARE(d.folder.read(kRecord), bytes::sjis(kTheirs));
        QCOMPARE(d.pageCode(), qint16(203));
        QCOMPARE(control<QPlainTextEdit>(entry, "Text2")->toPlainText(), QStringLiteral("直した"));
        QVERIFY(QFileInfo(perUserFolder()).isFile());
        QFile::remove(perUserFolder());
    }

    void recordsOpenedFromTheAnalysisAreCheckedToo()
    {
        WindowDriver d;
        d.folder.write("data/hito.kelo", "101  A\r\n");
        d.folder.write(kRecord, "\r\n");
        MainWindow& w = d.start();
        d.click("Label1_3");
        for (int i = 0; i < 3; ++i)
            d.click("Label10_2"); // the undated people
        QTest::mouseDClick(control<QPlainTextEdit>(w.analysisPage(), "Text4")->viewport(), Qt::LeftButton);
        QCOMPARE(d.pageCode(), qint16(203));
        d.folder.write(kRecord, bytes::sjis(kTheirs));
        control<QPlainTextEdit>(w.entryPage(), "Text2")->setPlainText(QStringLiteral("メモ"));
        d.dialogs.answerChoice(0);
        d.key(Qt::Key_F7);

        QCOMPARE(d.folder.read(kRecord), bytes::sjis(kTheirs));
        const QList<Call> calls = d.dialogs.takeCalls();
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[0].kind, Call::Choice);
        const QStringList kept = QDir(perUserFolder()).entryList(QDir::Files);
        QCOMPARE(kept.size(), 1);
        QVERIFY2(kept[0].endsWith(QStringLiteral(" 101  A(???).txt")), qPrintable(kept[0]));
        QCOMPARE(bytes::readFile(QDir(perUserFolder()).filePath(kept[0])), QByteArray("\xe3\x83\xa1\xe3\x83\xa2\r\n"));
        QCOMPARE(d.pageCode(), qint16(201));
    }

    void aPickListRewrittenWhileShownIsNeverOverwrittenUnasked_data()
    {
        QTest::addColumn<int>("answer"); // the button chosen, -1 Cancel
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown"); // what the editor holds afterwards
        const QByteArray theirs = bytes::sjis(QStringLiteral("研究\r\n聖書\r\n"));
        QTest::newRow("keep theirs") << 0 << theirs << QStringLiteral("研究\n聖書");
        QTest::newRow("overwrite") << 1 << bytes::sjis(QStringLiteral("研究\r\n再訪問\r\n"))
                                   << QStringLiteral("研究\n再訪問");
        QTest::newRow("keep both") << 2 << theirs << QStringLiteral("研究\n聖書");
        QTest::newRow("cancel") << -1 << theirs << QStringLiteral("研究\n再訪問");
    }
    void aPickListRewrittenWhileShownIsNeverOverwrittenUnasked()
    {
        QFETCH(int, answer);
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        WindowDriver d;
        MainWindow& w = d.start();
        SettingsExportPage* page = w.settingsExportPage();
        d.click("Label1_4");
        control<QComboBox>(page, "Combo1")->setCurrentIndex(2);                           // 目的設定
        d.folder.write("data/moku.txt", bytes::sjis(QStringLiteral("研究\r\n聖書\r\n"))); // changed elsewhere
        QTest::mouseClick(control<QPlainTextEdit>(page, "Text5")->viewport(), Qt::LeftButton);
        control<QPlainTextEdit>(page, "Text5")->setPlainText(QStringLiteral("研究\n再訪問"));
        d.dialogs.answerQuestion(true);
        d.dialogs.answerChoice(answer);
        d.click("Label15");

        QCOMPARE(d.folder.read("data/moku.txt"), file);
        QCOMPARE(control<QPlainTextEdit>(page, "Text5")->toPlainText(), shown);
        QList<Call> calls = d.dialogs.takeCalls();
        QCOMPARE(calls.size(), answer == 0 || answer == 2 ? 3 : 2);
        QCOMPARE(
            calls[1],
            (Call{Call::Choice,
                  QStringLiteral(
                      "この項目は、表示したあとでほかのプログラムかパソコンで書き換えられました。どうしますか\n\n"
                      "あちらを残す：書き換えられた項目にします（こちらで直した内容も念のため別のファイルに残します）\n"
                      "こちらで上書き：こちらで直した内容にします（書き換えられた分はなくなります）\n"
                      "両方残す：書き換えられた項目を残し、こちらで直した内容を別のファイルに並べて残します"),
                  QStringLiteral("ご確認"), QString(), kButtons}));
        const QStringList kept = QDir(perUserFolder()).entryList(QDir::Files);
        if (answer == 0 || answer == 2) {
            QCOMPARE(kept.size(), 1);
            QVERIFY2(kept[0].startsWith(QStringLiteral("未保存の項目 "))
                         && kept[0].endsWith(QStringLiteral(" 目的設定.txt")),
                     qPrintable(kept[0]));
            QCOMPARE(bytes::readFile(QDir(perUserFolder()).filePath(kept[0])),
                     QStringLiteral("研究\r\n再訪問\r\n").toUtf8());
            QCOMPARE(calls[2].kind, Call::Notice);
            QVERIFY(calls[2].prompt.endsWith(QDir::toNativeSeparators(QDir(perUserFolder()).filePath(kept[0]))));
            // The editor shows the list the file holds now: saving it again asks only the usual question.
            QTest::mouseClick(control<QPlainTextEdit>(page, "Text5")->viewport(), Qt::LeftButton);
            d.dialogs.answerQuestion(true);
            d.click("Label15");
            QCOMPARE(d.dialogs.takeCalls().size(), 1);
            QCOMPARE(d.folder.read("data/moku.txt"), file);
        } else {
            QCOMPARE(kept, QStringList());
        }
        QCOMPARE(w.state().choiceListEdited, answer == -1); // a cancelled save is asked again on leaving
        QVERIFY(d.dialogs.allAnswersUsed());
    }
};

REVISIT_TEST(TestChangedElsewhere)
#include "tst_ChangedElsewhere.moc"
