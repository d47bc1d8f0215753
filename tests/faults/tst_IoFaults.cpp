#include "FaultRun.h"

#include "Bytes.h"
#include "TestRegistry.h"
#include "notebook/Settings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using faultrun::Run;
using faultrun::Snapshot;

namespace {

// A user's folder: three people, visits, the lists and the settings, as a start writes them.
Snapshot initialFolder()
{
    Snapshot files;
    files["data/hito.kelo"] = bytes::sjis(QStringLiteral("101  田中\r\n102  青木\r\n-103  山本\r\n104  佐藤\r\n"));
    files["data/hito2/101"] = bytes::sjis(QStringLiteral("●　　2001/02/23/金･･･10:00-11:00\r\n　雑誌\r\n"));
    files["data/hito2/102"] = bytes::sjis(QStringLiteral("●　　2001/02/01/木･･･\r\n　前回\r\n"));
    files["data/hito2/103"] = bytes::sjis(QStringLiteral("●　　2000/12/01/金･･･\r\n"));
    files["data/kuiki.txt"] = "1-\r\n2-\r\n";
    files["data/talk.txt"] = bytes::sjis(QStringLiteral("雑誌を配布：「」\r\n"));
    files["data/moku.txt"] = bytes::sjis(QStringLiteral("研究\r\n"));
    files["data/yotei.txt"] = bytes::sjis(QStringLiteral("一両日中に行く\r\n"));
    files["kelo設定.ini"] = bytes::sjis(QStringLiteral("[記録①文字大]\r\ni110= 10 \r\n[記録②文字大]\r\ni111= 9 \r\n"
                                                       "[記録③文字大]\r\ni112= 9 \r\n[出力フルパス]\r\ns113=out.txt\r\n"
                                                       "[表示位置Ｘ]\r\ni104= 0 \r\n[表示位置Ｙ]\r\ni105= 0 \r\n"));
    return files;
}

// The target of a writer of this computer's settings, which the run keeps in the folder's per-user/.
const QString kOwnFile = QStringLiteral("<this computer's settings>");

struct Writer {
    QString name;
    QStringList steps; // %1 stands for the program folder
    QString target;    // the file the action rewrites
    int page;          // the page code the failed action leaves, the one it started on
};

const QList<Writer>& writers()
{
    static const QList<Writer> all{
        {"registration", {"register=中村"}, "data/hito.kelo", 301},
        {"temporary deletion", {"tempdelete=101  田中"}, "data/hito.kelo", 301},
        {"complete deletion", {"completedelete=102  青木"}, "data/hito.kelo", 301},
        {"re-registration", {"reregister=-103  山本"}, "data/hito.kelo", 301},
        {"visit save, back to the list", {"visit=101  田中|雑誌を配布"}, "data/hito2/101", 202},
        {"visit save, on to the records",
         {"records=101  田中|●　　2001/02/23/金･･･\n　書き直し"},
         "data/hito2/101",
         202},
        {"choice-list save", {"listsave=2|研究\n訪問"}, "data/moku.txt", 601},
        {"settings on close", {"bigger", "close"}, "kelo設定.ini", 201},
        {"position on close", {"peruser=%1/per-user", "move=20,30", "close"}, kOwnFile, 101},
        {"export path after a folder choice", {"peruser=%1/per-user", "folder=%1/exports"}, kOwnFile, 101},
        {"text size", {"peruser=%1/per-user", "textscale=125"}, kOwnFile, 101},
        {"export, new file", {"export=%1/exports/out.txt"}, "exports/out.txt", 601},
        {"export, overwrite", {"export=%1/exports/old.txt"}, "exports/old.txt", 601},
        {"spreadsheet", {"csv=%1/exports/一覧.csv"}, "exports/一覧.csv", 601},
        {"planned visits for a calendar", {"ics=%1/exports/old.txt"}, "exports/old.txt", 601},
        {"empty record file of the analysis", {"analysis"}, "data/hito2/104", 401},
    };
    return all;
}

// Rows name their writer, so a writer added to the table shifts no row.
Writer writerNamed(const QString& name)
{
    for (const Writer& w : writers())
        if (w.name == name)
            return w;
    qFatal("no writer named %s", qPrintable(name));
}

// The file the writer rewrites in folder, relative to it.
QString targetOf(const Writer& w, const QString& folder)
{
    if (w.target != kOwnFile)
        return w.target;
    // The driver's configuration folder under the per-user/ its "peruser" step names.
    const QString config = QDir(folder).filePath(QStringLiteral("per-user/revisit_fault_driver"));
    return QDir(folder).relativeFilePath(settings::perComputerFile(config, folder));
}

QStringList stepsIn(const Writer& w, const QString& folder)
{
    QStringList steps;
    for (const QString& s : w.steps)
        steps << QString(s).replace(QStringLiteral("%1"), folder);
    return steps;
}

// This computer's settings for folder as an earlier run left them, where a "peruser" step keeps them.
void addOwnSettings(Snapshot& files, const QString& folder)
{
    const Writer own{QString(), {}, kOwnFile, 0};
    files[targetOf(own, folder)] =
        "# x\nfolder=" + QFile::encodeName(QFileInfo(folder).canonicalFilePath()) + "\ni104=15\ns113=/old/out.txt\n";
}

void prepare(const QString& folder)
{
    Snapshot files = initialFolder();
    files["exports/old.txt"] = "old export\r\n";
    addOwnSettings(files, folder);
    QVERIFY(faultrun::restore(folder, files));
}

// The warning of a failed write as the user reads it: the file, then the cause when it is a usual one.
QString writeFailure(const QString& path, const char* reason = nullptr)
{
    return QStringLiteral("ファイルを保存できませんでした：") + path
           + (reason ? QLatin1Char('\n') + QString::fromUtf8(reason) : QString());
}
const char* const kDiskFull = "ディスクがいっぱいです。";
const char* const kNoFolder = "保存先のフォルダーがありません。";
const char* const kIoError = "ディスクの読み書きでエラーが起きました。";
const char* const kALink = "ファイルの場所にシンボリックリンクがあります。";

// The warning of a save whose folder sync alone failed: done, but the disk may not hold it yet.
QString unsynced(const QString& path)
{
    return QStringLiteral("保存の仕上げでディスクがエラーを知らせました：") + path
           + QStringLiteral("\n内容はファイルに入りましたが、ディスクにはまだ書き込まれていないかもしれません。\n")
           + QString::fromUtf8(kIoError);
}

// The first sync of one folder fails with EIO.
faultrun::Fault syncOfFolder(const QString& folder)
{
    faultrun::Fault fault{QStringLiteral("fsync"), 1, QStringLiteral("EIO"), false, false};
    fault.path = folder;
    return fault;
}

// The fault hit the sync of the file's folder, and only after a save had put the file in place.
void checkSyncFailedAfterPlacing(const Run& run, const QString& file)
{
    QVERIFY2(run.injected(), "the fault did not happen");
    const faultrun::Call hit = run.injectedCall();
    QCOMPARE(hit.path, QFileInfo(file).path());
    bool placed = false;
    for (const faultrun::Call& c : faultrun::callsOn(run.calls, file))
        placed =
            placed || (faultrun::isKind(c.kind, QStringLiteral("place")) && c.path == file && c.ordinal < hit.ordinal);
    QVERIFY2(placed, "the folder's sync came before the file was placed");
    QCOMPARE(run.report.value(run.report.size() - 1), QStringLiteral("END"));
}

// Counts the rows that reached their end, for the suite's totals.
int g_rows = 0;
int g_passed = 0;

void fillUp(const QString& folder)
{
    // Fill the disk to the last block, so that the next write of any size fails.
    QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    QByteArray byte(1, 'x');
    while (filler.write(byte) == 1 && filler.flush()) {
    }
}

} // namespace

