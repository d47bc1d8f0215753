#include "export/PeopleTable.h"

#include "analysis/ContactAnalysis.h"
#include "notebook/DateText.h"
#include "platform/Cp932.h"
#include "records/RecordFile.h"
#include "registry/PersonLine.h"
#include "registry/PersonRegistry.h"

#include <array>

namespace peopletable {

namespace {

QByteArray field(const QString& text)
{
    const QByteArray bytes = cp932::readableForm(text).toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\r') && !bytes.contains('\n'))
        return bytes;
    QByteArray quoted = bytes;
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

QString dateText(const std::optional<QDate>& date)
{
    return date ? datetext::format(*date) : QString();
}

} // namespace

PersonRow personRow(const QString& programFolder, const QString& listedLine, const QDate& today,
                    std::optional<records::RecordSummary>* summary)
{
    PersonRow row;
    const registry::PersonLine person(listedLine);
    row.temporarilyDeleted = person.isTemporarilyDeleted();
    const QString line = person.activeLine().toString();
    row.number = person.number().toString();
    row.name = person.name().toString();
    const std::optional<QString> path = records::RecordFilePath(programFolder, line);
    if (!path)
        return row;
    const std::optional<records::RecordSummary> read = records::CountWeekdays(*path, [&](int, QStringView header) {
        ++row.visits;
        const std::optional<QDate> date = records::headerDate(header);
        if (!date)
            return;
        if (*date > today) {
            if (!row.nextPlanned || *date < *row.nextPlanned)
                row.nextPlanned = date;
        } else if (!row.lastVisit || *date > *row.lastVisit) {
            row.lastVisit = date;
        }
    });
    if (read) {
        if (const std::optional<analysis::ContactPlace> place = analysis::placeContact(read->last, today))
            row.category = analysis::categoryTitle(place->category);
        row.usualWeekday = analysis::mostFrequentWeekday(read->weekdays);
    }
    if (summary)
        *summary = read;
    return row;
}

QList<PersonRow> peopleRows(const QString& programFolder, const QDate& today)
{
    QList<PersonRow> rows;
    for (const QString& listed : registry::LoadPersonRegistry(programFolder).deletionList)
        rows << personRow(programFolder, listed, today);
    return rows;
}

QByteArray csvBytes(const QList<PersonRow>& rows, const QDate& today)
{
    QByteArray csv("\xEF\xBB\xBF");
    const auto addRow = [&](const std::array<QString, 9>& fields) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                csv += ',';
            csv += field(fields[i]);
        }
        csv += "\r\n";
    };
    addRow({QStringLiteral("番号"), QStringLiteral("名前"), QStringLiteral("状態"), QStringLiteral("最後の訪問日"),
            QStringLiteral("経過日数"), QStringLiteral("分類"), QStringLiteral("よく会える曜日"),
            QStringLiteral("訪問数"), QStringLiteral("次の予定")});
    for (const PersonRow& row : rows)
        addRow({row.number, row.name, row.temporarilyDeleted ? QStringLiteral("一時削除") : QStringLiteral("登録中"),
                dateText(row.lastVisit), row.lastVisit ? QString::number(row.lastVisit->daysTo(today)) : QString(),
                row.category, datetext::weekdayCharacter(row.usualWeekday), QString::number(row.visits),
                dateText(row.nextPlanned)});
    return csv;
}

} // namespace peopletable
