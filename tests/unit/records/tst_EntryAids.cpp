#include "records/EntryAids.h"

#include "TestRegistry.h"

#include <QTest>

using namespace entryaids;

class TestEntryAids : public QObject {
    Q_OBJECT
private slots:
    void chartRows_data()
    {
        QTest::addColumn<float>("y");
        QTest::addColumn<int>("row");
        QTest::newRow("top of row 1") << 20.0f << 1;
        QTest::newRow("above row 1") << 19.0f << 0;
        QTest::newRow("last twip of row 1") << 239.9f << 1;
        QTest::newRow("row 14") << 2880.0f << 14;
        QTest::newRow("3150 twips is beyond row 14") << 3150.0f << 15;
    }
    void chartRows()
    {
        QFETCH(float, y);
        QFETCH(int, row);
        QCOMPARE(chartRowAt(y), row);
    }

    void chartRowAreasAreWhereClicksFindTheirRows()
    {
        for (int row = 1; row <= 14; ++row) {
            const QRectF area = chartRowArea(row, 2535);
            QCOMPARE(area, QRectF(0, 20 + 220 * (row - 1), 2535, 220));
            QCOMPARE(chartRowAt(float(area.top())), row);
            QCOMPARE(chartRowAt(float(area.bottom()) - 0.01f), row);
        }
    }

    void cursorSteps_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("next");
        QTest::newRow("time down from focus") << int(TimeChart) << 0 << 1 << 1;
        QTest::newRow("time up from focus") << int(TimeChart) << 0 << -1 << 1;
        QTest::newRow("time up at 1 gives 0") << int(TimeChart) << 1 << -1 << 0;
        QTest::newRow("time wraps after 14") << int(TimeChart) << 14 << 1 << 1;
        QTest::newRow("goal up at 1 gives 0") << int(GoalList) << 1 << -1 << 0;
        QTest::newRow("goal wraps after 5") << int(GoalList) << 5 << 1 << 1;
        QTest::newRow("plan up from focus") << int(PlanList) << 0 << -1 << 1;
        QTest::newRow("plan up at 1 stays 1") << int(PlanList) << 1 << -1 << 1;
        QTest::newRow("plan wraps after 6") << int(PlanList) << 6 << 1 << 1;
        QTest::newRow("plan walks down") << int(PlanList) << 3 << 1 << 4;
    }
    void cursorSteps()
    {
        QFETCH(int, target);
        QFETCH(int, cursor);
        QFETCH(int, delta);
        QFETCH(int, next);
        QCOMPARE(stepListCursor(Target(target), cursor, delta), next);
    }

    void slotSixHasTwoColours()
    {
        const TimeSlot& six = timeSlots()[5];
        QCOMPARE(QLatin1String(six.text), QLatin1String("13:00-14:00"));
        QCOMPARE(six.chartColor.green, 136);
        QCOMPARE(six.boxColor.red, 119);
        QCOMPARE(six.boxColor.green, 142);
        QCOMPARE(QLatin1String(timeSlots()[13].text), QLatin1String("21:00-24:00"));
    }
};

REVISIT_TEST(TestEntryAids)
#include "tst_EntryAids.moc"
