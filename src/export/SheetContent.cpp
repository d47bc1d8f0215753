#include "export/SheetContent.h"

#include "analysis/ContactAnalysis.h"
#include "export/PeopleTable.h"
#include "notebook/DateText.h"
#include "platform/Cp932.h"
#include "records/RecordFile.h"
#include "registry/PersonLine.h"

namespace sheetcontent {

namespace {

// Ruled lines under each person, for what the day brings.
constexpr int kLinesToWriteOn = 4;

QString dateWithWeekday(const QDate& date)
{
    return datetext::format(date) + QLatin1Char('(') + datetext::weekdayCharacter(datetext::weekdayNumber(date))
           + QLatin1Char(')');
}

} // namespace

Document visitSheet(const QString& programFolder, const QStringList& personLines, const QDate& today)
{
    Document sheet;
    sheet.title = QStringLiteral("訪問表　") + dateWithWeekday(today);
    for (const QString& listed : personLines) {
        const QString line = analysis::personLineOf(listed);
        std::optional<records::RecordSummary> summary;
        const peopletable::PersonRow row = peopletable::personRow(programFolder, line, today, &summary);
        Block block;
        block.heading = cp932::readableForm(line);
        block.lines << (row.lastVisit ? QStringLiteral("最後の訪問　%1（%2日前）")
                                            .arg(dateWithWeekday(*row.lastVisit))
                                            .arg(row.lastVisit->daysTo(today))
                                      : QStringLiteral("最後の訪問　記録なし"));
        if (summary && summary->weekdays.total > 0) {
            const std::array<int, 7> shares = analysis::percentages(summary->weekdays);
            QString weekdays = QStringLiteral("会える曜日　");
            for (int day = 0; day < 7; ++day)
                weekdays += (day > 0 ? QStringLiteral("　") : QString()) + datetext::weekdayCharacter(day + 1)
                            + QLatin1Char(' ') + QString::number(shares[day]) + QStringLiteral("％");
            block.lines << weekdays;
        }
        if (summary && !summary->firstRecord.isEmpty()) {
            block.lines << QStringLiteral("前回の記録");
            for (const QString& recordLine : summary->firstRecord.split(QStringLiteral("\r\n")))
                block.lines << cp932::readableForm(recordLine);
        }
        block.ruledLines = kLinesToWriteOn;
        sheet.blocks << block;
    }
    return sheet;
}

Document personRecords(const QString& programFolder, const QString& personLine)
{
    Document records;
    QString line = analysis::personLineOf(personLine);
    const registry::PersonLine person(line);
    records.title = cp932::readableForm(person.name().toString()) + QStringLiteral(" の記録");
    line = person.activeLine().toString();
    const std::optional<QString> path = records::RecordFilePath(programFolder, line);
    const std::optional<QStringList> lines = path ? textfile::readLines(*path) : std::nullopt;
    if (!lines)
        return records;
    for (const records::Record& record : records::splitRecords(*lines)) {
        Block block;
        block.heading = cp932::readableForm(record.header);
        for (const QString& body : record.lines)
            block.lines << cp932::readableForm(body);
        records.blocks << block;
    }
    return records;
}

} // namespace sheetcontent
