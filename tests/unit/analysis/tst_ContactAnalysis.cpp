#include "analysis/ContactAnalysis.h"

#include "Bytes.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"

#include <QDirIterator>
#include <QTest>

namespace {

const QString kRecord = QStringLiteral("data/hito2/101");
const QString kPerson = QStringLiteral("101  A");
using analysis::Category;
const QList<Category> kCategories{Category::Over28Days, Category::Days15To28, Category::Days8To14,
                                  Category::Within7Days};
// The categories as test-table values; nowhere: listed in none.
constexpr int over28 = int(Category::Over28Days), days15To28 = int(Category::Days15To28),
              days8To14 = int(Category::Days8To14), within7 = int(Category::Within7Days), nowhere = -1;

// All four category lists of one folder, keyed by category.
QMap<Category, QStringList> allLists(const TempProgramFolder& folder, const QStringList& persons,
                                     const QDate& reference)
{
    QMap<Category, QStringList> lists;
    for (Category category : kCategories) {
        QList<textfile::WriteResult> failures;
        bool reached = false;
        lists[category] = analysis::contactList(folder.path(), persons, category, reference, &failures, &reached);
    }
    return lists;
}

QStringList everythingUnder(const QString& path)
{
    QStringList found;
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

records::WeekdayCounts countsOf(const QList<int>& perDay)
{
    records::WeekdayCounts c;
    for (int k = 0; k < 7; ++k) {
        c.counts[k] = perDay.value(k);
        c.total += perDay.value(k);
    }
    return c;
}

QList<int> asList(const std::array<int, 7>& a)
{
    return QList<int>(a.begin(), a.end());
}

} // namespace

class TestContactAnalysis : public QObject {
    Q_OBJECT
private slots:
    void placeOfALastContact_data()
    {
        QTest::addColumn<bool>("hasLine");
        QTest::addColumn<QDate>("date"); // invalid: no date on the line
        QTest::addColumn<int>("category");
        QTest::addColumn<bool>("undated");
        QTest::newRow("no line") << false << QDate() << nowhere << false;
        QTest::newRow("undated") << true << QDate() << within7 << true;
        QTest::newRow("29 days") << true << QDate(2001, 2, 1) << over28 << false;
        QTest::newRow("15 days") << true << QDate(2001, 2, 15) << days15To28 << false;
        QTest::newRow("14 days") << true << QDate(2001, 2, 16) << days8To14 << false;
        QTest::newRow("ahead") << true << QDate(2001, 3, 9) << within7 << false;
    }
    void placeOfALastContact()
    {
        QFETCH(bool, hasLine);
        QFETCH(QDate, date);
        QFETCH(int, category);
        QFETCH(bool, undated);
        const records::LastContact last{hasLine, date.isValid() ? std::optional<QDate>(date) : std::nullopt};
        const std::optional<analysis::ContactPlace> place = analysis::placeContact(last, QDate(2001, 3, 2));
        QCOMPARE(place.has_value(), category != nowhere);
        if (place) {
            QCOMPARE(int(place->category), category);
            QCOMPARE(place->undated, undated);
        }
    }

