#include "export/PeopleTable.h"

#include "analysis/ContactAnalysis.h"
#include "notebook/DateText.h"
#include "records/RecordFile.h"
#include "registry/PersonRegistry.h"

#include <array>

namespace peopletable {

namespace {

// Characters 1-3 of a person line are the number, 4-5 two spaces, the name from character 6.
constexpr qsizetype kNumberLength = 3;
constexpr qsizetype kNameStart = 5;

// A pair of surrogates is one character and stays; a lone one is shown as the lists show it.
QString withoutLoneSurrogates(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            shown += c;
            shown += text.at(++i);
        } else {
            shown += c.isSurrogate() ? QChar(0xFFFD) : c;
        }
    }
    return shown;
}

QByteArray field(const QString& text)
{
    const QByteArray bytes = withoutLoneSurrogates(text).toUtf8();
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

QList<PersonRow> peopleRows(const QString& programFolder, const QDate& today)
{
    QList<PersonRow> rows;
    const registry::LoadedRegistry loaded = registry::LoadPersonRegistry(programFolder);
    for (const QString& listed : loaded.deletionList) {
        PersonRow row;
        row.temporarilyDeleted = listed.startsWith(QLatin1Char('-'));
        const QString line = row.temporarilyDeleted ? listed.mid(1) : listed;
        row.number = line.left(kNumberLength);
        row.name = line.mid(kNameStart);
        if (const std::optional<QString> path = records::RecordFilePath(programFolder, line)) {
            const std::optional<records::RecordSummary> summary =
                records::CountWeekdays(*path, [&](int, QStringView header) {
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
            if (summary) {
                if (const std::optional<analysis::ContactPlace> place = analysis::placeContact(summary->last, today))
                    row.category = analysis::categoryTitle(place->category);
                row.usualWeekday = analysis::mostFrequentWeekday(summary->weekdays);
            }
        }
        rows << row;
    }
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
