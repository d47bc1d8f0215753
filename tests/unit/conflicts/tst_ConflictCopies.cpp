#include "conflicts/ConflictCopies.h"
#include "notebook/SyncNames.h"

#include "Bytes.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using conflicts::ConflictCopy;

class ConflictCopiesTest : public QObject {
    Q_OBJECT
private slots:
    void names_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("original"); // empty: no conflict copy
        QTest::addColumn<QDateTime>("when");
        QTest::newRow("record file") << QByteArray("101.sync-conflict-20260102-030405-ABCD2FG") << QByteArray("101")
                                     << QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
        QTest::newRow("with extension") << QByteArray("hito.sync-conflict-20251231-235959-Q7ZZZZZ.kelo")
                                        << QByteArray("hito.kelo") << QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59));
        QTest::newRow("settings") << QStringLiteral("kelo設定.sync-conflict-20260102-030405-ABCDEFG.ini").toUtf8()
                                  << QStringLiteral("kelo設定.ini").toUtf8()
                                  << QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
        QTest::newRow("copy of a copy") << QByteArray("101.sync-conflict-20260103-000000-BBBBBBB.sync-conflict-"
                                                      "20260102-030405-AAAAAAA")
                                        << QByteArray("101") << QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
        QTest::newRow("not UTF-8") << QByteArray("\x82\xa0.sync-conflict-20260102-030405-ABCDEFG.txt")
                                   << QByteArray("\x82\xa0.txt") << QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
        QTest::newRow("plain file") << QByteArray("101") << QByteArray() << QDateTime();
        QTest::newRow("sync temporary") << QByteArray(".syncthing.101.tmp") << QByteArray() << QDateTime();
        QTest::newRow("short device") << QByteArray("101.sync-conflict-20260102-030405-ABCDEF") << QByteArray()
                                      << QDateTime();
        QTest::newRow("no stem") << QByteArray(".sync-conflict-20260102-030405-ABCDEFG") << QByteArray() << QDateTime();
        QTest::newRow("a person's own name") << QByteArray("101 sync-conflict メモ") << QByteArray() << QDateTime();
    }
    void names()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, original);
        QFETCH(QDateTime, when);
        const std::optional<conflicts::ConflictName> parsed = conflicts::parseConflictName(name);
        QCOMPARE(parsed.has_value(), !original.isEmpty());
        QCOMPARE(conflicts::countsAsData(name), original.isEmpty() && !name.startsWith(".syncthing."));
        if (parsed) {
            QCOMPARE(parsed->original, original);
            QCOMPARE(parsed->when, when);
        }
    }

    void listsEveryCopyAsItIs()
    {
        TempProgramFolder folder;
        const QByteArray root = QFile::encodeName(folder.path());
        folder.write("data/hito.kelo", "101  A\r\n");
        folder.write("data/hito.sync-conflict-20260102-030405-ABCDEFG.kelo", "101  B\r\n");
        folder.write("data/talk.sync-conflict-20260102-030405-ABCDEFG.txt", "");
        folder.write("data/hito2/101", "x\r\n");
        folder.write("data/hito2/101.sync-conflict-20260102-030405-ABCDEFG", "y\r\n");
        folder.write("data/hito2/101.sync-conflict-20260102-030406-HIJKLMN", "");
        folder.write("data/hito2/.syncthing.101.tmp", "z\r\n");
        folder.write("data/hito2/102.sync-conflict-20260102-030405-ABCDEFG/inside", "w\r\n");
        QVERIFY(::symlink("101", (root + "/data/hito2/103.sync-conflict-20260102-030405-ABCDEFG").constData()) == 0);
        // A name that is CP932, not UTF-8: made by its bytes, as the program could never name it.
        const int fd = ::open((root + "/data/hito2/\x82\xa0.sync-conflict-20260102-030405-ABCDEFG").constData(),
                              O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        folder.write(QStringLiteral("kelo設定.sync-conflict-20260102-030405-ABCDEFG.ini"), "[a]\r\n");
        folder.write("README.sync-conflict-20260102-030405-ABCDEFG.txt", "not ours\r\n");

        const QList<ConflictCopy> copies = conflicts::findConflictCopies(folder.path());
        QStringList shown;
        for (const ConflictCopy& copy : copies)
            shown << copy.shownCopy + QLatin1Char('>') + copy.shownData;
        const QStringList expected = {
            QStringLiteral("data/hito.sync-conflict-20260102-030405-ABCDEFG.kelo>data/hito.kelo"),
            QStringLiteral("data/hito2/101.sync-conflict-20260102-030405-ABCDEFG>data/hito2/101"),
            QStringLiteral("data/hito2/101.sync-conflict-20260102-030406-HIJKLMN>data/hito2/101"),
            QStringLiteral("data/hito2/102.sync-conflict-20260102-030405-ABCDEFG>data/hito2/102"),
            QStringLiteral("data/hito2/103.sync-conflict-20260102-030405-ABCDEFG>data/hito2/103"),
            QStringLiteral("data/hito2/") + QChar(0xDC82) + QChar(0xDCA0)
                + QStringLiteral(".sync-conflict-20260102-030405-ABCDEFG>data/hito2/") + QChar(0xDC82) + QChar(0xDCA0),
            QStringLiteral("data/talk.sync-conflict-20260102-030405-ABCDEFG.txt>data/talk.txt"),
            QStringLiteral("kelo設定.sync-conflict-20260102-030405-ABCDEFG.ini>kelo設定.ini"),
        };
        QCOMPARE(shown, expected);
        QCOMPARE(copies[0].kind, ConflictCopy::Kind::Registry);
        QCOMPARE(copies[1].kind, ConflictCopy::Kind::Record);
        QCOMPARE(copies[6].kind, ConflictCopy::Kind::PickList);
        QCOMPARE(copies[7].kind, ConflictCopy::Kind::Settings);
        QCOMPARE(copies[3].form, ConflictCopy::Form::Folder);
        QCOMPARE(copies[4].form, ConflictCopy::Form::Link);
        // What the program could not name again is shown, never acted on.
        QVERIFY(copies[1].actionable() && copies[2].actionable() && copies[6].actionable());
        QVERIFY(!copies[3].actionable() && !copies[4].actionable() && !copies[5].actionable());
        QVERIFY(QFile::exists(folder.file("data/hito2/.syncthing.101.tmp")));
    }
};

REVISIT_TEST(ConflictCopiesTest)
#include "tst_ConflictCopies.moc"
