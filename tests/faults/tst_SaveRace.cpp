#include "FaultRun.h"

#include "Bytes.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using faultrun::Run;
using faultrun::Snapshot;

namespace {

Snapshot house()
{
    Snapshot files;
    files["data/hito.kelo"] = bytes::sjis(QStringLiteral("101  田中\r\n"));
    files["data/hito2/101"] = bytes::sjis(QStringLiteral("●　　2001/02/23/金･･･10:00-11:00\r\n　前回\r\n"));
    files["data/kuiki.txt"] = "1-\r\n";
    files["data/talk.txt"] = bytes::sjis(QStringLiteral("雑誌を配布：「」\r\n"));
    files["data/moku.txt"] = bytes::sjis(QStringLiteral("研究\r\n"));
    files["data/yotei.txt"] = bytes::sjis(QStringLiteral("一両日中に行く\r\n"));
    files["kelo設定.ini"] = bytes::sjis(QStringLiteral("i110= 12 \r\n"));
    return files;
}

// What a sync engine does with a file that changed on the other computer: the new bytes under a
// temporary name of its own, renamed over the file.
void replaceAsSyncEngine(const QString& path, const QByteArray& bytes)
{
    const QString temporary =
        QFileInfo(path).dir().filePath(QStringLiteral(".syncthing.%1.tmp").arg(QFileInfo(path).fileName()));
    QFile file(temporary);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    QCOMPARE(std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()), 0);
}

} // namespace

// A file that another program replaces while a save of it is under way, after the save read it
// and before its new file takes the old one's place: the save is made again on the other
// program's file, so that both changes are kept, whole.
class TestSaveRace : public QObject {
    Q_OBJECT

private slots:
    void replacedWhileSaving_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("save");          // which save of the file is stopped
        QTest::addColumn<QByteArray>("theirs"); // what the other program puts there; empty: removes it
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("told"); // a whole rewrite, which cannot be merged, gives way and says so

