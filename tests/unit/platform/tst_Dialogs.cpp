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
        QTest::newRow("another cause") << EINVAL << "";
        QTest::newRow("no system call failed") << 0 << "";
    }
    void aFailedWriteIsAWarningWithItsCause()
    {
        QFETCH(int, error);
        QFETCH(QString, cause);
        textfile::WriteResult failed;
        failed.status = textfile::WriteResult::IoError;
        failed.path = QStringLiteral("/home/a/再訪問.txt");
        failed.error = error;
        ScriptedDialogs dialogs;
        QVERIFY(!reportWriteResult(dialogs, failed));
        const QString first = QStringLiteral("ファイルを保存できませんでした：/home/a/再訪問.txt");
        QCOMPARE(dialogs.calls(),
                 QList<Call>({{Call::Warning, cause.isEmpty() ? first : first + QLatin1Char('\n') + cause, "ご確認"}}));
    }
};

REVISIT_TEST(TestDialogs)
#include "tst_Dialogs.moc"
