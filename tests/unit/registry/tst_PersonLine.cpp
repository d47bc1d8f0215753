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
        QTest::newRow("registered") << "101  田中" << false << false << "101  田中"
                                    << "101"
                                    << "田中";
        QTest::newRow("deleted for a while") << "-102  青木" << true << false << "102  青木"
                                             << "102"
                                             << "青木";
        QTest::newRow("freed") << "*103  " << false << true << "103  "
                               << "103"
                               << "";
        QTest::newRow("freed with its old name") << "*104  山本" << false << true << "104  山本"
                                                 << "104"
                                                 << "山本";
        QTest::newRow("a name with spaces") << "105   a b " << false << false << "105   a b "
                                            << "105"
                                            << " a b ";
        QTest::newRow("short") << "10" << false << false << "10"
                               << "10"
                               << "";
        QTest::newRow("empty") << "" << false << false << ""
                               << ""
                               << "";
        QTest::newRow("a mark alone") << "-" << true << false << ""
                                      << ""
                                      << "";
        // Only the first character is a mark: a name may begin with either.
        QTest::newRow("two marks") << "--106  x" << true << false << "-106  x"
                                   << "-10"
                                   << " x";
    }
    void grammar()
    {
        QFETCH(QString, line);
        QFETCH(bool, deleted);
        QFETCH(bool, freed);
        QFETCH(QString, active);
        QFETCH(QString, number);
        QFETCH(QString, name);
        const registry::PersonLine person(line);
        QCOMPARE(person.isTemporarilyDeleted(), deleted);
        QCOMPARE(person.isFreed(), freed);
        QCOMPARE(person.activeLine().toString(), active);
        QCOMPARE(person.number().toString(), number);
        QCOMPARE(person.name().toString(), name);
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
