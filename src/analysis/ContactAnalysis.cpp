#include "analysis/ContactAnalysis.h"

#include "notebook/DataPaths.h"
#include "notebook/DateText.h"
#include "records/RecordFile.h"
#include "registry/PersonLine.h"

#include <QFileInfo>

namespace analysis {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

QString categoryTitle(Category category)
{
    switch (category) {
    case Category::Over28Days: return QStringLiteral("１ヶ月以上会えていない人");
    case Category::Days15To28: return QStringLiteral("２から４週間のうちに会えた人");
    case Category::Days8To14: return QStringLiteral("１から２週間のうちに会えた人");
    case Category::Within7Days: return QStringLiteral("１週間以内に会えた人");
    }
    return {};
}

Category categoryForDays(qint64 days)
{
    if (days > 28)
        return Category::Over28Days;
    if (days > 14)
        return Category::Days15To28;
    if (days > 7)
        return Category::Days8To14;
    return Category::Within7Days;
}

std::optional<ContactPlace> placeContact(const records::LastContact& last, const QDate& reference)
{
    if (!last.hasLine)
        return std::nullopt; // a file without any line lists the person nowhere
    if (!last.date)
        return ContactPlace{Category::Within7Days, true};
    return ContactPlace{categoryForDays(last.date->daysTo(reference)), false};
}

std::array<int, 7> percentages(const WeekdayCounts& counts)
{
    std::array<int, 7> result{};
    if (counts.total == 0)
        return result;
    // Exact integer arithmetic: in doubles 29 / 50 * 100 is 57.999... and would floor to 57.
    for (int k = 0; k < 7; ++k)
        result[k] = static_cast<int>(static_cast<qint64>(counts.counts[k]) * 100 / counts.total);
    return result;
}

int mostFrequentWeekday(const WeekdayCounts& counts)
{
    if (counts.total == 0)
        return 0;
    int best = 0;
    for (int k = 1; k < 7; ++k) {
        if (counts.counts[k] > counts.counts[best])
            best = k;
    }
    return best + 1;
}

QStringList contactList(const QString& programFolder, const QStringList& personList, Category category,
                        const QDate& reference, QList<textfile::WriteResult>* createFailures, bool* reached,
                        textfile::FirstLineCache* firstLines, bool createMissing)
{
    QStringList listed;
    if (personList.isEmpty() || personList.first().isEmpty())
        return listed; // the page reloads such a list once; still empty, it lists nobody
    textfile::FirstLineCache once;
    textfile::FirstLineCache& lines = firstLines ? *firstLines : once;
    const QString folder = datapaths::recordFolder(programFolder) + QLatin1Char('/');
    for (const QString& person : personList) {
        const std::optional<QString> name = records::RecordFileName(person);
        if (!name)
            continue; // an empty or damaged entry names no record file
        const textfile::FirstLineCache::FirstLine first = lines.firstLine(folder + *name);
        if (first.found == textfile::FirstLineCache::Found::Missing) {
            if (!createMissing)
                continue;
            const textfile::WriteResult created = records::ensureRecordFile(programFolder, person);
            if (created.toReport() && createFailures)
                *createFailures << created;
            continue;
        }
        if (reached)
            *reached = true;
        const std::optional<ContactPlace> place =
            placeContact(records::lastContactOf(first.found == textfile::FirstLineCache::Found::Line
                                                    ? std::optional<QString>(first.line)
                                                    : std::nullopt),
                         reference);
        if (place && place->category == category)
            listed << (place->undated ? person + QStringLiteral("(???)") : person);
    }
    return listed;
}

namespace {

// The summary of each line's record file, in their order, from one pass over the files (into a
// memo of the block's own when it has none); nullptr where there is none.
std::vector<const std::optional<RecordSummary>*> summariesOf(const QString& programFolder, const QStringList& lines,
                                                             records::SummaryMemo* memo, records::SummaryMemo& own)
{
    // An empty path names no file.
    return records::countWeekdaysOf(records::RecordFilePaths(programFolder, lines), memo ? *memo : own);
}

} // namespace

namespace {

// The lines of a category list whose people have a record to show.
QStringList datedLines(const QStringList& listed)
{
    QStringList dated;
    for (const QString& line : listed)
        if (!isUndatedLine(line))
            dated << line;
    return dated;
}

} // namespace

QString BuildCategoryText(const QString& programFolder, const QStringList& listed, records::SummaryMemo* memo)
{
    const QStringList dated = datedLines(listed);
    records::SummaryMemo own;
    const auto summaries = summariesOf(programFolder, dated, memo, own);
    QString text;
    for (qsizetype i = 0; i < dated.size(); ++i) {
        const std::optional<RecordSummary>* summary = summaries[size_t(i)];
        if (!summary || !*summary)
            continue; // gone since the list was filled
        text += QStringLiteral("＜") + registry::PersonLine(dated[i]).name().toString() + QStringLiteral("＞") + kCrLf
                + (*summary)->firstRecord + kCrLf;
    }
    text.chop(text.isEmpty() ? 0 : 2);
    return text;
}

QString BuildTodayWeekdayText(const QString& programFolder, const QStringList& personList, int todayWeekday,
                              records::SummaryMemo* memo)
{
    records::SummaryMemo own;
    const auto summaries = summariesOf(programFolder, personList, memo, own);
    QString text;
    for (qsizetype i = 0; i < personList.size(); ++i) {
        const std::optional<RecordSummary>* summary = summaries[size_t(i)];
        if (!summary || !*summary || (*summary)->weekdays.total == 0)
            continue;
        if (mostFrequentWeekday((*summary)->weekdays) == todayWeekday)
            text +=
                QStringLiteral("＜") + personList[i] + QStringLiteral("＞") + kCrLf + (*summary)->firstRecord + kCrLf;
    }
    text.chop(text.endsWith(kCrLf) ? 2 : 0);
    return text;
}

void readBlocksAhead(const QString& programFolder, const QList<QStringList>& categoryLists,
                     const QStringList& personList, records::SummaryMemo& memo)
{
    QStringList wanted = personList;
    for (const QStringList& listed : categoryLists)
        wanted += datedLines(listed);
    records::countWeekdaysOf(records::RecordFilePaths(programFolder, wanted), memo); // a path named twice is read once
}

} // namespace analysis
