#include "TestRegistry.h"
#include "app/HelpTexts.h"

#include <QTest>

#include <iconv.h>

namespace {

// Converts with iconv and returns nullopt when any byte sequence has no form in the target.
std::optional<QByteArray> convert(const QByteArray& input, const char* to, const char* from)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    QByteArray in = input;
    QByteArray out(in.size() * 4 + 16, '\0');
    char* inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == size_t(-1) || inLeft != 0)
        return std::nullopt;
    out.truncate(out.size() - int(outLeft));
    return out;
}

// True when text goes to CP932 and comes back unchanged, so no character is lost or swapped.
bool survivesCp932(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::optional<QByteArray> sjis = convert(utf8, "CP932", "UTF-8");
    if (!sjis)
        return false;
    const std::optional<QByteArray> back = convert(*sjis, "UTF-8", "CP932");
    return back && *back == utf8;
}

} // namespace

class TestHelpTexts : public QObject {
    Q_OBJECT

private slots:
    void knownPages_data();
    void knownPages();
    void unknownCodes_data();
    void unknownCodes();
    void cp932Check_data();
    void cp932Check();
    void versionPageNamesVersion();
};

void TestHelpTexts::knownPages_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("title");
    QTest::newRow("501") << 501 << "1" << QString::fromUtf8("はじめに");
    QTest::newRow("502") << 502 << "2" << QString::fromUtf8("動作環境");
    QTest::newRow("503") << 503 << "3" << QString::fromUtf8("ご使用方法\u2015その１");
    QTest::newRow("504") << 504 << "4" << QString::fromUtf8("ご使用方法\u2015その２");
    QTest::newRow("505") << 505 << "5" << QString::fromUtf8("ご使用方法\u2015その３");
    QTest::newRow("506") << 506 << "6" << QString::fromUtf8("ご使用方法\u2015その４");
    QTest::newRow("507") << 507 << "7" << QString::fromUtf8("ご注意願いたいこと\u2015その１");
    QTest::newRow("508") << 508 << "8" << QString::fromUtf8("ご注意願いたいこと\u2015その２");
    QTest::newRow("509") << 509 << "9" << QString::fromUtf8("開発環境");
    QTest::newRow("510") << 510 << "10" << QString::fromUtf8("最後に");
    QTest::newRow("511") << 511 << "11" << QString::fromUtf8("バージョン情報");
}

void TestHelpTexts::knownPages()
{
    QFETCH(int, code);
    QFETCH(QString, number);
    QFETCH(QString, title);
    const std::optional<help::HelpPageText> page = help::helpPage(qint16(code));
    QVERIFY(page.has_value());
    QCOMPARE(page->title, title);
    QCOMPARE(page->number, number);
    QVERIFY(!page->text.trimmed().isEmpty());
}

void TestHelpTexts::unknownCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("500") << 500;
    QTest::newRow("512") << 512;
    QTest::newRow("0") << 0;
    QTest::newRow("-1") << -1;
}

void TestHelpTexts::unknownCodes()
{
    QFETCH(int, code);
    QVERIFY(!help::helpPage(qint16(code)).has_value());
}

void TestHelpTexts::cp932Check_data()
{
    QTest::addColumn<int>("code");
    for (int code = 501; code <= 511; ++code)
        QTest::newRow(qPrintable(QString::number(code))) << code;
}

void TestHelpTexts::cp932Check()
{
    QFETCH(int, code);
    const std::optional<help::HelpPageText> page = help::helpPage(qint16(code));
    QVERIFY(page.has_value());
    QVERIFY(survivesCp932(page->title));
    QVERIFY(survivesCp932(page->text));
    QVERIFY(!page->text.contains(QChar(0x00A5)));
}

void TestHelpTexts::versionPageNamesVersion()
{
    const std::optional<help::HelpPageText> page = help::helpPage(511);
    QVERIFY(page.has_value());
    QVERIFY(page->text.contains(QString::fromLatin1(help::kVersion)));
}

REVISIT_TEST(TestHelpTexts)
#include "tst_HelpTexts.moc"
