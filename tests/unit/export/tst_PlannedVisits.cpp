#include "Bytes.h"
#include "RealReaders.h"
#include "TestRegistry.h"
#include "export/PlannedVisits.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

namespace {

const QDate kToday(2001, 3, 2); // a Friday
const QDateTime kStamp(QDate(2001, 3, 2), QTime(9, 30), Qt::UTC);

// The events as a calendar program reads them: Python's icalendar, the parser of many tools.
// Each event as "uid|summary|start|end|description|trigger", values as icalendar gives them.
QStringList readWithICalendar(const QString& path)
{
    const std::optional<QByteArray> printed = realreaders::runPython(
        QStringLiteral("import icalendar, json, sys\n"
                       "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
                       "out = []\n"
                       "for e in cal.walk('VEVENT'):\n"
                       "    alarms = [str(a.decoded('TRIGGER')) for a in e.walk('VALARM')]\n"
                       "    out.append('|'.join([str(e['UID']), str(e['SUMMARY']), e.decoded('DTSTART').isoformat(),\n"
                       "        e.decoded('DTEND').isoformat(), str(e.get('DESCRIPTION', '')), ','.join(alarms)]))\n"
                       "json.dump(out, sys.stdout)\n"),
        {path});
    QStringList events;
    for (const QJsonValue& e : QJsonDocument::fromJson(printed.value_or(QByteArray())).array())
        events << e.toString();
    return events;
}

QString written(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("予定.ics"));
    bytes::writeFile(path, bytes);
    return path;
}

} // namespace

