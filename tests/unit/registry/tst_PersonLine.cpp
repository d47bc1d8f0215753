#include "TestRegistry.h"
#include "registry/PersonLine.h"

#include <QTest>

class TestPersonLine : public QObject {
    Q_OBJECT

private slots:
    void grammar_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("freed");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unmarked"); // without a temporary deletion's mark
        const auto row = [](const char* title, const char* line, bool deleted, bool freed, const char* active,
                            const char* number, const char* name, const char* unmarked) {
            QTest::newRow(title) << QString::fromUtf8(line) << deleted << freed << QString::fromUtf8(active)
                                 << QString::fromUtf8(number) << QString::fromUtf8(name) << QString::fromUtf8(unmarked);
        };
        row("registered", "101  田中", false, false, "101  田中", "101", "田中", "101  田中");
        row("deleted for a while", "-102  青木", true, false, "102  青木", "102", "青木", "102  青木");
        row("freed", "*103  ", false, true, "103  ", "103", "", "*103  ");
        row("freed with its old name", "*104  山本", false, true, "104  山本", "104", "山本", "*104  山本");
        row("a name with spaces", "105   a b ", false, false, "105   a b ", "105", " a b ", "105   a b ");
        row("short", "10", false, false, "10", "10", "", "10");
        row("empty", "", false, false, "", "", "", "");
        row("a mark alone", "-", true, false, "", "", "", "");
        // Only the first character is a mark: a name may begin with either.
        row("two marks", "--106  x", true, false, "-106  x", "-10", " x", "-106  x");
    }
    void grammar()
    {
        QFETCH(QString, line);
        QFETCH(bool, deleted);
        QFETCH(bool, freed);
        QFETCH(QString, active);
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(QString, unmarked);
        const registry::PersonLine person(line);
        QCOMPARE(person.isTemporarilyDeleted(), deleted);
        QCOMPARE(person.isFreed(), freed);
        QCOMPARE(person.activeLine().toString(), active);
        QCOMPARE(person.number().toString(), number);
        QCOMPARE(person.name().toString(), name);
        QCOMPARE(person.withoutDeletionMark(), unmarked);
    }

    void linesMadeFromTheParts()
    {
        QCOMPARE(registry::PersonLine::compose(QStringLiteral("107"), QStringLiteral("佐藤")),
                 QStringLiteral("107  佐藤"));
        QCOMPARE(registry::PersonLine::temporarilyDeleted(u"107  佐藤"), QStringLiteral("-107  佐藤"));
        QCOMPARE(registry::PersonLine::freed(u"107  佐藤"), QStringLiteral("*107  佐藤"));
    }
};

REVISIT_TEST(TestPersonLine)
#include "tst_PersonLine.moc"
