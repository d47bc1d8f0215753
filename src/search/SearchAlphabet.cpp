#include "search/SearchAlphabet.h"

#include "search/SearchText.h"

namespace search {

namespace {

constexpr int kSingles = 0x80;         // 0x00-0x7F
constexpr int kDoubleLeads = 0x20;     // 0xC0-0xDF, then a trail
constexpr int kTrails = 0x40;          // 0x80-0xBF
constexpr quint32 kOneByte = 1u << 24; // the count of bytes kept in the highest byte
constexpr char16_t kVoicedMark = 0x3099;
constexpr char16_t kSemiVoicedMark = 0x309A;
// Marks in the table of text units, below every code (a code holds its length in the highest byte).
constexpr quint32 kNothing = 1; // folds to nothing
constexpr quint32 kSlow = 2;    // expands, or folds to a voiced mark
constexpr quint32 kLastMark = kSlow;

} // namespace

SearchAlphabet::SearchAlphabet()
{
    m_codes[u'\n'] = kOneByte | '\n';
    m_folded[u'\n'] = kOneByte | '\n';
    m_folded[u'\r'] = kSlow; // dropped before "\n", else folded as it is
}

quint32 SearchAlphabet::assign(char16_t folded)
{
    quint32 code = 0;
    if (m_singles < kSingles - 1) {
        // Every single byte but "\n", which is given already.
        int value = m_singles++;
        if (value >= '\n')
            ++value;
        code = kOneByte | quint32(value);
    } else if (m_doubles < kDoubleLeads * kTrails) {
        const int value = m_doubles++;
        code = 2u << 24 | quint32(0xC0 + value / kTrails) | quint32(0x80 + value % kTrails) << 8;
    } else {
        const int value = m_triples++;
        code = 3u << 24 | quint32(0xE0 + value / (kTrails * kTrails)) | quint32(0x80 + value / kTrails % kTrails) << 8
               | quint32(0x80 + value % kTrails) << 16;
    }
    m_codes[folded] = code;
    return code;
}

quint32 SearchAlphabet::codeOf(char16_t folded)
{
    const quint32 code = m_codes[folded];
    return code != 0 ? code : assign(folded);
}

void SearchAlphabet::foldInto(QStringView text, QByteArray& out, std::vector<LineStart>* lineStarts)
{
    qsizetype written = out.size();
    // Three bytes a unit at the most, and three more for the last unit's full-width store.
    out.resize(written + text.size() * 3 + 3);
    char* to = out.data();
    const char16_t* from = text.utf16();
    const qsizetype n = text.size();
    // The last unit written, for a voiced mark that joins it: its place in out, and where it came
    // from in text (or, when it was joined or came from an expansion, itself).
    qsizetype lastAt = -1;
    qsizetype lastFrom = -1;
    char16_t lastJoined = 0;
    const auto put = [&](quint32 code) {
        // Three bytes written, as many kept as the code has: one store, no branch on the length.
        to[written] = char(code);
        to[written + 1] = char(code >> 8);
        to[written + 2] = char(code >> 16);
        lastAt = written;
        written += code >> 24;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = from[i];
        quint32 code = m_folded[unit];
        if (code > kLastMark) {
            put(code);
            lastFrom = i;
            lastJoined = 0;
            if (unit == u'\n' && lineStarts)
                lineStarts->push_back({i + 1, written});
            continue;
        }
        if (code == kNothing)
            continue;
        if (unit == u'\r' && i + 1 < n && from[i + 1] == u'\n')
            continue; // a line end, as the lines are read
        const QString folded = search::fold(QStringView(from + i, 1));
        if (code == 0) {
            if (folded.isEmpty())
                code = kNothing;
            else if (folded.size() == 1 && folded.at(0) != QChar(kVoicedMark) && folded.at(0) != QChar(kSemiVoicedMark))
                code = codeOf(folded.at(0).unicode());
            else
                code = kSlow;
            m_folded[unit] = code;
            --i; // once more, now that the unit is known
            continue;
        }
        for (const QChar f : folded) {
            if ((f == QChar(kVoicedMark) || f == QChar(kSemiVoicedMark)) && lastAt >= 0) {
                // The fold's own rule decides whether the mark joins the unit before it.
                const QChar before =
                    lastJoined ? QChar(lastJoined) : search::fold(QStringView(from + lastFrom, 1)).back();
                const QString pair = search::fold(QString(before) + f);
                if (pair.size() == 1) {
                    written = lastAt;
                    put(codeOf(pair.at(0).unicode()));
                    lastJoined = pair.at(0).unicode();
                    continue;
                }
            }
            put(codeOf(f.unicode()));
            lastJoined = f.unicode();
        }
    }
    out.resize(written);
}

std::optional<QByteArray> SearchAlphabet::encoded(QStringView folded) const
{
    QByteArray out;
    out.reserve(folded.size() * 3);
    for (const QChar c : folded) {
        const quint32 code = m_codes[c.unicode()];
        if (code == 0)
            return std::nullopt;
        for (quint32 k = 0; k < code >> 24; ++k)
            out += char(code >> (8 * k));
    }
    return out;
}

qsizetype SearchAlphabet::unitsIn(const char* codes, qsizetype size)
{
    qsizetype units = 0;
    for (qsizetype i = 0; i < size; ++i)
        units += (uchar(codes[i]) & 0xC0) != 0x80 ? 1 : 0;
    return units;
}

} // namespace search
