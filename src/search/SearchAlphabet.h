#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringView>

#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

namespace search {

// A compact byte form of folded text, one to three bytes a UTF-16 unit, so that the index holds
// and scans fewer bytes than the decoded files: the units met first (the kana and the header
// marks of the first files read) take one byte. The form keeps its own boundaries, as UTF-8
// does: a byte 0x80-0xBF only ever follows a lead, so a match of whole codes found by a plain
// byte search starts and ends at the boundaries of units. "\n" stays "\n".
class SearchAlphabet {
public:
    SearchAlphabet();

    // Appends the codes of fold(text) to out, giving codes to units never met, in one pass and
    // with one look-up a unit for all but the rare units that expand or take a voiced mark; a
    // CR before "\n" is left out, as the lines are read.
    // cuts (rising places in text), when given, are placed in the codes: cutCodes receives where each falls in out.
    // Several threads may fold at once, each into its own out: a unit met for the first time is
    // given its code under a lock, every other unit is looked up without one.
    void foldInto(QStringView text, QByteArray& out, const std::vector<qsizetype>* cuts = nullptr,
                  std::vector<qint32>* cutCodes = nullptr);
    // The codes of folded text, or nullopt when a unit was never met: no indexed text holds it.
    // Not while a fold runs.
    std::optional<QByteArray> encoded(QStringView folded) const;
    // How many units a piece of encoded text stands for.
    static qsizetype unitsIn(const char* codes, qsizetype size);

    static constexpr qsizetype kTableBytes = 2 * 0x10000 * sizeof(quint32);

private:
    // These two with m_lock held.
    quint32 codeOf(char16_t folded);
    quint32 assign(char16_t folded);
    // The code of a unit met for the first time, or kSlow, noted in m_folded.
    void learn(char16_t unit, const QString& folded);
    // The code of the fold of a unit and a voiced mark when it is one unit, else 0.
    quint32 joined(quint32 lastCode, QChar mark);

    std::mutex m_lock; // over everything below but the reading of m_folded
    // Per folded unit: its bytes, the first in the lowest byte, and their count in the highest; 0 when never met.
    std::array<quint32, 0x10000> m_codes{};
    // Per unit of the text: the code of its fold when that is one unit and no voiced mark (no
    // bytes when it folds to nothing), else a mark above every code.
    std::array<std::atomic<quint32>, 0x10000> m_folded;
    QHash<quint32, char16_t> m_unitOf; // the folded unit of each code given, for a voiced mark to join
    int m_singles = 0;
    int m_doubles = 0;
    int m_triples = 0;
};

} // namespace search
