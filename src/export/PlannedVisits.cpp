#include "export/PlannedVisits.h"

#include "platform/Cp932.h"
#include "records/RecordFile.h"
#include "registry/PersonLine.h"
#include "registry/PersonRegistry.h"

#include <QHash>

#include <algorithm>

namespace plannedvisits {

namespace {

// What a goal or plan line starts with before its text: "　目標―", "　予定―".
constexpr qsizetype kNoteStart = 4;

std::optional<int> digits(QStringView text)
{
    if (text.isEmpty() || text.size() > 2)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        const int digit = c.digitValue(); // full-width digits too
        if (digit < 0)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<std::pair<int, int>> clockTime(QStringView text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':')) >= 0 ? text.indexOf(QLatin1Char(':')) : text.indexOf(u'：');
    if (colon < 0 || text.size() - colon - 1 != 2)
        return std::nullopt;
    const std::optional<int> hour = digits(text.left(colon));
    const std::optional<int> minute = digits(text.mid(colon + 1));
    if (!hour || !minute || *minute > 59 || *hour > 24 || (*hour == 24 && *minute != 0))
        return std::nullopt;
    return std::pair{*hour, *minute};
}

// RFC 5545 TEXT: backslash, semicolon and comma escaped, a line break as "\n".
QString escaped(const QString& shown)
{
    const QString text = cp932::readableForm(shown);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char(';') || c == QLatin1Char(','))
            out += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            continue; // the LF after it is the break
        else if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
            continue; // no other control character may stand in a text value
        else
            out += c;
    }
    return out;
}

// A content line, folded so that no line is longer than 75 bytes, never inside a character.
void addLine(QByteArray& out, const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    qsizetype lineLength = 0;
    qsizetype i = 0;
    while (i < bytes.size()) {
        qsizetype next = i + 1;
        while (next < bytes.size() && (static_cast<unsigned char>(bytes[next]) & 0xC0) == 0x80)
            ++next; // a UTF-8 character's continuation bytes
        if (lineLength + (next - i) > 75) {
            out += "\r\n ";
            lineLength = 1;
        }
        out += bytes.mid(i, next - i);
        lineLength += next - i;
        i = next;
    }
    out += "\r\n";
}

QString dateValue(const QDate& date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

QString dateTimeValue(const QDate& date, const QTime& time)
{
    return dateValue(date) + QLatin1Char('T') + time.toString(QStringLiteral("HHmmss"));
}

} // namespace

std::optional<std::pair<QTime, std::optional<QTime>>> timeRange(QStringView text)
{
    qsizetype dash = text.indexOf(QLatin1Char('-'));
    if (dash < 0)
        dash = text.indexOf(u'－');
    if (dash < 0)
        return std::nullopt;
    const auto from = clockTime(text.left(dash).trimmed());
    const auto to = clockTime(text.mid(dash + 1).trimmed());
    if (!from || !to || from->first == 24)
        return std::nullopt;
    const QTime start(from->first, from->second);
    if (to->first == 24)
        return std::pair{start, std::optional<QTime>()};
    const QTime end(to->first, to->second);
    if (end <= start)
        return std::nullopt;
    return std::pair{start, std::optional<QTime>(end)};
}

QList<PlannedVisit> plannedVisits(const QString& programFolder, const QDate& today)
{
    QList<PlannedVisit> visits;
    const registry::LoadedRegistry loaded = registry::LoadPersonRegistry(programFolder);
    for (const QString& line : loaded.personList) {
        const std::optional<QString> path = records::RecordFilePath(programFolder, line);
        if (!path)
            continue;
        const std::optional<QStringList> lines = textfile::readLines(*path);
        if (!lines)
            continue;
        for (const records::Record& record : records::splitRecords(*lines)) {
            const std::optional<QDate> date = records::headerDate(record.header);
            if (!date || *date <= today)
                continue;
            const registry::PersonLine person(line);
            PlannedVisit visit{person.number().toString(), person.name().toString(), *date, {}, {}, {}};
            if (const auto range = timeRange(records::headerTime(record.header))) {
                visit.start = range->first;
                visit.end = range->second;
            }
            for (const QString& body : record.lines)
                if (records::isGoalOrPlanLine(body))
                    visit.notes << body.mid(1, 2) + QStringLiteral("：") + body.mid(kNoteStart);
            visits << visit;
        }
    }
    std::stable_sort(visits.begin(), visits.end(),
                     [](const PlannedVisit& a, const PlannedVisit& b) { return a.date < b.date; });
    return visits;
}

QByteArray calendarBytes(const QList<PlannedVisit>& visits, const QDateTime& stamp)
{
    QByteArray out;
    addLine(out, QStringLiteral("BEGIN:VCALENDAR"));
    addLine(out, QStringLiteral("VERSION:2.0"));
    addLine(out, QStringLiteral("PRODID:-//revisit-note//再訪問ノート//JA"));
    addLine(out, QStringLiteral("CALSCALE:GREGORIAN"));
    addLine(out, QStringLiteral("METHOD:PUBLISH"));
    const QString stamped = stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QHash<QString, int> sameDay;
    for (const PlannedVisit& visit : visits) {
        QString uid = visit.number + QLatin1Char('-') + dateValue(visit.date);
        if (const int earlier = sameDay[uid]++; earlier > 0)
            uid += QLatin1Char('-') + QString::number(earlier + 1);
        addLine(out, QStringLiteral("BEGIN:VEVENT"));
        addLine(out, QStringLiteral("UID:") + escaped(uid) + QStringLiteral("@revisit-note"));
        addLine(out, QStringLiteral("DTSTAMP:") + stamped);
        if (visit.start) {
            // Floating times: the visit is at ten wherever the phone is.
            addLine(out, QStringLiteral("DTSTART:") + dateTimeValue(visit.date, *visit.start));
            addLine(out, QStringLiteral("DTEND:")
                             + (visit.end ? dateTimeValue(visit.date, *visit.end)
                                          : dateTimeValue(visit.date.addDays(1), QTime(0, 0))));
        } else {
            addLine(out, QStringLiteral("DTSTART;VALUE=DATE:") + dateValue(visit.date));
            addLine(out, QStringLiteral("DTEND;VALUE=DATE:") + dateValue(visit.date.addDays(1)));
        }
        addLine(out, QStringLiteral("SUMMARY:") + escaped(visit.name));
        if (!visit.notes.isEmpty())
            addLine(out, QStringLiteral("DESCRIPTION:") + escaped(visit.notes.join(QLatin1Char('\n'))));
        addLine(out, QStringLiteral("BEGIN:VALARM"));
        addLine(out, QStringLiteral("ACTION:DISPLAY"));
        addLine(out, QStringLiteral("DESCRIPTION:") + escaped(visit.name));
        addLine(out, QStringLiteral("TRIGGER:-PT30M"));
        addLine(out, QStringLiteral("END:VALARM"));
        addLine(out, QStringLiteral("END:VEVENT"));
    }
    addLine(out, QStringLiteral("END:VCALENDAR"));
    return out;
}

} // namespace plannedvisits
