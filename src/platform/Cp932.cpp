#include "Cp932.h"

#include <QtEndian>
#include <QtGlobal>

#include <array>
#include <iconv.h>
#include <unordered_set>
#include <utility>
#include <vector>

namespace cp932 {

namespace {

// Unicode for each CP932 code, and the code for each UTF-16 unit. iconv is only asked while
// the tables are built, so decoding large files is a plain table walk.
constexpr char16_t kRawByteBase = 0xDC00;
constexpr quint16 kNoCode = 0xFFFF; // 0xFF is never a lead byte, so no real code collides

bool isLeadByte(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool isTrailByte(int t) { return t >= 0x40 && t <= 0xFC && t != 0x7F; }

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (valid())
            iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole input in one go; false when iconv stops early or writes nothing.
    bool convert(const void* in, size_t inSize, void* out, size_t outCapacity, size_t* outSize)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = static_cast<char*>(const_cast<void*>(in));
        char* outPtr = static_cast<char*>(out);
        size_t inLeft = inSize;
        size_t outLeft = outCapacity;
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
            return false;
        if (iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1))
            return false;
        *outSize = outCapacity - outLeft;
        return *outSize > 0;
    }

private:
    iconv_t cd_;
};

struct Tables {
    std::array<char16_t, 256> single{};   // raw-byte stand-in where a byte is no character alone
    std::array<char16_t, 65536> pair{};   // by lead << 8 | trail; 0 where not a character
    std::array<quint16, 65536> code{};    // by UTF-16 unit; < 0x100 is a single byte

    Tables();
    char16_t decodeCode(quint16 c) const { return c < 0x100 ? single[c] : pair[c]; }
};

// One BMP character from a CP932 byte sequence, or 0 when it is not exactly one.
char16_t decodeWithIconv(Iconv& toUnicode, const uchar* bytes, size_t size)
{
    uchar out[16];
    size_t outSize = 0;
    if (!toUnicode.convert(bytes, size, out, sizeof out, &outSize) || outSize != 4)
        return 0;
    const quint32 u = qFromLittleEndian<quint32>(out);
    if (u == 0 || u > 0xFFFF || (u >= 0xD800 && u <= 0xDFFF))
        return 0;
    return static_cast<char16_t>(u);
}

quint16 encodeWithIconv(Iconv& fromUnicode, char16_t c)
{
    uchar in[4];
    qToLittleEndian<quint32>(c, in);
    uchar out[16];
    size_t outSize = 0;
    if (!fromUnicode.convert(in, sizeof in, out, sizeof out, &outSize))
        return kNoCode;
    if (outSize == 1)
        return out[0];
    if (outSize == 2)
        return static_cast<quint16>(out[0] << 8 | out[1]);
    return kNoCode;
}

