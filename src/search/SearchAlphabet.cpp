#include "search/SearchAlphabet.h"

#include "search/SearchText.h"

#include <QtEndian>

#include <cstring>

namespace search {

namespace {

constexpr int kSingles = 0x80;         // 0x00-0x7F
constexpr int kDoubleLeads = 0x20;     // 0xC0-0xDF, then a trail
constexpr int kTrails = 0x40;          // 0x80-0xBF
constexpr quint32 kOneByte = 1u << 24; // the count of bytes kept in the highest byte
constexpr char16_t kVoicedMark = 0x3099;
constexpr char16_t kSemiVoicedMark = 0x309A;
// Marks in the table of text units, above every code; a unit that folds to nothing has a code of no bytes.
constexpr quint32 kSlow = 0xFFFFFFFE;    // expands, folds to a voiced mark, or a CR
constexpr quint32 kUnknown = 0xFFFFFFFF; // never met

} // namespace

SearchAlphabet::SearchAlphabet()
{
    m_codes[u'\n'] = kOneByte | '\n';
    m_unitOf.insert(kOneByte | '\n', u'\n');
    for (std::atomic<quint32>& code : m_folded)
        code.store(kUnknown, std::memory_order_relaxed);
    m_folded[u'\n'].store(kOneByte | '\n', std::memory_order_relaxed);
    m_folded[u'\r'].store(kSlow, std::memory_order_relaxed); // dropped before "\n", else a line end itself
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
    m_unitOf.insert(code, folded);
    return code;
}

quint32 SearchAlphabet::codeOf(char16_t folded)
{
    const quint32 code = m_codes[folded];
    return code != 0 ? code : assign(folded);
}

void SearchAlphabet::learn(char16_t unit, const QString& folded)
{
    const std::lock_guard<std::mutex> held(m_lock);
    if (m_folded[unit].load(std::memory_order_relaxed) != kUnknown)
        return; // another thread met it first
    quint32 code = kSlow;
    if (folded.isEmpty())
        code = 0;
    else if (folded.size() == 1 && folded.at(0) != QChar(kVoicedMark) && folded.at(0) != QChar(kSemiVoicedMark))
        code = codeOf(folded.at(0).unicode());
    m_folded[unit].store(code, std::memory_order_relaxed);
}

quint32 SearchAlphabet::joined(quint32 lastCode, QChar mark)
{
    const std::lock_guard<std::mutex> held(m_lock);
    const QString pair = search::fold(QString(QChar(m_unitOf.value(lastCode))) + mark);
    return pair.size() == 1 ? codeOf(pair.at(0).unicode()) : 0;
}

namespace {

// Writes the codes of the plain units of from[i, n), up to one that needs more, and returns
// where it stopped. A code is stored as four bytes at once and as many kept as it has (a
// space keeps none): no branch but the one on the unit's kind. A function of its own, so that
// its loop stays in registers.
qsizetype plainRun(const std::atomic<quint32>* table, const char16_t* from, qsizetype i, qsizetype n, char* to,
                   qsizetype& written)
{
    qsizetype at = written;
    for (; i < n; ++i) {
        const quint32 code = table[from[i]].load(std::memory_order_relaxed);
        if (code >= kSlow)
            break;
        const quint32 bytes = qToLittleEndian(code);
        std::memcpy(to + at, &bytes, sizeof bytes);
        at += code >> 24;
    }
    written = at;
    return i;
}

} // namespace

void SearchAlphabet::foldInto(QStringView text, QByteArray& out, const std::vector<qsizetype>* cuts,
                              std::vector<qint32>* cutCodes)
{
    const qsizetype first = out.size();
    qsizetype written = first;
    // Three bytes a unit at the most, and three more for the last unit's four-byte store.
    out.resize(written + text.size() * 3 + 3);
    char* to = out.data();
    const char16_t* from = text.utf16();
    const qsizetype n = text.size();
    const auto put = [&](quint32 code) {
        const quint32 bytes = qToLittleEndian(code);
        std::memcpy(to + written, &bytes, sizeof bytes);
        written += code >> 24;
    };
    size_t cut = 0;
    for (qsizetype i = 0; i < n;) {
        Q_ASSERT(out.size() - written >= 3 * (n - i) + 3); // what every plain unit left may take
        for (; cuts && cut < cuts->size() && (*cuts)[cut] <= i; ++cut)
            cutCodes->push_back(qint32(written));
        const qsizetype limit = cuts && cut < cuts->size() ? (*cuts)[cut] : n;
        i = plainRun(m_folded.data(), from, i, limit, to, written);
        if (i >= limit)
            continue;
        char16_t unit = from[i++];
        if (unit == u'\r' && i < n && from[i] == u'\n')
            continue; // a line end, as the lines are read
        if (unit == u'\r')
            unit = u'\n'; // a lone CR ends a line too
        const QString folded = search::fold(QStringView(&unit, 1));
        if (m_folded[unit].load(std::memory_order_relaxed) == kUnknown) {
            learn(unit, folded);
            --i; // once more, now that the unit is known
            continue;
        }
        // An expansion writes more than three bytes for its unit: room for it and for the rest.
        if (const qsizetype needed = written + 3 * (folded.size() + n - i) + 3; needed > out.size()) {
            out.resize(needed);
            to = out.data();
        }
        for (const QChar f : folded) {
            if ((f == QChar(kVoicedMark) || f == QChar(kSemiVoicedMark)) && written > first) {
                // The last unit written, found by its first byte (the codes keep their boundaries);
                // the fold's own rule decides whether the mark joins it.
                qsizetype lastAt = written - 1;
                while (lastAt > first && (uchar(to[lastAt]) & 0xC0) == 0x80)
                    --lastAt;
                quint32 lastCode = quint32(written - lastAt) << 24;
                for (qsizetype k = lastAt; k < written; ++k)
                    lastCode |= quint32(uchar(to[k])) << (8 * (k - lastAt));
                if (const quint32 pair = joined(lastCode, f); pair != 0) {
                    written = lastAt;
                    put(pair);
                    continue;
                }
            }
            const std::lock_guard<std::mutex> held(m_lock);
            put(codeOf(f.unicode()));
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
