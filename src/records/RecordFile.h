#pragma once

#include "platform/TextFile.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A person's visit records, "data/hito2/<number>", newest first. A record is a header line
// "●　　yyyy/mm/dd/W･･･time" followed by the talk line and optional goal and plan lines.
namespace records {

// The record file of a person line, named by its first three characters whenever they form a plain
// file name: not empty, "." or "..", no "/", "\\", control character or byte the code page could not
// read. nullopt otherwise, so nothing outside the record folder is ever named.
std::optional<QString> RecordFilePath(const QString& programFolder, const QString& personLine);

// Non-empty lines joined by CR LF, no CR LF after the last; nullopt when the file cannot be read.
std::optional<QString> ReadRecordText(const QString& path);

struct VisitEntry {
    QString date; // "yyyy/mm/dd"
    QString time;
    QString talk; // may hold line breaks ("\n" or CR LF)
    QString goal;
    QString plan;
};

// The new record text, lines joined by CR LF; empty when time, talk, goal and plan are all empty.
QString composeRecord(const VisitEntry& entry);

// Puts the visit at the top of the person's record file and rewrites the file normalised.
// Refuses (nothing written) when the person line names no file, the file cannot be read, or
// the text has characters the code page cannot hold; an empty visit of a line naming no file,
// or of a file that cannot be read, writes nothing and succeeds.
textfile::WriteResult SaveVisitRecord(const QString& programFolder, const QString& personLine,
                                      const VisitEntry& entry);

// Writes text (line breaks "\n" or CR LF) followed by CR LF over the person's record file.
textfile::WriteResult writeRecordText(const QString& programFolder, const QString& personLine, const QString& text);

// Creates the record file with one empty line when it does not exist yet.
textfile::WriteResult ensureRecordFile(const QString& programFolder, const QString& personLine);

// Keeps text that could not be stored: written in UTF-8 (it may hold what the code page cannot)
// to a new file in folder, named with the time and the person line. Returns its path, or
// nullopt when even that failed.
std::optional<QString> writeRecoveryFile(const QString& folder, const QDateTime& when, const QString& personLine,
                                         const QString& text);

// Deletes the person's record file; a missing file or a failure is ignored.
void removeRecordFile(const QString& programFolder, const QString& personLine);

} // namespace records
