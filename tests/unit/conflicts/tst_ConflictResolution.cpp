#include "backup/Backups.h"
#include "conflicts/ConflictCopies.h"
#include "conflicts/ConflictResolution.h"

#include "Bytes.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using conflicts::ConflictCopy;
using conflicts::Resolution;
using Tree = QMap<QString, QByteArray>;

namespace {

const QDateTime kNow(QDate(2001, 3, 2), QTime(10, 15, 0));
const QString kCopy = QStringLiteral("data/hito2/101.sync-conflict-20010302-101000-ABCDEFG");

// 101's visits here: 2001/02/23; there: 2001/03/02 and the same 2001/02/23.
const QByteArray kOurs = bytes::hex("81 9C 81 40 81 40 32 30 30 31 2F 30 32 2F 32 33 2F 8B E0 0D 0A 81 40 82 A0 0D 0A");
const QByteArray kTheirs =
    bytes::hex("81 9C 81 40 81 40 32 30 30 31 2F 30 33 2F 30 32 2F 8B E0 0D 0A 81 40 82 A2 0D 0A"
               "81 9C 81 40 81 40 32 30 30 31 2F 30 32 2F 32 33 2F 8B E0 0D 0A 81 40 82 A0 0D 0A");

ConflictCopy onlyCopy(const TempProgramFolder& folder)
{
    const QList<ConflictCopy> copies = conflicts::findConflictCopies(folder.path());
    if (copies.size() != 1)
        qFatal("expected one conflict copy");
    return copies.first();
}

} // namespace

