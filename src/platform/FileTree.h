#pragma once

#include "platform/TextFile.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>

// Whole folders: byte-for-byte copies, moves into place and removal, for the notebook's copies.
// Names inside a folder are handled as the bytes the file system holds, whatever their encoding:
// a name that is not UTF-8 is copied, compared and removed like any other.
namespace filetree {

// A name or path of bytes as a person reads it: UTF-8, with each byte that is not part of valid
// UTF-8 as U+DC00+byte, as the lists hold a byte they cannot read. For showing only: it never
// names a file again.
QString shownName(const QByteArray& native);

// Told each regular file of a copy, by its path (bytes) relative to the copied folder, with the
// native path of its copy, once written, and its size: what it holds is read from there, a piece
// at a time, when it is wanted.
using Visitor = std::function<void(const QByteArray& relative, const QByteArray& copy, qint64 size)>;

// Whether the folder being copied may change meanwhile. InUse: a file gone between the listing of
// its folder and its copy (a save's temporary renamed, a file deleted) is left out, as if the
// folder had been listed after; a file that stays is still copied whole or the copy fails.
enum class Source { Settled, InUse };

// An entry a copy cannot hold (a symbolic link, anything but a regular file or folder): its path
// relative to the copied folder, and the refusal that names it.
struct LeftOut {
    QByteArray relative;
    textfile::WriteResult why;
};

// Copies folder from into the new folder to (which must not exist yet), every file byte for byte
// with its modification time, then syncs the copy's file system so that the copy is on disk before
// anyone renames it into place. A symbolic link or anything but a regular file or folder is never
// followed: with leftOut it is left out and told there, without it the copy is refused. On
// failure the result names the file that failed and to is removed.
textfile::WriteResult copyTree(const QString& from, const QString& to, const Visitor& visit = {},
                               Source source = Source::Settled, QList<LeftOut>* leftOut = nullptr);

// The entries under folder that a copy leaves out, as copyTree tells them.
QList<LeftOut> uncopyable(const QString& folder);

// Copies one regular file to a new path (which must not exist yet) and syncs it; links refused.
textfile::WriteResult copyFile(const QString& from, const QString& to);

// Renames a file or folder to a name that must be free (never replacing anything), then syncs
// the folders of both names, so the move survives a power cut. Once renamed the move is done: a
// failed sync afterwards gives Unsynced, which ok() counts as done.
textfile::WriteResult moveInto(const QString& from, const QString& to);

// Renames the regular file from over the regular file to (or to its free name) in one step and
// syncs the folder: a reader sees the old file or the new one, never a mix. Links refused. A
// failed sync after the rename gives Unsynced, as moveInto.
textfile::WriteResult replaceWith(const QString& from, const QString& to);

// Removes a folder and all it holds (or a file); a link inside is removed itself, never followed.
// Done when nothing is left at path; the result names what could not be removed.
textfile::WriteResult removeTree(const QString& path);

// Whether two folders hold the same names with the same bytes; links and special files count as
// a difference, unless AsCopied leaves out those of a (what a copy of a cannot hold). Sizes are
// compared before any byte is read.
enum class Compare { Everything, AsCopied };
bool sameTree(const QString& a, const QString& b, Compare compare = Compare::Everything);

// Whether two regular files hold the same bytes; false when either cannot be read.
bool sameFile(const QString& a, const QString& b);
bool sameFile(const QByteArray& a, const QByteArray& b); // native paths

// Whether two regular files (native paths) have the same size and modification time, to the
// nanosecond: what a copy that keeps file times shows for a file not touched since.
bool sameSizeAndTime(const QByteArray& a, const QByteArray& b);

// Every byte of a regular file (native path, links not followed), or nullopt.
std::optional<QByteArray> readFile(const QByteArray& native);

// The names (bytes) of the regular files in a folder, links and special files left out.
QList<QByteArray> regularFilesIn(const QString& folder);

// Every regular file under folder by its path relative to it (bytes), with its size; empty when
// the folder cannot be listed whole.
QMap<QByteArray, qint64> regularFiles(const QString& folder);

// Regular files and their bytes summed over a folder, links and special files left out.
qint64 treeSize(const QString& path);

// A hidden folder one run builds, "<prefix>-XXXXXX" with a fresh suffix, locked (flock) for as
// long as the object lives, also after the folder is renamed: a second program on the same
// folder sees that it is being built and leaves it alone, and a folder whose builder died (the
// lock goes with the process) can be told from a live one.
class WorkFolder {
public:
    WorkFolder() = default;
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    // Makes and locks a new folder; the result names prefix when it cannot.
    textfile::WriteResult create(const QString& prefix);
    QString path() const { return m_path; }

    // Whether name is one that create gives for prefix's file name.
    static bool isNameFor(const QString& name, const QString& prefixName);
    // Takes over the existing folder at path, locking it: false when a live run holds its lock
    // or there is no folder there.
    bool adopt(const QString& path);
    // Removes the folder at path unless some live run holds its lock; true when it is gone.
    static bool removeIfAbandoned(const QString& path);

private:
    QString m_path;
    int m_lock = -1;
};

} // namespace filetree
