#include "Bytes.h"
#include "TestRegistry.h"
#include "platform/Cp932.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

QString units(std::initializer_list<char16_t> list)
{
    QString s;
    for (char16_t u : list)
        s.append(QChar(u));
    return s;
}

bool isLead(int b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool isTrail(int t)
{
    return t >= 0x40 && t <= 0xFC && t != 0x7F;
}

QByteArray pair(int lead, int trail)
{
    QByteArray code;
    code.append(char(lead)).append(char(trail));
    return code;
}

} // namespace

class TestCp932 : public QObject {
    Q_OBJECT

    QList<QByteArray> allPairs_;            // every lead/trail combination
    QHash<QChar, QList<QByteArray>> codes_; // the valid double-byte codes of each character
    QList<QByteArray> uniquePairs_;         // valid codes whose character has no other code
    QSet<QChar> duplicated_;                // characters with several codes

private slots:
    void readableForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("readable");
        const QChar mark(QChar::ReplacementCharacter);
        QTest::newRow("plain") << QStringLiteral("田中①") << QStringLiteral("田中①");
        QTest::newRow("a byte not read") << cp932::decode("a\xFF"
                                                          "b")
                                         << QString(u'a' + QString(mark) + u'b');
        QTest::newRow("two bytes not read") << cp932::decode("\x80\xA0") << QString(2, mark);
        QTest::newRow("one character of two units") << QStringLiteral("\U0001F600") << QStringLiteral("\U0001F600");
        QTest::newRow("a lone high half at the end") << QString(QChar(0xD83D)) << QString(mark);
    }
    void readableForm()
    {
        QFETCH(QString, text);
        QFETCH(QString, readable);
        QCOMPARE(cp932::readableForm(text), readable);
    }

    void decodingIntoOneBufferLineAfterLine()
    {
        QString buffer;
        const QByteArray lines[] = {bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･10:00-11:00")), QByteArray("ab"),
                                    bytes::hex("85 40 82"), QByteArray()};
        for (const QByteArray& line : lines) {
            cp932::decodeInto(buffer, line.constData(), line.size());
            QCOMPARE(buffer, cp932::decode(line));
        }
        QVERIFY(buffer.isEmpty());
    }

    void initTestCase()
    {
        for (int lead = 0x80; lead < 0x100; ++lead) {
            for (int trail = 0x40; trail < 0x100; ++trail) {
                if (!isLead(lead) || !isTrail(trail))
                    continue;
                const QByteArray code = pair(lead, trail);
                allPairs_.append(code);
                const QString text = cp932::decode(code);
                if (text.size() == 1)
                    codes_[text[0]].append(code);
            }
        }
        for (auto it = codes_.cbegin(); it != codes_.cend(); ++it) {
            if (it.value().size() == 1)
                uniquePairs_.append(it.value().first());
            else
                duplicated_.insert(it.key());
        }
        QVERIFY(!uniquePairs_.isEmpty());
        QVERIFY(!duplicated_.isEmpty());
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << bytes::hex("41 7A 30 20 5C 7E 00 7F") << u"Az0 \\~"_s + units({0, 0x7F});
        QTest::newRow("half-width katakana") << bytes::hex("B1 A1 DF") << u"ｱ｡ﾟ"_s;
        QTest::newRow("kanji") << bytes::hex("8DC4 964B 96E2") << u"再訪問"_s;
        QTest::newRow("trail bytes in the ASCII range") << bytes::hex("955C 9640 835C 5C") << u"表法ソ\\"_s;
        QTest::newRow("ideographic space") << bytes::hex("8140") << units({0x3000});
        QTest::newRow("0x815C horizontal bar") << bytes::hex("815C") << units({0x2015});
        QTest::newRow("0x8160 full-width tilde") << bytes::hex("8160") << units({0xFF5E});
        QTest::newRow("0x8161 parallel to") << bytes::hex("8161") << units({0x2225});
        QTest::newRow("0x817C full-width hyphen-minus") << bytes::hex("817C") << units({0xFF0D});
        QTest::newRow("0x8191 full-width cent") << bytes::hex("8191") << units({0xFFE0});
        QTest::newRow("NEC circled one") << bytes::hex("8740") << u"①"_s;
        QTest::newRow("NEC roman numeral one") << bytes::hex("8754") << units({0x2160});
        QTest::newRow("NEC numero sign") << bytes::hex("8782") << u"№"_s;
        QTest::newRow("NEC-selected IBM kanji") << bytes::hex("ED40") << units({0x7E8A});
        QTest::newRow("IBM small roman numeral one") << bytes::hex("FA40") << units({0x2170});
        QTest::newRow("IBM kanji") << bytes::hex("FA5C") << units({0x7E8A});
        QTest::newRow("IBM not sign") << bytes::hex("FA54") << units({0xFFE2});
        QTest::newRow("user-defined area") << bytes::hex("F040 F9FC") << units({0xE000, 0xE757});
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(cp932::decode(bytes), text);
    }

    void rawBytesAreKept_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0x80") << bytes::hex("80") << units({0xDC80});
        QTest::newRow("0xA0") << bytes::hex("41 A0 42") << u"A"_s + units({0xDCA0}) + u"B"_s;
        QTest::newRow("0xFD to 0xFF") << bytes::hex("FD FE FF") << units({0xDCFD, 0xDCFE, 0xDCFF});
        QTest::newRow("lead byte before a space") << bytes::hex("81 20") << units({0xDC81, 0x20});
        QTest::newRow("lead byte before trail 0x7F") << bytes::hex("81 7F") << units({0xDC81, 0x7F});
        QTest::newRow("lead byte at the end") << bytes::hex("41 81") << units({0x41, 0xDC81});
        QTest::newRow("lead byte alone") << bytes::hex("FC") << units({0xDCFC});
        QTest::newRow("undefined row 0x85") << bytes::hex("85 40") << units({0xDC85, 0x40});
        QTest::newRow("undefined code 0x82F2") << bytes::hex("82 F2") << units({0xDC82, 0xDCF2});
        QTest::newRow("bad lead takes only itself") << bytes::hex("85 81 40") << units({0xDC85, 0x3000});
        QTest::newRow("lead byte before CR LF") << bytes::hex("8D 0D 0A") << units({0xDC8D, 0x0D, 0x0A});
    }

    // A kept lead byte before a character with several codes: writing the character's usual code
    // (0x81CA for the not-sign) would join the two into another character.
    void keptLeadBytesNeverJoinTheNextCharacter_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("before the IBM not-sign") << bytes::hex("87 FA 54") << units({0xDC87, 0xFFE2});
        QTest::newRow("before an IBM kanji") << bytes::hex("81 FA 5C") << units({0xDC81, 0x7E8A});
        QTest::newRow("before the NEC not-sign") << bytes::hex("84 EE F9") << units({0xDC84, 0xFFE2});
    }
    void keptLeadBytesNeverJoinTheNextCharacter()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(cp932::decode(bytes), text);
        const cp932::Encoded encoded = cp932::encode(text);
        QVERIFY(encoded.ok());
        QCOMPARE(cp932::decode(encoded.bytes), text);
        QCOMPARE(encoded.bytes.at(0), bytes.at(0));
    }
    void rawBytesAreKept()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(cp932::decode(bytes), text);
        const cp932::Encoded encoded = cp932::encode(text);
        QVERIFY(encoded.ok());
        QCOMPARE(encoded.bytes.toHex(' '), bytes.toHex(' '));
    }

    void encode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("ascii with NUL") << u"Az0 \\~"_s + units({0}) << bytes::hex("41 7A 30 20 5C 7E 00");
        QTest::newRow("half-width katakana") << u"ｱ｡ﾟ"_s << bytes::hex("B1 A1 DF");
        QTest::newRow("kanji and CR LF") << u"再訪問\r\n"_s << bytes::hex("8DC4 964B 96E2 0D0A");
        QTest::newRow("U+2015 horizontal bar") << units({0x2015}) << bytes::hex("815C");
        QTest::newRow("U+FF5E full-width tilde") << units({0xFF5E}) << bytes::hex("8160");
        QTest::newRow("U+FF0D full-width hyphen-minus") << units({0xFF0D}) << bytes::hex("817C");
        QTest::newRow("U+2225 parallel to") << units({0x2225}) << bytes::hex("8161");
        QTest::newRow("JIS wave dash U+301C") << units({0x301C}) << bytes::hex("8160");
        QTest::newRow("JIS em dash U+2014") << units({0x2014}) << bytes::hex("815C");
        QTest::newRow("JIS double vertical line U+2016") << units({0x2016}) << bytes::hex("8161");
        QTest::newRow("JIS minus sign U+2212") << units({0x2212}) << bytes::hex("817C");
        QTest::newRow("JIS cent U+00A2") << units({0x00A2}) << bytes::hex("8191");
        QTest::newRow("JIS pound U+00A3") << units({0x00A3}) << bytes::hex("8192");
        QTest::newRow("JIS not sign U+00AC") << units({0x00AC}) << bytes::hex("81CA");
        QTest::newRow("NEC circled one") << u"①"_s << bytes::hex("8740");
        QTest::newRow("user-defined area") << units({0xE000, 0xE757}) << bytes::hex("F040 F9FC");
        QTest::newRow("kept raw bytes") << units({0xDC80, 0xDCA0, 0xDCB1, 0xDCFF}) << bytes::hex("80 A0 B1 FF");
        QTest::newRow("kept lead byte then text") << units({0xDC81, 0x40}) << bytes::hex("81 40");
    }
    void encode()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const cp932::Encoded encoded = cp932::encode(text);
        QCOMPARE(encoded.unsavable, QString());
        QVERIFY(encoded.ok());
        QCOMPARE(encoded.bytes.toHex(' '), bytes.toHex(' '));
    }

    void duplicatesTakeIconvCode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("NEC approximately equal") << bytes::hex("8790") << bytes::hex("81E0");
        QTest::newRow("JIS approximately equal") << bytes::hex("81E0") << bytes::hex("81E0");
        QTest::newRow("NEC-selected not sign") << bytes::hex("EEF9") << bytes::hex("81CA");
        QTest::newRow("IBM not sign") << bytes::hex("FA54") << bytes::hex("81CA");
        QTest::newRow("NEC because") << bytes::hex("879A") << bytes::hex("81E6");
        QTest::newRow("IBM because") << bytes::hex("FA5B") << bytes::hex("81E6");
        QTest::newRow("NEC roman numeral stays") << bytes::hex("8754") << bytes::hex("8754");
        QTest::newRow("IBM roman numeral") << bytes::hex("FA4A") << bytes::hex("8754");
        QTest::newRow("NEC-selected kanji") << bytes::hex("ED40") << bytes::hex("FA5C");
        QTest::newRow("NEC-selected small roman numeral") << bytes::hex("EEEF") << bytes::hex("FA40");
    }
    void duplicatesTakeIconvCode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, written);
        const QString text = cp932::decode(bytes);
        QCOMPARE(text.size(), 1);
        QVERIFY(duplicated_.contains(text[0]));
        QCOMPARE(cp932::encode(text).bytes.toHex(' '), written.toHex(' '));
    }

    void everyDoubleByteIsWrittenBack()
    {
        for (const QByteArray& code : std::as_const(allPairs_)) {
            const QString text = cp932::decode(code);
            const QByteArray written = cp932::encode(text).bytes;
            if (text.size() == 1 && duplicated_.contains(text[0])) {
                const QByteArray canonical = bytes::sjis(text);
                QVERIFY2(codes_.value(text[0]).contains(canonical), code.toHex().constData());
                QCOMPARE(written.toHex(' '), canonical.toHex(' '));
            } else {
                if (text.size() != 1)
                    QCOMPARE(text[0].unicode(), char16_t(0xDC00 + uchar(code[0])));
                QCOMPARE(written.toHex(' '), code.toHex(' '));
            }
        }
    }

    void randomBytesAreWrittenBack_data()
    {
        QTest::addColumn<bool>("tokens");
        QTest::newRow("uniform bytes") << false;
        QTest::newRow("characters, raw bytes and lone lead bytes") << true;
    }
    void randomBytesAreWrittenBack()
    {
        QFETCH(bool, tokens);
        static const uchar rawSingles[] = {0x80, 0xA0, 0xFD, 0xFE, 0xFF};
        QRandomGenerator random(932);
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes;
            const int length = random.bounded(40);
            for (int i = 0; i < length; ++i) {
                if (!tokens) {
                    bytes.append(char(random.bounded(256)));
                    continue;
                }
                switch (random.bounded(5)) {
                case 0: bytes.append(char(random.bounded(0x80))); break;
                case 1: bytes.append(char(0xA1 + random.bounded(0xDF - 0xA1 + 1))); break;
                case 2: bytes.append(char(rawSingles[random.bounded(int(std::size(rawSingles)))])); break;
                case 3: {
                    int lead;
                    do
                        lead = 0x81 + random.bounded(0xFC - 0x81 + 1);
                    while (!isLead(lead));
                    bytes.append(char(lead));
                    break;
                }
                default: bytes.append(uniquePairs_[random.bounded(int(uniquePairs_.size()))]); break;
                }
            }
            const QString text = cp932::decode(bytes);
            const cp932::Encoded encoded = cp932::encode(text);
            QVERIFY2(encoded.ok(), bytes.toHex(' ').constData());
            // Lone lead bytes meet the following byte, so duplicated codes turn up by chance; they
            // are rewritten to iconv's code of the same length (and may then pair differently
            // with a kept lead byte before them, as raw bytes always do).
            const bool hasDuplicate =
                std::any_of(text.cbegin(), text.cend(), [&](QChar c) { return duplicated_.contains(c); });
            if (hasDuplicate)
                QCOMPARE(encoded.bytes.size(), bytes.size());
            else
                QCOMPARE(encoded.bytes.toHex(' '), bytes.toHex(' '));
        }
    }

    void refused_data()
    {
        const QString grinning = u"\U0001F600"_s;
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unsavable");
        QTest::newRow("yen sign") << u"¥"_s << u"¥"_s;
        QTest::newRow("overline") << units({0x203E}) << units({0x203E});
        QTest::newRow("accented latin") << u"café"_s << u"é"_s;
        QTest::newRow("emoji as one character") << grinning << grinning;
        QTest::newRow("tag character") << u"a\U000E0041"_s << u"\U000E0041"_s;
        QTest::newRow("raw-byte range below 0x80") << units({0xDC41}) << units({0xDC41});
        QTest::newRow("low surrogate past the raw bytes") << units({0xDE00}) << units({0xDE00});
        QTest::newRow("lone high surrogate") << u"a"_s + QChar(0xD800) + u"b"_s << units({0xD800});
        QTest::newRow("high surrogate at the end") << u"再"_s + QChar(0xD83D) << units({0xD83D});
        QTest::newRow("each once, in order") << u"a"_s + grinning + u"b¥"_s + grinning << grinning + u"¥"_s;
        QTest::newRow("pair and its lone half differ")
            << grinning + QChar(0xDE00) + grinning << grinning + QChar(0xDE00);
        QTest::newRow("among savable text") << u"再¥訪"_s << u"¥"_s;
    }
    void refused()
    {
        QFETCH(QString, text);
        QFETCH(QString, unsavable);
        const cp932::Encoded encoded = cp932::encode(text);
        QVERIFY(!encoded.ok());
        QCOMPARE(encoded.bytes, QByteArray());
        QCOMPARE(encoded.unsavable, unsavable);
    }

    void characterCode_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("code");
        QTest::newRow("NUL") << 0 << 0;
        QTest::newRow("A") << int('A') << 65;
        QTest::newRow("tilde") << int('~') << 126;
        QTest::newRow("half-width a") << 0xFF71 << 177;
        QTest::newRow("kanji") << int(u'再') << -29244;
        QTest::newRow("full-width tilde") << 0xFF5E << 0x8160 - 65536;
        QTest::newRow("JIS wave dash") << 0x301C << 0x8160 - 65536;
        QTest::newRow("JIS minus sign") << 0x2212 << 0x817C - 65536;
        QTest::newRow("circled one") << int(u'①') << 0x8740 - 65536;
        QTest::newRow("duplicated character") << 0x2252 << 0x81E0 - 65536;
        QTest::newRow("last code") << 0xE757 << 0xF9FC - 65536;
        QTest::newRow("kept raw byte 0x82") << 0xDC82 << 130;
        QTest::newRow("kept raw byte 0xFF") << 0xDCFF << 255;
        QTest::newRow("yen sign") << 0x00A5 << 63;
        QTest::newRow("raw-byte range below 0x80") << 0xDC41 << 63;
        QTest::newRow("high surrogate") << 0xD83D << 63;
    }
    void characterCode()
    {
        QFETCH(int, unit);
        QFETCH(int, code);
        QCOMPARE(int(cp932::characterCode(QChar(char16_t(unit)))), code);
    }

    void characterAt_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("unit"); // 0: beyond the end
        // "●　　2001/03/02/金･･･": the weekday is the 15th character, after double and single bytes.
        const QByteArray header = bytes::hex("81 9C 81 40 81 40") + "2001/03/02/" + bytes::hex("8B E0 A5 A5 A5");
        QTest::newRow("weekday of a header") << header << 14 << int(u'金');
        QTest::newRow("first character") << header << 0 << 0x25CF;
        QTest::newRow("half-width dot") << header << 15 << 0xFF65;
        QTest::newRow("beyond the end") << header << 18 << 0;
        QTest::newRow("a bad lead byte is one character") << bytes::hex("81 20 41") << 1 << int(' ');
        QTest::newRow("a kept byte counts") << bytes::hex("80 41") << 0 << 0xDC80;
        QTest::newRow("lead byte cut off at the end") << bytes::hex("41 82") << 1 << 0xDC82;
    }
    void characterAt()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, index);
        QFETCH(int, unit);
        QCOMPARE(int(cp932::characterAt(bytes.constData(), bytes.size(), index).unicode()), unit);
        if (unit != 0) // the same as decoding everything
            QCOMPARE(cp932::decode(bytes).at(index), QChar(char16_t(unit)));
    }
};

REVISIT_TEST(TestCp932)

#include "tst_Cp932.moc"