class ConflictResolutionTest : public QObject {
    Q_OBJECT
private slots:
    void resolves_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<Tree>("kept");
        QTest::newRow("keep ours") << int(Resolution::KeepOurs) << kOurs
                                   << Tree{{QStringLiteral("食い違いの写し 2001-03-02 101500 "
                                                           "101.sync-conflict-20010302-101000-ABCDEFG"),
                                            kTheirs}};
        QTest::newRow("keep theirs") << int(Resolution::KeepTheirs) << kTheirs
                                     << Tree{{QStringLiteral("食い違いで置き換えた元 2001-03-02 101500 101"), kOurs}};
        QTest::newRow("merge") << int(Resolution::Merge)
                               << bytes::hex(
                                      "81 9C 81 40 81 40 32 30 30 31 2F 30 33 2F 30 32 2F 8B E0 0D 0A 81 40 82 A2 "
                                      "0D 0A 81 9C 81 40 81 40 32 30 30 31 2F 30 32 2F 32 33 2F 8B E0 0D 0A 81 40 "
                                      "82 A0 0D 0A")
                               << Tree{{QStringLiteral("食い違いの写し 2001-03-02 101500 "
                                                       "101.sync-conflict-20010302-101000-ABCDEFG"),
                                        kTheirs}};
    }
    void resolves()
    {
        QFETCH(int, how);
        QFETCH(QByteArray, data);
        QFETCH(Tree, kept);
        TempProgramFolder folder;
        QTemporaryDir perUser;
        folder.write("data/hito2/101", kOurs);
        folder.write(kCopy, kTheirs);
        const conflicts::Resolved r = conflicts::resolve(onlyCopy(folder), Resolution(how), kNow, perUser.path());
        QCOMPARE(r.outcome, conflicts::Resolved::Done);
        QCOMPARE(folder.read("data/hito2/101"), data);
        QVERIFY(!folder.exists(kCopy));
        QCOMPARE(bytes::snapshot(perUser.path()), kept);
        QCOMPARE(r.keptAt, QDir(perUser.path()).filePath(kept.firstKey()));
        QVERIFY(conflicts::findConflictCopies(folder.path()).isEmpty());
    }

    // A side changed after it was shown: what the user chose from is no longer there to choose.
    void changedMeanwhileTouchesNothing_data()
    {
        QTest::addColumn<QString>("changed");
        QTest::newRow("data file") << QStringLiteral("data/hito2/101");
        QTest::newRow("copy") << kCopy;
    }
    void changedMeanwhileTouchesNothing()
    {
        QFETCH(QString, changed);
        TempProgramFolder folder;
        QTemporaryDir perUser;
        folder.write("data/hito2/101", kOurs);
        folder.write(kCopy, kTheirs);
        const ConflictCopy shown = onlyCopy(folder);
        folder.write(changed, "\r\n");
        const Tree before = bytes::snapshot(folder.path());
        for (const Resolution how : {Resolution::KeepOurs, Resolution::KeepTheirs, Resolution::Merge})
            QCOMPARE(conflicts::resolve(shown, how, kNow, perUser.path()).outcome, conflicts::Resolved::Changed);
        QCOMPARE(bytes::snapshot(folder.path()), before);
        QVERIFY(bytes::snapshot(perUser.path()).isEmpty());
    }

    void onlyRecordFilesMerge_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("copy");
        QTest::addColumn<bool>("merges");
        QTest::newRow("record file") << QStringLiteral("data/hito2/101") << kCopy << true;
        QTest::newRow("registry") << QStringLiteral("data/hito.kelo")
                                  << QStringLiteral("data/hito.sync-conflict-20010302-101000-ABCDEFG.kelo") << false;
        QTest::newRow("pick list") << QStringLiteral("data/moku.txt")
                                   << QStringLiteral("data/moku.sync-conflict-20010302-101000-ABCDEFG.txt") << false;
        QTest::newRow("settings") << QStringLiteral("kelo設定.ini")
                                  << QStringLiteral("kelo設定.sync-conflict-20010302-101000-ABCDEFG.ini") << false;
    }
    void onlyRecordFilesMerge()
    {
        QFETCH(QString, data);
        QFETCH(QString, copy);
        QFETCH(bool, merges);
        TempProgramFolder folder;
        folder.write(data, kOurs);
        folder.write(copy, kTheirs);
        const ConflictCopy found = onlyCopy(folder);
        QCOMPARE(conflicts::canResolve(found, Resolution::Merge), merges);
        QVERIFY(conflicts::canResolve(found, Resolution::KeepOurs));
        QVERIFY(conflicts::canResolve(found, Resolution::KeepTheirs));
    }

    // A copy of the notebook holds conflict copies and the sync engine's files as they are, and
    // its note counts only the real records; no clean-up or rotation removes them from data/.
    void copiesHoldThemCountingNothing()
    {
        TempProgramFolder folder;
        folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n")));
        folder.write("data/hito2/101", kTheirs);
        folder.write(kCopy, kTheirs);
        folder.write("data/hito2/.syncthing.101.tmp", kTheirs);
        folder.write("data/hito.sync-conflict-20010302-101000-ABCDEFG.kelo", "101  X\r\n102  Y\r\n");
        const Tree data = bytes::snapshot(folder.file("data"));
        for (int day = 1; day <= 20; ++day) {
            const backups::TakeResult taken =
                backups::dailyBackup(folder.path(), QDateTime(QDate(2001, 3, day), QTime(9, 0)));
            QCOMPARE(taken.outcome, backups::TakeResult::Taken);
            QCOMPARE(taken.copy.records, 2);
            QCOMPARE(taken.copy.persons, 1);
            QCOMPARE(bytes::snapshot(QDir(taken.copy.path).filePath("data")), data);
            folder.write("kelo設定.ini", QByteArray::number(day)); // a change, so that the next day takes a copy
        }
        backups::finishInterrupted(folder.path());
        QCOMPARE(bytes::snapshot(folder.file("data")), data);
        QCOMPARE(backups::listBackups(folder.path()).first().records, 2);
    }

    // A restore puts the old data/ away for good, conflict copies and all: only once the copy it
    // takes first holds them.
    void aRestoreKeepsThemInTheCopyBefore()
    {
        TempProgramFolder folder;
        folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n")));
        folder.write("data/hito2/101", kOurs);
        const backups::TakeResult first = backups::takeBackup(folder.path(), kNow, false);
        QCOMPARE(first.outcome, backups::TakeResult::Taken);
        folder.write(kCopy, kTheirs);
        folder.write("data/hito2/.syncthing.101.tmp", kTheirs);
        const Tree data = bytes::snapshot(folder.file("data"));
        QVERIFY(backups::restoreBackup(folder.path(), first.copy.path, kNow.addSecs(60)).ok());
        QVERIFY(!folder.exists(kCopy));
        const QList<backups::BackupInfo> copies = backups::listBackups(folder.path());
        QCOMPARE(copies.size(), 2);
        QCOMPARE(bytes::snapshot(QDir(copies.first().path).filePath("data")), data);
        QCOMPARE(copies.first().records, 1);
    }
};

REVISIT_TEST(ConflictResolutionTest)
#include "tst_ConflictResolution.moc"
