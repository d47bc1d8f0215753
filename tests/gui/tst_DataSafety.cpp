#include "Bytes.h"
#include "TestRegistry.h"
#include "WindowDriver.h"

#include "records/EntryPage.h"
#include "registry/RegistrationPage.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>

using Call = ScriptedDialogs::Call;

namespace {

QStringList listing(const QString& root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(root).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

QString firstLine(const QString& text)
{
    return text.section(QLatin1Char('\n'), 0, 0);
}

} // namespace

// What a user who cannot afford to lose a line expects when a file is not what it should be.
class TestDataSafety : public QObject {
    Q_OBJECT

private slots:
    void recordFileThatCannotBeStoredNeverTrapsTheWindow_data()
    {
        QTest::addColumn<QString>("talk"); // typed before leaving; empty for nothing typed
        QTest::addColumn<bool>("ending");  // F6 rather than "＜＜選択へ"
        QTest::addColumn<int>("answer"); // to the question about ending without storing: 1 OK, 0 Cancel, -1 none asked
        QTest::addColumn<bool>("closed");
        QTest::newRow("nothing typed, back to the list") << QString() << false << -1 << false;
        QTest::newRow("nothing typed, F6") << QString() << true << -1 << true;
        QTest::newRow("talk typed, back to the list") << QStringLiteral("雑誌を配布") << false << -1 << false;
        QTest::newRow("talk typed, F6, stay") << QStringLiteral("雑誌を配布") << true << 0 << false;
        QTest::newRow("talk typed, F6, end") << QStringLiteral("雑誌を配布") << true << 1 << true;
    }
    void recordFileThatCannotBeStoredNeverTrapsTheWindow()
    {
        QFETCH(QString, talk);
        QFETCH(bool, ending);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        WindowDriver d;
        d.folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n")));
        QVERIFY(QDir().mkpath(d.folder.file("data/hito2/101"))); // a folder where the record file should be
        MainWindow& w = d.start();
        d.key(Qt::Key_F2);
        selectIn(control<QListWidget>(w.entryPage(), "List1"), QStringLiteral("101  田中"));
        d.click("Label4_2");
        QCOMPARE(d.pageCode(), qint16(202));
        control<QPlainTextEdit>(w.entryPage(), "Text1_2")->setPlainText(talk);
        if (answer >= 0)
            d.dialogs.answerQuestion(answer == 1);
        if (ending)
            d.key(Qt::Key_F6);
        else
            d.click("Label4_1");

        const QList<Call> calls = d.dialogs.takeCalls();
        const QString record = QDir::toNativeSeparators(d.folder.file("data/hito2/101"));
        if (talk.isEmpty()) {
            QCOMPARE(calls, QList<Call>()); // nothing to store: the unreadable file is simply left alone
            QCOMPARE(d.pageCode(), qint16(201));
        } else {
            QVERIFY(!calls.isEmpty());
            QCOMPARE(calls[0].kind, Call::Warning);
            QCOMPARE(firstLine(calls[0].prompt), QStringLiteral("ファイルを保存できませんでした：") + record);
            if (!ending) {
                QCOMPARE(calls.size(), 1);
                QCOMPARE(d.pageCode(), qint16(202));
                QCOMPARE(control<QPlainTextEdit>(w.entryPage(), "Text1_2")->toPlainText(), talk);
            } else {
                // The typed visit is kept in a file of its own before the user is asked.
                const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
                const QStringList kept = QDir(folder).entryList(QDir::Files);
                QCOMPARE(kept.size(), 1);
                QVERIFY2(kept[0].startsWith(QStringLiteral("未保存の記録 "))
                             && kept[0].endsWith(QStringLiteral(" 101  田中.txt")),
                         qPrintable(kept[0]));
                QCOMPARE(bytes::readFile(QDir(folder).filePath(kept[0])),
                         QStringLiteral("●　　2001/03/02/金･･･\r\n　雑誌を配布\r\n").toUtf8());
                QCOMPARE(calls.size(), 2);
                QCOMPARE(calls[1],
                         (Call{Call::Question,
                               QStringLiteral(
                                   "記録を保存できませんでした。入力した内容は次のファイルに残しました：\n%1\n"
                                   "保存せずに終了しますか")
                                   .arg(QDir::toNativeSeparators(QDir(folder).filePath(kept[0]))),
                               QStringLiteral("ご確認")}));
                QCOMPARE(d.pageCode(), qint16(202));
            }
        }
        QCOMPARE(!w.isVisible(), closed);
        QVERIFY(QFileInfo(d.folder.file("data/hito2/101")).isDir());
        QVERIFY(d.dialogs.allAnswersUsed());
    }

    void aFullRegistrysMessageIsNoTypedName()
    {
        WindowDriver d;
        QStringList lines;
        for (int n = 101; n <= 999; ++n)
            lines << QStringLiteral("%1  人").arg(n);
        d.folder.write("data/hito.kelo", bytes::sjisLines(lines));
        MainWindow& w = d.start();
        d.key(Qt::Key_F3);
        QCOMPARE(control<QLineEdit>(w.registrationPage(), "Text3_1")->text(),
                 QStringLiteral("データ―がいっぱいです。"));
        d.key(Qt::Key_F1); // leaving asks nothing: nobody typed a name
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>());
        QCOMPARE(d.visibleFrame(), 1);
    }

