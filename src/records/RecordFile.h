#pragma once

#include "platform/TextFile.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

// A person's visit records, "data/hito2/<number>", newest first. A record is a header line
// "●　　yyyy/mm/dd/W･･･time" followed by the talk line and optional goal and plan lines.
namespace records {

// The record file of a person line, named by its first three characters whenever they form a plain
// file name: not empty, "." or "..", no "/", "\\", control character or byte the code page could not
// read. nullopt otherwise, so nothing outside the record folder is ever named.
std::optional<QString> RecordFilePath(const QString& programFolder, const QString& personLine);
// The same for each of the lines, in their order: an empty path where a line names no file.
QStringList RecordFilePaths(const QString& programFolder, const QStringList& personLines);
// The same file's name alone, for callers that join it to the record folder once for many people.
std::optional<QString> RecordFileName(const QString& personLine);

// Non-empty lines joined by CR LF, no CR LF after the last; nullopt when the file cannot be read.
std::optional<QString> ReadRecordText(const QString& path);

// A record file's text as the previous-records editor opens it, with the state of the file it was
// read from, so that a save can tell whether another program has changed the file since.
struct OpenedRecords {
    QString text;                                   // as ReadRecordText gives it, or its first lines
    std::optional<textfile::FileIdentity> identity; // the file before the read; nullopt when there was none
    bool whole = true;                              // false: text holds only the first kEditorLines lines
};
// The most lines the editor is given: each costs it some hundred bytes besides its text, so that a
// file of 100 MB would take it gigabytes. The newest records come first, and those it shows.
inline constexpr qsizetype kEditorLines = 200'000;
// The bytes read are counted into read as they come, when it is given (for a progress box).
std::optional<OpenedRecords> openRecords(const QString& path, std::atomic<qint64>* read = nullptr);
// Whether the file is no longer the one opened was read from: one status call, nothing read.
bool changedSinceOpened(const QString& path, const OpenedRecords& opened);

// The mark a record header starts with: "●".
inline constexpr char16_t kRecordMark = 0x25CF;

// A line that starts a record: its first character is "●", whatever follows. Inline, as the
// search asks it of every line of every file.
inline bool isRecordHeader(QStringView line)
{
    return line.startsWith(QChar(kRecordMark));
}

// The same of a line as the file holds it, before anything is decoded.
bool isRecordHeaderLine(const char* line, qsizetype length);

// A "yyyy/mm/dd" text naming a real calendar date.
std::optional<QDate> parseRecordDate(QStringView text);

// The date a record header holds at characters 4-13; nullopt when they are no valid date.
std::optional<QDate> headerDate(QStringView line);

// What the first line of a record file says of the newest visit, reading no further: hasLine is
// false for a missing or unreadable file or one without any line, date is nullopt for a line
// without a valid date at characters 4-13.
struct LastContact {
    bool hasLine = false;
    std::optional<QDate> date;
};
LastContact readLastContact(const QString& path);
// The same from a first line already read.
LastContact lastContactOf(const std::optional<QString>& firstLine);

struct WeekdayCounts {
    std::array<int, 7> counts{}; // Sunday first
    int total = 0;
};

// One read of a person's record file: the first record (lines up to the next "●" line, empty
// lines left out, joined by CR LF) and the headers counted by their 15th character.
struct RecordSummary {
    QString firstRecord;
    WeekdayCounts weekdays;
    LastContact last; // what the first line says, as readLastContact reads it
};
std::optional<RecordSummary> CountWeekdays(const QString& path);
// The same read, handing each record header to eachHeader in file order with the weekday it
// counted for: 0 (Sunday) .. 6, or -1 when its 15th character is no weekday character.
using HeaderVisitor = std::function<void(int weekday, QStringView header)>;
std::optional<RecordSummary> CountWeekdays(const QString& path, const HeaderVisitor& eachHeader);

// The visit time text of a record header: what follows the "･･･" after the date, or from
// character 19 on when the header has no "･･･".
QStringView headerTime(QStringView line);
// The summaries of one action that reads the same files twice (an export's category and weekday
// blocks): each file is read once for as long as the action runs, and again only when it changed
// meanwhile, so that no block is worked out from a file as it no longer is.
using SummaryMemo = textfile::FileCache<std::optional<RecordSummary>>;
// CountWeekdays of each of paths, in their order, through memo: the files whose state memo does
// not hold yet are read, shared among up to four threads, and kept in it. nullptr where there is
// no file; the summaries stay where they are in memo for as long as it keeps them.
std::vector<const std::optional<RecordSummary>*> countWeekdaysOf(const QStringList& paths, SummaryMemo& memo);

// One visit of a record file: its header and the lines after it up to the next header, as decoded
// text or as the file's bytes.
template <typename Line>
struct RecordOf {
    Line header;
    QList<Line> lines; // talk, goal and plan lines as the file holds them, empty lines left out
};
using Record = RecordOf<QString>;

// The header rule of splitRecords, for a line as the file holds it.
inline bool isRecordHeader(const QByteArray& line)
{
    return isRecordHeaderLine(line.constData(), line.size());
}

// The visits of a record file's lines, in file order. Lines before the first header (a file
// edited by hand) belong to no visit: they come first, under an empty header.
template <typename Line>
QList<RecordOf<Line>> splitRecords(const QList<Line>& lines)
{
    QList<RecordOf<Line>> found;
    for (const Line& line : lines) {
        if (isRecordHeader(line)) {
            found.append(RecordOf<Line>{line, {}});
        } else if (!line.isEmpty()) {
            if (found.isEmpty())
                found.append(RecordOf<Line>{});
            found.last().lines << line;
        }
    }
    return found;
}

// The records of a record file's bytes: its lines that begin with "●".
int countRecords(const QByteArray& bytes);
// The same of a file, read a piece at a time; 0 when it cannot be read.
int countRecordsIn(const QString& path);

// A goal or plan line: its first three characters are "　目標" or "　予定".
bool isGoalOrPlanLine(QStringView line);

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
// or of a file that cannot be read, writes nothing and succeeds. With written, the bytes of the
// new file are counted into it as they are written (from any thread, for a progress box).
textfile::WriteResult SaveVisitRecord(const QString& programFolder, const QString& personLine, const VisitEntry& entry,
                                      std::atomic<qint64>* written = nullptr);

// Writes text (line breaks "\n" or CR LF) followed by CR LF over the person's record file.
// With readFrom, only over the file as it was then (ChangedElsewhere otherwise, nothing written).
textfile::WriteResult writeRecordText(const QString& programFolder, const QString& personLine, const QString& text,
                                      const std::optional<textfile::ReadFrom>& readFrom = std::nullopt);

// Creates the record file with one empty line when it does not exist yet.
textfile::WriteResult ensureRecordFile(const QString& programFolder, const QString& personLine);

// Part of a file name made of a person's text (a name, a title): every character no file name may
// hold ("/", "\\", a control character, a lone surrogate for a byte that could not be read) becomes "_".
QString fileNamePart(const QString& text);

// "<what> <time> <name><extension>" in folder, a name not taken yet: " (2)" and on before the
// extension when it is. name is put in as it is (see fileNamePart).
QString freeKeptName(const QString& folder, const QString& what, const QDateTime& when, const QString& name,
                     const QString& extension);

// The per-user folder where text that could not be stored is kept (writeRecoveryFile).
QString recoveryFolder();

// Keeps text that could not be stored: written in UTF-8 (it may hold what the code page cannot)
// to a new file in folder, named "<what> <time> <person line>.txt". Returns its path, or nullopt
// when even that failed.
std::optional<QString> writeRecoveryFile(const QString& folder, const QDateTime& when, const QString& personLine,
                                         const QString& text, const QString& what = QStringLiteral("未保存の記録"));

// Deletes the person's record file; a missing file or a failure is ignored.
void removeRecordFile(const QString& programFolder, const QString& personLine);

} // namespace records