        const QByteArray older = house()["data/hito2/101"];
        const QByteArray theirVisit = bytes::sjis(QStringLiteral("●　　2001/03/01/木･･･\r\n　あちらの訪問\r\n"));
        const QByteArray ourVisit = bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･\r\n　こちらの訪問\r\n"));
        const QStringList visit{QStringLiteral("visit=101  田中|こちらの訪問")};
        const QByteArray twoPeople = bytes::sjis(QStringLiteral("101  田中\r\n102  鈴木\r\n"));
        QTest::newRow("a visit stored over another computer's visit")
            << visit << "data/hito2/101" << 1 << theirVisit + older << ourVisit + theirVisit + older << false;
        QTest::newRow("a visit stored to a file removed meanwhile")
            << visit << "data/hito2/101" << 1 << QByteArray() << ourVisit << false;
        QTest::newRow("a person registered while another is")
            << QStringList{QStringLiteral("register=佐藤")} << "data/hito.kelo" << 1 << twoPeople
            << bytes::sjis(QStringLiteral("101  田中\r\n102  鈴木\r\n103  佐藤\r\n")) << false;
        QTest::newRow("a person deleted for a while as another is registered")
            << QStringList{QStringLiteral("tempdelete=101  田中")} << "data/hito.kelo" << 1 << twoPeople
            << bytes::sjis(QStringLiteral("-101  田中\r\n102  鈴木\r\n")) << false;
        // The first save of the record file is the normalising one on the way into the editor.
        QTest::newRow("the previous-records editor")
            << QStringList{QStringLiteral("records=101  田中|●　　2001/02/23/金･･･\n　書き直し")} << "data/hito2/101"
            << 2 << theirVisit + older << theirVisit + older << true;
        const QByteArray theirList = bytes::sjis(QStringLiteral("研究\r\nあちらの項目\r\n"));
        QTest::newRow("a pick list") << QStringList{QStringLiteral("listsave=2|研究\n訪問")} << "data/moku.txt" << 1
                                     << theirList << theirList << true;
    }

    void replacedWhileSaving()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, file);
        QFETCH(int, save);
        QFETCH(QByteArray, theirs);
        QFETCH(QByteArray, expected);
        QFETCH(bool, told);
        QTemporaryDir dir;
        const QString folder = dir.path();
        QVERIFY(faultrun::restore(folder, house()));
        const QString path = QDir(folder).filePath(file);

        // Stopped once its new bytes are on the disk, the slow part of a save, before the rename.
        const QString temporaries =
            QFileInfo(path).dir().filePath(QStringLiteral(".%1.保存中-*").arg(QFileInfo(path).fileName()));
        faultrun::Driver driver(folder, steps,
                                {QStringLiteral("fdatasync"), save, {}, false, false, temporaries, true});
        QVERIFY2(driver.waitUntilStopped(), "the save never stopped at its temporary's sync");
        if (theirs.isEmpty())
            QVERIFY(QFile::remove(path));
        else
            replaceAsSyncEngine(path, theirs);
        driver.resume();
        const Run run = driver.finish();

        QVERIFY2(run.injected() && run.injectedCall().path.startsWith(temporaries.chopped(1)),
                 qPrintable(QStringLiteral("stopped at %1").arg(run.injectedCall().path)));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.warnings(),
                 told ? QStringList{QStringLiteral("ファイルを保存できませんでした：%1\n保存する間に、別の所で"
                                                   "このファイルが書き換えられました。もう一度保存してください。")
                                        .arg(path)}
                      : QStringList());
        QCOMPARE(bytes::snapshot(folder).value(file), expected);
        // Nothing of the given-up save is left beside the file.
        for (const QString& name : QFileInfo(path).dir().entryList(QDir::Files | QDir::Hidden))
            QVERIFY2(!name.contains(QStringLiteral("保存中")), qPrintable(name));
    }

    void aStoreIntoALargeFileKeepsTheWindowGoing_data()
    {
        QTest::addColumn<bool>("closed"); // the window closed while the store runs
        QTest::newRow("left to its end") << false;
        QTest::newRow("the window closed meanwhile") << true;
    }

    // A visit stored on top of 200 MB of older records, held at its temporary's sync (the store's
    // thread alone): meanwhile the window's timers fire, the progress box shows over the window,
    // modal to it, its bar comes to the end, and the window paints; closed then, the window waits for the store. The
    // file holds the visit on top of every older record, byte for byte, and nothing else is left.
    void aStoreIntoALargeFileKeepsTheWindowGoing()
    {
        QFETCH(bool, closed);
        QTemporaryDir dir;
        QVERIFY(faultrun::restore(dir.path(), house()));
        const QString path = QDir(dir.path()).filePath(QStringLiteral("data/hito2/101"));
        const QByteArray week = bytes::sjis(QStringLiteral("●　　2001/02/23/金･･･10:00-11:00\r\n　雑誌を配布\r\n"));
        const QByteArray block = week.repeated((1 << 16) / week.size());
        const qint64 blocks = 200'000'000 / block.size() + 1;
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            for (qint64 i = 0; i < blocks; ++i)
                QCOMPARE(file.write(block), block.size());
        }
        const QString temporaries =
            QFileInfo(path).dir().filePath(QStringLiteral(".%1.保存中-*").arg(QFileInfo(path).fileName()));
        faultrun::Fault hold{QStringLiteral("fdatasync"), 1, {}, false, false, temporaries};
        hold.hold = true;
        QStringList steps{closed ? QStringLiteral("watchstore=close") : QStringLiteral("watchstore"),
                          QStringLiteral("visit=101  田中|こちらの訪問")};
        faultrun::Driver driver(dir.path(), steps, hold);
        QVERIFY2(driver.waitUntilHeld(), "the store never reached its temporary's sync");
        QVERIFY(driver.waitForReport(QStringLiteral("PROGRESS 記録を保存しています… modal")));
        QVERIFY(driver.waitForReport(QStringLiteral("PAINTED")));
        QVERIFY(driver.waitForReport(QStringLiteral("FULL"))); // held once every byte is written
        if (closed)
            QVERIFY(driver.waitForReport(QStringLiteral("CLOSING")));
        driver.release();
        const Run run = driver.finish();

        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.warnings(), QStringList());
        const QStringList expected = closed ? QStringList{QStringLiteral("CLOSED 1")} : QStringList();
        QStringList ends;
        for (const QString& line : run.report)
            if (line.startsWith(QStringLiteral("CLOSED ")))
                ends << line;
        QCOMPARE(ends, expected);
        const QByteArray visit = bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･\r\n　こちらの訪問\r\n"));
        QFile stored(path);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.size(), visit.size() + blocks * block.size());
        QCOMPARE(stored.read(visit.size()), visit);
        for (qint64 i = 0; i < blocks; ++i)
            QVERIFY(stored.read(block.size()) == block);
        for (const QString& name : QFileInfo(path).dir().entryList(QDir::Files | QDir::Hidden))
            QVERIFY2(!name.contains(QStringLiteral("保存中")), qPrintable(name));
    }

    void aGigabyteRecordFileInLittleMemory()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's shadow memory would be measured with the program's");