    void aRecordEditedOutsideShowsAtOnce()
    {
        // The analysis keeps what it read of each file; a file changed since is read afresh.
        WindowDriver d;
        d.folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n")));
        d.folder.write("data/hito2/101", bytes::sjis(QStringLiteral("●　　2001/01/05/金･･･\r\n　前回\r\n")));
        MainWindow& w = d.start();
        d.key(Qt::Key_F4);
        QCOMPARE(itemsOf(w.findChild<QListWidget*>(QStringLiteral("List3"))), QStringList({"101  田中"}));
        d.key(Qt::Key_F1);
        // Edited in place to the same size, some seconds later, as a user's editor may.
        d.folder.write("data/hito2/101", bytes::sjis(QStringLiteral("●　　2001/03/01/木･･･\r\n　今回\r\n")));
        QFile edited(d.folder.file("data/hito2/101"));
        QVERIFY(edited.open(QIODevice::ReadWrite)
                && edited.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime));
        edited.close();
        d.key(Qt::Key_F4);
        QCOMPARE(itemsOf(w.findChild<QListWidget*>(QStringLiteral("List3"))), QStringList());
        for (int i = 0; i < 3; ++i)
            d.key(Qt::Key_Right);
        QCOMPARE(itemsOf(w.findChild<QListWidget*>(QStringLiteral("List3"))), QStringList({"101  田中"}));
    }

    void startUpRemovesWhatInterruptedSavesLeft()
    {
        // Only the temporaries of the program's own files, under the name its saves give them.
        WindowDriver d;
        const QByteArray whole = bytes::sjis(QStringLiteral("101  田中\r\n-102  青木\r\n*103  山本\r\n"));
        d.folder.write("data/hito.kelo", whole);
        for (const char* name :
             {"data/.hito.kelo.保存中-cJwRyL", "data/hito2/101", "data/hito2/.101.保存中-AbCd3f", "data/hito2/102",
              "data/hito2/.102.保存中-Qq0Pp9", "data/hito2/.103.保存中-Xx1Yy2", "data/hito2/.104.保存中-Xx1Yy2",
              "data/kuiki.txt", "data/.kuiki.txt.保存中-Zz9Zz9", "data/.notes.保存中-cJwRyL", "kelo設定.ini",
              ".kelo設定.ini.保存中-k3LmN0", "data/.hito.kelo.保存中-cJwRy", "data/hito.kelo.保存中-cJwRyL"})
            d.folder.write(QString::fromUtf8(name), whole);
        QVERIFY(QFile::link(d.folder.file("data/hito.kelo"), d.folder.file("data/.hito.kelo.保存中-LINKED")));
        QVERIFY(QDir().mkpath(d.folder.file("data/.moku.txt.保存中-FOLDER")));
        d.start();
        QCOMPARE(listing(d.folder.path()),
                 QStringList({"data", "data/.hito.kelo.保存中-LINKED", "data/.hito.kelo.保存中-cJwRy",
                              "data/.moku.txt.保存中-FOLDER", "data/.notes.保存中-cJwRyL", "data/hito.kelo",
                              "data/hito.kelo.保存中-cJwRyL", "data/hito2", "data/hito2/.103.保存中-Xx1Yy2",
                              "data/hito2/.104.保存中-Xx1Yy2", "data/hito2/101", "data/hito2/102", "data/kuiki.txt",
                              "data/moku.txt", "data/talk.txt", "data/yotei.txt", "kelo設定.ini"}));
        QCOMPARE(d.folder.read("data/hito.kelo"), whole);
    }

    void startUpKeepsTheUsersFilesNamedLikeTemporaries_data()
    {
        // "<a data file's name>.<six letters or digits>": the old temporaries' pattern, and the user's.
        QTest::addColumn<QString>("name");
        for (const char* name :
             {"data/hito.kelo.backup", "data/kuiki.txt.old123", "kelo設定.ini.sikaku", "data/hito2/101.before",
              "data/hito2/102.2024MA", "data/talk.txt.ORIGIN", "data/moku.txt.cJwRyL", "data/yotei.txt.000000"})
            QTest::newRow(name) << QString::fromUtf8(name);
    }
    void startUpKeepsTheUsersFilesNamedLikeTemporaries()
    {
        QFETCH(QString, name);
        WindowDriver d;
        d.folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n102  青木\r\n")));
        d.folder.write("data/hito2/101", bytes::sjis(QStringLiteral("●　　2001/02/23/金･･･\r\n　雑誌\r\n")));
        d.folder.write("data/hito2/102", bytes::sjis(QStringLiteral("●　　2001/02/01/木･･･\r\n")));
        const QByteArray users = bytes::hex("8E 84 82 CC 83 81 83 82 0D 0A 00 FF 0D"); // "私のメモ", CR LF, odd bytes
        d.folder.write(name, users);
        d.start();
        QCOMPARE(d.folder.read(name), users);
        d.close(); // and after a whole session, with its save of the settings
        QCOMPARE(d.folder.read(name), users);
    }
};

REVISIT_TEST(TestDataSafety)
#include "tst_DataSafety.moc"
