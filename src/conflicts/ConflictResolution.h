#pragma once

#include "conflicts/ConflictCopies.h"
#include "platform/TextFile.h"

#include <QDateTime>
#include <QString>

// Ending a conflict the way the user chose. The side given up is never deleted: its bytes go to
// the per-user folder first, and only then does the copy leave the synced folder (which tells the
// other computer that it is resolved).
namespace conflicts {

enum class Resolution {
    KeepOurs,   // the data file stays; the copy moves aside
    KeepTheirs, // the copy's bytes become the data file; its old bytes move aside
    Merge,      // a record file's visits of both, in the data file; the copy moves aside
};

struct Resolved {
    // Changed: either file is no longer as it was found, and nothing was touched.
    enum Outcome { Done, Changed, Failed };
    Outcome outcome = Failed;
    textfile::WriteResult write; // what failed (Failed), or the last step done (Done, maybe Unsynced)
    QString keptAt;              // where the side given up now is (Done)
};

// Whether the resolution is open to this copy: a regular file the program can write, and for a
// merge a record file.
bool canResolve(const ConflictCopy& copy, Resolution how);

// Resolves the copy as found, when both files are still as they were; on any failure both files
// are left as they were. keptIn is the folder the given-up side goes to (records::recoveryFolder()).
Resolved resolve(const ConflictCopy& copy, Resolution how, const QDateTime& now, const QString& keptIn);

} // namespace conflicts
