#include "search/SearchAlphabet.h"
#include "search/SearchText.h"

#include "TestRegistry.h"

#include <QTest>

#include <thread>
#include <vector>

// The one-pass fold into codes gives what the fold gives, encoded.
class TestSearchAlphabet : public QObject {
    Q_OBJECT
private slots:
    void foldsAsTheFoldDoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("kana and kanji") << QStringLiteral("庭の花の話をした");
        QTest::newRow("half-width voiced kana") << QStringLiteral("ｶﾞｲﾄﾞﾎﾟｽﾄ");
        QTest::newRow("a separate voiced mark") << QStringLiteral("か゛き");
        QTest::newRow("a combining voiced mark") << QStringLiteral("か\u3099き");
        QTest::newRow("a mark after a space") << QStringLiteral("か　゛");
        QTest::newRow("a mark first") << QStringLiteral("\u3099あ");
        QTest::newRow("a mark after a line end") << QStringLiteral("か\r\n゛");
        QTest::newRow("a mark that joins nothing") << QStringLiteral("山゛");
        QTest::newRow("an expanding character, then a mark") << QStringLiteral("㌀゛");
        QTest::newRow("expanding characters only") << QStringLiteral("㌀㌀㌀㌀㌀㌀㌀㌀");
        QTest::newRow("an expanding character, then kana") << QStringLiteral("　㈱パン\r\n");
        QTest::newRow("expanding characters among others")
            << QStringLiteral("㈱㈲ ㍿ａ１㌔ｸﾞﾗﾑ\r\n㈱") + QStringLiteral("パ").repeated(300);
        QTest::newRow("spaces of both widths") << QStringLiteral("山田 花子　様");
        QTest::newRow("letters and digits") << QStringLiteral("ＭＡＹ号 may １２");
        QTest::newRow("CR LF and a lone CR are line ends") << QStringLiteral("あ\r\nい\rう\n");
        QTest::newRow("unreadable bytes") << QStringLiteral("あ") + QChar(0xDC81) + QChar(0xDCFF);
    }
    void foldsAsTheFoldDoes()
    {
        QFETCH(QString, text);
        search::SearchAlphabet alphabet;
        QByteArray codes = "x"; // appended to what is there
        alphabet.foldInto(text, codes);
        const QString folded = search::fold(QString(text)
                                                .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                                .replace(QLatin1Char('\r'), QLatin1Char('\n')));
        QCOMPARE(codes.mid(1), alphabet.encoded(folded).value_or("none"));
        QCOMPARE(search::SearchAlphabet::unitsIn(codes.constData() + 1, codes.size() - 1), folded.size());
    }

    // Threads meeting the same new units at once give each unit one code: every text folds as
    // its fold encodes, whichever thread met a unit first.
    void threadsFoldingAtOnceAgreeOnTheCodes()
    {
        constexpr int kThreads = 4;
        QStringList texts;
        for (int t = 0; t < kThreads; ++t) {
            QString text;
            for (int k = 0; k < 3000; ++k) {
                // Each thread walks the same kanji from another starting point, with kana and voiced marks between.
                text += QChar(char16_t(0x4E00 + (k * 7 + t * 751) % 3000));
                if (k % 5 == 0)
                    text += QStringLiteral("ｶﾞか゛\u3099㌀ ");
            }
            texts << text;
        }
        search::SearchAlphabet alphabet;
        std::vector<QByteArray> codes(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] { alphabet.foldInto(texts[t], codes[size_t(t)]); });
        for (std::thread& thread : threads)
            thread.join();
        for (int t = 0; t < kThreads; ++t)
            QCOMPARE(codes[size_t(t)], alphabet.encoded(search::fold(texts[t])).value_or("none"));
    }

    void aUnitNeverMetHasNoCode()
    {
        search::SearchAlphabet alphabet;
        QByteArray codes;
        alphabet.foldInto(QStringLiteral("にわ"), codes);
        QVERIFY(alphabet.encoded(QStringLiteral("ニワ")));
        QVERIFY(!alphabet.encoded(QStringLiteral("ニワシ")));
    }
};

REVISIT_TEST(TestSearchAlphabet)
#include "tst_SearchAlphabet.moc"