    void categoryOfTheFirstLine_data()
    {
        QTest::addColumn<QDate>("reference");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("listed");

        const QDate mar2(2001, 3, 2);
        const QString dated = kPerson;
        const QString undated = kPerson + QStringLiteral("(???)");
        QTest::newRow("same day") << mar2 << bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･10:00\r\n")) << within7
                                  << dated;
        QTest::newRow("7 days") << mar2 << bytes::sjis(QStringLiteral("●　　2001/02/23/金･･･\r\n")) << within7 << dated;
        QTest::newRow("8 days") << mar2 << bytes::sjis(QStringLiteral("●　　2001/02/22/木･･･\r\n")) << days8To14
                                << dated;
        QTest::newRow("14 days") << mar2 << bytes::sjis(QStringLiteral("●　　2001/02/16/金･･･\r\n")) << days8To14
                                 << dated;
        QTest::newRow("15 days") << mar2 << bytes::sjis(QStringLiteral("●　　2001/02/15/木･･･\r\n")) << days15To28
                                 << dated;
        QTest::newRow("28 days") << mar2 << bytes::sjis(QStringLiteral("●　　2001/02/02/金･･･\r\n")) << days15To28
                                 << dated;
        QTest::newRow("29 days") << mar2 << bytes::sjis(QStringLiteral("●　　2001/02/01/木･･･\r\n")) << over28 << dated;
        QTest::newRow("a year") << mar2 << bytes::sjis(QStringLiteral("●　　2000/03/02/木･･･\r\n")) << over28 << dated;
        QTest::newRow("tomorrow") << mar2 << bytes::sjis(QStringLiteral("●　　2001/03/03/土･･･\r\n")) << within7
                                  << dated;
        QTest::newRow("far future") << mar2 << bytes::sjis(QStringLiteral("●　　2002/01/01/火･･･\r\n")) << within7
                                    << dated;
        QTest::newRow("7 days over new year")
            << QDate(2001, 1, 5) << bytes::sjis(QStringLiteral("●　　2000/12/29/金･･･\r\n")) << within7 << dated;
        QTest::newRow("8 days over new year")
            << QDate(2001, 1, 5) << bytes::sjis(QStringLiteral("●　　2000/12/28/木･･･\r\n")) << days8To14 << dated;
        QTest::newRow("7 days over 29 February")
            << QDate(2000, 3, 1) << bytes::sjis(QStringLiteral("●　　2000/02/23/水･･･\r\n")) << within7 << dated;
        QTest::newRow("8 days over 29 February")
            << QDate(2000, 3, 1) << bytes::sjis(QStringLiteral("●　　2000/02/22/火･･･\r\n")) << days8To14 << dated;
        // Only characters 4-13 matter, not the marks before them or the line end.
        QTest::newRow("other marks before the date") << mar2 << QByteArray("ABC2001/02/15") << days15To28 << dated;
        QTest::newRow("LF only") << mar2 << bytes::sjis(QStringLiteral("●　　2001/02/15/木･･･\n")) << days15To28
                                 << dated;

        QTest::newRow("recent first record over an old one")
            << mar2 << bytes::sjis(QStringLiteral("●　　2001/03/01/木･･･\r\n　a\r\n●　　2001/01/01/月･･･\r\n　b\r\n"))
            << within7 << dated;
        QTest::newRow("old first record over a recent one")
            << mar2 << bytes::sjis(QStringLiteral("●　　2001/01/01/月･･･\r\n●　　2001/03/01/木･･･\r\n")) << over28
            << dated;

        QTest::newRow("empty first line over a dated one")
            << mar2 << bytes::sjis(QStringLiteral("\r\n●　　2001/03/01/木･･･\r\n")) << within7 << undated;
        QTest::newRow("30 February") << mar2 << bytes::sjis(QStringLiteral("●　　2001/02/30/金･･･\r\n")) << within7
                                     << undated;
        QTest::newRow("a first line of text")
            << mar2 << bytes::sjis(QStringLiteral("前回は留守でしたが来週また伺う予定です\r\n")) << within7 << undated;
        QTest::newRow("shorter than 13 characters")
            << mar2 << bytes::sjis(QStringLiteral("●　　2001/03/0\r\n●　　2001/03/01/木･･･\r\n")) << within7 << undated;
        QTest::newRow("full-width digit in the date")
            << mar2 << bytes::sjis(QStringLiteral("●　　2001/0３/01/木･･･\r\n")) << within7 << undated;
        QTest::newRow("undecodable byte in the date")
            << mar2 << bytes::hex("81 9C 81 40 81 40 32 30 30 31 2F 30 33 2F 30 FF 0D 0A") << within7 << undated;
        QTest::newRow("zero bytes") << mar2 << QByteArray("") << nowhere << QString();
    }

    void categoryOfTheFirstLine()
    {
        QFETCH(QDate, reference);
        QFETCH(QByteArray, file);
        QFETCH(int, category);
        QFETCH(QString, listed);
        TempProgramFolder folder;
        folder.write(kRecord, file);
        const QMap<Category, QStringList> lists = allLists(folder, {kPerson}, reference);
        for (Category c : kCategories)
            QCOMPARE(lists.value(c), int(c) == category ? QStringList{listed} : QStringList());
        QCOMPARE(folder.read(kRecord), file); // listing never rewrites a record file
    }

