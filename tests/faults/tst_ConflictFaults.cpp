#include "FaultRun.h"

#include "Bytes.h"
#include "TestRegistry.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using faultrun::Run;
using faultrun::Snapshot;

namespace {

const QString kCopy = QStringLiteral("data/hito2/101.sync-conflict-20010302-101000-ABCDEFG");
const QString kPerUser = QStringLiteral("perUser"); // the per-user folder, inside the folder the faults aim at

// With or without the record file the copy belongs to (deleted on this computer meanwhile).
Snapshot house(bool withData = true)
{
    Snapshot files = {
        {QStringLiteral("data/hito.kelo"), bytes::sjis(QStringLiteral("101  田中\r\n"))},
        {kCopy, bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･\r\n　留守\r\n"))},
    };
    if (withData)
        files.insert(QStringLiteral("data/hito2/101"),
                     bytes::sjis(QStringLiteral("●　　2001/02/23/金･･･\r\n　雑誌\r\n")));
    return files;
}

// The per-user folder of the driver is $XDG_DATA_HOME's, set for the runs of one test.
struct PerUserIn {
    explicit PerUserIn(const QString& folder)
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(QDir(folder).filePath(kPerUser)));
    }
    ~PerUserIn() { qunsetenv("XDG_DATA_HOME"); }
};

} // namespace

class TestConflictFaults : public QObject {
    Q_OBJECT
private slots:
    void aFailedStepLeavesBothFiles_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("on"); // kept: the side put aside; data: the data file; copy: the conflict copy
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("withData");
        QTest::newRow("ours: keeping the copy aside") << QStringLiteral("ours") << QStringLiteral("write")
                                                      << QStringLiteral("kept") << QStringLiteral("ENOSPC") << true;
        QTest::newRow("ours: removing the copy") << QStringLiteral("ours") << QStringLiteral("unlink")
                                                 << QStringLiteral("copy") << QStringLiteral("EIO") << true;
        QTest::newRow("theirs: keeping the data aside") << QStringLiteral("theirs") << QStringLiteral("write")
                                                        << QStringLiteral("kept") << QStringLiteral("ENOSPC") << true;
        QTest::newRow("theirs: the copy put in place") << QStringLiteral("theirs") << QStringLiteral("place")
                                                       << QStringLiteral("data") << QStringLiteral("EIO") << true;
        QTest::newRow("merge: keeping the copy aside") << QStringLiteral("merge") << QStringLiteral("sync")
                                                       << QStringLiteral("kept") << QStringLiteral("EIO") << true;
        QTest::newRow("merge: writing the data file") << QStringLiteral("merge") << QStringLiteral("write")
                                                      << QStringLiteral("data") << QStringLiteral("ENOSPC") << true;
        QTest::newRow("merge: removing the copy") << QStringLiteral("merge") << QStringLiteral("unlink")
                                                  << QStringLiteral("copy") << QStringLiteral("EIO") << true;
        QTest::newRow("merge into no file: removing the copy")
            << QStringLiteral("merge") << QStringLiteral("unlink") << QStringLiteral("copy") << QStringLiteral("EIO")
            << false;
    }
    void aFailedStepLeavesBothFiles()
    {
        QFETCH(QString, how);
        QFETCH(QString, call);
        QFETCH(QString, on);
        QFETCH(QString, error);
        QFETCH(bool, withData);
        QTemporaryDir dir;
        const QString folder = dir.path();
        const PerUserIn perUser(folder);
        const QString step = QStringLiteral("conflict=0|") + how;
        // Both runs start as the start-up leaves the folder, so that the same call has the same number.
        QVERIFY(faultrun::restore(folder, house(withData)));
        QCOMPARE(faultrun::runDriver(folder, {}).warnings(), QStringList());
        const Snapshot before = faultrun::snapshot(folder);
        QCOMPARE(before.value(kCopy), house().value(kCopy));
        QCOMPARE(before.contains(QStringLiteral("data/hito2/101")), withData);
        const Run clean = faultrun::runDriver(folder, {step});
        QCOMPARE(clean.warnings(), QStringList());
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath(kCopy)));
        const auto aimedAt = [&](const faultrun::Call& c) {
            if (on == QLatin1String("kept"))
                return c.path.startsWith(QDir(folder).filePath(kPerUser) + QLatin1Char('/'));
            return faultrun::isOn(c, QDir(folder).filePath(
                                         on == QLatin1String("data") ? QStringLiteral("data/hito2/101") : kCopy));
        };
        faultrun::Call aimed;
        for (const faultrun::Call& c : clean.calls)
            if (aimed.ordinal == 0 && faultrun::isKind(c.kind, call) && aimedAt(c))
                aimed = c;
        QVERIFY2(aimed.ordinal > 0, "no such call on that file");

        QVERIFY(faultrun::restore(folder, before));
        const Run run = faultrun::runDriver(folder, {step}, {aimed.kind, aimed.kindOrdinal, error, false, false});
        QVERIFY2(run.injected() && faultrun::sameCall(run.injectedCall(), aimed),
                 qPrintable(
                     QStringLiteral("the fault hit %1 %2").arg(run.injectedCall().kind, run.injectedCall().path)));
        QCOMPARE(run.report.value(run.report.size() - 1), QStringLiteral("END"));
        QCOMPARE(run.warnings().size(), 1);
        const QStringList listed = run.report.filter(QStringLiteral("LISTED "));
        QCOMPARE(listed.size(), 1);
        QVERIFY2(listed.first().contains(QFileInfo(kCopy).fileName()),
                 qPrintable(listed.first()));         // still there to be resolved
        QCOMPARE(faultrun::snapshot(folder), before); // nothing kept aside either
    }
};

REVISIT_TEST(TestConflictFaults)
#include "tst_ConflictFaults.moc"
