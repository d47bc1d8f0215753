#pragma once

#include "notebook/SyncNames.h"
#include "platform/TextFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The conflict copies of the notebook's files, as they stand: found, and told apart by what they
// belong to and what they are.
namespace conflicts {

struct ConflictCopy {
    // What the data file is: only a record file's visits can be merged.
    enum class Kind { Record, Registry, PickList, Settings, Other };
    // What stands under the copy's name.
    enum class Form { File, Folder, Link, Special };
    Kind kind = Kind::Other;
    Form form = Form::File;
    QByteArray path;     // the copy, native path
    QByteArray dataPath; // the data file it belongs to, native path
    QString shownCopy;   // the copy's path relative to the program folder, as shown
    QString shownData;   // the data file's likewise: "data/hito2/101"
    ConflictName name;
    std::optional<textfile::FileIdentity> copyIdentity; // as found; nullopt when not a file
    std::optional<textfile::FileIdentity> dataIdentity; // nullopt when there is no data file
    // Whether the program can act on it: a regular file whose names the program can write.
    bool actionable() const;
};

// Every conflict copy beside the notebook's files: in data/, in data/hito2/, and those of the
// settings file in the program folder; ordered by data file, then by name. A copy that is a folder,
// a link or anything odd is listed as what it is.
QList<ConflictCopy> findConflictCopies(const QString& programFolder);

// Whether the two files are still as they were found.
bool unchangedSinceFound(const ConflictCopy& copy);

// The "revisit.conflicts" log lines that a test watching from outside waits for: the number of
// copies listed, and a resolution by how ("kept", "theirs", "merged") and data file.
void logListed(int count);
void logResolved(const QString& how, const QString& shownData);

} // namespace conflicts
