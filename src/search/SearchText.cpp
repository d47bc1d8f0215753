#include "search/SearchText.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace search {

namespace {

constexpr char16_t kVoicedMark = 0x3099;     // combining ゛
constexpr char16_t kSemiVoicedMark = 0x309A; // combining ゜

// The folded form of each UTF-16 unit, worked out the first time the unit is met: NFKC of one
// character is slow, and a notebook holds a few thousand distinct characters at most. The index
// folds files on several threads at once: what is worked out is noted under a lock, and the
// characters that fold to one are then read without it.
class FoldTable {
public:
    // The one character c folds to when that is all there is to it, else 0.
    char16_t fast(char16_t c) const { return m_fast[c].load(std::memory_order_relaxed); }

    // A single character, nothing, or several.
    QString of(char16_t c)
    {
        const std::lock_guard<std::mutex> held(m_lock);
        qint32& code = m_codes[c];
        if (code == kUnknown) {
            code = compute(c);
            if (code > 0 && code != kVoicedMark && code != kSemiVoicedMark)
                m_fast[c].store(char16_t(code), std::memory_order_relaxed);
        }
        if (code >= 0)
            return QString(QChar(char16_t(code)));
        if (code == kNothing)
            return {};
        return m_longer[size_t(-code - kFirstLonger)];
    }

    // The one character a kana and a following voiced mark make, or 0.
    char16_t composed(char16_t base, char16_t mark)
    {
        const std::lock_guard<std::mutex> held(m_lock);
        const quint32 key = quint32(base) << 16 | mark;
        auto it = m_composed.constFind(key);
        if (it != m_composed.constEnd())
            return *it;
        const QString pair = QString(QChar(base)) + QChar(mark);
        const QString joined = pair.normalized(QString::NormalizationForm_C);
        const char16_t result = joined.size() == 1 ? joined.at(0).unicode() : 0;
        m_composed.insert(key, result);
        return result;
    }

private:
    static constexpr qint32 kUnknown = -1;
    static constexpr qint32 kNothing = -2;
    static constexpr qint32 kFirstLonger = 3;

    qint32 compute(char16_t c)
    {
        if (QChar::isSurrogate(c))
            return c; // an unreadable byte, or half of a pair: compared as it is
        const QString plain = QString(QChar(c)).normalized(QString::NormalizationForm_KC).toCaseFolded();
        QString folded;
        for (QChar ch : plain) {
            if (ch.category() == QChar::Separator_Space)
                continue;
            const char16_t u = ch.unicode();
            if ((u >= 0x3041 && u <= 0x3096) || u == 0x309D || u == 0x309E)
                ch = QChar(char16_t(u + 0x60)); // hiragana to the katakana of the same sound
            folded += ch;
        }
        if (folded.isEmpty())
            return kNothing;
        if (folded.size() == 1)
            return folded.at(0).unicode();
        m_longer.push_back(folded);
        return -(qint32(m_longer.size()) - 1 + kFirstLonger);
    }

    std::array<qint32, 0x10000> m_codes = [] {
        std::array<qint32, 0x10000> codes;
        codes.fill(kUnknown);
        return codes;
    }();
    std::mutex m_lock; // over everything but the reading of m_fast
    std::array<std::atomic<char16_t>, 0x10000> m_fast{};
    std::vector<QString> m_longer;
    QHash<quint32, char16_t> m_composed;
};

FoldTable& table()
{
    static const std::unique_ptr<FoldTable> folds = std::make_unique<FoldTable>();
    return *folds;
}

} // namespace

void foldInto(QStringView text, QString& out, std::vector<Origin>* origins)
{
    FoldTable& folds = table();
    const qsizetype firstOfText = out.size();
    qsizetype written = firstOfText;
    // Room for one unit for each unit not yet read, always: the units that fold to one take no
    // check, and one that folds to several first makes room for itself and for the rest.
    out.resize(written + text.size());
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    const char16_t* data = text.utf16();
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const char16_t c = data[i];
        Q_ASSERT(out.size() - written >= n - i);
        if (const char16_t single = folds.fast(c)) {
            to[written++] = single;
            if (origins)
                origins->push_back({i, i + 1});
            continue;
        }
        const QString folded = folds.of(c);
        if (const qsizetype needed = written + folded.size() + (n - i - 1); needed > out.size()) {
            // Half as much again at the least, so that a text of many such units grows in few steps.
            out.resize(std::max(needed, out.size() + out.size() / 2));
            to = reinterpret_cast<char16_t*>(out.data());
        }
        for (const QChar f : folded) {
            const char16_t u = f.unicode();
            if ((u == kVoicedMark || u == kSemiVoicedMark) && written > firstOfText) {
                if (const char16_t joined = folds.composed(to[written - 1], u)) {
                    to[written - 1] = joined;
                    if (origins)
                        origins->back().end = i + 1;
                    continue;
                }
            }
            to[written++] = u;
            if (origins)
                origins->push_back({i, i + 1});
        }
    }
    out.resize(written);
}

QString fold(QStringView text)
{
    QString out;
    out.reserve(text.size());
    foldInto(text, out);
    return out;
}

QStringList queryWords(QStringView query)
{
    QStringList words;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= query.size(); ++i) {
        if (i < query.size() && !query.at(i).isSpace())
            continue;
        if (i > start) {
            const QString word = fold(query.sliced(start, i - start));
            if (!word.isEmpty())
                words << word;
        }
        start = i + 1;
    }
    return words;
}

} // namespace search
