#include "notebook/SyncNames.h"

#include <QRegularExpression>

namespace conflicts {

std::optional<ConflictName> parseConflictName(const QByteArray& name)
{
    // Latin-1 keeps every byte as one character, so the match and its parts stay bytes. The
    // extension is what follows the last dot of the original name, as the sync engine splits it.
    static const QRegularExpression pattern(QStringLiteral(
                                                "^(.*)\\.sync-conflict-(\\d{8}-\\d{6})-([A-Z0-9]{7})(\\.[^.]*)?$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // Most names in a folder are no copy at all: they are let go without starting the pattern.
    if (!name.contains(".sync-conflict-"))
        return std::nullopt;
    QByteArray rest = name;
    std::optional<ConflictName> found;
    for (;;) {
        const QRegularExpressionMatch m = pattern.match(QString::fromLatin1(rest));
        if (!m.hasMatch())
            break;
        const QByteArray original = (m.captured(1) + m.captured(4)).toLatin1();
        if (original.isEmpty())
            break;
        if (!found) {
            found.emplace();
            found->when = QDateTime::fromString(m.captured(2), QStringLiteral("yyyyMMdd-HHmmss"));
            found->device = m.captured(3).toLatin1();
        }
        found->original = original;
        rest = original;
    }
    return found;
}

bool isSyncTemporary(const QByteArray& name)
{
    return name.endsWith(".tmp") && (name.startsWith(".syncthing.") || name.startsWith("~syncthing~"));
}

bool countsAsData(const QByteArray& name)
{
    return !isSyncTemporary(name) && !parseConflictName(name);
}

} // namespace conflicts
