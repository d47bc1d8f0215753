#pragma once

#include <QByteArray>
#include <QDateTime>

#include <optional>

// The names a sync engine gives files of its own beside the notebook's. When two computers changed
// a file at once, Syncthing keeps one side as "<stem>.sync-conflict-<yyyyMMdd>-<HHmmss>-<device><.ext>":
// such a copy is the user's data, never removed by a clean-up and never counted as the notebook's.
namespace conflicts {

// How a list or the search marks what comes from such a copy.
inline constexpr char16_t kCopyMark[] = u"（食い違いの写し）";

struct ConflictName {
    QByteArray original; // the name of the file it is a copy of (a copy of a copy: of the first file)
    QDateTime when;      // as the name says, in the time of the computer that made it
    QByteArray device;   // the first characters of the other computer's id
};
// What a name says when it is a conflict copy's; nullopt for every other name.
std::optional<ConflictName> parseConflictName(const QByteArray& name);

// The sync engine's own file while it receives one: ".syncthing.<name>.tmp" (or "~syncthing~<name>.tmp").
// No conflict, and no data: left alone.
bool isSyncTemporary(const QByteArray& name);

// Whether a file of that name holds data of the notebook: neither a conflict copy nor a sync
// engine's temporary.
bool countsAsData(const QByteArray& name);

} // namespace conflicts