class TestIoFaults : public QObject {
    Q_OBJECT
private slots:
    void init() { ++g_rows; }

    void cleanupTestCase() { qInfo("fault rows: %d passed of %d", g_passed, g_rows); }

    void fullDisk_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<bool>("large");
        for (const Writer& w : writers()) {
            if (w.name.contains(QLatin1String("analysis")))
                continue; // an empty file takes no data blocks; a full disk does not stop it
            QTest::newRow(qPrintable(w.name + QStringLiteral(", small write"))) << w.name << false;
        }
        QTest::newRow("visit save, large write") << "visit save, back to the list" << true;
        QTest::newRow("export, large write") << "export, new file" << true;
    }
    void fullDisk()
    {
        QFETCH(QString, writer);
        QFETCH(bool, large);
        const Writer w = writerNamed(writer);
        QTemporaryDir base;
        const QString folder = base.filePath(QStringLiteral("disk"));
        faultrun::TmpfsMount disk(folder, 1024);
        if (!disk.ok()) {
            if (!qEnvironmentVariableIsEmpty("REVISIT_NO_MOUNTS")) {
                --g_rows; // not a row of this run
                QSKIP(qPrintable(qEnvironmentVariable("REVISIT_NO_MOUNTS")));
            }
            QFAIL(qPrintable(QStringLiteral("cannot mount a small tmpfs: ") + disk.error()));
        }
        Snapshot files = initialFolder();
        files["exports/old.txt"] = "old export\r\n";
        addOwnSettings(files, folder);
        if (large) // a record of some 300 KB: its save is one write far beyond any buffer
            files["data/hito2/101"] = bytes::sjis(QStringLiteral("●　　2001/02/23/金･･･\r\n　")
                                                  + QString(100000, QChar(u'話')) + QStringLiteral("\r\n"));
        QVERIFY(faultrun::restore(folder, files));
        fillUp(folder);
        const Snapshot before = faultrun::snapshot(folder);
        const QStringList steps = stepsIn(w, folder);

        const Run run = faultrun::runDriver(folder, steps);
        const QString path = QDir::toNativeSeparators(QDir(folder).filePath(targetOf(w, folder)));
        QVERIFY2(run.warnings().contains(writeFailure(path, kDiskFull)), qPrintable(run.report.join('\n')));
        QCOMPARE(faultrun::snapshot(folder), before);
        QVERIFY2(run.report.filter(QStringLiteral("STEP 1 ")).value(0).endsWith(QStringLiteral("page=%1").arg(w.page)),
                 qPrintable(run.report.join('\n')));

        QVERIFY(QFile::remove(QDir(folder).filePath(QStringLiteral("filler"))));
        const Run retry = faultrun::runDriver(folder, steps);
        QCOMPARE(retry.warnings(), QStringList());
        QVERIFY(faultrun::snapshot(folder).value(targetOf(w, folder)) != before.value(targetOf(w, folder)));
        ++g_passed;
    }

    void folderIsAFile_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("folder"); // replaced by a regular file
        QTest::newRow("registration, data") << "registration"
                                            << "data";
        QTest::newRow("visit save, data/hito2") << "visit save, back to the list"
                                                << "data/hito2";
        QTest::newRow("choice-list save, data") << "choice-list save"
                                                << "data";
        QTest::newRow("export, its folder") << "export, new file"
                                            << "exports";
        QTest::newRow("analysis, data/hito2") << "empty record file of the analysis"
                                              << "data/hito2";
    }
    void folderIsAFile()
    {
        QFETCH(QString, writer);
        QFETCH(QString, folder);
        const Writer w = writerNamed(writer);
        QTemporaryDir dir;
        prepare(dir.path());
        const QString replaced = QDir(dir.path()).filePath(folder);
        const Snapshot saved = faultrun::snapshot(replaced);
        QVERIFY(QDir(replaced).removeRecursively());
        QFile file(replaced);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("not a folder") == 12);
        file.close();
        QVERIFY(!QFileInfo(replaced).isDir());

        const Run run = faultrun::runDriver(dir.path(), stepsIn(w, dir.path()));
        const QString path = QDir::toNativeSeparators(QDir(dir.path()).filePath(targetOf(w, dir.path())));
        QVERIFY2(run.warnings().contains(writeFailure(path, kNoFolder)), qPrintable(run.report.join('\n')));
        QCOMPARE(run.report.value(run.report.size() - 1), QStringLiteral("END"));
        QCOMPARE(faultrun::snapshot(dir.path()).value(folder), QByteArray("not a folder"));

        // With the folder back, the same action goes through.
        QVERIFY(QFile::remove(replaced));
        for (auto it = saved.begin(); it != saved.end(); ++it) {
            QDir().mkpath(QFileInfo(QDir(replaced).filePath(it.key())).path());
            QFile back(QDir(replaced).filePath(it.key()));
            QVERIFY(back.open(QIODevice::WriteOnly) && back.write(it.value()) == it.value().size());
        }
        QDir().mkpath(replaced);
        const Run retry = faultrun::runDriver(dir.path(), stepsIn(w, dir.path()));
        QCOMPARE(retry.warnings(), QStringList());
        QVERIFY(faultrun::snapshot(dir.path()).contains(targetOf(w, dir.path())));
        ++g_passed;
    }

    void injectedFaults_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("call");    // write, sync or place (a rename or link into place)
        QTest::addColumn<QString>("failure"); // the error, plus "+" for every later call of the kind too
        const QList<std::pair<const char*, const char*>> faults = {
            {"write", "ENOSPC"}, {"write", "EIO+"}, {"sync", "EIO"}, {"place", "ENOSPC"}, {"place", "EIO+"}};
        for (const Writer& w : writers())
            for (const auto& [call, failure] : faults)
                QTest::newRow(
                    qPrintable(QStringLiteral("%1: %2 %3").arg(w.name, QLatin1String(call), QLatin1String(failure))))
                    << w.name << QString::fromLatin1(call) << QString::fromLatin1(failure);
    }
    void injectedFaults()
    {
        QFETCH(QString, writer);
        QFETCH(QString, call);
        QFETCH(QString, failure);
        const Writer w = writerNamed(writer);
        QTemporaryDir dir;
        const QString folder = dir.path();
        prepare(folder);
        const QStringList steps = stepsIn(w, folder);

        // Where the save's calls on its file fall, from a run without faults on a copy.
        QTemporaryDir cleanDir;
        prepare(cleanDir.path());
        const Run clean = faultrun::runDriver(cleanDir.path(), stepsIn(w, cleanDir.path()));
        // The expected result, with the copy's folder name where the file names its folder.
        const QByteArray after = faultrun::snapshot(cleanDir.path())
                                     .value(targetOf(w, cleanDir.path()))
                                     .replace(QFile::encodeName(cleanDir.path()), QFile::encodeName(folder));
        faultrun::Call aimed;
        for (const faultrun::Call& c :
             faultrun::callsOn(clean.calls, QDir(cleanDir.path()).filePath(targetOf(w, cleanDir.path()))))
            if (faultrun::isKind(c.kind, call) && aimed.ordinal == 0)
                aimed = c;
        QVERIFY2(aimed.ordinal > 0, "the action makes no such call on its file");

        const Snapshot before = faultrun::snapshot(folder);
        const bool later = failure.endsWith(QLatin1Char('+'));
        const Run run =
            faultrun::runDriver(folder, steps,
                                {aimed.kind, aimed.kindOrdinal, later ? failure.chopped(1) : failure, later, false});
        // The fault happened, on the same kind of call on the same file.
        const QString target = QDir(folder).filePath(targetOf(w, folder));
        const faultrun::Call hit = run.injectedCall();
        QVERIFY2(run.injected(), "the fault did not happen");
        QVERIFY2(hit.kind == aimed.kind && faultrun::isOn(hit, target),
                 qPrintable(QStringLiteral("the fault hit %1 %2, not %3").arg(hit.kind, hit.path, target)));
        QCOMPARE(run.report.value(run.report.size() - 1), QStringLiteral("END"));
        // The page stays where the action began: nothing moves on as if it had been saved.
        QVERIFY2(run.report.filter(QStringLiteral("STEP 1 ")).value(0).endsWith(QStringLiteral("page=%1").arg(w.page)),
                 qPrintable(run.report.join('\n')));

        // The old file is untouched and the user was told which file.
        QCOMPARE(faultrun::snapshot(folder).value(targetOf(w, folder)), before.value(targetOf(w, folder)));
        QVERIFY2(run.warnings().contains(
                     writeFailure(QDir::toNativeSeparators(target),
                                  failure.startsWith(QLatin1String("ENOSPC")) ? kDiskFull : kIoError)),
                 qPrintable(run.report.join('\n')));
        QVERIFY2(!run.report.join('\n').contains(QStringLiteral("テキスト出力しました")),
                 "a failed export was reported as done");

        // Nothing else changed, and nothing half-written is left beside the file.
        Snapshot now = faultrun::snapshot(folder);
        QCOMPARE(now.keys(), before.keys());

        // Once the fault is gone the same action succeeds.
        const Run retry = faultrun::runDriver(folder, steps);
        QCOMPARE(retry.warnings(), QStringList());
        QCOMPARE(faultrun::snapshot(folder).value(targetOf(w, folder)), after);
        ++g_passed;
    }
    void unreadableRecordFile_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("typed");
        QTest::newRow("a visit typed") << QStringList{"open=101  田中", "talk=雑誌を配布", "back"} << true;
        QTest::newRow("nothing typed") << QStringList{"open=101  田中", "back"} << false;
        QTest::newRow("the editor after a visit") << QStringList{"open=101  田中", "talk=雑誌を配布", "next"} << true;
    }
    void unreadableRecordFile()
    {
        // A record file that exists but cannot be read is never replaced: its records would be lost.
        QFETCH(QStringList, steps);
        QFETCH(bool, typed);
        QTemporaryDir dir;
        const QString folder = dir.path();
        prepare(folder);
        const QString record = QDir(folder).filePath(QStringLiteral("data/hito2/101"));
        // The first read of the steps themselves: the cover page's summary reads the file at start-up.
        const auto readsOf = [&](const Run& run) {
            QList<faultrun::Call> reads;
            for (const faultrun::Call& c : faultrun::callsOn(run.calls, record))
                if (c.kind == QLatin1String("read"))
                    reads << c;
            return reads;
        };
        const qsizetype startUpReads = readsOf(faultrun::runDriver(folder, {})).size();
        prepare(folder);
        const QList<faultrun::Call> reads = readsOf(faultrun::runDriver(folder, steps));
        QVERIFY2(reads.size() > startUpReads, "the steps never read the record file");
        const faultrun::Call firstRead = reads.at(startUpReads);

        prepare(folder);
        const Snapshot before = faultrun::snapshot(folder);
        const Run run =
            faultrun::runDriver(folder, steps,
                                {firstRead.kind, firstRead.kindOrdinal, QStringLiteral("EIO"), true, false});
        QVERIFY2(run.injected() && faultrun::isOn(run.injectedCall(), record), "the fault did not hit the record file");
        QCOMPARE(faultrun::snapshot(folder), before);
        const QString last = run.report.filter(QStringLiteral("STEP %1 ").arg(steps.size())).value(0);
        if (typed) {
            QVERIFY2(last.endsWith(QStringLiteral("page=202")), qPrintable(run.report.join('\n')));
            QVERIFY2(run.warnings().contains(writeFailure(QDir::toNativeSeparators(record))),
                     qPrintable(run.report.join('\n')));
        } else {
            // Nothing to store: the page moves on, and nobody is told of a write that was not needed.
            QVERIFY2(last.endsWith(QStringLiteral("page=201")), qPrintable(run.report.join('\n')));
            QCOMPARE(run.warnings(), QStringList());
            QCOMPARE(run.notices(), QStringList());
        }
        ++g_passed;
    }

    void linkedDataFilesAreNeverWrittenThrough_data()
    {
        QTest::addColumn<QString>("file");
        for (const char* file : {"data/hito.kelo", "data/hito2/101", "data/kuiki.txt", "data/talk.txt", "data/moku.txt",
                                 "data/yotei.txt", "kelo設定.ini"})
            QTest::newRow(file) << QString::fromUtf8(file);
    }
    void linkedDataFilesAreNeverWrittenThrough()
    {
        QFETCH(QString, file);
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString folder = dir.path();
        prepare(folder);
        const QString path = QDir(folder).filePath(file);
        const QString outside = elsewhere.filePath(QStringLiteral("outside.txt"));
        const QByteArray bytes = faultrun::snapshot(folder).value(file);
        QFile out(outside);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        out.close();
        QVERIFY(QFile::remove(path) && QFile::link(outside, path));

        // Every kind of save a session makes, each list included.
        const Run run =
            faultrun::runDriver(folder, {"register=中村", "visit=101  田中|雑誌を配布", "records=101  田中|書き直し",
                                         "tempdelete=102  青木", "listsave=0|1-", "listsave=1|研究", "listsave=2|雑誌",
                                         "listsave=3|明日", QStringLiteral("folder=%1/exports").arg(folder),
                                         QStringLiteral("export=%1/exports/out.txt").arg(folder), "bigger", "close"});
        QCOMPARE(run.report.value(run.report.size() - 1), QStringLiteral("END"));
        QCOMPARE(bytes::readFile(outside), bytes);
        QCOMPARE(QFileInfo(path).symLinkTarget(), outside);
        QVERIFY2(run.warnings().contains(writeFailure(QDir::toNativeSeparators(path), kALink)),
                 qPrintable(run.report.join('\n')));
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"outside.txt"});
        ++g_passed;
    }
    void aFailedFolderSyncCountsAsDone_data()
    {
        QTest::addColumn<QString>("writer");
        for (const Writer& w : writers())
            QTest::newRow(qPrintable(w.name)) << w.name;
    }
    void aFailedFolderSyncCountsAsDone()
    {
        // After the rename the new content is the file: the user is told the disk failed, and the
        // page moves on as after a save, so that nothing is stored twice.
        QFETCH(QString, writer);
        const Writer w = writerNamed(writer);
        QTemporaryDir cleanDir;
        prepare(cleanDir.path());
        const Run clean = faultrun::runDriver(cleanDir.path(), stepsIn(w, cleanDir.path()));
        const QByteArray after = faultrun::snapshot(cleanDir.path())
                                     .value(targetOf(w, cleanDir.path()))
                                     .replace(QFile::encodeName(cleanDir.path()), QFile::encodeName(QByteArray()));

        QTemporaryDir dir;
        const QString folder = dir.path();
        prepare(folder);
        const QString target = QDir(folder).filePath(targetOf(w, folder));
        const QString targetFolder = QFileInfo(target).path();
        const Run run = faultrun::runDriver(folder, stepsIn(w, folder), syncOfFolder(targetFolder));
        checkSyncFailedAfterPlacing(run, target);
        QVERIFY2(run.warnings().contains(unsynced(QDir::toNativeSeparators(target))),
                 qPrintable(run.report.join('\n')));
        QCOMPARE(run.report.filter(QStringLiteral("STEP 1 ")), clean.report.filter(QStringLiteral("STEP 1 ")));
        // The same notices, where a path names the folder each run had.
        QCOMPARE(run.notices().replaceInStrings(folder, QStringLiteral("<folder>")),
                 clean.notices().replaceInStrings(cleanDir.path(), QStringLiteral("<folder>")));
        QCOMPARE(faultrun::snapshot(folder).value(targetOf(w, folder)).replace(QFile::encodeName(folder), QByteArray()),
                 after);
        ++g_passed;
    }

    void aRetryAfterAFailedFolderSyncStoresOnce_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("visit, ＜＜選択へ twice")
            << QStringList{"open=101  田中", "talk=雑誌を配布", "back", "back"} << "data/hito2/101"
            << bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･\r\n　雑誌を配布\r\n"
                                          "●　　2001/02/23/金･･･10:00-11:00\r\n　雑誌\r\n"));
        QTest::newRow("visit, 以前の記録＞＞ then ＜＜選択へ")
            << QStringList{"open=101  田中", "talk=雑誌を配布", "next", "back"} << "data/hito2/101"
            << bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･\r\n　雑誌を配布\r\n"
                                          "●　　2001/02/23/金･･･10:00-11:00\r\n　雑誌\r\n"));
        QTest::newRow("registration, 登録して次へ＞＞ twice")
            << QStringList{"register=中村", "registeragain"} << "data/hito.kelo"
            << bytes::sjis(QStringLiteral("101  田中\r\n102  青木\r\n-103  山本\r\n104  佐藤\r\n105  中村\r\n"));
    }
    void aRetryAfterAFailedFolderSyncStoresOnce()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, target);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString folder = dir.path();
        prepare(folder);
        const QString path = QDir(folder).filePath(target);
        // The first sync of the file's folder fails with EIO: the one after the save's rename.
        const Run run = faultrun::runDriver(folder, steps, syncOfFolder(QFileInfo(path).path()));
        checkSyncFailedAfterPlacing(run, path);
        QCOMPARE(faultrun::snapshot(folder).value(target), after);
        QCOMPARE(run.warnings(), QStringList{unsynced(QDir::toNativeSeparators(path))});
        ++g_passed;
    }
};

REVISIT_TEST(TestIoFaults)
#include "tst_IoFaults.moc"
