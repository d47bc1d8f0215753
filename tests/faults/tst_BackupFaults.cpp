#include "FaultRun.h"

#include "Bytes.h"
#include "TestRegistry.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using faultrun::Run;
using faultrun::Snapshot;

namespace {

const QString kFirstCopy = QStringLiteral("控え/2001-03-01_09-00-00");
const QString kNewCopy = QStringLiteral("控え/2001-03-02_09-00-00");

Snapshot house()
{
    Snapshot files;
    files["data/hito.kelo"] = bytes::sjis(QStringLiteral("101  田中\r\n102  青木\r\n-103  山本\r\n"));
    files["data/hito2/101"] = bytes::sjis(QStringLiteral("●　　2001/02/23/金･･･10:00-11:00\r\n　雑誌\r\n"));
    files["data/hito2/102"] = bytes::sjis(QStringLiteral("●　　2001/02/01/木･･･\r\n　前回\r\n"));
    files["data/kuiki.txt"] = "1-\r\n2-\r\n";
    files["data/talk.txt"] = bytes::sjis(QStringLiteral("雑誌を配布：「」\r\n"));
    files["data/moku.txt"] = bytes::sjis(QStringLiteral("研究\r\n"));
    files["data/yotei.txt"] = bytes::sjis(QStringLiteral("一両日中に行く\r\n"));
    files["kelo設定.ini"] = bytes::sjis(QStringLiteral("i110= 12 \r\ns113=out.txt\r\n"));
    return files;
}

// The house as it stood a day earlier, kept as the first copy, and today's work since.
Snapshot withYesterdaysCopy()
{
    Snapshot files = house();
    const Snapshot yesterday = [] {
        Snapshot earlier = house();
        earlier["data/hito.kelo"] = bytes::sjis(QStringLiteral("101  田中\r\n102  青木\r\n103  山本\r\n"));
        earlier["data/hito2/101"] = bytes::sjis(QStringLiteral("●　　2001/02/16/金･･･\r\n　初回\r\n"));
        earlier.remove("data/hito2/102");
        earlier["kelo設定.ini"] = bytes::sjis(QStringLiteral("i110= 9 \r\n"));
        return earlier;
    }();
    for (auto it = yesterday.begin(); it != yesterday.end(); ++it)
        files[kFirstCopy + QLatin1Char('/') + it.key()] = it.value();
    files[kFirstCopy + QStringLiteral("/控えの内容.txt")] =
        QStringLiteral("人数=3\r\n記録数=1\r\n大きさ=300\r\n").toUtf8();
    return files;
}

// data/ and the settings file alone.
Snapshot notebookOf(const Snapshot& files, const QString& prefix = QString())
{
    Snapshot notebook;
    for (auto it = files.begin(); it != files.end(); ++it)
        if (it.key().startsWith(prefix + QStringLiteral("data/"))
            || it.key() == prefix + QStringLiteral("kelo設定.ini"))
            notebook.insert(it.key().mid(prefix.size()), it.value());
    return notebook;
}

QString writeFailure(const QString& path, const char* reason)
{
    return QStringLiteral("ファイルを保存できませんでした：") + QDir::toNativeSeparators(path) + QLatin1Char('\n')
           + QString::fromUtf8(reason);
}
const char* const kDiskFull = "ディスクがいっぱいです。";
const char* const kIoError = "ディスクの読み書きでエラーが起きました。";

void fillUp(const QString& folder)
{
    QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    const QByteArray byte(1, 'x');
    while (filler.write(byte) == 1 && filler.flush()) {
    }
}

} // namespace

