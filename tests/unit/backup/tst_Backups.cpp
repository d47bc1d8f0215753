#include "backup/BackupComparison.h"
#include "backup/Backups.h"

#include "platform/FileTree.h"

#include "Bytes.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QDateTime kMorning(QDate(2001, 3, 2), QTime(9, 0));

// A small house: three people (one deleted for now, one number freed), records, lists, settings.
void writeHouse(const TempProgramFolder& folder)
{
    folder.write("data/hito.kelo",
                 bytes::sjis(QStringLiteral("101  田中\r\n102  青木\r\n-103  山本\r\n*104  空き\r\n")));
    folder.write("data/hito2/101", bytes::sjis(QStringLiteral("●　　2001/02/23/金･･･10:00-11:00\r\n　雑誌\r\n"
                                                              "●　　2001/02/16/金･･･\r\n　前回\r\n")));
    folder.write("data/hito2/102", bytes::sjis(QStringLiteral("●　　2001/02/01/木･･･\r\n　研究\r\n　目標―研究\r\n")));
    folder.write("data/hito2/103", bytes::hex("81 9C 81 40 FF 0D 0A")); // a byte CP932 cannot read
    folder.write("data/kuiki.txt", "1-\r\n2-\r\n");
    folder.write("data/talk.txt", bytes::sjis(QStringLiteral("雑誌を配布：「」\r\n")));
    folder.write("data/moku.txt", bytes::sjis(QStringLiteral("研究\r\n")));
    folder.write("data/yotei.txt", bytes::sjis(QStringLiteral("一両日中に行く\r\n")));
    folder.write("kelo設定.ini", bytes::sjis(QStringLiteral("[記録①文字大]\r\ni110= 12 \r\ns113=out.txt\r\n")));
}

using Tree = QMap<QString, QByteArray>;

// data/ and the settings file as the program folder or a copy holds them.
Tree notebookOf(const QString& root)
{
    Tree tree;
    const Tree data = bytes::snapshot(QDir(root).filePath("data"));
    for (auto it = data.begin(); it != data.end(); ++it)
        tree.insert(QStringLiteral("data/") + it.key(), it.value());
    tree.insert(QStringLiteral("kelo設定.ini"), bytes::readFile(QDir(root).filePath(QStringLiteral("kelo設定.ini"))));
    return tree;
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Files by native path, for names that are not UTF-8: written and read without any decoding.
void writeNative(const QByteArray& path, const QByteArray& data)
{
    FILE* file = std::fopen(path.constData(), "wb");
    QVERIFY(file);
    QCOMPARE(std::fwrite(data.constData(), 1, size_t(data.size()), file), size_t(data.size()));
    QCOMPARE(std::fclose(file), 0);
}

QByteArray readNative(const QByteArray& path)
{
    FILE* file = std::fopen(path.constData(), "rb");
    if (!file)
        return QByteArray();
    QByteArray data("");
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        data.append(buffer, qsizetype(n));
    std::fclose(file);
    return data;
}

} // namespace

class TestBackups : public QObject {
    Q_OBJECT
private slots:
    void copyIsByteIdenticalAndCounted()
    {
        TempProgramFolder folder;
        writeHouse(folder);
        const Tree before = bytes::snapshot(folder.path());
        const backups::TakeResult r = backups::takeBackup(folder.path(), kMorning, true);
        QCOMPARE(r.outcome, backups::TakeResult::Taken);
        QCOMPARE(r.copy.path, folder.file(QStringLiteral("控え/2001-03-02_09-00-00")));
        QCOMPARE(notebookOf(r.copy.path), notebookOf(folder.path()));
        // Nothing but the new folder appeared, and data/ was only read.
        Tree after = bytes::snapshot(folder.path());
        for (auto it = after.begin(); it != after.end();)
            it = it.key().startsWith(QStringLiteral("控え")) ? after.erase(it) : std::next(it);
        QCOMPARE(after, before);
        QCOMPARE(entriesOf(folder.file(QStringLiteral("控え"))), QStringList{"2001-03-02_09-00-00"});
        QCOMPARE(entriesOf(r.copy.path), (QStringList{"data", "kelo設定.ini", "控えの内容.txt"}));
        // Each copy keeps its files' times, so a look at a file's time and size finds what changed.
        QCOMPARE(QFileInfo(r.copy.path + "/data/hito2/101").lastModified(),
                 QFileInfo(folder.file("data/hito2/101")).lastModified());

        const QList<backups::BackupInfo> copies = backups::listBackups(folder.path());
        QCOMPARE(copies.size(), 1);
        QCOMPARE(copies[0].taken, kMorning);
        QCOMPARE(copies[0].persons, 2); // the entry page's list: the deleted and freed lines left out
        QCOMPARE(copies[0].records, 4);
        qint64 size = 0;
        for (const QByteArray& file : notebookOf(folder.path()))
            size += file == "<folder>" ? 0 : file.size();
        QCOMPARE(copies[0].bytes, size);
    }

