#include "FaultRun.h"

#include "Bytes.h"
#include "TestRegistry.h"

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

struct Writer {
    const char* name;
    QStringList steps;   // %1 stands for the program folder
    const char* target;  // the file the action rewrites
    int page;            // the page code the failed action leaves, the one it started on
};

QList<Writer> writers()
{
    return {
        {"registration", {"register=中村"}, "data/hito.kelo", 301},
        {"temporary deletion", {"tempdelete=101  田中"}, "data/hito.kelo", 301},
        {"complete deletion", {"completedelete=102  青木"}, "data/hito.kelo", 301},
        {"re-registration", {"reregister=-103  山本"}, "data/hito.kelo", 301},
        {"visit save, back to the list", {"visit=101  田中|雑誌を配布"}, "data/hito2/101", 202},
        {"visit save, on to the records", {"records=101  田中|●　　2001/02/23/金･･･\n　書き直し"}, "data/hito2/101", 202},
        {"choice-list save", {"listsave=2|研究\n訪問"}, "data/moku.txt", 601},
        {"settings on close", {"close"}, "kelo設定.ini", 101},
        {"settings after a folder choice", {"folder=%1/exports"}, "kelo設定.ini", 601},
        {"export, new file", {"export=%1/exports/out.txt"}, "exports/out.txt", 601},
        {"export, overwrite", {"export=%1/exports/old.txt"}, "exports/old.txt", 601},
        {"empty record file of the analysis", {"analysis"}, "data/hito2/104", 401},
    };
}

QStringList stepsIn(const Writer& w, const QString& folder)
{
    QStringList steps;
    for (const QString& s : w.steps)
        steps << QString(s).replace(QStringLiteral("%1"), folder);
    return steps;
}

void prepare(const QString& folder)
{
    Snapshot files = initialFolder();
    files["exports/old.txt"] = "old export\r\n";
    QVERIFY(faultrun::restore(folder, files));
}

