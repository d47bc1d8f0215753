#pragma once

#include <QString>
#include <QStringView>

namespace registry {

// One line of the person registry, the grammar every part reads it by: "-" in front marks a
// person deleted for a while, "*" a number freed by a complete deletion; after the mark,
// characters 1-3 are the number, 4-5 two spaces, and the name runs from character 6.
class PersonLine {
public:
    explicit PersonLine(QStringView line) : m_line(line) {}

    bool isTemporarilyDeleted() const { return m_line.startsWith(QLatin1Char('-')); }
    bool isFreed() const { return m_line.startsWith(QLatin1Char('*')); }
    // The line without its mark, as the person was registered.
    QStringView activeLine() const { return isTemporarilyDeleted() || isFreed() ? m_line.mid(1) : m_line; }
    // The line without a temporary deletion's mark: what a deletion list entry names its record
    // file by, as the person list's lines do. A freed line keeps its "*".
    QString withoutDeletionMark() const { return (isTemporarilyDeleted() ? m_line.mid(1) : m_line).toString(); }
    QStringView number() const { return activeLine().left(kNumberLength); }
    QStringView name() const { return activeLine().mid(kNameStart); }

    // The line a new person is registered with.
    static QString compose(const QString& number, const QString& name) { return number + kGap + name; }
    // The line deleted for a while, and the freed line, of an active line.
    static QString temporarilyDeleted(QStringView active) { return QLatin1Char('-') + active.toString(); }
    static QString freed(QStringView active) { return QLatin1Char('*') + active.toString(); }

    static constexpr qsizetype kNumberLength = 3;
    static constexpr qsizetype kNameStart = 5;

private:
    static constexpr QLatin1StringView kGap{"  "};
    QStringView m_line;
};

} // namespace registry