    void unchangedIsSkippedAndSecondsAreNumbered()
    {
        TempProgramFolder folder;
        writeHouse(folder);
        QCOMPARE(backups::takeBackup(folder.path(), kMorning, true).outcome, backups::TakeResult::Taken);
        QCOMPARE(backups::takeBackup(folder.path(), kMorning, true).outcome, backups::TakeResult::Unchanged);
        folder.write("data/hito2/102",
                     bytes::sjis(QStringLiteral("●　　2001/02/01/木･･･\r\n　研究\r\n　目標―研究!\r\n")));
        QCOMPARE(backups::takeBackup(folder.path(), kMorning, true).outcome, backups::TakeResult::Taken);
        folder.write("kelo設定.ini", "i110= 14 \r\n");
        QCOMPARE(backups::takeBackup(folder.path(), kMorning, true).outcome, backups::TakeResult::Taken);
        QStringList names;
        for (const backups::BackupInfo& copy : backups::listBackups(folder.path()))
            names << copy.name;
        QCOMPARE(names, (QStringList{"2001-03-02_09-00-00-3", "2001-03-02_09-00-00-2", "2001-03-02_09-00-00"}));
    }

    void dailyCopyOnceADay()
    {
        TempProgramFolder folder;
        writeHouse(folder);
        QCOMPARE(backups::dailyBackup(folder.path(), kMorning).outcome, backups::TakeResult::Taken);
        folder.write("data/kuiki.txt", "1-\r\n");
        QCOMPARE(backups::dailyBackup(folder.path(), kMorning.addSecs(3600)).outcome, backups::TakeResult::Unchanged);
        QCOMPARE(backups::dailyBackup(folder.path(), kMorning.addDays(1)).outcome, backups::TakeResult::Taken);
        QCOMPARE(backups::dailyBackup(folder.path(), kMorning.addDays(2)).outcome, backups::TakeResult::Unchanged);
        QCOMPARE(backups::listBackups(folder.path()).size(), 2);
    }

