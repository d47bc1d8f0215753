#pragma once

#include "platform/FileTree.h"
#include "platform/TextFile.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Copies of the notebook, "控え/<yyyy-MM-dd_HH-mm-ss>/" beside data/ and the settings file: each
// holds data/ and "kelo設定.ini" byte for byte, plus a small note of what it holds, and is a plain
// folder that a person can open and copy by hand.
namespace backups {

// "<program folder>/控え".
QString backupsFolder(const QString& programFolder);

// A copy's folder name for the moment it was made, and the moment a name stands for (a second
// copy within the same second gets "-2", "-3", ... after it); nullopt for other names.
QString folderName(const QDateTime& when);
std::optional<QDateTime> timeOfName(const QString& name);

struct BackupInfo {
    QString name;
    QString path;
    QDateTime taken;
    int persons = -1; // people on the entry page's list; -1 when the copy's note is missing
    int records = -1; // visit records in all record files; -1 likewise
    qint64 bytes = -1;
};

// The copies, newest first.
QList<BackupInfo> listBackups(const QString& programFolder);

// The names rotation removes: it keeps the 14 newest copies and, besides them, the newest copy of
// each of the 12 months up to today's, and never the newest copy of all.
QStringList namesToRemove(const QStringList& names, const QDate& today);

// Removes what namesToRemove names; returns the names removed. Each copy first leaves its name
// for a hidden one in one rename, so that a copy cut short by a kill is never listed.
QStringList rotate(const QString& programFolder, const QDate& today);

// Whether data/ and the settings file hold exactly what the copy holds, of what a copy can hold.
bool sameAsCopy(const QString& programFolder, const QString& copyPath);

struct TakeResult {
    enum Outcome { Taken, Unchanged, Failed };
    Outcome outcome = Failed;
    BackupInfo copy; // the new copy (Taken) or the newest one (Unchanged)
    // What went wrong (Failed), naming the copy's folder; Unsynced when the copy was taken and is
    // listed but its folder's sync failed, to be told all the same.
    textfile::WriteResult write;
    QList<filetree::LeftOut> leftOut; // entries of data/ the new copy cannot hold, relative to data/
};

// A new copy, built in a hidden folder of its own inside 控え (locked while it is built) and
// renamed into place once it is on disk and found to hold every file copied; skipped when
// unchanged is allowed and nothing changed since the newest copy. An entry of data/ that a copy
// cannot hold (a link, say) is left out, told in leftOut and in the copy's note. data/ is only
// ever read.
TakeResult takeBackup(const QString& programFolder, const QDateTime& now, bool skipWhenUnchanged);

// The copy of the first start of a day: none when one was made today or nothing changed since the
// newest; rotation follows a new copy.
TakeResult dailyBackup(const QString& programFolder, const QDateTime& now);

// Puts the copy's data/ and settings file in place of the current ones, after copying the current
// state as a new copy (skipped when the newest copy already holds it). Refused before anything is
// touched while data/ holds an entry that a copy cannot hold: it would be lost. A kill at any moment leaves
// the old state or, once the restored folder is complete, the restored one: see finishInterrupted.
// Unsynced when it is done but a folder's sync after one of its renames failed.
textfile::WriteResult restoreBackup(const QString& programFolder, const QString& copyPath, const QDateTime& now);

// Run first at every start, before anything looks at data/. The recovery rule of a restore:
// - "控え/.戻す準備-XXXXXX" is a restored state still being built: it is removed, the old state stays;
// - "控え/.戻す" is a complete restored state (its rename from ".戻す準備-…" is the commit point):
//   when it still holds data/, the current data/ moves to ".戻す/元のdata" (unless an earlier
//   run moved it already) and ".戻す/data" moves to data/; when it still holds "kelo設定.ini", that
//   file replaces the current one in one rename; then ".戻す" is removed.
// Copies whose build was interrupted ("控え/.<name>.作成中-XXXXXX") and copies whose removal was
// ("控え/.<name>.削除中") are removed too. A folder another program is building or restoring
// from right now (it holds the folder's lock) is left alone.
void finishInterrupted(const QString& programFolder);

// Copies the newest copy into folder (a USB stick, say) under the copy's own name; returns the
// result naming the new folder. Done at once when that folder holds the copy already; when a
// different folder has the name, the copy gets the next free one ("-2", ...). Unsynced when the
// copy is in place but the folder's sync failed.
textfile::WriteResult copyNewestTo(const QString& programFolder, const QString& folder);

} // namespace backups