// The warning of a failed write as the user reads it: the file, then the cause.
QString writeFailure(const QString& path, const char* reason)
{
    return QStringLiteral("ファイルを保存できませんでした：") + path + QLatin1Char('\n') + QString::fromUtf8(reason);
}
const char* const kDiskFull = "ディスクがいっぱいです。";
const char* const kNoFolder = "保存先のフォルダーがありません。";
const char* const kIoError = "ディスクの読み書きでエラーが起きました。";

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
    void initTestCase()
    {
        if (!faultrun::straceAvailable())
            QFAIL("strace is needed for the fault tests (scripts/bootstrap installs it)");
    }

    void init() { ++g_rows; }

    void cleanupTestCase() { qInfo("fault rows: %d passed of %d", g_passed, g_rows); }

    void fullDisk_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<bool>("large");
        const QList<Writer> all = writers();
        for (int i = 0; i < all.size(); ++i) {
            if (QString::fromUtf8(all[i].name).contains(QLatin1String("analysis")))
                continue; // an empty file takes no data blocks; a full disk does not stop it
            QTest::newRow(qPrintable(QStringLiteral("%1, small write").arg(QLatin1String(all[i].name)))) << i << false;
        }
        QTest::newRow("visit save, large write") << 4 << true;
        QTest::newRow("export, large write") << 9 << true;
    }
    void fullDisk()
    {
        QFETCH(int, writer);
        QFETCH(bool, large);
        const Writer w = writers()[writer];
        QTemporaryDir base;
        const QString folder = base.filePath(QStringLiteral("disk"));
        faultrun::TmpfsMount disk(folder, 1024);
        if (!disk.ok())
            QFAIL(qPrintable(QStringLiteral("cannot mount a small tmpfs (the fault tests run as root): ") + disk.error()));
        Snapshot files = initialFolder();
        files["exports/old.txt"] = "old export\r\n";
        if (large) // a record of some 300 KB: its save is one write far beyond any buffer
            files["data/hito2/101"] = bytes::sjis(QStringLiteral("●　　2001/02/23/金･･･\r\n　") + QString(100000, QChar(u'話')) +
                                                  QStringLiteral("\r\n"));
        QVERIFY(faultrun::restore(folder, files));
        fillUp(folder);
        const Snapshot before = faultrun::snapshot(folder);
        const QStringList steps = stepsIn(w, folder);

        const Run run = faultrun::runDriver(folder, steps);
        const QString target = QString::fromUtf8(w.target);
        const QString path = QDir::toNativeSeparators(QDir(folder).filePath(target));
        QVERIFY2(run.warnings().contains(writeFailure(path, kDiskFull)), qPrintable(run.report.join('\n')));
        QCOMPARE(faultrun::snapshot(folder), before);
        QVERIFY2(run.report.filter(QStringLiteral("STEP 1 ")).value(0).endsWith(QStringLiteral("page=%1").arg(w.page)),
                 qPrintable(run.report.join('\n')));

        QVERIFY(QFile::remove(QDir(folder).filePath(QStringLiteral("filler"))));
        const Run retry = faultrun::runDriver(folder, steps);
        QCOMPARE(retry.warnings(), QStringList());
        if (w.steps.first() != QLatin1String("close")) // closing writes the same settings again
            QVERIFY(faultrun::snapshot(folder).value(target) != before.value(target));
        ++g_passed;
    }

    void folderIsAFile_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<QString>("folder"); // replaced by a regular file
        QTest::newRow("registration, data") << 0 << "data";
        QTest::newRow("visit save, data/hito2") << 4 << "data/hito2";
        QTest::newRow("choice-list save, data") << 6 << "data";
        QTest::newRow("export, its folder") << 9 << "exports";
        QTest::newRow("analysis, data/hito2") << 11 << "data/hito2";
    }
    void folderIsAFile()
    {
        QFETCH(int, writer);
        QFETCH(QString, folder);
        const Writer w = writers()[writer];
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
        const QString path = QDir::toNativeSeparators(QDir(dir.path()).filePath(QString::fromUtf8(w.target)));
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
        QVERIFY(faultrun::snapshot(dir.path()).contains(QString::fromUtf8(w.target)));
        ++g_passed;
    }

    void injectedFaults_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<QString>("call");    // the kind of call that fails
        QTest::addColumn<QString>("failure"); // strace's error=..., plus "+" for every later call too
        const QList<Writer> all = writers();
        for (int i = 0; i < all.size(); ++i) {
            const QList<std::pair<const char*, const char*>> faults = {
                {"write", "ENOSPC"}, {"write", "EIO+"}, {"fdatasync", "EIO"}, {"rename", "ENOSPC"}, {"rename", "EIO+"}};
            for (const auto& [call, failure] : faults)
                QTest::newRow(qPrintable(QStringLiteral("%1: %2 %3").arg(QLatin1String(all[i].name), QLatin1String(call), QLatin1String(failure))))
                    << i << QString::fromLatin1(call) << QString::fromLatin1(failure);
        }
    }
    void injectedFaults()
    {
        QFETCH(int, writer);
        QFETCH(QString, call);
        QFETCH(QString, failure);
        const Writer w = writers()[writer];
#if defined(__SANITIZE_ADDRESS__)
        if (call == QLatin1String("write") && failure.endsWith(QLatin1Char('+'))) {
            --g_rows; // not a row of this build
            QSKIP("AddressSanitizer's runtime writes to a pipe of its own and stops when every write fails");
        }
#endif
        QTemporaryDir dir;
        const QString folder = dir.path();
        prepare(folder);
        const QStringList steps = stepsIn(w, folder);

        // Where the save's calls fall, from a run without faults on a copy.
        QTemporaryDir cleanDir;
        prepare(cleanDir.path());
        const Run clean = faultrun::runDriver(cleanDir.path(), stepsIn(w, cleanDir.path()), {}, faultrun::kSaveCalls);
        // The expected result, with the copy's folder name where the file names its folder.
        const QByteArray after = faultrun::snapshot(cleanDir.path())
                                     .value(QString::fromUtf8(w.target))
                                     .replace(QFile::encodeName(cleanDir.path()), QFile::encodeName(folder));
        // A new file is linked into place, an existing one renamed over: either puts it in place.
        int ordinal = 0;
        QString actual;
        for (const auto& [kind, k] : faultrun::savePoints(clean.straceLog, cleanDir.path())) {
            const bool placing = call == QLatin1String("rename") && (kind == QLatin1String("linkat") || kind == QLatin1String("renameat2"));
            if ((kind == call || placing) && ordinal == 0) {
                ordinal = k;
                actual = kind;
            }
        }
        QVERIFY2(ordinal > 0, "the action makes no such call on its file");

        const Snapshot before = faultrun::snapshot(folder);
        const bool persistent = failure.endsWith(QLatin1Char('+'));
        const QString error = persistent ? failure.chopped(1) : failure;
        const Run run = faultrun::runDriver(folder, steps,
                                            QStringLiteral("%1:error=%2:when=%3%4").arg(actual, error).arg(ordinal).arg(persistent ? "+" : ""));
        QVERIFY2(run.injected(), "the fault did not happen");
        QCOMPARE(run.report.value(run.report.size() - 1), QStringLiteral("END"));
        // The page stays where the action began: nothing moves on as if it had been saved.
        QVERIFY2(run.report.filter(QStringLiteral("STEP 1 ")).value(0).endsWith(QStringLiteral("page=%1").arg(w.page)),
                 qPrintable(run.report.join('\n')));

        // The old file is untouched and the user was told which file.
        const QString target = QString::fromUtf8(w.target);
        QCOMPARE(faultrun::snapshot(folder).value(target), before.value(target));
        const QString path = QDir::toNativeSeparators(QDir(folder).filePath(target));
        QVERIFY2(run.warnings().contains(writeFailure(path, error == QLatin1String("ENOSPC") ? kDiskFull : kIoError)),
                 qPrintable(run.report.join('\n')));
        QVERIFY2(!run.report.join('\n').contains(QStringLiteral("テキスト出力しました")), "a failed export was reported as done");

        // Nothing else changed, and nothing half-written is left beside the file.
        Snapshot now = faultrun::snapshot(folder);
        QCOMPARE(now.keys(), before.keys());

        // Once the fault is gone the same action succeeds.
        const Run retry = faultrun::runDriver(folder, steps);
        QCOMPARE(retry.warnings(), QStringList());
        QCOMPARE(faultrun::snapshot(folder).value(target), after);
        ++g_passed;
    }
};

REVISIT_TEST(TestIoFaults)
#include "tst_IoFaults.moc"
