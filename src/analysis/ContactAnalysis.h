#pragma once

#include "platform/TextFile.h"
#include "records/RecordFile.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

// Whom the user has not met for how long, and on which weekday each person is usually found.
namespace analysis {

// The contact categories, longest since the last contact first: more than 28 days, 15-28, 8-14,
// and 7 or fewer (future dates included) together with every undated person.
enum class Category { Over28Days, Days15To28, Days8To14, Within7Days };

QString categoryTitle(Category category);

// The category of a last contact d days before the reference date.
Category categoryForDays(qint64 days);

// Where the first line of a person's record file puts the person: nowhere (nullopt) for a file
// without any line; in Within7Days, undated, for a line without a valid date; else by the days
// from the date to the reference date. It only reads: a missing file is the caller's to handle.
struct ContactPlace {
    Category category = Category::Within7Days;
    bool undated = false;
};
std::optional<ContactPlace> placeContact(const records::LastContact& last, const QDate& reference);

// The record file's readers, under the names the analysis uses for them.
using records::CountWeekdays;
using records::RecordSummary;
using records::WeekdayCounts;

// Each weekday's share, floor(count / total * 100); all 0 for a total of 0.
std::array<int, 7> percentages(const WeekdayCounts& counts);

// 1 (Sunday) .. 7 (Saturday) of the most frequent weekday, the earlier one on a tie; 0 with no counts.
int mostFrequentWeekday(const WeekdayCounts& counts);

// The people of one category, as the category list shows them; nobody when the person list is
// empty or its first entry is. A person without a record file gets one holding an empty line
// (what is to be reported of it in createFailures) and is listed in no category this time.
// reached is set when some person's file was looked at, which resets the calendar to today.
// firstLines keeps the files' first lines between calls (a page keeps one); none reads them all.
// Without createMissing nothing is made: a look at files changed elsewhere would otherwise make a
// file here while the other computer's is on its way, and the two would meet as a conflict.
QStringList contactList(const QString& programFolder, const QStringList& personList, Category category,
                        const QDate& reference, QList<textfile::WriteResult>* createFailures, bool* reached,
                        textfile::FirstLineCache* firstLines = nullptr, bool createMissing = true);

// A category list line of a person without a readable date.
inline bool isUndatedLine(const QString& line)
{
    return line.endsWith(QStringLiteral("(???)"));
}
// The person line of a category list line, without the mark of an undated person.
inline QString personLineOf(const QString& listed)
{
    return isUndatedLine(listed) ? listed.chopped(5) : listed;
}

// The export block of the listed lines of a category: "＜", the line without its number, "＞" and
// the person's first record for each dated person, joined by CR LF; undated people left out.
QString BuildCategoryText(const QString& programFolder, const QStringList& listed,
                          records::SummaryMemo* memo = nullptr);

// The export block of the people whose most frequent visit weekday is today's.
QString BuildTodayWeekdayText(const QString& programFolder, const QStringList& personList, int todayWeekday,
                              records::SummaryMemo* memo = nullptr);

// Reads into the memo, in one pass shared among the cores, every record file that the blocks of these
// category lists and of this person list (empty when there is no weekday block) will take from it:
// one pass over them all keeps the cores busier than one for each block.
void readBlocksAhead(const QString& programFolder, const QList<QStringList>& categoryLists,
                     const QStringList& personList, records::SummaryMemo& memo);

} // namespace analysis
