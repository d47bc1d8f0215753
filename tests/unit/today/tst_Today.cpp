#include "today/RecordCache.h"
#include "today/RecordReader.h"
#include "today/TodaySummary.h"
#include "today/WhenAtHome.h"

#include "Bytes.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>

#include <QTest>
#include <algorithm>

namespace {

using today::kOtherSlot;

// Friday 2001-03-02, the day the fixtures are seen from.
const QDate kFriday(2001, 3, 2);

QByteArray header(const QString& dateWeekdayAndTime)
{
    return bytes::sjis(QStringLiteral("●　　") + dateWeekdayAndTime + QStringLiteral("\r\n"));
}

QByteArray talk(const QString& text = QStringLiteral("雑誌"))
{
    return bytes::sjis(QStringLiteral("　") + text + QStringLiteral("\r\n"));
}

// Slot rows and weekday columns as the test tables write them.
constexpr int kMorning10 = 2, kAfternoon14 = 6, kEvening19 = 11;
constexpr int kSunday = 0, kFridayColumn = 5, kSaturday = 6;

QStringList linesOf(const QList<today::ListedPerson>& people)
{
    QStringList lines;
    for (const today::ListedPerson& p : people)
        lines << p.line;
    return lines;
}

} // namespace

class TestToday : public QObject {
    Q_OBJECT
private slots:
    void slotOfTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("slot");
        QTest::newRow("first slot") << "6:00-9:00" << 0;
        QTest::newRow("second slot") << "9:00-10:00" << 1;
        QTest::newRow("a slot") << "10:00-11:00" << kMorning10;
        QTest::newRow("slot 6") << "13:00-14:00" << 5;
        QTest::newRow("last but one") << "20:00-21:00" << 12;
        QTest::newRow("last slot") << "21:00-24:00" << 13;
        QTest::newRow("typed hour") << "10時ごろ" << kMorning10;
        QTest::newRow("full-width digits") << "１０時ごろ" << kMorning10;
        QTest::newRow("full-width colon") << "14：30" << kAfternoon14;
        QTest::newRow("afternoon") << "午後2時" << kAfternoon14;
        QTest::newRow("afternoon, a space") << "午後 7時半" << kEvening19;
        QTest::newRow("numbers before the hour") << "2001/03/02 3回目 10時" << kMorning10;
        QTest::newRow("space before the mark") << "10 時" << kMorning10;
        QTest::newRow("before six") << "5:30" << kOtherSlot;
        QTest::newRow("midnight") << "24:00" << kOtherSlot;
        QTest::newRow("three digits") << "100:00" << kOtherSlot;
        QTest::newRow("words only") << "夕方" << kOtherSlot;
        QTest::newRow("empty") << "" << kOtherSlot;
        QTest::newRow("unreadable bytes") << QString(QChar(0xDC85)) + QChar(0xDC40) << kOtherSlot;
    }
    void slotOfTime()
    {
        QFETCH(QString, text);
        QFETCH(int, slot);
        QCOMPARE(today::slotOfTime(text), slot);
    }

    void slotCaptions()
    {
        QCOMPARE(today::slotCaption(0), QStringLiteral("6:00-9:00"));
        QCOMPARE(today::slotCaption(13), QStringLiteral("21:00-24:00"));
        QCOMPARE(today::slotCaption(kOtherSlot), QStringLiteral("その他"));
    }

    void cellCountsOfARecordFile()
    {
        TempProgramFolder folder;
        folder.write("data/hito2/101",
                     header("2001/04/06/金･･･19:00-20:00") + talk()                         // ahead of today
                         + header("2001/03/02/金･･･10:00-11:00") + talk()                   // a slot
                         + bytes::sjis(QStringLiteral("●　　続きの行でも見出しになる\r\n")) // no date, no weekday
                         + header("2001/02/23/金･･･10時ごろ") + talk()                      // a typed hour
                         + header("2001/02/18/日･･･") + talk()                              // no time
                         + header("2001/02/11") + talk()                                    // no weekday, no time
                         + bytes::sjis(QStringLiteral("●　　2001/02/10/土･･･")) + bytes::hex("85 40")
                         + bytes::sjis(QStringLiteral(" 14:00\r\n")) // unreadable bytes before the hour
                         + bytes::sjis(QStringLiteral("●　　2001/02/04/")) + bytes::hex("85 40")
                         + bytes::sjis(QStringLiteral("･･･10:00-11:00\r\n")) // an unreadable weekday
                         + talk(QStringLiteral("10:00 には会えない")));      // a body line counts nothing
        const std::optional<today::PersonRecords> records = today::readPersonRecords(folder.file("data/hito2/101"));
        QVERIFY(records);
        QCOMPARE(records->visits.size(), 8);
        QCOMPARE(records->last.date, std::optional<QDate>(QDate(2001, 4, 6)));
        QCOMPARE(records->weekdays.total, 5);
        today::CellCounts expected{};
        expected[kEvening19][kFridayColumn] = 1;
        expected[kMorning10][kFridayColumn] = 2;
        expected[kOtherSlot][kSunday] = 1;
        expected[kAfternoon14][kSaturday] = 1;
        QCOMPARE(today::cellCounts(records->visits), expected);
        QCOMPARE(records->cells, expected);
        QCOMPARE(records->latestDay, qint32(QDate(2001, 4, 6).toJulianDay()));
    }

    void theTableAndTheCellsPeople()
    {
        TempProgramFolder folder;
        folder.write("data/hito.kelo", bytes::sjisLines({"103  C", "101  A", "-104  D", "102  B", "105  E"}));
        // A: Friday 10-11 twice, last met 2001-02-23 (7 days): not in the two-week view.
        folder.write("data/hito2/101",
                     header("2001/02/23/金･･･10:00-11:00") + talk() + header("2001/02/16/金･･･10:30") + talk());
        // B: Friday 10-11 twice and a visit ahead, last dated 2001-03-09.
        folder.write("data/hito2/102", header("2001/03/09/金･･･10:00-11:00") + header("2001/02/09/金･･･10:00-11:00")
                                           + header("2001/01/06/土･･･14:00-15:00"));
        // C: Friday 10-11 once, last met 2001-02-09 (21 days).
        folder.write("data/hito2/103", header("2001/02/09/金･･･10時"));
        // D is deleted for now: not counted.
        folder.write("data/hito2/104", header("2001/02/09/金･･･10:00-11:00"));
        // E has no file.
        today::RecordCache cache(folder.path());
        const QList<today::Person> people = cache.people();
        QCOMPARE(people.size(), 4);
        QVERIFY(!people.last().records);

        const today::VisitTable all = today::countVisits(people, kFriday, false);
        QCOMPARE(all.counts[kMorning10][kFridayColumn], 5);
        QCOMPARE(all.counts[kAfternoon14][kSaturday], 1);
        QCOMPARE(all.maximum, 5);
        QCOMPARE(all.future, 1);
        const today::VisitTable longUnmet = today::countVisits(people, kFriday, true);
        QCOMPARE(longUnmet.counts[kMorning10][kFridayColumn], 1); // C alone: B's newest visit is ahead
        QCOMPARE(longUnmet.future, 0);

        const QList<today::CellPerson> met = today::peopleOfCell(people, kMorning10, kFridayColumn, kFriday, false);
        QCOMPARE(met.size(), 3);
        // Two visits each keep the person list's order (sorted: A before B); C's one comes last.
        QCOMPARE(met[0].line, QStringLiteral("101  A"));
        QCOMPARE(met[0].visits, 2);
        QCOMPARE(met[0].lastVisit, std::optional<QDate>(QDate(2001, 2, 23)));
        QCOMPARE(met[1].line, QStringLiteral("102  B"));
        // B's first line is a plan a week ahead: the last meeting is the one before today.
        QCOMPARE(met[1].lastVisit, std::optional<QDate>(QDate(2001, 2, 9)));
        QCOMPARE(met[2].line, QStringLiteral("103  C"));
        QCOMPARE(met[2].visits, 1);
        QCOMPARE(today::peopleOfCell(people, kMorning10, kFridayColumn, kFriday, true).size(), 1);
        QVERIFY(today::peopleOfCell(people, kOtherSlot, kSunday, kFriday, false).isEmpty());
    }

    void theSummary_data()
    {
        QTest::addColumn<QByteArray>("file"); // null: no record file
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("lists"); // the lists holding the person

        QTest::newRow("29 days") << header("2001/02/01/木･･･") << kFriday << QStringList{"longUnmet"};
        QTest::newRow("28 days") << header("2001/02/02/金･･･") << kFriday << QStringList{"todaysWeekday"};
        QTest::newRow("most often on Fridays")
            << header("2001/02/23/金･･･") + header("2001/02/16/金･･･") + header("2001/02/14/水･･･") << kFriday
            << QStringList{"todaysWeekday"};
        QTest::newRow("a tie goes to the earlier day, Monday")
            << header("2001/02/20/火･･･") + header("2001/02/19/月･･･") << QDate(2001, 2, 26)
            << QStringList{"todaysWeekday"};
        QTest::newRow("a tie: not on Tuesday")
            << header("2001/02/20/火･･･") + header("2001/02/19/月･･･") << QDate(2001, 2, 27) << QStringList{};
        QTest::newRow("no record file") << QByteArray() << kFriday << QStringList{"neverVisited"};
        QTest::newRow("an empty file") << QByteArray("") << kFriday << QStringList{"neverVisited"};
        QTest::newRow("one empty line") << QByteArray("\r\n") << kFriday << QStringList{"neverVisited"};
        QTest::newRow("undated first line, dated later")
            << talk() + header("2001/01/05/金･･･") << kFriday << QStringList{"todaysWeekday"};
        QTest::newRow("headers without a date") << bytes::sjis(QStringLiteral("●　　２００１年３月２日頃/金･･･\r\n"))
                                                << kFriday << QStringList{"neverVisited", "todaysWeekday"};
        QTest::newRow("unreadable bytes") << bytes::hex("85 40 0D 0A") << kFriday << QStringList{"neverVisited"};
        QTest::newRow("a visit ahead") << header("2001/03/09/金･･･") + header("2000/12/01/金･･･") << kFriday
                                       << QStringList{"todaysWeekday", "planned"};
    }
    void theSummary()
    {
        QFETCH(QByteArray, file);
        QFETCH(QDate, today);
        QFETCH(QStringList, lists);
        TempProgramFolder folder;
        folder.write("data/hito.kelo", bytes::sjisLines({"101  A"}));
        if (!file.isNull())
            folder.write("data/hito2/101", file);
        today::RecordCache cache(folder.path());
        const today::TodaySummary summary = today::summarizeToday(cache.people(), today);
        const QStringList person{"101  A"};
        QCOMPARE(linesOf(summary.longUnmet), lists.contains("longUnmet") ? person : QStringList());
        QCOMPARE(linesOf(summary.todaysWeekday), lists.contains("todaysWeekday") ? person : QStringList());
        QCOMPARE(linesOf(summary.neverVisited), lists.contains("neverVisited") ? person : QStringList());
        QCOMPARE(linesOf(summary.planned), lists.contains("planned") ? person : QStringList());
        QCOMPARE(folder.exists("data/hito2/101"), !file.isNull()); // nothing is ever made
    }

    void theNextVisitAheadIsListed()
    {
        TempProgramFolder folder;
        folder.write("data/hito.kelo", bytes::sjisLines({"101  A"}));
        folder.write("data/hito2/101", header("2001/03/16/金･･･") + header("2001/03/09/金･･･"));
        today::RecordCache cache(folder.path());
        const today::TodaySummary summary = today::summarizeToday(cache.people(), kFriday);
        QCOMPARE(summary.planned.size(), 1);
        QCOMPARE(summary.planned.first().date, std::optional<QDate>(QDate(2001, 3, 9)));
        // Both Friday visits lie ahead: there is no last meeting to show yet.
        QCOMPARE(summary.todaysWeekday.size(), 1);
        QCOMPARE(summary.todaysWeekday.first().date, std::optional<QDate>());
    }

    void theLastMeetingIsNeverAhead_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QDate>("expected"); // null: none to show

        QTest::newRow("newest first") << header("2001/02/23/金･･･") + header("2001/02/16/金･･･") << QDate(2001, 2, 23);
        QTest::newRow("a plan on top") << header("2001/03/09/金･･･") + header("2001/02/16/金･･･") << QDate(2001, 2, 16);
        QTest::newRow("today counts") << header("2001/03/09/金･･･") + header("2001/03/02/金･･･") << QDate(2001, 3, 2);
        QTest::newRow("out of order") << header("2001/01/05/金･･･") + header("2001/02/16/金･･･")
                                             + header("2001/03/30/金･･･")
                                      << QDate(2001, 2, 16);
        QTest::newRow("undated first line") << talk() + header("2001/01/05/金･･･") << QDate(2001, 1, 5);
        QTest::newRow("only plans") << header("2001/03/16/金･･･") + header("2001/03/09/金･･･") << QDate();
    }
    void theLastMeetingIsNeverAhead()
    {
        QFETCH(QByteArray, file);
        QFETCH(QDate, expected);
        TempProgramFolder folder;
        folder.write("data/hito.kelo", bytes::sjisLines({"101  A"}));
        folder.write("data/hito2/101", file);
        today::RecordCache cache(folder.path());
        const QList<today::Person> people = cache.people();
        QVERIFY(people.first().records);
        const std::optional<QDate> shown = expected.isValid() ? std::optional<QDate>(expected) : std::nullopt;
        QCOMPARE(today::lastVisitBy(*people.first().records, kFriday), shown);
        // The Friday cell's list and the cover page's weekday list show that same date.
        const QList<today::CellPerson> met = today::peopleOfCell(people, kOtherSlot, kFridayColumn, kFriday, false);
        QCOMPARE(met.size(), 1);
        QCOMPARE(met.first().lastVisit, shown);
        const today::TodaySummary summary = today::summarizeToday(people, kFriday);
        QCOMPARE(summary.todaysWeekday.size(), 1);
        QCOMPARE(summary.todaysWeekday.first().date, shown);
    }

    void filesReadOnTheReadersThreadAreTakenIn()
    {
        TempProgramFolder folder;
        folder.write("data/hito.kelo", bytes::sjisLines({"101  A", "102  B", "103  C"}));
        folder.write("data/hito2/101", header("2001/01/05/金･･･10:00-11:00"));
        folder.write("data/hito2/102", header("2001/01/06/土･･･10:00-11:00"));
        today::RecordCache cache(folder.path());
        const QList<today::FileToRead> changed = cache.changedFiles();
        QCOMPARE(changed.size(), 2); // 103 has no file
        today::RecordReader reader;
        std::optional<QList<today::FileRead>> read;
        reader.read(changed, [&](const QList<today::FileRead>& files) { read = files; });
        QVERIFY(reader.busy());
        QTRY_VERIFY_WITH_TIMEOUT(read.has_value(), 20000); // handed back through the event loop
        QVERIFY(!reader.busy());
        QCOMPARE(read->size(), 2);
        cache.absorb(*read);
        QCOMPARE(cache.peopleAsRead()[1].records->cells[kMorning10][kSaturday], 1);
        QVERIFY(cache.changedFiles().isEmpty());
        const QList<today::Person> people = cache.people();
        QCOMPARE(cache.lastReads(), 0);
        QCOMPARE(people[1].records->cells[kMorning10][kSaturday], 1);

        // Changed again after it was read: found changed, and finish hands the result back at once.
        folder.write("data/hito2/101", header("2001/01/07/日･･･10:00-11:00"));
        read.reset();
        reader.read(cache.changedFiles(), [&](const QList<today::FileRead>& files) { read = files; });
        reader.finish();
        QVERIFY(read && read->size() == 1);
        QCOMPARE(cache.peopleAsRead()[0].records->cells[kMorning10][kFridayColumn], 1); // not taken in yet
        cache.absorb(*read);
        QCOMPARE(cache.people()[0].records->cells[kMorning10][kSunday], 1);
        QCOMPARE(cache.lastReads(), 0);
    }

    void aFileChangedOutsideIsReadAfresh()
    {
        TempProgramFolder folder;
        folder.write("data/hito.kelo", bytes::sjisLines({"101  A", "102  B"}));
        folder.write("data/hito2/101", header("2001/01/05/金･･･10:00-11:00"));
        folder.write("data/hito2/102", header("2001/01/06/土･･･10:00-11:00"));
        const QMap<QString, QByteArray> before = bytes::snapshot(folder.path());
        today::RecordCache cache(folder.path());
        QCOMPARE(cache.people().size(), 2);
        QCOMPARE(cache.lastReads(), 3); // the registry and both files
        QCOMPARE(cache.people().size(), 2);
        QCOMPARE(cache.lastReads(), 0);

        // The same size, another weekday: the file's times tell it apart.
        folder.write("data/hito2/101", header("2001/01/07/日･･･10:00-11:00"));
        const QList<today::Person> people = cache.people();
        QCOMPARE(cache.lastReads(), 1);
        QCOMPARE(people[0].records->cells[kMorning10][kSunday], 1);

        folder.write("data/hito.kelo", bytes::sjisLines({"101  A"}));
        QCOMPARE(cache.people().size(), 1);
        QCOMPARE(cache.lastReads(), 1);
        QVERIFY(QFile::remove(folder.file("data/hito2/101")));
        QVERIFY(!cache.people().first().records);
        QVERIFY(!folder.exists("data/hito2/101"));
        QCOMPARE(bytes::snapshot(folder.path()).value("data/hito2/102"), before.value("data/hito2/102"));
    }

    void manyFilesEachWithItsOwnPerson()
    {
        // More people than one thread looks at: each must still get its own file's visits.
        TempProgramFolder folder;
        QStringList lines;
        for (int number = 100; number < 700; ++number) {
            lines << QStringLiteral("%1  P%1").arg(number);
            if (number % 3 != 0) // every third person has no file
                folder.write(QStringLiteral("data/hito2/%1").arg(number),
                             header(QStringLiteral("2001/02/%1/金･･･%2:00-%3:00")
                                        .arg(1 + number % 28, 2, 10, QLatin1Char('0'))
                                        .arg(9 + number % 12)
                                        .arg(10 + number % 12)));
        }
        lines.insert(300, QString());          // an empty entry is no person
        lines.insert(10, QStringLiteral(".")); // a line naming no file stays a person without records
        folder.write("data/hito.kelo", bytes::sjisLines(lines));
        today::RecordCache cache(folder.path());
        const auto check = [&](const QList<today::Person>& people) {
            QCOMPARE(people.size(), 601);
            QCOMPARE(people[10].line, QStringLiteral("."));
            QVERIFY(!people[10].records);
            for (const today::Person& person : people) {
                if (person.line == QStringLiteral("."))
                    continue;
                const int number = person.line.left(3).toInt();
                QCOMPARE(person.records.has_value(), number % 3 != 0);
                if (person.records)
                    QCOMPARE(person.records->cells[today::slotOfHour(9 + number % 12)][kFridayColumn], 1);
            }
        };
        check(cache.people());
        QCOMPARE(cache.lastReads(), 1 + 400);
        check(cache.people());
        QCOMPARE(cache.lastReads(), 0);

        // The record folder replaced as a whole, as a restore does: every file is another one now.
        QVERIFY(QDir(folder.path()).rename(QStringLiteral("data"), QStringLiteral("data.old")));
        QVERIFY(QDir().mkpath(folder.file("data/hito2")));
        QVERIFY(QFile::copy(folder.file("data.old/hito.kelo"), folder.file("data/hito.kelo")));
        folder.write("data/hito2/101", header("2001/01/07/日･･･10:00-11:00"));
        const QList<today::Person> replaced = cache.people();
        QCOMPARE(cache.lastReads(), 2);
        QCOMPARE(replaced[0].records.has_value(), false); // 100
        QCOMPARE(replaced[1].records->cells[kMorning10][kSunday], 1);
        QCOMPARE(std::count_if(replaced.begin(), replaced.end(),
                               [](const today::Person& p) { return bool(p.records); }),
                 1);
    }

    void aHundredMegabyteFile()
    {
        TempProgramFolder folder;
        const QByteArray record = header("2001/02/23/金･･･10:00-11:00") + talk(QString(500, QChar(0x3042)));
        const int records = int(100 * 1024 * 1024 / record.size()) + 1;
        {
            QFile file(folder.file("data/hito2/101"));
            QVERIFY(QDir().mkpath(folder.file("data/hito2")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray block = record.repeated(1000);
            for (int written = 0; written < records; written += 1000)
                QCOMPARE(file.write(written + 1000 <= records ? block : record.repeated(records - written)),
                         qint64(written + 1000 <= records ? block.size() : record.size() * (records - written)));
        }
        QVERIFY(QFileInfo(folder.file("data/hito2/101")).size() >= 100 * 1024 * 1024);
        const std::optional<today::PersonRecords> read = today::readPersonRecords(folder.file("data/hito2/101"));
        QVERIFY(read);
        QCOMPARE(read->visits.size(), records);
        QCOMPARE(read->cells[kMorning10][kFridayColumn], records);
        QCOMPARE(read->weekdays.counts[kFridayColumn], records);
    }
};

REVISIT_TEST(TestToday)
#include "tst_Today.moc"
