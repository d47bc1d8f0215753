#include "notebook/DateText.h"

#include "TestRegistry.h"

#include <QTest>

class TestDateText : public QObject {
    Q_OBJECT
private slots:
    void fromParts_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << 2001 << 3 << 2 << "2001/03/02";
        QTest::newRow("day 0 is the previous month's last") << 2001 << 3 << 0 << "2001/02/28";
        QTest::newRow("leap February") << 2000 << 3 << 0 << "2000/02/29";
        QTest::newRow("negative day into the previous year") << 2001 << 1 << -30 << "2000/12/01";
        QTest::newRow("day beyond the month") << 2001 << 12 << 32 << "2002/01/01";
        QTest::newRow("month 13") << 2001 << 13 << 1 << "2002/01/01";
        QTest::newRow("month 0") << 2001 << 0 << 15 << "2000/12/15";
    }
    void fromParts()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QString, expected);
        QCOMPARE(datetext::format(datetext::fromParts(year, month, day)), expected);
    }

    void format_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zeros before a short year") << QDate(999, 1, 5) << "0999/01/05";
        QTest::newRow("two-digit month and day") << QDate(2026, 12, 24) << "2026/12/24";
        QTest::newRow("last four-digit year") << QDate(9999, 12, 31) << "9999/12/31";
        QTest::newRow("five-digit year") << QDate(10000, 1, 1) << "10000/01/01";
        QTest::newRow("no date") << QDate() << "0000/00/00";
    }
    void format()
    {
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        QCOMPARE(datetext::format(date), expected);
    }

    void weekdays_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("character");
        QTest::newRow("Sunday") << QDate(2001, 3, 4) << 1 << "日";
        QTest::newRow("Monday") << QDate(2001, 3, 5) << 2 << "月";
        QTest::newRow("Friday") << QDate(2001, 3, 2) << 6 << "金";
        QTest::newRow("Saturday") << QDate(2001, 3, 3) << 7 << "土";
    }
    void weekdays()
    {
        QFETCH(QDate, date);
        QFETCH(int, number);
        QFETCH(QString, character);
        QCOMPARE(datetext::weekdayNumber(date), number);
        QCOMPARE(datetext::weekdayCharacter(number), character);
    }

    void weekdayCharacterOutOfRange()
    {
        QCOMPARE(datetext::weekdayCharacter(0), QString());
        QCOMPARE(datetext::weekdayCharacter(8), QString());
    }
};

REVISIT_TEST(TestDateText)
#include "tst_DateText.moc"