    void severalPeopleKeepTheirListOrder()
    {
        TempProgramFolder folder;
        folder.write("data/hito2/101", bytes::sjis(QStringLiteral("●　　2001/02/27/火･･･\r\n")));
        folder.write("data/hito2/102", bytes::sjis(QStringLiteral("●　　2001/01/20/土･･･\r\n")));
        folder.write("data/hito2/103", bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･\r\n")));
        folder.write("data/hito2/104", QByteArray("\r\n"));
        const QStringList persons{QStringLiteral("103  山田"), QStringLiteral("104  鈴木"), QStringLiteral("a/b  x"),
                                  QStringLiteral("102  佐藤"), QStringLiteral("101  田中")};
        const QMap<Category, QStringList> lists = allLists(folder, persons, QDate(2001, 3, 2));
        QCOMPARE(lists.value(Category::Within7Days),
                 (QStringList{QStringLiteral("103  山田"), QStringLiteral("104  鈴木(???)"),
                              QStringLiteral("101  田中")}));
        QCOMPARE(lists.value(Category::Over28Days), QStringList{QStringLiteral("102  佐藤")});
        QCOMPARE(lists.value(Category::Days15To28), QStringList());
        QCOMPARE(lists.value(Category::Days8To14), QStringList());
    }

    void neverVisitedPersonIsCreatedThenUndated_data()
    {
        QTest::addColumn<int>("firstCategory");
        for (Category c : kCategories)
            QTest::addRow("first asked for category %d", int(c)) << int(c);
    }

    void neverVisitedPersonIsCreatedThenUndated()
    {
        QFETCH(int, firstCategory);
        TempProgramFolder folder;
        QList<textfile::WriteResult> failures;
        bool reached = false;
        QCOMPARE(analysis::contactList(folder.path(), {kPerson}, Category(firstCategory), QDate(2001, 3, 2), &failures,
                                       &reached),
                 QStringList());
        QVERIFY(failures.isEmpty());
        QCOMPARE(folder.read(kRecord), QByteArray("\r\n"));

        const QMap<Category, QStringList> lists = allLists(folder, {kPerson}, QDate(2001, 3, 2));
        QCOMPARE(lists.value(Category::Within7Days), QStringList{QStringLiteral("101  A(???)")});
        QCOMPARE(lists.value(Category::Over28Days) + lists.value(Category::Days15To28)
                     + lists.value(Category::Days8To14),
                 QStringList());
        QCOMPARE(folder.read(kRecord), QByteArray("\r\n"));
    }

    void failedCreationIsReported()
    {
        TempProgramFolder folder;
        folder.write("data/hito2", QByteArray("x")); // a file where the record folder belongs
        QList<textfile::WriteResult> failures;
        bool reached = false;
        QCOMPARE(analysis::contactList(folder.path(), {kPerson}, Category::Within7Days, QDate(2001, 3, 2), &failures,
                                       &reached),
                 QStringList());
        QCOMPARE(failures.size(), 1);
        QVERIFY(!failures.first().ok());
        QCOMPARE(failures.first().path, folder.file(kRecord));
    }

    void anEmptyFirstEntryListsNobody()
    {
        TempProgramFolder folder;
        folder.write("data/hito2/101", bytes::sjis(QStringLiteral("●　　2001/01/31/水･･･\r\n")));
        const QMap<QString, QByteArray> before = bytes::snapshot(folder.path());
        for (Category c : kCategories) {
            QList<textfile::WriteResult> failures;
            bool reached = false;
            QCOMPARE(analysis::contactList(folder.path(), {"", "101  A", "102  B"}, c, QDate(2001, 3, 2), &failures,
                                           &reached),
                     QStringList());
            QVERIFY(!reached);
        }
        QCOMPARE(bytes::snapshot(folder.path()), before); // no record file made for 102
    }

    void badPersonLinesNameNoFile_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("empty") << "";
        QTest::newRow("parent folder") << "../  x";
        QTest::newRow("slash inside") << "a/b  x";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("control character") << "1\t2  x";
    }

    void badPersonLinesNameNoFile()
    {
        QFETCH(QString, line);
        TempProgramFolder folder;
        for (Category c : kCategories) {
            QList<textfile::WriteResult> failures;
            bool reached = false;
            QCOMPARE(analysis::contactList(folder.path(), {line}, c, QDate(2001, 3, 2), &failures, &reached),
                     QStringList());
            QVERIFY(failures.isEmpty());
            QVERIFY(!reached);
        }
        QCOMPARE(everythingUnder(folder.path()), QStringList());
    }