    void rotation_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("removed");
        const auto daily = [](QDate last, int days) {
            QStringList names;
            for (int i = 0; i < days; ++i)
                names << backups::folderName(QDateTime(last.addDays(-i), QTime(8, 30)));
            return names;
        };
        const QDate mar2(2001, 3, 2);
        QTest::newRow("fourteen are all kept") << daily(mar2, 14) << mar2 << QStringList();
        QTest::newRow("the fifteenth of one month goes")
            << daily(QDate(2001, 3, 20), 15) << QDate(2001, 3, 20) << QStringList{"2001-03-06_08-30-00"};
        // 2001-03-02 back to 2001-02-17 are 14; of February the newest, 02-17, is among them.
        QTest::newRow("a month's newest inside the fourteen")
            << daily(mar2, 20) << mar2
            << QStringList{"2001-02-16_08-30-00", "2001-02-15_08-30-00", "2001-02-14_08-30-00",
                           "2001-02-13_08-30-00", "2001-02-12_08-30-00", "2001-02-11_08-30-00"};
        QTest::newRow("the newest of each older month stays")
            << (daily(mar2, 14)
                + QStringList{"2001-01-31_20-00-00", "2001-01-31_08-00-00", "2001-01-02_08-00-00",
                              "2000-12-24_08-00-00", "2000-04-30_08-00-00", "2000-03-31_08-00-00"})
            << mar2 << QStringList{"2001-01-31_08-00-00", "2001-01-02_08-00-00", "2000-03-31_08-00-00"};
        QTest::newRow("a second copy of a second counts as newer")
            << (daily(mar2, 14) + QStringList{"2001-01-05_08-00-00-2", "2001-01-05_08-00-00"}) << mar2
            << QStringList{"2001-01-05_08-00-00"};
        QTest::newRow("the newest is never removed, however old")
            << QStringList{"1999-01-01_00-00-00"} << mar2 << QStringList();
        QTest::newRow("folders of other names are left alone")
            << (daily(mar2, 15) + QStringList{"写し", "2001-13-01_00-00-00", ".2001-03-02_08-30-00.作成中"}) << mar2
            << QStringList{"2001-02-16_08-30-00"};
        QTest::newRow("twelve months back from a January")
            << (daily(QDate(2002, 1, 20), 14)
                + QStringList{"2001-12-01_08-00-00", "2001-02-28_08-00-00", "2001-01-31_08-00-00"})
            << QDate(2002, 1, 20) << QStringList{"2001-01-31_08-00-00"};
    }
    void rotation()
    {
        QFETCH(QStringList, names);
        QFETCH(QDate, today);
        QFETCH(QStringList, removed);
        QCOMPARE(backups::namesToRemove(names, today), removed);
    }

    void rotationRemovesOnlyThoseFolders()
    {
        TempProgramFolder folder;
        for (int i = 0; i < 16; ++i)
            folder.write(QStringLiteral("控え/%1/data/hito.kelo")
                             .arg(backups::folderName(QDateTime(QDate(2001, 3, 2).addDays(-i), QTime(7, 0)))),
                         "x");
        folder.write(QStringLiteral("控え/メモ.txt"), "mine");
        QCOMPARE(backups::rotate(folder.path(), QDate(2001, 3, 2)),
                 (QStringList{"2001-02-16_07-00-00", "2001-02-15_07-00-00"}));
        QCOMPARE(entriesOf(folder.file(QStringLiteral("控え"))).size(), 15);
        QVERIFY(folder.exists(QStringLiteral("控え/メモ.txt")));
    }

    void restoreRoundTrip()
    {
        TempProgramFolder folder;
        writeHouse(folder);
        const backups::TakeResult first = backups::takeBackup(folder.path(), kMorning, true);
        const Tree copied = notebookOf(first.copy.path);

        // A day of work: a person added, a record file gone, another longer, the settings changed.
        folder.write("data/hito.kelo",
                     bytes::sjis(QStringLiteral("101  田中様\r\n102  青木\r\n-103  山本\r\n105  中村\r\n")));
        QVERIFY(QFile::remove(folder.file("data/hito2/102")));
        folder.write("data/hito2/105", bytes::sjis(QStringLiteral("●　　2001/03/03/土･･･\r\n　初回\r\n")));
        folder.write("kelo設定.ini", "i110= 14 \r\n");
        const Tree worked = notebookOf(folder.path());

        const QDateTime later = kMorning.addDays(1);
        QVERIFY(backups::restoreBackup(folder.path(), first.copy.path, later));
        QCOMPARE(notebookOf(folder.path()), copied);
        const QList<backups::BackupInfo> copies = backups::listBackups(folder.path());
        QCOMPARE(copies.size(), 2);
        QCOMPARE(copies[0].taken, later);
        QCOMPARE(notebookOf(copies[0].path), worked);
        QCOMPARE(notebookOf(copies[1].path), copied);
        // Nothing of the restore's own is left behind.
        QCOMPARE(entriesOf(folder.file(QStringLiteral("控え"))),
                 (QStringList{"2001-03-02_09-00-00", "2001-03-03_09-00-00"}));

        // And back again: the copy of the worked state gives it back byte for byte.
        QVERIFY(backups::restoreBackup(folder.path(), copies[0].path, later.addSecs(60)));
        QCOMPARE(notebookOf(folder.path()), worked);
    }

    void interruptedStatesAtStart()
    {
        TempProgramFolder folder;
        writeHouse(folder);
        const Tree old = notebookOf(folder.path());
        // Not committed: the half-built restore goes, the data stay.
        folder.write(QStringLiteral("控え/.戻す準備-Ab12Cd/data/hito.kelo"), "half");
        folder.write(QStringLiteral("控え/.2001-03-02_09-00-00.作成中-x9Y8z7/data/hito.kelo"), "half");
        // A copy whose removal a kill cut short: hidden already, and gone at the next start.
        folder.write(QStringLiteral("控え/.2001-02-15_07-00-00.削除中/data/hito.kelo"), "half");
        // Names a person could have given are left alone.
        const QStringList theirs{".戻す準備-メモ", ".写し.作成中-Ab12Cd", ".2001-03-02_09-00-00.作成中-1",
                                 "写し.削除中"};
        for (const QString& name : theirs)
            folder.write(QStringLiteral("控え/%1/x").arg(name), "mine");
        backups::finishInterrupted(folder.path());
        QCOMPARE(notebookOf(folder.path()), old);
        QStringList left = theirs;
        left.sort();
        QCOMPARE(entriesOf(folder.file(QStringLiteral("控え"))), left);
        for (const QString& name : theirs)
            QVERIFY(QDir(folder.file(QStringLiteral("控え/%1").arg(name))).removeRecursively());

        // Committed, killed between moving data/ aside and moving the restored one in.
        folder.write(QStringLiteral("控え/.戻す/data/hito.kelo"), "restored\r\n");
        folder.write(QStringLiteral("控え/.戻す/kelo設定.ini"), "i110= 20 \r\n");
        QVERIFY(QDir().rename(folder.file("data"), folder.file(QStringLiteral("控え/.戻す/元のdata"))));
        backups::finishInterrupted(folder.path());
        QCOMPARE(notebookOf(folder.path()),
                 (Tree{{"data/hito.kelo", "restored\r\n"}, {"kelo設定.ini", "i110= 20 \r\n"}}));
        QCOMPARE(entriesOf(folder.file(QStringLiteral("控え"))), QStringList());
    }

    void aFolderAnotherRunBuildsIsLeftAlone()
    {
        // A second program started meanwhile: its start-up and its own copy of the same second
        // leave the first one's folder as it is, and each publishes a whole copy.
        TempProgramFolder folder;
        writeHouse(folder);
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("控え"))));
        auto other = std::make_unique<filetree::WorkFolder>();
        QVERIFY(other->create(folder.file(QStringLiteral("控え/.2001-03-02_09-00-00.作成中"))));
        folder.write(QDir(folder.path()).relativeFilePath(other->path()) + QStringLiteral("/data/hito.kelo"), "half");
        const QString otherName = QFileInfo(other->path()).fileName();
        backups::finishInterrupted(folder.path());
        QCOMPARE(entriesOf(folder.file(QStringLiteral("控え"))), QStringList{otherName});
        const backups::TakeResult r = backups::takeBackup(folder.path(), kMorning, true);
        QCOMPARE(r.outcome, backups::TakeResult::Taken);
        QCOMPARE(notebookOf(r.copy.path), notebookOf(folder.path()));
        QCOMPARE(folder.read(QDir(folder.path()).relativeFilePath(other->path()) + QStringLiteral("/data/hito.kelo")),
                 QByteArray("half"));
        // Once that program is gone (its lock with it), the next start clears what it left.
        other.reset();
        backups::finishInterrupted(folder.path());
        QCOMPARE(entriesOf(folder.file(QStringLiteral("控え"))), QStringList{"2001-03-02_09-00-00"});
    }

    void anEntryNoCopyCanHoldIsLeftOut_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason"); // as the warning and the note give it
        QTest::newRow("a link to a file elsewhere")
            << "link" << ELOOP << "ファイルの場所にシンボリックリンクがあります。";
        QTest::newRow("a link to nothing") << "dangling" << ELOOP << "ファイルの場所にシンボリックリンクがあります。";
        QTest::newRow("a socket") << "socket" << ENXIO << "ファイルの場所に普通のファイルでないものがあります。";
    }
    void anEntryNoCopyCanHoldIsLeftOut()
    {
        // data/hito2/101 is not a regular file: every other file is copied, the entry is named.
        QFETCH(QString, kind);
        QFETCH(int, error);
        QFETCH(QString, reason);
        TempProgramFolder folder;
        writeHouse(folder);
        QTemporaryDir outside;
        bytes::writeFile(outside.filePath("secret"), "not ours");
        QVERIFY(QFile::remove(folder.file("data/hito2/101")));
        const QByteArray entry = QFile::encodeName(folder.file("data/hito2/101"));
        if (kind == u"socket") {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            QVERIFY(size_t(entry.size()) < sizeof address.sun_path);
            std::memcpy(address.sun_path, entry.constData(), size_t(entry.size()));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            ::close(fd);
        } else
            QVERIFY(QFile::link(outside.filePath(kind == u"link" ? "secret" : "none"), folder.file("data/hito2/101")));
        const Tree before = bytes::snapshot(folder.path());
        const backups::TakeResult r = backups::takeBackup(folder.path(), kMorning, true);
        QCOMPARE(r.outcome, backups::TakeResult::Taken);
        QCOMPARE(r.leftOut.size(), 1);
        QCOMPARE(r.leftOut[0].relative, QByteArray("hito2/101"));
        QCOMPARE(r.leftOut[0].why.path, folder.file("data/hito2/101"));
        QCOMPARE(r.leftOut[0].why.error, error);
        Tree expected = notebookOf(folder.path());
        expected.remove("data/hito2/101");
        QCOMPARE(notebookOf(r.copy.path), expected);
        QCOMPARE(bytes::readFile(r.copy.path + QStringLiteral("/控えの内容.txt")),
                 QStringLiteral("人数=2\r\n記録数=2\r\n大きさ=%1\r\n入れなかったファイル=data/hito2/101：%2\r\n")
                     .arg(r.copy.bytes)
                     .arg(reason)
                     .toUtf8());
        Tree after = bytes::snapshot(folder.path());
        for (auto it = after.begin(); it != after.end();)
            it = it.key().startsWith(QStringLiteral("控え")) ? after.erase(it) : std::next(it);
        QCOMPARE(after, before);
        // Nothing changed since: no second copy, although the entry is still not in the first.
        QCOMPARE(backups::takeBackup(folder.path(), kMorning, true).outcome, backups::TakeResult::Unchanged);

        // A restore would put away what no copy holds: it is refused before anything is touched.
        const Tree withCopy = bytes::snapshot(folder.path());
        const textfile::WriteResult restored = backups::restoreBackup(folder.path(), r.copy.path, kMorning.addDays(1));
        QVERIFY(!restored);
        QCOMPARE(restored.path, folder.file("data/hito2/101"));
        QCOMPARE(restored.error, error);
        QCOMPARE(bytes::snapshot(folder.path()), withCopy);
    }

    void namesThatAreNotUtf8_data()
    {
        QTest::addColumn<QByteArray>("name");                                            // inside data/, as bytes
        QTest::newRow("a CP932 name in data/") << bytes::hex("83 81 83 82 2E 74 78 74"); // メモ.txt
        QTest::newRow("a record file") << QByteArray("hito2/10\xe9");
    }
    void namesThatAreNotUtf8()
    {
        // Copied whatever their name, compared, and put back by a restore; never left out or removed.
        QFETCH(QByteArray, name);
        TempProgramFolder folder;
        writeHouse(folder);
        const QByteArray data = QFile::encodeName(folder.file("data")) + '/';
        const QByteArray bytes = bytes::hex("83 81 83 82 0D 0A");
        writeNative(data + name, bytes);
        const backups::TakeResult first = backups::takeBackup(folder.path(), kMorning, true);
        QCOMPARE(first.outcome, backups::TakeResult::Taken);
        QVERIFY(first.leftOut.isEmpty());
        QCOMPARE(readNative(QFile::encodeName(first.copy.path) + "/data/" + name), bytes);
        QCOMPARE(backups::takeBackup(folder.path(), kMorning.addSecs(60), true).outcome,
                 backups::TakeResult::Unchanged);
        QVERIFY(backupcomparison::compare(folder.path(), first.copy.path).identical());

        folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中様\r\n")));
        for (int round = 0; round < 2; ++round) { // the second restore too, once the first has ended
            const QList<backups::BackupInfo> copies = backups::listBackups(folder.path());
            QVERIFY(backups::restoreBackup(folder.path(), copies.last().path, kMorning.addDays(1 + round)));
            QCOMPARE(readNative(data + name), bytes);
            QCOMPARE(notebookOf(folder.path()).value("data/hito.kelo"),
                     notebookOf(copies.last().path).value("data/hito.kelo"));
            QCOMPARE(readNative(QFile::encodeName(backups::listBackups(folder.path()).first().path) + "/data/" + name),
                     bytes);
            for (const QString& entry : entriesOf(folder.file(QStringLiteral("控え"))))
                QVERIFY2(!entry.startsWith(QLatin1Char('.')), qPrintable(entry));
        }
    }

    void aNameIsShownWithTheListsReplacement_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("UTF-8") << QByteArray("\xe3\x83\xa1\xe3\x83\xa2.txt") << QStringLiteral("メモ.txt");
        QTest::newRow("CP932") << bytes::hex("83 81 83 82 2E 74 78 74")
                               << QString(QChar(0xDC83)) + QChar(0xDC81) + QChar(0xDC83) + QChar(0xDC82) + ".txt";
        QTest::newRow("one odd byte") << QByteArray("10\xe9") << QStringLiteral("10") + QChar(0xDCE9);
        QTest::newRow("a cut sequence") << QByteArray("\xe3\x83") << QString(QChar(0xDCE3)) + QChar(0xDC83);
        QTest::newRow("an overlong slash") << QByteArray("\xc0\xaf") << QString(QChar(0xDCC0)) + QChar(0xDCAF);
        QTest::newRow("an encoded surrogate")
            << QByteArray("\xed\xa0\x80") << QString(QChar(0xDCED)) + QChar(0xDCA0) + QChar(0xDC80);
        QTest::newRow("beyond the last character")
            << QByteArray("\xf4\x90\x80\x80") << QString(QChar(0xDCF4)) + QChar(0xDC90) + QChar(0xDC80) + QChar(0xDC80);
        QTest::newRow("a character beyond 16 bits") << QByteArray("\xf0\x9f\x98\x80") << QStringLiteral("😀");
    }
    void aNameIsShownWithTheListsReplacement()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        QCOMPARE(filetree::shownName(name), shown);
    }

    void aFileGoneDuringTheCopy_data()
    {
        QTest::addColumn<bool>("inUse");
        QTest::newRow("data/, in use") << true;
        QTest::newRow("a copy, settled") << false;
    }
    void aFileGoneDuringTheCopy()
    {
        // A save renames its temporary away, or a person is deleted, after the folder was listed.
        QFETCH(bool, inUse);
        TempProgramFolder folder;
        folder.write("from/101", "a");
        folder.write("from/101.Ab12Cd", "being saved");
        folder.write("from/102", "b");
        const QString to = folder.file("to");
        const auto renameAway = [&](const QString& relative, const QByteArray&, qint64) {
            if (relative == QStringLiteral("101"))
                QCOMPARE(std::rename(QFile::encodeName(folder.file("from/101.Ab12Cd")).constData(),
                                     QFile::encodeName(folder.file("from/101")).constData()),
                         0);
        };
        const textfile::WriteResult r = filetree::copyTree(folder.file("from"), to, renameAway,
                                                           inUse ? filetree::Source::InUse : filetree::Source::Settled);
        if (!inUse) {
            QVERIFY(!r);
            QCOMPARE(r.path, folder.file("from/101.Ab12Cd"));
            QVERIFY(!QFileInfo::exists(to));
            return;
        }
        QVERIFY(r);
        QCOMPARE(bytes::snapshot(to), (Tree{{"101", "a"}, {"102", "b"}}));
    }

    void aSaveUnderWayIsNoPartOfTheCopy()
    {
        // A save's temporary in data/ is half a file that the save renames away or the next start
        // removes: the copy takes the file it is for, and the next copy finds nothing changed.
        TempProgramFolder folder;
        writeHouse(folder);
        const QByteArray temporary = "data/hito2/" + textfile::saveTemporaryName("101", "Ab12Cd");
        folder.write(QString::fromUtf8(temporary), "half");
        const backups::TakeResult first = backups::takeBackup(folder.path(), kMorning, true);
        QCOMPARE(first.outcome, backups::TakeResult::Taken);
        QVERIFY(!QFileInfo::exists(first.copy.path + "/" + QString::fromUtf8(temporary)));
        QCOMPARE(bytes::snapshot(first.copy.path + "/data/hito2").value("101"), folder.read("data/hito2/101"));
        QCOMPARE(backups::takeBackup(folder.path(), kMorning.addSecs(60), true).outcome,
                 backups::TakeResult::Unchanged);
        QCOMPARE(folder.read(QString::fromUtf8(temporary)), QByteArray("half")); // not ours to remove here
    }

    void savedElsewhereAgain()
    {
        // The same stick again with no copy since is no failure; a folder changed there is kept.
        TempProgramFolder folder;
        TempProgramFolder stick;
        writeHouse(folder);
        const QString copy = backups::takeBackup(folder.path(), kMorning, true).copy.path;
        const QString saved = stick.file(QStringLiteral("2001-03-02_09-00-00"));
        for (int i = 0; i < 2; ++i) {
            const textfile::WriteResult r = backups::copyNewestTo(folder.path(), stick.path());
            QVERIFY(r);
            QCOMPARE(r.path, saved);
            QCOMPARE(entriesOf(stick.path()), QStringList{"2001-03-02_09-00-00"});
            QCOMPARE(bytes::snapshot(saved), bytes::snapshot(copy));
        }
        stick.write("2001-03-02_09-00-00/data/hito.kelo", "changed by hand");
        const Tree changed = bytes::snapshot(saved);
        const textfile::WriteResult r = backups::copyNewestTo(folder.path(), stick.path());
        QVERIFY(r);
        QCOMPARE(r.path, saved + QStringLiteral("-2"));
        QCOMPARE(bytes::snapshot(r.path), bytes::snapshot(copy));
        QCOMPARE(bytes::snapshot(saved), changed);
        QCOMPARE(entriesOf(stick.path()), (QStringList{"2001-03-02_09-00-00", "2001-03-02_09-00-00-2"}));
    }

    void comparison()
    {
        TempProgramFolder folder;
        writeHouse(folder);
        const QString copy = backups::takeBackup(folder.path(), kMorning, true).copy.path;
        QVERIFY(backupcomparison::compare(folder.path(), copy).identical());

        folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中様\r\n-103  山本\r\n105  中村\r\n")));
        folder.write("data/hito2/101", bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･\r\n　今日\r\n"
                                                                  "●　　2001/02/23/金･･･10:00-11:00\r\n　雑誌\r\n"
                                                                  "●　　2001/02/16/金･･･\r\n　前回\r\n")));
        QVERIFY(QFile::remove(folder.file("data/hito2/102")));
        const backupcomparison::Comparison c = backupcomparison::compare(folder.path(), copy);
        QCOMPARE(c.added, QStringList{"102  青木"});
        QCOMPARE(c.removed, QStringList{"105  中村"});
        QCOMPARE(c.renamed.size(), 1);
        QCOMPARE(c.renamed[0], (std::pair<QString, QString>{"101  田中様", "101  田中"}));
        QCOMPARE(c.records.size(), 2);
        QCOMPARE(c.records[0].number, QStringLiteral("101"));
        QCOMPARE(c.records[0].recordsNow, 3);
        QCOMPARE(c.records[0].recordsInCopy, 2);
        QCOMPARE(c.records[1].number, QStringLiteral("102"));
        QCOMPARE(c.records[1].recordsNow, 0);
        QCOMPARE(c.records[1].recordsInCopy, 1);
        QVERIFY(!c.otherFilesDiffer);

        const auto [now, then] = backupcomparison::recordLines(folder.path(), copy, "101");
        QCOMPARE(now.size(), 6);
        QCOMPARE(then.size(), 4);
        QCOMPARE(backupcomparison::differingLines(now, then),
                 (std::pair<QList<bool>, QList<bool>>{{true, true, false, false, false, false},
                                                      {false, false, false, false}}));
    }

    void recordFileChange_data()
    {
        QTest::addColumn<QByteArray>("now"); // the record file now; a null array: there is none
        QTest::addColumn<QByteArray>("inCopy");
        QTest::addColumn<QString>("shown"); // the line of the 控え window; empty: no change
        const QByteArray one = bytes::sjis(QStringLiteral("●　　2001/02/23/金･･･\r\n　雑誌\r\n"));
        const QByteArray two = bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･\r\n　今日\r\n")) + one;
        const QByteArray other = bytes::sjis(QStringLiteral("●　　2001/02/23/金･･･\r\n　研究\r\n"));
        const QString line = QStringLiteral("記録が変わる：101  田中（%1）");
        QTest::newRow("the same") << one << one << QString();
        QTest::newRow("a record stored since") << two << one << line.arg("1件減る");
        QTest::newRow("a record gone since") << one << two << line.arg("1件増える");
        QTest::newRow("as many records, other words") << one << other << line.arg("件数は同じ、中身が違う");
        QTest::newRow("only in the copy") << QByteArray() << two << line.arg("控えにだけある記録ファイル、記録2件");
        QTest::newRow("only now") << two << QByteArray() << line.arg("今のデータにだけある記録ファイル、記録2件");
        QTest::newRow("an empty file only now")
            << QByteArray("") << QByteArray() << line.arg("今のデータにだけある記録ファイル、記録0件");
        QTest::newRow("empty now, records in the copy") << QByteArray("") << one << line.arg("1件増える");
    }
    void recordFileChange()
    {
        QFETCH(QByteArray, now);
        QFETCH(QByteArray, inCopy);
        QFETCH(QString, shown);
        TempProgramFolder folder;
        TempProgramFolder copy;
        for (const TempProgramFolder* side : {&folder, &copy})
            side->write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n")));
        if (!now.isNull())
            folder.write("data/hito2/101", now);
        if (!inCopy.isNull())
            copy.write("data/hito2/101", inCopy);
        const backupcomparison::Comparison c = backupcomparison::compare(folder.path(), copy.path());
        QStringList lines;
        for (const backupcomparison::RecordChange& change : c.records)
            lines << backupcomparison::changeText(change);
        QCOMPARE(lines, shown.isEmpty() ? QStringList() : QStringList{shown});
    }

    void differingLines_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QList<bool>>("beforeDiffers");
        QTest::addColumn<QList<bool>>("afterDiffers");
        QTest::newRow("same") << QStringList{"a", "b"} << QStringList{"a", "b"} << QList<bool>{false, false}
                              << QList<bool>{false, false};
        QTest::newRow("one line changed in the middle")
            << QStringList{"a", "b", "c"} << QStringList{"a", "x", "c"} << QList<bool>{false, true, false}
            << QList<bool>{false, true, false};
        QTest::newRow("lines moved") << QStringList{"a", "b", "c", "d"} << QStringList{"c", "a", "b", "d"}
                                     << QList<bool>{false, false, true, false}
                                     << QList<bool>{true, false, false, false};
        QTest::newRow("all gone") << QStringList{"a"} << QStringList{} << QList<bool>{true} << QList<bool>{};
    }
    void differingLines()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QList<bool>, beforeDiffers);
        QFETCH(QList<bool>, afterDiffers);
        const auto [a, b] = backupcomparison::differingLines(before, after);
        QCOMPARE(a, beforeDiffers);
        QCOMPARE(b, afterDiffers);
    }
};

REVISIT_TEST(TestBackups)
#include "tst_Backups.moc"
