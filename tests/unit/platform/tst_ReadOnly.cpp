#include "Bytes.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"
#include "platform/FileTree.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QMap>
#include <QTest>

#include <functional>

using textfile::WriteResult;

// Every writer of the platform layer, while the notebook is open read-only.
class TestReadOnly : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { textfile::setReadOnly(false); }

    void everyWriterRefusesAndTouchesNothing_data()
    {
        QTest::addColumn<std::function<WriteResult(const QString&)>>("write"); // given the folder
        const auto in = [](const QString& folder, const char* name) { return QDir(folder).filePath(name); };
        QTest::newRow("writeBytes") << std::function(
            [=](const QString& f) { return textfile::writeBytes(in(f, "data/hito.kelo"), "102  B\r\n"); });
        QTest::newRow("writeLines") << std::function(
            [=](const QString& f) { return textfile::writeLines(in(f, "data/new.txt"), {QStringLiteral("x")}); });
        QTest::newRow("makeFolders") << std::function(
            [=](const QString& f) { return textfile::makeFolders(in(f, "data/new/inner")); });
        QTest::newRow("removeFile") << std::function(
            [=](const QString& f) { return textfile::removeFile(in(f, "data/hito.kelo")); });
        QTest::newRow("copyTree") << std::function(
            [=](const QString& f) { return filetree::copyTree(in(f, "data"), in(f, "copy")); });
        QTest::newRow("copyFile") << std::function(
            [=](const QString& f) { return filetree::copyFile(in(f, "data/hito.kelo"), in(f, "copy.kelo")); });
        QTest::newRow("moveInto") << std::function(
            [=](const QString& f) { return filetree::moveInto(in(f, "data"), in(f, "moved")); });
        QTest::newRow("replaceWith") << std::function(
            [=](const QString& f) { return filetree::replaceWith(in(f, "other.kelo"), in(f, "data/hito.kelo")); });
        QTest::newRow("removeTree") << std::function(
            [=](const QString& f) { return filetree::removeTree(in(f, "data")); });
        QTest::newRow("WorkFolder") << std::function([=](const QString& f) {
            filetree::WorkFolder work;
            return work.create(in(f, ".building"));
        });
    }
    void everyWriterRefusesAndTouchesNothing()
    {
        QFETCH(std::function<WriteResult(const QString&)>, write);
        TempProgramFolder folder;
        folder.write("data/hito.kelo", "101  A\r\n");
        folder.write("data/.hito.kelo.保存中-abc123", "half");
        folder.write("other.kelo", "999  Z\r\n");
        const QMap<QString, QByteArray> before = bytes::snapshot(folder.path());
        textfile::setReadOnly(true);
        const WriteResult result = write(folder.path());
        QCOMPARE(result.status, WriteResult::ReadOnly);
        QVERIFY(!result.ok());
        QVERIFY(textfile::removeSaveLeftovers(folder.file("data"), [](const QString&) { return true; }).isEmpty());
        QCOMPARE(bytes::snapshot(folder.path()), before);
    }

    void aRewriteThatChangesNoByteIsNoWrite()
    {
        TempProgramFolder folder;
        folder.write("data/hito.kelo", "101  A\r\n");
        textfile::setReadOnly(true);
        QVERIFY(textfile::writeBytes(folder.file("data/hito.kelo"), "101  A\r\n").status == WriteResult::Ok);
        QCOMPARE(textfile::writeBytes(folder.file("data/hito.kelo"), "101  B\r\n").status, WriteResult::ReadOnly);
        QCOMPARE(folder.read("data/hito.kelo"), QByteArray("101  A\r\n"));
    }
};

REVISIT_TEST(TestReadOnly)
#include "tst_ReadOnly.moc"
