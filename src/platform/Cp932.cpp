#include "Cp932.h"

#include <QtEndian>
#include <QtGlobal>

#include <array>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace cp932 {

namespace {

// Unicode for each CP932 code, and the code for each UTF-16 unit, from tables iconv gave at
// build time, so decoding large files is a plain table walk.
constexpr char16_t kRawByteBase = 0xDC00;
constexpr quint16 kNoCode = 0xFFFF; // 0xFF is never a lead byte, so no real code collides

#include "Cp932Tables.inc"

struct Tables {
    std::array<char16_t, 256> single{}; // raw-byte stand-in where a byte is no character alone
    std::array<char16_t, 65536> pair{}; // by lead << 8 | trail; 0 where not a character
    std::array<quint16, 65536> code{};  // by UTF-16 unit; < 0x100 is a single byte
    std::unordered_map<char16_t, std::vector<quint16>> otherCodes; // a duplicated character's other codes

    Tables();
    char16_t decodeCode(quint16 c) const { return c < 0x100 ? single[c] : pair[c]; }
};

Tables::Tables()
{
    code.fill(kNoCode);
    for (int b = 0; b < 256; ++b) {
        const char16_t u = kSingleBytes[b];
        single[b] = u == 0xFFFF ? static_cast<char16_t>(kRawByteBase + b) : u;
        if (u != 0xFFFF && code[u] == kNoCode)
            code[u] = static_cast<quint16>(b);
    }
    for (const auto& [c, u] : kDoubleBytes) {
        pair[c] = u;
        if (code[u] == kNoCode)
            code[u] = c;
    }
    // A character with several codes (NEC/IBM duplicates) is written as iconv writes it, so
    // saved files match what other CP932 tools produce.
    for (const auto& [u, c] : kPreferredCodes)
        code[u] = c;
    for (const auto& [c, u] : kDoubleBytes) {
        if (code[u] != c)
            otherCodes[u].push_back(c);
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
            write(code, c);
    }
    return unsavable;
}

} // namespace

QString decode(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QString();
    QString text;
    decodeInto(text, bytes.constData(), bytes.size());
    return text;
}

void decodeInto(QString& text, const char* bytes, qsizetype size)
{
    const Tables& t = tables();
    const uchar* p = reinterpret_cast<const uchar*>(bytes);
    const qsizetype n = size;

    text.resize(n);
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
}

QChar characterAt(const char* bytes, qsizetype size, qsizetype index)
{
    const Tables& t = tables();
    const uchar* p = reinterpret_cast<const uchar*>(bytes);
    for (qsizetype i = 0, position = 0; i < size; ++position) {
        const uchar b = p[i];
        char16_t u = 0;
        if (b >= 0x81 && i + 1 < size)
            u = t.pair[b << 8 | p[i + 1]];
        i += u ? 2 : 1;
        if (position == index)
            return QChar(u ? u : t.single[b]);
    }
    return QChar();
}

Encoded encode(const QString& text)
{
    const Tables& t = tables();
    Encoded result;
    result.bytes.resize(text.size() * 2);
    char* out = result.bytes.data();
    qsizetype length = 0;
    int keptLead = -1; // a kept lead byte just written, which the next byte must not complete
    result.unsavable = scan(text, t, [&](quint16 code, char16_t c) {
        if (keptLead >= 0) {
            // The kept byte stood alone when read, so the next code must not begin with a byte
            // that pairs with it: a duplicated character takes the code that keeps them apart.
            const auto pairs = [&](quint16 next) {
                return t.pair[keptLead << 8 | (next >= 0x100 ? next >> 8 : next)] != 0;
            };
            if (pairs(code)) {
                const auto others = t.otherCodes.find(c);
                if (others != t.otherCodes.end()) {
                    for (quint16 other : others->second) {
                        if (!pairs(other)) {
                            code = other;
                            break;
                        }
                    }
                }
            }
        }
        if (code >= 0x100)
            out[length++] = static_cast<char>(code >> 8);
        out[length++] = static_cast<char>(code & 0xFF);
        keptLead = c >= kRawByteBase + 0x80 && c <= kRawByteBase + 0xFF && code >= 0x81 ? code : -1;
    });
    if (result.ok())
        result.bytes.truncate(length);
    else
        result.bytes = QByteArray();
    return result;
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

QString withLoneSurrogatesAs(const QString& text, QChar replacement)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            shown += c;
            shown += text.at(++i);
        } else {
            shown += c.isSurrogate() ? replacement : c;
        }
    }
    return shown;
}

QString readableForm(const QString& text)
{
    return withLoneSurrogatesAs(text, QChar(QChar::ReplacementCharacter));
}

} // namespace cp932