// The copies under a full disk, injected failures and a kill at every call of a restore.
class TestBackupFaults : public QObject {
    Q_OBJECT
private slots:
    void fullDisk_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("the day's copy") << "daily";
        QTest::newRow("a copy now") << "backupnow";
        QTest::newRow("a restore's copy of the state before it") << "restore=0";
    }
    void fullDisk()
    {
        QFETCH(QString, step);
        QTemporaryDir base;
        const QString folder = base.filePath(QStringLiteral("disk"));
        faultrun::TmpfsMount disk(folder, 1024);
        if (!disk.ok()) {
            if (!qEnvironmentVariableIsEmpty("REVISIT_NO_MOUNTS"))
                QSKIP(qPrintable(qEnvironmentVariable("REVISIT_NO_MOUNTS")));
            QFAIL(qPrintable(QStringLiteral("cannot mount a small tmpfs: ") + disk.error()));
        }
        QVERIFY(faultrun::restore(folder, withYesterdaysCopy()));
        fillUp(folder);
        const Snapshot before = faultrun::snapshot(folder);

        const Run run = faultrun::runDriver(folder, {step});
        // Said once, naming the copy being made; nothing of it is left, and nothing else changed.
        QCOMPARE(run.warnings(), QStringList{writeFailure(QDir(folder).filePath(kNewCopy), kDiskFull)});
        QCOMPARE(faultrun::snapshot(folder), before);
        QCOMPARE(QDir(QDir(folder).filePath("控え")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(kFirstCopy).fileName()});

        QVERIFY(QFile::remove(QDir(folder).filePath(QStringLiteral("filler"))));
        const Run retry = faultrun::runDriver(folder, {step});
        QCOMPARE(retry.warnings(), QStringList());
        QCOMPARE(notebookOf(faultrun::snapshot(folder), kNewCopy + QLatin1Char('/')), notebookOf(before));
    }

    void injectedFaults_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("last"); // the last such call of the run rather than the first in the copies
        for (const char* step : {"daily", "restore=0"})
            for (const auto& [call, error] : QList<std::pair<const char*, const char*>>{
                     {"write", "ENOSPC"}, {"sync", "EIO"}, {"mkdir", "ENOSPC"}, {"place", "EIO"}})
                QTest::newRow(qPrintable(QStringLiteral("%1: %2 %3").arg(step, call, error)))
                    << QString::fromLatin1(step) << QString::fromLatin1(call) << QString::fromLatin1(error) << false;
        // The restore's own last steps: the settings file put in place, and the sync of its folder.
        QTest::newRow("restore=0: last place EIO") << "restore=0"
                                                   << "place"
                                                   << "EIO" << true;
        QTest::newRow("restore=0: last sync EIO") << "restore=0"
                                                  << "sync"
                                                  << "EIO" << true;
    }
    void injectedFaults()
    {
        // The first such call inside the copies' folder fails: the copy (or the restore) is given
        // up, said once with its cause, and data/ and the settings file keep every byte.
        QFETCH(QString, step);
        QFETCH(QString, call);
        QFETCH(QString, error);
        QFETCH(bool, last);
        QTemporaryDir dir;
        const QString folder = dir.path();
        const QString copies = QDir(folder).filePath(QStringLiteral("控え"));
        QVERIFY(faultrun::restore(folder, withYesterdaysCopy()));
        const Run clean = faultrun::runDriver(folder, {step});
        QCOMPARE(clean.warnings(), QStringList());
        faultrun::Call aimed;
        for (const faultrun::Call& c : clean.calls)
            if (faultrun::isKind(c.kind, call)
                && (last || (c.path.startsWith(copies + QLatin1Char('/')) && aimed.ordinal == 0)))
                aimed = c;
        QVERIFY2(aimed.ordinal > 0, "no such call inside the copies' folder");

        QVERIFY(faultrun::restore(folder, withYesterdaysCopy()));
        const Snapshot before = faultrun::snapshot(folder);
        const Run run = faultrun::runDriver(folder, {step}, {aimed.kind, aimed.kindOrdinal, error, false, false});
        QVERIFY2(run.injected() && faultrun::sameCall(run.injectedCall(), aimed),
                 qPrintable(
                     QStringLiteral("the fault hit %1 %2").arg(run.injectedCall().kind, run.injectedCall().path)));
        QCOMPARE(run.report.value(run.report.size() - 1), QStringLiteral("END"));
        QCOMPARE(run.warnings().size(), 1);
        const QString reason =
            error == QLatin1String("ENOSPC") ? QString::fromUtf8(kDiskFull) : QString::fromUtf8(kIoError);
        QVERIFY2(run.warnings().first().endsWith(QLatin1Char('\n') + reason), qPrintable(run.warnings().first()));
        QVERIFY2(run.warnings().first().startsWith(QStringLiteral("ファイルを保存できませんでした：") + folder),
                 qPrintable(run.warnings().first()));
        QCOMPARE(notebookOf(faultrun::snapshot(folder)), notebookOf(before));
        // A failed copy leaves nothing; a restore that failed after its own copy keeps that copy.
        Snapshot now = faultrun::snapshot(folder);
        for (auto it = now.begin(); it != now.end();)
            it = it.key().startsWith(kNewCopy + QLatin1Char('/')) ? now.erase(it) : std::next(it);
        QCOMPARE(now, before);
        QVERIFY(QDir(copies).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size() <= 2);

        const Run restart = faultrun::runDriver(folder, {});
        QCOMPARE(restart.warnings(), QStringList());
        QCOMPARE(notebookOf(faultrun::snapshot(folder)), notebookOf(before));
    }

    void everyKillDuringARestoreLeavesOldOrRestored()
    {
        QTemporaryDir dir;
        const QString folder = dir.path();
        const Snapshot start = withYesterdaysCopy();
        const Snapshot old = notebookOf(start);
        const Snapshot restored = notebookOf(start, kFirstCopy + QLatin1Char('/'));
        QVERIFY(old != restored);

        QVERIFY(faultrun::restore(folder, start));
        const Run clean = faultrun::runDriver(folder, {QStringLiteral("restore=0")});
        QCOMPARE(clean.warnings(), QStringList());
        const Snapshot done = faultrun::snapshot(folder);
        QCOMPARE(notebookOf(done), restored);
        QCOMPARE(notebookOf(done, kNewCopy + QLatin1Char('/')), old); // the state before, kept as the newest copy

        QList<faultrun::Call> points;
        for (const faultrun::Call& c : clean.calls)
            if (faultrun::isKind(c.kind, QStringLiteral("write")) || faultrun::isKind(c.kind, QStringLiteral("sync"))
                || faultrun::isKind(c.kind, QStringLiteral("place")) || c.kind.startsWith(QLatin1String("unlink"))
                || c.kind == QLatin1String("mkdir"))
                points << c;
        QVERIFY(points.size() > 20);

        int asOld = 0;
        int asRestored = 0;
        QStringList lost;
        for (const faultrun::Call& c : points) {
            QVERIFY(faultrun::restore(folder, start));
            const Run run = faultrun::runDriver(folder, {QStringLiteral("restore=0")},
                                                {QStringLiteral("any"), c.ordinal, {}, false, true});
            const QString point = QStringLiteral("%1 #%2 (%3)").arg(c.kind).arg(c.kindOrdinal).arg(c.path);
            if (!run.killed || !faultrun::sameCall(run.injectedCall(), c)) {
                lost << point + QStringLiteral(": the process was not killed there");
                continue;
            }
            // The next start finishes or undoes what the kill interrupted, and says nothing.
            const Run restart = faultrun::runDriver(folder, {});
            const Snapshot after = faultrun::snapshot(folder);
            const Snapshot notebook = notebookOf(after);
            bool leftover = false;
            for (const QString& path : after.keys())
                leftover = leftover || path.startsWith(QStringLiteral("控え/."));
            if (restart.exitCode != 0 || !restart.warnings().isEmpty())
                lost << point + QStringLiteral(": the next start was not normal");
            else if (leftover)
                lost << point + QStringLiteral(": the next start left a half-made folder");
            else if (notebook == old)
                ++asOld;
            else if (notebook == restored)
                ++asRestored;
            else
                lost << point + QStringLiteral(": neither the old nor the restored state");
        }
        qInfo("crash points: restore, %d left the old state and %d the restored one, of %d", asOld, asRestored,
              int(points.size()));
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join('\n')));
        QVERIFY(asOld > 0 && asRestored > 0);
    }
};

REVISIT_TEST(TestBackupFaults)
#include "tst_BackupFaults.moc"
