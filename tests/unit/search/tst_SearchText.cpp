#include "search/SearchText.h"

#include "TestRegistry.h"

#include <QTest>

namespace {

// The character an unreadable byte decodes to.
QString rawByte(int b)
{
    return QString(QChar(char16_t(0xDC00 + b)));
}

} // namespace

// The matching rules as a Japanese reader expects them, one row each.
class TestSearchText : public QObject {
    Q_OBJECT
private slots:
    void foldsAlike_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("full-width letters") << QStringLiteral("ＡＢＣ") << QStringLiteral("abc");
        QTest::newRow("full-width small letters") << QStringLiteral("ａｂｃ") << QStringLiteral("abc");
        QTest::newRow("letter case") << QStringLiteral("May") << QStringLiteral("mAY");
        QTest::newRow("full-width digits") << QStringLiteral("１２３") << QStringLiteral("123");
        QTest::newRow("half-width katakana") << QStringLiteral("ｶﾀｶﾅ") << QStringLiteral("カタカナ");
        QTest::newRow("half-width voiced kana") << QStringLiteral("ｶﾞｲﾄﾞﾎﾟｽﾄ") << QStringLiteral("ガイドポスト");
        QTest::newRow("hiragana and katakana") << QStringLiteral("にわ") << QStringLiteral("ニワ");
        QTest::newRow("hiragana and half-width katakana") << QStringLiteral("でんわ") << QStringLiteral("ﾃﾞﾝﾜ");
        QTest::newRow("a separate voiced mark") << QStringLiteral("か゛") << QStringLiteral("ガ");
        QTest::newRow("a combining voiced mark") << QStringLiteral("か\u3099") << QStringLiteral("が");
        QTest::newRow("half-width space inside") << QStringLiteral("山田 花子") << QStringLiteral("山田花子");
        QTest::newRow("ideographic space inside") << QStringLiteral("山田　花子") << QStringLiteral("山田花子");
        QTest::newRow("circled digit") << QStringLiteral("①") << QStringLiteral("1");
        QTest::newRow("half-width symbols") << QStringLiteral("ｰ･") << QStringLiteral("ー・");
    }
    void foldsAlike()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QCOMPARE(search::fold(a), search::fold(b));
    }

    void keepsApart_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("voiced and plain kana") << QStringLiteral("か") << QStringLiteral("が");
        QTest::newRow("semi-voiced and voiced") << QStringLiteral("ぱ") << QStringLiteral("ば");
        QTest::newRow("different kanji") << QStringLiteral("庭") << QStringLiteral("廷");
        QTest::newRow("a raw byte and its Latin-1 letter") << rawByte(0x81) << QStringLiteral("\u0081");
    }
    void keepsApart()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QVERIFY(search::fold(a) != search::fold(b));
    }

    void unreadableBytesStayAsTheyAre()
    {
        // A byte the code page could not read is matched as the lists show it: as itself.
        const QString raw = QStringLiteral("あ") + rawByte(0x81) + rawByte(0xFF) + QStringLiteral("い");
        QCOMPARE(search::fold(raw), QStringLiteral("ア") + rawByte(0x81) + rawByte(0xFF) + QStringLiteral("イ"));
    }

    // Characters that fold to several, among every other kind: each case written out as folded.
    void foldsToSeveral_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("one alone") << QStringLiteral("㈱") << QStringLiteral("(株)");
        QTest::newRow("then kana") << QStringLiteral("㈱パン") << QStringLiteral("(株)パン");
        QTest::newRow("after a space") << QStringLiteral("　㈱パン") << QStringLiteral("(株)パン");
        QTest::newRow("several in a row") << QStringLiteral("㈱㈲㍿㌔") << QStringLiteral("(株)(有)株式会社キロ");
        QTest::newRow("between letters and digits")
            << QStringLiteral("Ａ㍿b１㌔ｸﾞﾗﾑ") << QStringLiteral("a株式会社b1キログラム");
        QTest::newRow("hiragana after") << QStringLiteral("㈲さくら") << QStringLiteral("(有)サクラ");
        QTest::newRow("spaces between") << QStringLiteral("㈱ ㈲　㍿") << QStringLiteral("(株)(有)株式会社");
        QTest::newRow("a voiced mark joining the last of several")
            << QStringLiteral("㌀゛") << QStringLiteral("アパード");
        QTest::newRow("a voiced mark that joins nothing") << QStringLiteral("㌔゛") << QStringLiteral("キロ\u3099");
        QTest::newRow("half-width voiced kana after") << QStringLiteral("㈱ｶﾞｽ") << QStringLiteral("(株)ガス");
        QTest::newRow("unreadable bytes around") << rawByte(0x81) + QStringLiteral("㈱") + rawByte(0xFF)
                                                 << rawByte(0x81) + QStringLiteral("(株)") + rawByte(0xFF);
        QTest::newRow("many, then plain kana")
            << QStringLiteral("㍿").repeated(40) + QStringLiteral("パ").repeated(200)
            << QStringLiteral("株式会社").repeated(40) + QStringLiteral("パ").repeated(200);
        QTest::newRow("plain kana, then many")
            << QStringLiteral("パ").repeated(200) + QStringLiteral("㍿").repeated(40)
            << QStringLiteral("パ").repeated(200) + QStringLiteral("株式会社").repeated(40);
    }
    void foldsToSeveral()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(search::fold(text), folded);
        // Appended to what is there, with one origin for each folded character.
        QString out = QStringLiteral("前");
        std::vector<search::Origin> origins;
        search::foldInto(text, out, &origins);
        QCOMPARE(out, QStringLiteral("前") + folded);
        QCOMPARE(origins.size(), size_t(folded.size()));
        // The words of a query: the same folds, apart where the text has spaces.
        QCOMPARE(search::queryWords(text).join(QString()), folded);
    }

    void originsLeadBackToTheText()
    {
        const QString text = QStringLiteral("ｶﾞ　ABC");
        QString folded;
        std::vector<search::Origin> origins;
        search::foldInto(text, folded, &origins);
        QCOMPARE(folded, QStringLiteral("ガabc"));
        QCOMPARE(origins.size(), size_t(4));
        QCOMPARE(origins[0].start, 0);
        QCOMPARE(origins[0].end, 2); // the kana and its mark
        QCOMPARE(origins[1].start, 3);
        QCOMPARE(origins[3].end, 6);
    }

    void queryWords_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("blank of both widths") << QStringLiteral(" 　 ") << QStringList();
        QTest::newRow("one word") << QStringLiteral("ＭＡＹ") << QStringList{QStringLiteral("may")};
        QTest::newRow("words by half-width space")
            << QStringLiteral("庭 はな") << QStringList{QStringLiteral("庭"), QStringLiteral("ハナ")};
        QTest::newRow("words by ideographic space")
            << QStringLiteral("　雑誌　５月 ") << QStringList{QStringLiteral("雑誌"), QStringLiteral("5月")};
    }
    void queryWords()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, words);
        QCOMPARE(search::queryWords(query), words);
    }
};

REVISIT_TEST(TestSearchText)
#include "tst_SearchText.moc"
