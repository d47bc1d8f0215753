#include "notebook/ChoiceLists.h"

#include "Bytes.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"

#include <QTest>

namespace {

// The default files as they must stand on disk, spelled out independently of the program.
QByteArray defaultArea()
{
    QByteArray b;
    for (int i = 1; i <= 48; ++i)
        b += QByteArray::number(i) + "-\r\n";
    for (char c = 'A'; c <= 'P'; ++c)
        b += QByteArray(1, c) + "\r\n";
    return b;
}

QByteArray defaultTalk()
{
    return bytes::sjis(QStringLiteral(
        "雑誌を配布：「」\r\nインターホン・\r\n主婦・\r\n主人・\r\n老主人・\r\n学生・\r\n子供・\r\n女性・\r\n"
        "「忙しい」\r\n「出かける」\r\n「電話中」\r\n「お客さん」\r\n「てんぷら揚げている」\r\n研究：「」\r\n"));
}

QByteArray defaultGoal()
{
    return bytes::sjis(QStringLiteral("研究\r\n雑誌経路\r\n親しみを深める\r\n出版物を紹介\r\nその他\r\n"));
}

QByteArray defaultPlan()
{
    // The last entry starts with a full-width space (81 40) and has one between 月 and 日.
    return bytes::sjis(QStringLiteral("一両日中に行く\r\n１週間以内に行く\r\n２週間以内に行く\r\n３週間以内に行く\r\n"
                                      "ひと月以内に行く\r\n"))
           + bytes::hex("81 40 8C 8E 81 40 93 FA 82 C9 8D 73 82 AD 0D 0A");
}

void makeData(const TempProgramFolder& folder)
{
    QDir(folder.path()).mkpath(QStringLiteral("data/hito2"));
}

} // namespace

class TestChoiceLists : public QObject {
    Q_OBJECT
private slots:
    void firstStartWritesTheDefaults()
    {
        TempProgramFolder folder;
        makeData(folder);
        ChoiceLists lists;
        choicelists::loadAtStartUp(folder.path(), lists);

        QCOMPARE(folder.read("data/kuiki.txt"), defaultArea());
        QCOMPARE(folder.read("data/talk.txt"), defaultTalk());
        QCOMPARE(folder.read("data/moku.txt"), defaultGoal());
        QCOMPARE(folder.read("data/yotei.txt"), defaultPlan());

        QCOMPARE(lists.area.size(), 64);
        QCOMPARE(lists.area.first(), QStringLiteral("1-"));
        QCOMPARE(lists.area.last(), QStringLiteral("P"));
        QCOMPARE(lists.talk, QStringList({"雑誌を配布：「」", "インターホン・", "主婦・", "主人・", "老主人・"}));
        QCOMPARE(lists.goal.size(), 5);
        QCOMPARE(lists.plan.size(), 6);
        QCOMPARE(lists.plan.last(), QStringLiteral("　月　日に行く"));
    }

    void startUpTakesTheFirstLines_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("goal with 3 lines") << "moku.txt" << QByteArray("a\r\nb\r\nc\r\n") << QStringList{"a", "b", "c"};
        QTest::newRow("plan with 10 lines")
            << "yotei.txt" << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n")
            << QStringList{"1", "2", "3", "4", "5", "6"};
        QTest::newRow("talk, empty lines are entries, no final CR LF")
            << "talk.txt" << QByteArray("x\r\n\r\n y \r\n\r\nz\r\nw") << QStringList{"x", "", " y ", "", "z"};
        QTest::newRow("empty file stays empty") << "talk.txt" << QByteArray() << QStringList{};
        QTest::newRow("area keeps every line") << "kuiki.txt" << QByteArray("1\n2\r\n3") << QStringList{"1", "2", "3"};
        QTest::newRow("invalid bytes are kept")
            << "moku.txt" << bytes::hex("41 80 0D 0A 82 A0 0D 0A")
            << QStringList{QStringLiteral("A") + QChar(0xDC80), QStringLiteral("あ")};
    }
    void startUpTakesTheFirstLines()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, expected);
        TempProgramFolder folder;
        makeData(folder);
        folder.write("data/" + file, content);
        ChoiceLists lists;
        choicelists::loadAtStartUp(folder.path(), lists);
        const QStringList got = file == "moku.txt"    ? lists.goal
                                : file == "yotei.txt" ? lists.plan
                                : file == "talk.txt"  ? lists.talk
                                                      : lists.area;
        QCOMPARE(got, expected);
        QCOMPARE(folder.read("data/" + file), content); // an existing file is never rewritten
    }

    void dataFolderThatIsAFileLeavesListsEmpty()
    {
        TempProgramFolder folder;
        folder.write("data", "not a folder");
        ChoiceLists lists;
        lists.area = QStringList{"stale"};
        choicelists::loadAtStartUp(folder.path(), lists);
        QVERIFY(lists.area.isEmpty());
        QVERIFY(lists.talk.isEmpty());
        QVERIFY(lists.goal.isEmpty());
        QVERIFY(lists.plan.isEmpty());
        QCOMPARE(folder.read("data"), QByteArray("not a folder"));
    }

    void reloadReadsWholeFilesAndRestoresMissingOnes()
    {
        TempProgramFolder folder;
        makeData(folder);
        folder.write("data/talk.txt", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n");
        folder.write("data/moku.txt", "");
        ChoiceLists lists;
        const auto failures = choicelists::ReloadChoiceLists(folder.path(), lists);
        QVERIFY(failures.isEmpty());
        QCOMPARE(lists.talk, QStringList({"1", "2", "3", "4", "5", "6", "7"}));
        QVERIFY(lists.goal.isEmpty());
        QCOMPARE(lists.area.size(), 64);
        QCOMPARE(folder.read("data/yotei.txt"), defaultPlan());
        QCOMPARE(folder.read("data/moku.txt"), QByteArray());
    }

    void reloadReportsAFailedDefaultWrite()
    {
        TempProgramFolder folder;
        folder.write("data", "not a folder");
        ChoiceLists lists;
        const auto failures = choicelists::ReloadChoiceLists(folder.path(), lists);
        QCOMPARE(failures.size(), 4);
        QCOMPARE(failures.first().path, choicelists::filePath(folder.path(), ChoiceList::Area));
        QCOMPARE(failures.first().status, textfile::WriteResult::IoError);
    }
};

REVISIT_TEST(TestChoiceLists)
#include "tst_ChoiceLists.moc"