Tables::Tables()
{
    for (int b = 0; b < 256; ++b)
        single[b] = static_cast<char16_t>(kRawByteBase + b);
    code.fill(kNoCode);

    Iconv toUnicode("UCS-4LE", "CP932");
    Iconv fromUnicode("CP932", "UCS-4LE");
    if (!toUnicode.valid() || !fromUnicode.valid()) {
        // Without the converter only ASCII is readable; other bytes still survive as raw bytes.
        qWarning("cp932: iconv has no CP932 converter; only ASCII will be readable");
        for (int b = 0; b < 0x80; ++b) {
            single[b] = static_cast<char16_t>(b);
            code[b] = static_cast<quint16>(b);
        }
    } else {
        single[0] = 0; // 0 means "no character" to decodeWithIconv, so NUL is set by hand
        for (int b = 1; b < 256; ++b) {
            const uchar byte = static_cast<uchar>(b);
            if (const char16_t u = decodeWithIconv(toUnicode, &byte, 1))
                single[b] = u;
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isLeadByte(lead))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (!isTrailByte(trail))
                    continue;
                const uchar bytes[2] = {static_cast<uchar>(lead), static_cast<uchar>(trail)};
                pair[lead << 8 | trail] = decodeWithIconv(toUnicode, bytes, 2);
            }
        }

        // Invert; a character reached from several codes (NEC/IBM duplicates) takes the code
        // iconv writes for it, so saved files match what other CP932 tools produce.
        std::vector<char16_t> duplicated;
        auto claim = [&](char16_t u, quint16 c) {
            if (code[u] == kNoCode)
                code[u] = c;
            else
                duplicated.push_back(u);
        };
        for (int b = 0; b < 256; ++b) {
            if (single[b] != kRawByteBase + b)
                claim(single[b], static_cast<quint16>(b));
        }
        for (int c = 0x8100; c < 0x10000; ++c) {
            if (pair[c] != 0)
                claim(pair[c], static_cast<quint16>(c));
        }
        for (char16_t u : duplicated) {
            const quint16 c = encodeWithIconv(fromUnicode, u);
            if (c != kNoCode && decodeCode(c) == u)
                code[u] = c;
        }
    }

    // JIS mappings of these characters differ from Microsoft's; text pasted from elsewhere
    // uses them, and Windows tools write them to these codes.
    static constexpr std::pair<char16_t, quint16> jisVariants[] = {
        {u'\u301C', 0x8160}, {u'\u2014', 0x815C}, {u'\u2016', 0x8161}, {u'\u2212', 0x817C},
        {u'\u00A2', 0x8191}, {u'\u00A3', 0x8192}, {u'\u00AC', 0x81CA},
    };
    for (const auto& [u, c] : jisVariants) {
        if (pair[c] != 0 && code[u] == kNoCode)
            code[u] = c;
    }

    // Bytes kept from reading go back out unchanged.
    for (int b = 0x80; b < 0x100; ++b)
        code[kRawByteBase + b] = static_cast<quint16>(b);
}

const Tables& tables()
{
    static const Tables instance;
    return instance;
}

// Walks text once, passing each encodable code to write and collecting what has no form.
template <typename Write>
QString scan(const QString& text, const Tables& t, Write write)
{
    QString unsavable;
    std::unordered_set<char32_t> seen;
    auto refuse = [&](char32_t key, const QChar* start, qsizetype length) {
        if (seen.insert(key).second)
            unsavable.append(start, length);
    };

    const QChar* s = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && s[i + 1].isLowSurrogate()) {
            refuse(QChar::surrogateToUcs4(c, s[i + 1].unicode()), s + i, 2);
            ++i;
            continue;
        }
        const quint16 code = t.code[c];
        if (code == kNoCode)
            refuse(c, s + i, 1);
        else
            write(code);
    }
    return unsavable;
}

} // namespace

QString decode(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QString();
    const Tables& t = tables();
    const uchar* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();

    QString text(n, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    qsizetype length = 0;
    for (qsizetype i = 0; i < n;) {
        const uchar b = p[i];
        if (b >= 0x81 && i + 1 < n) {
            if (const char16_t u = t.pair[b << 8 | p[i + 1]]) {
                out[length++] = u;
                i += 2;
                continue;
            }
        }
        // A lead byte without a valid trail stands alone, so the next byte is read afresh.
        out[length++] = t.single[b];
        ++i;
    }
    text.truncate(length);
    return text;
}

Encoded encode(const QString& text)
{
    const Tables& t = tables();
    Encoded result;
    result.bytes.resize(text.size() * 2);
    char* out = result.bytes.data();
    qsizetype length = 0;
    result.unsavable = scan(text, t, [&](quint16 code) {
        if (code >= 0x100)
            out[length++] = static_cast<char>(code >> 8);
        out[length++] = static_cast<char>(code & 0xFF);
    });
    if (result.ok())
        result.bytes.truncate(length);
    else
        result.bytes = QByteArray();
    return result;
}

QString unsavableCharacters(const QString& text)
{
    return scan(text, tables(), [](quint16) {});
}

qint16 characterCode(QChar c)
{
    const quint16 code = tables().code[c.unicode()];
    if (code == kNoCode)
        return '?';
    if (code < 0x100)
        return static_cast<qint16>(code);
    return static_cast<qint16>(static_cast<int>(code) - 0x10000);
}

} // namespace cp932
