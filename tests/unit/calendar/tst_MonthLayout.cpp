#include "calendar/MonthLayout.h"

#include "TestRegistry.h"

#include <QTest>

using calendar::CellGeometry;
using calendar::MonthLayout;

class TestMonthLayout : public QObject {
    Q_OBJECT
private slots:
    void daysInMonth_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("days");
        QTest::newRow("2000-02 leap") << 2000 << 2 << 29;
        QTest::newRow("1900-02 not leap") << 1900 << 2 << 28;
        QTest::newRow("2100-02 not leap") << 2100 << 2 << 28;
        QTest::newRow("2004-02 leap") << 2004 << 2 << 29;
        QTest::newRow("April") << 2001 << 4 << 30;
        QTest::newRow("December") << 2001 << 12 << 31;
        QTest::newRow("month 0 is December before") << 2001 << 0 << 31;
        QTest::newRow("December before the year 1") << 1 << 0 << 31; // Qt has no year 0
    }
    void daysInMonth()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, days);
        QCOMPARE(calendar::DaysInMonth(year, month), days);
    }

    void layouts_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("firstWeekday");
        QTest::addColumn<int>("firstCellDay");
        QTest::addColumn<int>("lastCellDay");
        QTest::addColumn<int>("previousLength");
        // March 2001 starts on a Thursday and ends on a Saturday: a full grey week follows.
        QTest::newRow("March 2001") << 2001 << 3 << 5 << -3 << 38 << 28;
        // April 2001 starts on a Sunday: no grey days before it.
        QTest::newRow("starts on Sunday") << 2001 << 4 << 1 << 1 << 35 << 31;
        // September 2001 starts on a Saturday: six grey days of August first.
        QTest::newRow("starts on Saturday") << 2001 << 9 << 7 << -5 << 36 << 31;
        QTest::newRow("January shows December") << 2001 << 1 << 2 << 0 << 34 << 31;
        QTest::newRow("February 2000") << 2000 << 2 << 3 << -1 << 33 << 31;
        QTest::newRow("February 2100") << 2100 << 2 << 2 << 0 << 34 << 31;
    }
    void layouts()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, firstWeekday);
        QFETCH(int, firstCellDay);
        QFETCH(int, lastCellDay);
        QFETCH(int, previousLength);
        const MonthLayout l = calendar::layoutFor(year, month);
        QCOMPARE(l.firstWeekday, firstWeekday);
        QCOMPARE(l.firstCellDay, firstCellDay);
        QCOMPARE(l.lastCellDay, lastCellDay);
        QCOMPARE(l.previousLength, previousLength);
        QCOMPARE(l.cellOfDay(l.firstCellDay), 0);
        QCOMPARE(l.cellOfDay(l.lastCellDay) % 7, 6);
        QVERIFY(l.lastCellDay > l.monthLength);
    }

    void march2001Cells()
    {
        const MonthLayout l = calendar::layoutFor(2001, 3);
        QCOMPARE(l.cellOfDay(1), 4);   // Thursday of row 1
        QCOMPARE(l.cellOfDay(31), 34); // Saturday of row 5
        QCOMPARE(l.dateOfDay(-3), QDate(2001, 2, 25));
        QCOMPARE(l.dateOfDay(0), QDate(2001, 2, 28));
        QCOMPARE(l.dateOfDay(38), QDate(2001, 4, 7));
    }

    void clicks_data()
    {
        // March 2001 on a 2175 x 1455 twips surface, "W" 150 twips wide.
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<int>("day"); // 99: no day
        const float cw = 2175.0f / 7, ch = 1455.0f / 8, xo = 75, yo = ch / 2;
        const auto at = [&](int column, int row) {
            return std::pair<float, float>(column * cw + xo + 1, row * ch + yo + 1);
        };
        QTest::newRow("text of day 1") << at(4, 1).first << at(4, 1).second << 1;
        QTest::newRow("grey 25 Feb") << at(0, 1).first << at(0, 1).second << -3;
        QTest::newRow("grey 1 Apr") << at(0, 6).first << at(0, 6).second << 32;
        QTest::newRow("0.1 cell above the text") << at(4, 1).first << float(1 * ch + yo - 0.09f * ch) << 1;
        QTest::newRow("0.2 cell left of the text") << float(4 * cw + xo - 0.19f * cw) << at(4, 1).second << 1;
        QTest::newRow("just beyond 0.2 cell left") << float(4 * cw + xo - 0.21f * cw) << at(4, 1).second << 0;
        QTest::newRow("header row") << at(3, 0).first << at(3, 0).second << 99;
        QTest::newRow("empty row 7") << at(3, 7).first << at(3, 7).second << 99;
        QTest::newRow("right of the grid") << float(7 * cw + xo + 10) << at(3, 2).second << 99;
    }
    void clicks()
    {
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(int, day);
        const MonthLayout l = calendar::layoutFor(2001, 3);
        const CellGeometry g{2175.0f / 7, 1455.0f / 8, 75, 1455.0f / 16};
        const std::optional<int> got = calendar::dayAt(l, g, x, y);
        QCOMPARE(got.value_or(99), day);
    }

    void dayAreasAreWhereClicksFindTheirDays_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::newRow("March 2001, from a Thursday") << 2001 << 3;
        QTest::newRow("February 2009, from a Sunday") << 2009 << 2;
        QTest::newRow("September 2001, from a Saturday") << 2001 << 9;
    }
    void dayAreasAreWhereClicksFindTheirDays()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        const MonthLayout l = calendar::layoutFor(year, month);
        const CellGeometry g{2175.0f / 7, 1455.0f / 8, 75, 1455.0f / 16};
        for (int day = l.firstCellDay; day <= l.lastCellDay; ++day) {
            const QRectF area = calendar::dayArea(l, g, day);
            QCOMPARE(area.size(), QSizeF(g.cellWidth, g.cellHeight));
            const QRectF inside = area.adjusted(0.5, 0.5, -0.5, -0.5);
            for (const QPointF& p : {inside.topLeft(), inside.bottomRight(), area.center()})
                QCOMPARE(calendar::dayAt(l, g, float(p.x()), float(p.y())).value_or(99), day);
        }
    }

    void dayNames_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("name");
        QTest::newRow("a Friday") << QDate(2001, 3, 2) << "2001年3月2日（金）";
        QTest::newRow("a leap day") << QDate(2000, 2, 29) << "2000年2月29日（火）";
        QTest::newRow("a Sunday in December") << QDate(2001, 12, 30) << "2001年12月30日（日）";
    }
    void dayNames()
    {
        QFETCH(QDate, date);
        QFETCH(QString, name);
        QCOMPARE(calendar::dayName(date), name);
    }
};

REVISIT_TEST(TestMonthLayout)
#include "tst_MonthLayout.moc"
