#include "today/WhenAtHome.h"

#include "analysis/ContactAnalysis.h"
#include "records/EntryAids.h"

#include <algorithm>

namespace today {

namespace {

bool isTimeMark(QChar c)
{
    return c == QLatin1Char(':') || c == QChar(0xFF1A) || c == QChar(0x6642); // ":", "：", "時"
}

// "午後" right before the hour, spaces between allowed.
bool afterNoon(QStringView text, qsizetype hourStart)
{
    qsizetype i = hourStart;
    while (i > 0 && text.at(i - 1).isSpace())
        --i;
    return i >= 2 && text.sliced(i - 2, 2) == u"午後";
}

// A decimal digit, half- or full-width alike; -1 for anything else.
int digitOf(QChar c)
{
    if (c.unicode() >= u'0' && c.unicode() <= u'9')
        return c.unicode() - u'0';
    return c.unicode() >= 0x80 && c.isDigit() ? c.digitValue() : -1;
}

} // namespace

int slotOfHour(int hour)
{
    if (hour >= 6 && hour < 9)
        return 0;
    if (hour >= 9 && hour < 21)
        return hour - 8;
    if (hour >= 21 && hour < 24)
        return 13;
    return kOtherSlot;
}

int slotOfTime(QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        if (digitOf(text.at(i)) < 0) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        int value = 0;
        for (int digit; i < text.size() && (digit = digitOf(text.at(i))) >= 0; ++i)
            value = std::min(value * 10 + digit, 1000);
        qsizetype next = i;
        while (next < text.size() && text.at(next).isSpace())
            ++next;
        if (i - start > 2 || next >= text.size() || !isTimeMark(text.at(next)))
            continue; // a number that is no hour: a date, a count
        if (value < 12 && afterNoon(text, start))
            value += 12;
        return slotOfHour(value);
    }
    return kOtherSlot;
}

QString slotCaption(int slot)
{
    if (slot >= 0 && slot < kOtherSlot)
        return QString::fromUtf8(entryaids::timeSlots()[slot].text);
    return QStringLiteral("その他");
}

std::optional<PersonRecords> readPersonRecords(const QString& path)
{
    PersonRecords result;
    const std::optional<records::RecordSummary> summary =
        records::CountWeekdays(path, [&](int weekday, QStringView header) {
            const std::optional<QDate> date = records::headerDate(header);
            result.visits.append({date ? qint32(date->toJulianDay()) : 0, qint8(weekday),
                                  qint8(slotOfTime(records::headerTime(header)))});
        });
    if (!summary)
        return std::nullopt;
    result.last = summary->last;
    result.weekdays = summary->weekdays;
    result.cells = cellCounts(result.visits);
    for (const Visit& visit : std::as_const(result.visits))
        result.latestDay = std::max(result.latestDay, visit.julianDay);
    return result;
}

std::optional<QDate> lastVisitBy(const PersonRecords& records, const QDate& today)
{
    const qint64 todayDay = today.toJulianDay();
    qint32 last = 0;
    if (records.latestDay <= todayDay) {
        last = records.latestDay; // nothing ahead: the latest is the last met
    } else {
        for (const Visit& visit : records.visits) {
            if (visit.julianDay <= todayDay)
                last = std::max(last, visit.julianDay);
        }
    }
    return last == 0 ? std::nullopt : std::optional<QDate>(QDate::fromJulianDay(last));
}

CellCounts cellCounts(const QList<Visit>& visits)
{
    CellCounts counts{};
    for (const Visit& visit : visits) {
        if (visit.weekday >= 0)
            ++counts[visit.slot][visit.weekday];
    }
    return counts;
}

bool notMetForTwoWeeks(const PersonRecords& records, const QDate& today)
{
    const std::optional<analysis::ContactPlace> place = analysis::placeContact(records.last, today);
    return place && !place->undated
           && (place->category == analysis::Category::Over28Days || place->category == analysis::Category::Days15To28);
}

namespace {

bool counted(const Person& person, const QDate& today, bool onlyLongUnmet)
{
    return person.records && (!onlyLongUnmet || notMetForTwoWeeks(*person.records, today));
}

} // namespace

VisitTable countVisits(const QList<Person>& people, const QDate& today, bool onlyLongUnmet)
{
    VisitTable table;
    const qint64 todayDay = today.toJulianDay();
    for (const Person& person : people) {
        if (!counted(person, today, onlyLongUnmet))
            continue;
        const PersonRecords& records = *person.records;
        for (int slot = 0; slot < kSlots; ++slot)
            for (int day = 0; day < 7; ++day)
                table.counts[slot][day] += records.cells[slot][day];
        if (records.latestDay <= todayDay)
            continue; // nothing ahead: the visits need not be looked at
        for (const Visit& visit : records.visits) {
            if (visit.weekday >= 0 && visit.julianDay > todayDay)
                ++table.future;
        }
    }
    for (const auto& row : table.counts)
        table.maximum = std::max(table.maximum, *std::max_element(row.begin(), row.end()));
    return table;
}

QList<CellPerson> peopleOfCell(const QList<Person>& people, int slot, int weekday, const QDate& today,
                               bool onlyLongUnmet)
{
    QList<CellPerson> met;
    for (const Person& person : people) {
        if (!counted(person, today, onlyLongUnmet))
            continue;
        const int visits = person.records->cells[slot][weekday];
        if (visits > 0)
            met.append({person.line, visits, lastVisitBy(*person.records, today)});
    }
    std::stable_sort(met.begin(), met.end(),
                     [](const CellPerson& a, const CellPerson& b) { return a.visits > b.visits; });
    return met;
}

} // namespace today
