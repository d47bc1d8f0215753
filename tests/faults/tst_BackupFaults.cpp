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
// Every path in a work folder where today's copy is built, whatever its letters.
const QString kNewCopyBuilding = QStringLiteral("控え/.2001-03-02_09-00-00.作成中*");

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

// A house of some size: 300 people with three visits each, so that a copy of it takes a while
// and a stop can be aimed into the middle of it.
constexpr int kPeople = 300;
Snapshot largeHouse()
{
    Snapshot files = withYesterdaysCopy();
    QStringList registry;
    for (int person = 101; person < 101 + kPeople; ++person) {
        registry << QStringLiteral("%1  人%1").arg(person);
        files[QStringLiteral("data/hito2/%1").arg(person)] =
            bytes::sjis(QStringLiteral("●　　2001/02/%1/金･･･10:00-11:00\r\n　雑誌 %2\r\n"
                                       "●　　2001/01/%1/金･･･\r\n　前回\r\n●　　2000/12/01/金･･･\r\n")
                            .arg(person % 28 + 1, 2, 10, QLatin1Char('0'))
                            .arg(person));
    }
    files["data/hito.kelo"] = bytes::sjisLines(registry);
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

// The warning of a step whose folder's sync alone failed: done, but the disk may not hold it yet.
QString unsynced(const QString& path)
{
    return QStringLiteral("保存の仕上げでディスクがエラーを知らせました：") + QDir::toNativeSeparators(path)
           + QStringLiteral("\n内容はファイルに入りましたが、ディスクにはまだ書き込まれていないかもしれません。\n")
           + QString::fromUtf8(kIoError);
}

// The when-th sync of one folder (relative to the program folder) fails with EIO.
faultrun::Fault syncOf(const QString& programFolder, const QString& folder, int when)
{
    faultrun::Fault fault{QStringLiteral("fsync"), when, QStringLiteral("EIO"), false, false};
    fault.path = folder.isEmpty() ? programFolder : QDir(programFolder).filePath(folder);
    return fault;
}

// The fault hit the sync of its folder right after a rename into or out of that folder.
void checkSyncFailedAfterRename(const Run& run, const faultrun::Fault& fault)
{
    QVERIFY2(run.injected(), "the fault did not happen");
    const faultrun::Call hit = run.injectedCall();
    QCOMPARE(hit.kind, fault.kind);
    QCOMPARE(hit.path, fault.path);
    faultrun::Call placed;
    for (const faultrun::Call& c : run.calls)
        if (faultrun::isKind(c.kind, QStringLiteral("place")) && c.ordinal < hit.ordinal)
            placed = c;
    QVERIFY2(QFileInfo(placed.path).path() == fault.path || QFileInfo(placed.from).path() == fault.path,
             qPrintable(QStringLiteral("the last rename before the sync was %1 <- %2").arg(placed.path, placed.from)));
    QCOMPARE(run.report.value(run.report.size() - 1), QStringLiteral("END"));
}

// The files of one folder of a snapshot, by their paths inside it.
Snapshot within(const Snapshot& files, const QString& folder)
{
    Snapshot inside;
    for (auto it = files.begin(); it != files.end(); ++it)
        if (it.key().startsWith(folder + QLatin1Char('/')))
            inside.insert(it.key().mid(folder.size() + 1), it.value());
    return inside;
}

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
        // The first fsync in the copies' folder is that of the new copy's work folder, after its note.
        for (const char* step : {"daily", "restore=0"})
            for (const auto& [call, error] : QList<std::pair<const char*, const char*>>{
                     {"write", "ENOSPC"}, {"sync", "EIO"}, {"fsync", "EIO"}, {"mkdir", "ENOSPC"}, {"place", "EIO"}})
                QTest::newRow(qPrintable(QStringLiteral("%1: %2 %3").arg(step, call, error)))
                    << QString::fromLatin1(step) << QString::fromLatin1(call) << QString::fromLatin1(error) << false;
        // The restore's own last step, the settings file put in place (a sync after it is no
        // failure: see aRestoreWhoseFolderSyncFailedIsDone).
        QTest::newRow("restore=0: last place EIO") << "restore=0"
                                                   << "place"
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

    void twoProgramsTakeTheDaysCopyTogether_data()
    {
        // A takes the day's copy and stops itself before the aimed call; B starts on the same
        // folder the same day and takes its own; then A goes on. With bWrite, B stops too, at its
        // own bWrite-th write into the copy it builds, and goes on only after A has ended.
        QTest::addColumn<QString>("aCall");
        QTest::addColumn<QString>("aPath"); // in the program folder; "*" at the end for any path so begun
        QTest::addColumn<int>("aWhen");
        QTest::addColumn<int>("bWrite");
        QTest::addColumn<bool>("aListed"); // A's copy is listed while A stands still
        QTest::addColumn<int>("copies");   // today's copies at the end
        QTest::newRow("A stopped while it builds") << "write" << kNewCopyBuilding << 150 << 0 << false << 2;
        QTest::newRow("A stopped just before it renames into place") << "renameat2" << kNewCopy << 1 << 0 << false << 2;
        QTest::newRow("A stopped just after it renamed into place") << "fsync"
                                                                    << "控え" << 1 << 0 << true << 1;
        QTest::newRow("both stopped while they build, A ends first")
            << "write" << kNewCopyBuilding << 200 << 100 << false << 2;
    }
    void twoProgramsTakeTheDaysCopyTogether()
    {
        // Whichever way two programs' copies meet, every copy listed is whole and neither program
        // takes or clears the other's work while it is under way.
        QFETCH(QString, aCall);
        QFETCH(QString, aPath);
        QFETCH(int, aWhen);
        QFETCH(int, bWrite);
        QFETCH(bool, aListed);
        QFETCH(int, copies);
        QTemporaryDir dir;
        const QString folder = dir.path();
        const QString copiesFolder = QDir(folder).filePath(QStringLiteral("控え"));
        const Snapshot start = largeHouse();
        const Snapshot notebook = notebookOf(start);
        QVERIFY(faultrun::restore(folder, start));

        faultrun::Fault aStop{aCall, aWhen, {}, false, false, QDir(folder).filePath(aPath), true};
        faultrun::Driver a(folder, {QStringLiteral("daily")}, aStop);
        QVERIFY2(a.waitUntilStopped(), "A never stopped at the aimed call");
        const QMap<QString, QByteArray> aLeft = bytes::snapshot(copiesFolder);
        QVERIFY2(aLeft.size() > bytes::snapshot(QDir(folder).filePath(kFirstCopy)).size() + 1, "A has made nothing");
        QCOMPARE(aLeft.contains(QFileInfo(kNewCopy).fileName() + QStringLiteral("/控えの内容.txt")), aListed);

        // B from its start to its end, or to its own stop, while A stands still.
        faultrun::Fault bStop{
            QStringLiteral("write"), bWrite, {}, false, false, QDir(folder).filePath(kNewCopyBuilding), true};
        faultrun::Driver b(folder, {QStringLiteral("daily")}, bWrite > 0 ? bStop : faultrun::Fault{});
        std::optional<Run> bRun;
        if (bWrite > 0)
            QVERIFY2(b.waitUntilStopped(), "B never stopped at the aimed call");
        else
            bRun = b.finish();
        // What A had made is all still there, byte for byte: B neither removed nor wrote into it.
        const QMap<QString, QByteArray> afterB = bytes::snapshot(copiesFolder);
        QStringList touched;
        for (auto it = aLeft.begin(); it != aLeft.end(); ++it)
            if (afterB.value(it.key(), "<gone>") != it.value())
                touched << it.key();
        QVERIFY2(touched.isEmpty(), qPrintable(QStringLiteral("B took A's work: ") + touched.join(QLatin1Char(' '))));

        a.resume();
        const Run aRun = a.finish();
        if (bWrite > 0) {
            b.resume();
            bRun = b.finish();
        }
        const faultrun::Call stopped = aRun.injectedCall();
        QVERIFY2(stopped.kind == aCall
                     && (aPath.endsWith(QLatin1Char('*'))
                             ? stopped.path.startsWith(QDir(folder).filePath(aPath.chopped(1)))
                             : stopped.path == QDir(folder).filePath(aPath)),
                 qPrintable(QStringLiteral("A stopped at %1 %2").arg(stopped.kind, stopped.path)));
        for (const Run& run : {aRun, *bRun}) {
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(run.report.value(run.report.size() - 1), QStringLiteral("END"));
            QCOMPARE(run.warnings(), QStringList());
        }

        // A third start finds nothing left to clear, and says nothing.
        const Run third = faultrun::runDriver(folder, {});
        QCOMPARE(third.warnings(), QStringList());
        const QStringList names =
            QDir(copiesFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        QStringList expected{QFileInfo(kFirstCopy).fileName(), QFileInfo(kNewCopy).fileName()};
        for (int n = 2; n <= copies; ++n)
            expected << QFileInfo(kNewCopy).fileName() + QStringLiteral("-%1").arg(n);
        QCOMPARE(names, expected);

        // Each of today's copies holds the notebook byte for byte, and a note whose counts are right.
        const Snapshot end = faultrun::snapshot(folder);
        QCOMPARE(notebookOf(end), notebook);
        qint64 size = 0;
        for (const QByteArray& bytes : notebook)
            size += bytes.size();
        Snapshot whole = notebook;
        whole["控えの内容.txt"] =
            QStringLiteral("人数=%1\r\n記録数=%2\r\n大きさ=%3\r\n").arg(kPeople).arg(3 * kPeople).arg(size).toUtf8();
        for (const QString& name : expected.mid(1)) {
            Snapshot copy;
            const QString prefix = QStringLiteral("控え/") + name + QLatin1Char('/');
            for (auto it = end.begin(); it != end.end(); ++it)
                if (it.key().startsWith(prefix))
                    copy.insert(it.key().mid(prefix.size()), it.value());
            qsizetype wrong = 0;
            for (auto it = whole.begin(); it != whole.end(); ++it)
                wrong += copy.value(it.key()) != it.value();
            QVERIFY2(copy == whole, qPrintable(QStringLiteral("%1 lacks or differs in %2 of its %3 files")
                                                   .arg(name)
                                                   .arg(wrong)
                                                   .arg(whole.size())));
        }
        QCOMPARE(notebookOf(end, kFirstCopy + QLatin1Char('/')), notebookOf(start, kFirstCopy + QLatin1Char('/')));
    }

    void aCopyWhoseFolderSyncFailedIsDone_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("syncedFolder"); // in the program folder
        QTest::addColumn<QString>("copy");         // where the copy lands, in the program folder
        QTest::addColumn<QString>("again");        // a notice of the second run: nothing more to do
        QTest::newRow("the day's copy") << "daily"
                                        << "控え" << kNewCopy << QString();
        QTest::newRow("a copy now") << "backupnow"
                                    << "控え" << kNewCopy
                                    << "いちばん新しい控えから変わりがないので、新しい控えは取りませんでした。";
        QTest::newRow("a copy elsewhere") << "elsewhere=%1/stick"
                                          << "stick"
                                          << "stick/2001-03-01_09-00-00"
                                          << "控えを保存しました：%1/stick/2001-03-01_09-00-00";
    }
    void aCopyWhoseFolderSyncFailedIsDone()
    {
        // Renamed into place, the copy is made: the failed sync of its folder is told, the copy is
        // listed, and the next time finds it there and makes no other.
        QFETCH(QString, step);
        QFETCH(QString, syncedFolder);
        QFETCH(QString, copy);
        QFETCH(QString, again);
        QTemporaryDir dir;
        const QString folder = dir.path();
        step.replace(QStringLiteral("%1"), folder);
        again.replace(QStringLiteral("%1"), QDir::toNativeSeparators(folder));
        const Snapshot start = withYesterdaysCopy();
        QVERIFY(faultrun::restore(folder, start));
        QVERIFY(QDir(folder).mkdir(QStringLiteral("stick")));
        const faultrun::Fault fault = syncOf(folder, syncedFolder, 1);
        const Run run = faultrun::runDriver(folder, {step}, fault);
        checkSyncFailedAfterRename(run, fault);
        QCOMPARE(run.warnings(), QStringList{unsynced(QDir(folder).filePath(copy))});

        const Snapshot after = faultrun::snapshot(folder);
        // The copy made, or the newest copy put elsewhere, whole.
        Snapshot expected = within(start, kFirstCopy);
        if (!step.startsWith(QLatin1String("elsewhere"))) {
            expected = notebookOf(start);
            qsizetype size = 0;
            for (const QByteArray& bytes : expected)
                size += bytes.size();
            expected["控えの内容.txt"] = QStringLiteral("人数=2\r\n記録数=2\r\n大きさ=%1\r\n").arg(size).toUtf8();
        }
        QCOMPARE(within(after, copy), expected);
        if (step == QLatin1String("backupnow"))
            QVERIFY(run.report.contains(QStringLiteral("LISTED 2")));

        const Run second = faultrun::runDriver(folder, {step});
        QCOMPARE(second.warnings(), QStringList());
        QCOMPARE(second.notices(), again.isEmpty() ? QStringList() : QStringList{again});
        QCOMPARE(faultrun::snapshot(folder), after);
    }

    void aRestoreWhoseFolderSyncFailedIsDone_data()
    {
        QTest::addColumn<QString>("syncedFolder"); // in the program folder
        QTest::addColumn<int>("when");
        QTest::addColumn<QString>("named"); // what the warning names, in the program folder
        QTest::newRow("the copy before it") << "控え" << 1 << kNewCopy;
        QTest::newRow("its commit") << "控え" << 2 << "data";
        QTest::newRow("data/ put away, the committed folder") << "控え/.戻す" << 1 << "data";
        QTest::newRow("data/ put away, the program folder") << QString() << 1 << "data";
        QTest::newRow("the restored data/ in place") << QString() << 2 << "data";
        QTest::newRow("the restored data/ out of the committed folder") << "控え/.戻す" << 2 << "data";
        QTest::newRow("the restored settings in place") << QString() << 3 << "kelo設定.ini";
    }
    void aRestoreWhoseFolderSyncFailedIsDone()
    {
        // After its commit a restore is done whatever a sync says: the window shows the restored
        // data, a visit stored next goes into them, and the next start neither undoes nor redoes it.
        QFETCH(QString, syncedFolder);
        QFETCH(int, when);
        QFETCH(QString, named);
        QTemporaryDir dir;
        const QString folder = dir.path();
        const Snapshot start = withYesterdaysCopy();
        QVERIFY(faultrun::restore(folder, start));
        const faultrun::Fault fault = syncOf(folder, syncedFolder, when);
        const Run run =
            faultrun::runDriver(folder, {QStringLiteral("restore=0"), QStringLiteral("visit=101  田中|雑誌を配布")},
                                fault);
        checkSyncFailedAfterRename(run, fault);
        QCOMPARE(run.warnings(), QStringList{unsynced(QDir(folder).filePath(named))});
        QCOMPARE(run.report.filter(QStringLiteral("STEP 2 visit OK ")).size(), 1);

        const Run restart = faultrun::runDriver(folder, {});
        QCOMPARE(restart.warnings(), QStringList());
        Snapshot restored = notebookOf(start, kFirstCopy + QLatin1Char('/'));
        restored["data/hito2/101"] = bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･\r\n　雑誌を配布\r\n"
                                                                "●　　2001/02/16/金･･･\r\n　初回\r\n"));
        const Snapshot after = faultrun::snapshot(folder);
        QCOMPARE(notebookOf(after), restored);
        QCOMPARE(notebookOf(after, kNewCopy + QLatin1Char('/')), notebookOf(start)); // the state before, kept
        QCOMPARE(QDir(QDir(folder).filePath(QStringLiteral("控え")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{QFileInfo(kFirstCopy).fileName(), QFileInfo(kNewCopy).fileName()}));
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