class TestPlannedVisits : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!realreaders::python().isEmpty(), "python3 is missing (bash scripts/bootstrap installs it)");
        QVERIFY2(realreaders::runPython(QStringLiteral("import icalendar"), {}).has_value(),
                 "python3-icalendar is missing (bash scripts/bootstrap installs it)");
    }

    void timeRange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("start"); // "" for none
        QTest::addColumn<QString>("end");   // "" for midnight
        QTest::newRow("a slot") << "10:00-11:00"
                                << "10:00"
                                << "11:00";
        QTest::newRow("the first slot") << "6:00-9:00"
                                        << "06:00"
                                        << "09:00";
        QTest::newRow("until midnight") << "21:00-24:00"
                                        << "21:00"
                                        << "";
        QTest::newRow("full-width") << QStringLiteral("１０：３０－１１：００") << "10:30"
                                    << "11:00";
        QTest::newRow("spaces") << " 9:15 - 9:45 "
                                << "09:15"
                                << "09:45";
        QTest::newRow("no range") << "10:00"
                                  << ""
                                  << "";
        QTest::newRow("words") << QStringLiteral("午後") << ""
                               << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("backwards") << "11:00-10:00"
                                   << ""
                                   << "";
        QTest::newRow("no such hour") << "25:00-26:00"
                                      << ""
                                      << "";
        QTest::newRow("no such minute") << "10:60-11:00"
                                        << ""
                                        << "";
        QTest::newRow("from midnight") << "24:00-1:00"
                                       << ""
                                       << "";
    }
    void timeRange()
    {
        QFETCH(QString, text);
        QFETCH(QString, start);
        QFETCH(QString, end);
        const auto range = plannedvisits::timeRange(text);
        QCOMPARE(range.has_value(), !start.isEmpty());
        if (range) {
            QCOMPARE(range->first.toString(QStringLiteral("HH:mm")), start);
            QCOMPARE(range->second ? range->second->toString(QStringLiteral("HH:mm")) : QString(), end);
        }
    }

    void theVisitsAheadAreEventsACalendarReads()
    {
        QTemporaryDir dir;
        const QString folder = dir.path();
        QVERIFY(QDir(folder).mkpath(QStringLiteral("data/hito2")));
        bytes::writeFile(folder + QStringLiteral("/data/hito.kelo"),
                         bytes::sjis(QStringLiteral("101  田中; \"花子\", 様\r\n-102  青木\r\n103  山本\r\n")));
        bytes::writeFile(folder + QStringLiteral("/data/hito2/101"),
                         bytes::sjis(QStringLiteral("●　　2001/03/09/金･･･10:00-11:00\r\n　\r\n"
                                                    "　目標―聖書研究\r\n　予定―雑誌, 本\\冊子\r\n"
                                                    "●　　2001/03/09/金･･･21:00-24:00\r\n　\r\n"
                                                    "●　　2001/03/03/土･･･午後\r\n　まだ\r\n"
                                                    "●　　2001/03/02/金･･･10:00-11:00\r\n　今日の訪問\r\n"
                                                    "●　　2001/02/23/金･･･\r\n　前回\r\n")));
        // A person deleted for a while is not visited; neither is a visit already past.
        bytes::writeFile(folder + QStringLiteral("/data/hito2/102"),
                         bytes::sjis(QStringLiteral("●　　2001/03/05/月･･･10:00-11:00\r\n　\r\n")));
        bytes::writeFile(folder + QStringLiteral("/data/hito2/103"),
                         bytes::sjis(
                             QStringLiteral("●　　2001/03/04/日･･･9:00-10:00\r\n　\r\n　予定―一両日中に行く\r\n")));

        const QByteArray ics = plannedvisits::calendarBytes(plannedvisits::plannedVisits(folder, kToday), kStamp);
        const QStringList expected{
            "101-20010303@revisit-note|田中; \"花子\", 様|2001-03-03|2001-03-04||-1 day, 23:30:00",
            "103-20010304@revisit-note|山本|2001-03-04T09:00:00|2001-03-04T10:00:00|予定：一両日中に行く|-1 day, 23:30:00",
            "101-20010309@revisit-note|田中; \"花子\", 様|2001-03-09T10:00:00|2001-03-09T11:00:00|"
            "目標：聖書研究\n予定：雑誌, 本\\冊子|-1 day, 23:30:00",
            "101-20010309-2@revisit-note|田中; \"花子\", 様|2001-03-09T21:00:00|2001-03-10T00:00:00||-1 day, 23:30:00",
        };
        QCOMPARE(readWithICalendar(written(dir, ics)), expected);

        // The same visits exported again later: the same events, so an import updates them.
        const QByteArray again =
            plannedvisits::calendarBytes(plannedvisits::plannedVisits(folder, kToday), kStamp.addDays(3));
        QCOMPARE(readWithICalendar(written(dir, again)), expected);
        QVERIFY(again != ics); // only the stamps differ
    }

    void textIsEscapedAndLinesFolded()
    {
        // 40 kanji are 120 bytes: the summary folds over two lines, never inside a character.
        const QString name = QString(40, QChar(0x7530)) + QStringLiteral(";,\\");
        plannedvisits::PlannedVisit visit{QStringLiteral("101"), name, QDate(2001, 3, 9), {}, {}, {}};
        visit.notes << QStringLiteral("目標：a\r\nb") << QStringLiteral("予定：") + QChar(0xDCFF); // a byte not read
        const QByteArray ics = plannedvisits::calendarBytes({visit}, kStamp);
        for (const QByteArray& line : ics.split('\n')) {
            QVERIFY2(line.size() <= 76, line.constData()); // 75 and the CR
            QVERIFY(QString::fromUtf8(line).toUtf8() == line);
        }
        QVERIFY(ics.endsWith("END:VCALENDAR\r\n"));
        QVERIFY(!QByteArray(ics).replace("\r\n", "").contains('\n'));
        QTemporaryDir dir;
        const QStringList read = readWithICalendar(written(dir, plannedvisits::calendarBytes({visit}, kStamp)));
        QCOMPARE(read, QStringList{QStringLiteral("101-20010309@revisit-note|%1|2001-03-09|2001-03-10|"
                                                  "目標：a\nb\n予定：\uFFFD|-1 day, 23:30:00")
                                       .arg(name)});
    }
};

REVISIT_TEST(TestPlannedVisits)
#include "tst_PlannedVisits.moc"