    void reachedWhenSomeFileWasLookedAt_data()
    {
        QTest::addColumn<QStringList>("persons");
        QTest::addColumn<bool>("reached");
        QTest::newRow("empty list") << QStringList() << false;
        QTest::newRow("only bad lines") << QStringList{"", "a/b  x"} << false;
        // The person is within 7 days, so over 28 days lists nobody, yet the file was read.
        QTest::newRow("file of another category") << QStringList{"101  A"} << true;
        QTest::newRow("zero-byte file") << QStringList{"102  B"} << true;
        QTest::newRow("bad line before a file") << QStringList{"a/b  x", "102  B"} << true;
    }

    void reachedWhenSomeFileWasLookedAt()
    {
        QFETCH(QStringList, persons);
        QFETCH(bool, reached);
        TempProgramFolder folder;
        folder.write("data/hito2/101", bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･\r\n")));
        folder.write("data/hito2/102", QByteArray(""));
        bool flag = false;
        QList<textfile::WriteResult> failures;
        QCOMPARE(analysis::contactList(folder.path(), persons, Category::Over28Days, QDate(2001, 3, 2), &failures,
                                       &flag),
                 QStringList());
        QCOMPARE(flag, reached);
    }

    void percentages_data()
    {
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QList<int>>("percent");
        QTest::newRow("Sunday, Sunday, Wednesday")
            << QList<int>{2, 0, 0, 1, 0, 0, 0} << QList<int>{66, 0, 0, 33, 0, 0, 0};
        QTest::newRow("one in three") << QList<int>{0, 1, 1, 0, 0, 0, 1} << QList<int>{0, 33, 33, 0, 0, 0, 33};
        QTest::newRow("all") << QList<int>{0, 0, 0, 0, 0, 4, 0} << QList<int>{0, 0, 0, 0, 0, 100, 0};
        QTest::newRow("one in seven") << QList<int>{1, 1, 1, 1, 1, 1, 1} << QList<int>{14, 14, 14, 14, 14, 14, 14};
        // Whole results must stay whole, whatever the binary fractions do on the way.
        QTest::newRow("29 of 50") << QList<int>{29, 21, 0, 0, 0, 0, 0} << QList<int>{58, 42, 0, 0, 0, 0, 0};
        QTest::newRow("29 and 57 of 100") << QList<int>{29, 57, 14, 0, 0, 0, 0} << QList<int>{29, 57, 14, 0, 0, 0, 0};
        QTest::newRow("none") << QList<int>{0, 0, 0, 0, 0, 0, 0} << QList<int>{0, 0, 0, 0, 0, 0, 0};
    }

    void percentages()
    {
        QFETCH(QList<int>, counts);
        QFETCH(QList<int>, percent);
        QCOMPARE(asList(analysis::percentages(countsOf(counts))), percent);
    }

    void mostFrequentWeekday_data()
    {
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<int>("weekday");
        QTest::newRow("only Sunday") << QList<int>{1, 0, 0, 0, 0, 0, 0} << 1;
        QTest::newRow("only Saturday") << QList<int>{0, 0, 0, 0, 0, 0, 2} << 7;
        QTest::newRow("clear winner") << QList<int>{1, 0, 0, 0, 3, 2, 0} << 5;
        QTest::newRow("Monday 3, Tuesday 3") << QList<int>{0, 3, 3, 0, 0, 0, 0} << 2;
        QTest::newRow("Saturday ties Sunday") << QList<int>{2, 0, 0, 0, 0, 0, 2} << 1;
        QTest::newRow("later day ahead") << QList<int>{0, 2, 2, 0, 0, 3, 0} << 6;
        QTest::newRow("no counts") << QList<int>{0, 0, 0, 0, 0, 0, 0} << 0;
    }

    void mostFrequentWeekday()
    {
        QFETCH(QList<int>, counts);
        QFETCH(int, weekday);
        QCOMPARE(analysis::mostFrequentWeekday(countsOf(counts)), weekday);
    }

    void categoryText_data()
    {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("text");
        QTest::newRow("in list order, without the numbers")
            << QStringList{"102  青木", "101  田中"}
            << "＜青木＞\r\n●　　2001/03/02/金･･･\r\n＜田中＞\r\n●　　2001/03/01/木･･･10:00\r\n　a\r\n　目標―b";
        QTest::newRow("undated and vanished people left out")
            << QStringList{"103  C(???)", "101  田中", "104  D"}
            << "＜田中＞\r\n●　　2001/03/01/木･･･10:00\r\n　a\r\n　目標―b";
        QTest::newRow("only undated people") << QStringList{"103  C(???)"} << "";
        QTest::newRow("nobody") << QStringList() << "";
    }

    void categoryText()
    {
        QFETCH(QStringList, listed);
        QFETCH(QString, text);
        TempProgramFolder folder;
        folder.write("data/hito2/101",
                     bytes::sjis(QStringLiteral(
                         "●　　2001/03/01/木･･･10:00\r\n　a\r\n\r\n　目標―b\r\n●　　2001/02/01/木･･･\r\n")));
        folder.write("data/hito2/102", bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･\r\n")));
        folder.write("data/hito2/103", "\r\n");
        QCOMPARE(analysis::BuildCategoryText(folder.path(), listed), text);
    }

    void todayWeekdayText_data()
    {
        QTest::addColumn<QStringList>("persons");
        QTest::addColumn<int>("today");
        QTest::addColumn<QString>("text");
        // Never-visited people (105 empty line, 106 no file, 107 no header) stand in every row.
        const QStringList all{"103  鈴木", "105  高橋", "101  山田", "abc",
                              "106  伊藤", "102  佐藤", "107  渡辺", "104  田中"};
        QTest::newRow("Sunday") << all << 1 << QString();
        QTest::newRow("Monday, two people")
            << all << 2
            << QStringLiteral("＜101  山田＞\r\n●　　2001/03/05/月･･･10:00\r\n　雑誌\r\n　目標―研究\r\n"
                              "＜102  佐藤＞\r\n●　　2001/02/19/月･･･9:00\r\n　会えた");
        QTest::newRow("Tuesday") << all << 3 << QString();
        QTest::newRow("Wednesday wins the tie")
            << all << 4 << QStringLiteral("＜104  田中＞\r\n●　　2001/03/09/金･･･\r\n　a");
        QTest::newRow("Thursday") << all << 5 << QString();
        QTest::newRow("Friday loses the tie") << all << 6 << QString();
        QTest::newRow("Saturday") << all << 7 << QStringLiteral("＜103  鈴木＞\r\n●　　2001/03/10/土･･･");
        QTest::newRow("only never-visited people, Sunday")
            << QStringList{"105  高橋", "106  伊藤", "107  渡辺"} << 1 << QString();
        QTest::newRow("empty list") << QStringList() << 2 << QString();
    }

    void todayWeekdayText()
    {
        QFETCH(QStringList, persons);
        QFETCH(int, today);
        QFETCH(QString, text);
        TempProgramFolder folder;
        // Monday twice in the newest record's file, Tuesday once.
        folder.write("data/hito2/101",
                     bytes::sjis(QStringLiteral("●　　2001/03/05/月･･･10:00\r\n　雑誌\r\n\r\n　目標―研究\r\n"
                                                "●　　2001/02/26/月･･･\r\n　留守\r\n●　　2001/02/20/火･･･\r\n")));
        folder.write("data/hito2/102", bytes::sjis(QStringLiteral("●　　2001/02/19/月･･･9:00\r\n　会えた\r\n")));
        folder.write("data/hito2/103",
                     bytes::sjis(QStringLiteral(
                         "●　　2001/03/10/土･･･\r\n●　　2001/03/04/日･･･\r\n●　　2001/03/03/土･･･\r\n")));
        folder.write("data/hito2/104",
                     bytes::sjis(QStringLiteral("●　　2001/03/09/金･･･\r\n　a\r\n●　　2001/03/07/水･･･\r\n")));
        folder.write("data/hito2/105", QByteArray("\r\n"));
        folder.write("data/hito2/107", bytes::sjis(QStringLiteral("メモ　2001/03/05/月･･･\r\n")));
        QCOMPARE(analysis::BuildTodayWeekdayText(folder.path(), persons, today), text);
    }
};

REVISIT_TEST(TestContactAnalysis)
#include "tst_ContactAnalysis.moc"