#endif
        // The program started beside a record file of a gigabyte, then a visit stored on top of it
        // and today's copy taken: the most memory held grows by little over what it held before.
        QTemporaryDir dir;
        QVERIFY(faultrun::restore(dir.path(), house()));
        const QByteArray week = bytes::sjis(QStringLiteral("●　　2001/02/23/金･･･10:00-11:00\r\n　雑誌を配布\r\n"));
        const QByteArray block = week.repeated((1 << 16) / week.size());
        const qint64 blocks = (qint64(1) << 30) / block.size() + 1;
        {
            QFile file(QDir(dir.path()).filePath(QStringLiteral("data/hito2/101")));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            for (qint64 i = 0; i < blocks; ++i)
                QCOMPARE(file.write(block), block.size());
        }
        const Run run =
            faultrun::runDriver(dir.path(), {QStringLiteral("peak"), QStringLiteral("visit=101  田中|こちらの訪問"),
                                             QStringLiteral("daily"), QStringLiteral("peak")});
        QCOMPARE(run.warnings(), QStringList());
        QList<qint64> peaks;
        for (const QString& line : run.report)
            if (line.startsWith(QStringLiteral("PEAK ")))
                peaks << line.mid(5).toLongLong();
        QVERIFY2(peaks.size() == 2, qPrintable(run.report.join(QLatin1Char('\n'))));
        qInfo("peak memory: %lld KiB once started, %lld KiB after the visit and the copy", peaks[0], peaks[1]);
        QVERIFY2(peaks[1] - peaks[0] < 64 * 1024, qPrintable(QStringLiteral("%1 KiB more").arg(peaks[1] - peaks[0])));

        // The visit is on top of every older record, byte for byte, and so is the copy.
        const QByteArray visit = bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･\r\n　こちらの訪問\r\n"));
        for (const QString& relative :
             {QStringLiteral("data/hito2/101"), QStringLiteral("控え/2001-03-02_09-00-00/data/hito2/101")}) {
            QFile stored(QDir(dir.path()).filePath(relative));
            QVERIFY2(stored.open(QIODevice::ReadOnly), qPrintable(relative));
            QCOMPARE(stored.size(), visit.size() + blocks * block.size());
            QCOMPARE(stored.read(visit.size()), visit);
            for (qint64 i = 0; i < blocks; ++i)
                QVERIFY(stored.read(block.size()) == block);
        }
    }
};

REVISIT_TEST(TestSaveRace)
#include "tst_SaveRace.moc"
