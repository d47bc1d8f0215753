#pragma once

#include "platform/TextFile.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Whole folders: byte-for-byte copies, moves into place and removal, for the notebook's copies.
namespace filetree {

// Told each regular file of a copy, by its path relative to the copied folder, with its bytes.
using Visitor = std::function<void(const QString& relative, const QByteArray& bytes)>;

// Whether the folder being copied may change meanwhile. InUse: a file gone between the listing of
// its folder and its copy (a save's temporary renamed, a file deleted) is left out, as if the
// folder had been listed after; a file that stays is still copied whole or the copy fails.
enum class Source { Settled, InUse };

// Copies folder from into the new folder to (which must not exist yet), every file byte for byte
// with its modification time, then syncs the copy's file system so that the copy is on disk before
// anyone renames it into place. A symbolic link or anything but a regular file or folder is
// refused, never followed. On failure the result names the file that failed and to is removed.
textfile::WriteResult copyTree(const QString& from, const QString& to, const Visitor& visit = {},
                               Source source = Source::Settled);

// Copies one regular file to a new path (which must not exist yet) and syncs it; links refused.
textfile::WriteResult copyFile(const QString& from, const QString& to);

// Renames a file or folder to a name that must be free (never replacing anything), then syncs
// the folders of both names, so the move survives a power cut.
textfile::WriteResult moveInto(const QString& from, const QString& to);

// Renames the regular file from over the regular file to (or to its free name) in one step and
// syncs the folder: a reader sees the old file or the new one, never a mix. Links refused.
textfile::WriteResult replaceWith(const QString& from, const QString& to);

// Removes a folder and all it holds; a link inside is removed itself, never followed.
bool removeTree(const QString& path);

// Whether two folders hold the same names with the same bytes; links and special files count as
// a difference. Sizes are compared before any byte is read.
bool sameTree(const QString& a, const QString& b);

// Whether two regular files hold the same bytes; false when either cannot be read.
bool sameFile(const QString& a, const QString& b);

// Whether two regular files have the same size and modification time, to the nanosecond: what a
// copy that keeps file times shows for a file not touched since.
bool sameSizeAndTime(const QString& a, const QString& b);

// Regular files and their bytes summed over a folder, links and special files left out.
qint64 treeSize(const QString& path);

} // namespace filetree
