#include "ScriptedDialogs.h"
#include "TestRegistry.h"

#include "platform/Dialogs.h"
#include "platform/TextFile.h"

#include <QTest>

#include <cerrno>

using Call = ScriptedDialogs::Call;

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void aFailedWriteIsAWarningWithItsCause_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("cause"); // the second line, "" for none
        QTest::newRow("disk full") << ENOSPC << "ディスクがいっぱいです。";
        QTest::newRow("not allowed") << EACCES << "この場所に書き込む許可がありません。";
        QTest::newRow("not permitted") << EPERM << "この場所に書き込む許可がありません。";
        QTest::newRow("folder missing") << ENOENT << "保存先のフォルダーがありません。";
        QTest::newRow("folder is a file") << ENOTDIR << "保存先のフォルダーがありません。";
        QTest::newRow("read-only") << EROFS << "保存先は読み取り専用です。";
        QTest::newRow("input/output") << EIO << "ディスクの読み書きでエラーが起きました。";
        QTest::newRow("a link where the file belongs") << ELOOP << "ファイルの場所にシンボリックリンクがあります。";
        QTest::newRow("a folder where the file belongs") << EISDIR << "ファイルの場所にフォルダーがあります。";
        QTest::newRow("something else where the file belongs")
            << ENXIO << "ファイルの場所に普通のファイルでないものがあります。";
        QTest::newRow("another cause") << EINVAL << "";
        QTest::newRow("no system call failed") << 0 << "";
    }
    void aFailedWriteIsAWarningWithItsCause()
    {
        QFETCH(int, error);
        QFETCH(QString, cause);
        const textfile::WriteResult failed =
            textfile::WriteResult::ioError(QStringLiteral("/home/a/再訪問.txt"), QStringLiteral("what the system said"),
                                           error);
        ScriptedDialogs dialogs;
        QTest::ignoreMessage(QtWarningMsg,
                             "/home/a/再訪問.txt: what the system said"); // and fails when it is not logged
        QVERIFY(!reportWriteResult(dialogs, failed));
        const QString first = QStringLiteral("ファイルを保存できませんでした：/home/a/再訪問.txt");
        QCOMPARE(dialogs.calls(),
                 QList<Call>({{Call::Warning, cause.isEmpty() ? first : first + QLatin1Char('\n') + cause, "ご確認"}}));
    }

    void aFailedReadIsShownAsTheFileNotSaved()
    {
        ScriptedDialogs dialogs;
        QTest::ignoreMessage(QtWarningMsg, "/home/a/hito.kelo: cannot read the file");
        QVERIFY(!reportWriteResult(dialogs, textfile::WriteResult::readFailed(QStringLiteral("/home/a/hito.kelo"))));
        QCOMPARE(dialogs.calls(),
                 QList<Call>({{Call::Warning, "ファイルを保存できませんでした：/home/a/hito.kelo", "ご確認"}}));
    }

    void aSaveThatGaveWayToAnotherProgramSaysSo()
    {
        ScriptedDialogs dialogs;
        QTest::ignoreMessage(QtWarningMsg, "/home/a/hito.kelo: the file changed on disk since it was read");
        QVERIFY(
            !reportWriteResult(dialogs, textfile::WriteResult::changedElsewhere(QStringLiteral("/home/a/hito.kelo"))));
        QCOMPARE(dialogs.calls(),
                 QList<Call>({{Call::Warning,
                               "ファイルを保存できませんでした：/home/a/hito.kelo\n"
                               "保存する間に、別の所でこのファイルが書き換えられました。もう一度保存してください。",
                               "ご確認"}}));
    }

    void aSaveWhoseFolderSyncFailedIsDoneAndSaysSo()
    {
        // The file holds the new text: the caller moves on, and the user learns the disk may not.
        ScriptedDialogs dialogs;
        QTest::ignoreMessage(QtWarningMsg, "/home/a/hito2/101: Input/output error");
        QVERIFY(reportWriteResult(dialogs, textfile::WriteResult::unsynced(QStringLiteral("/home/a/hito2/101"),
                                                                           QStringLiteral("Input/output error"), EIO)));
        QCOMPARE(dialogs.calls(),
                 QList<Call>({{Call::Warning,
                               "保存の仕上げでディスクがエラーを知らせました：/home/a/hito2/101\n"
                               "内容はファイルに入りましたが、ディスクにはまだ書き込まれていないかもしれません。\n"
                               "ディスクの読み書きでエラーが起きました。",
                               "ご確認"}}));
    }

    void unsavableTextNamesItsCharacters()
    {
        ScriptedDialogs dialogs;
        QVERIFY(!reportWriteResult(dialogs,
                                   textfile::WriteResult::unsavableText(QStringLiteral("/a"), QStringLiteral("🙂"))));
        QCOMPARE(dialogs.calls(),
                 QList<Call>(
                     {{Call::Notice, "保存できない文字が含まれています：「🙂」", "ご確認"}}));
        QVERIFY(reportWriteResult(dialogs, textfile::WriteResult::done(QStringLiteral("/a"))));
        QCOMPARE(dialogs.calls().size(), 1);
    }
};

REVISIT_TEST(TestDialogs)
#include "tst_Dialogs.moc"
