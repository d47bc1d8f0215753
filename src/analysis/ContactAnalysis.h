#pragma once

#include "platform/TextFile.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// Whom the user has not met for how long, and on which weekday each person is usually found.
namespace analysis {

// Categories as page codes: 401 more than 28 days, 402 15-28, 403 8-14, 404 7 or fewer
// (future dates included) and every undated person.
enum Category : qint16 { Over28Days = 401, Within28Days = 402, Within14Days = 403, Within7Days = 404 };

QString categoryTitle(qint16 category);

// The category of a last contact d days before the reference date.
qint16 categoryForDays(qint64 days);

// A "yyyy/mm/dd" text naming a real calendar date.
std::optional<QDate> parseRecordDate(const QString& text);

// The first line of a file: nullopt when the file is missing, unreadable or holds no line at all.
std::optional<QString> readFirstLine(const QString& path);

// Characters 4-13 of a record file's first line, the date of the newest visit.
QString lastContactText(const QString& firstLine);

struct WeekdayCounts {
    std::array<int, 7> counts{}; // Sunday first
    int total = 0;
};

// Each weekday's share, floor(count / total * 100); all 0 for a total of 0.
std::array<int, 7> percentages(const WeekdayCounts& counts);

// 1 (Sunday) .. 7 (Saturday) of the most frequent weekday, the earlier one on a tie; 0 with no counts.
int mostFrequentWeekday(const WeekdayCounts& counts);

// One read of a person's record file: the first record (lines up to the next "●" line, empty
// lines left out, joined by CR LF) and the headers counted by their 15th character.
struct RecordSummary {
    QString firstRecord;
    WeekdayCounts weekdays;
};
std::optional<RecordSummary> CountWeekdays(const QString& path);

// The people of one category, as the category list shows them; nobody when the person list is
// empty or its first entry is. A person without a record file gets one holding an empty line
// (reported in createFailures) and is listed in no category this time.
// reached is set when some person's file was looked at, which resets the calendar to today.
QStringList contactList(const QString& programFolder, const QStringList& personList, qint16 category,
                        const QDate& reference, QList<textfile::WriteResult>* createFailures, bool* reached);

// A category list line of a person without a readable date.
inline bool isUndatedLine(const QString& line) { return line.endsWith(QStringLiteral("(???)")); }

// The export block of the listed lines of a category: "＜", the line without its number, "＞" and
// the person's first record for each dated person, joined by CR LF; undated people left out.
QString BuildCategoryText(const QString& programFolder, const QStringList& listed);

// The export block of the people whose most frequent visit weekday is today's.
QString BuildTodayWeekdayText(const QString& programFolder, const QStringList& personList, int todayWeekday);

} // namespace analysis
