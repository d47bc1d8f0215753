#include "today/TodaySummary.h"

#include "analysis/ContactAnalysis.h"
#include "notebook/DateText.h"

namespace today {

TodaySummary summarizeToday(const QList<Person>& people, const QDate& today)
{
    TodaySummary summary;
    const int weekday = datetext::weekdayNumber(today);
    const qint64 todayDay = today.toJulianDay();
    for (const Person& person : people) {
        if (!person.records || person.records->latestDay == 0)
            summary.neverVisited.append({person.line, std::nullopt});
        if (!person.records)
            continue;
        const std::optional<analysis::ContactPlace> place = analysis::placeContact(person.records->last, today);
        if (place && !place->undated && place->category == analysis::Category::Over28Days)
            summary.longUnmet.append({person.line, person.records->last.date});
        if (analysis::mostFrequentWeekday(person.records->weekdays) == weekday)
            summary.todaysWeekday.append({person.line, lastVisitBy(*person.records, today)});
        if (person.records->latestDay <= todayDay)
            continue; // nothing ahead
        qint64 next = 0;
        for (const Visit& visit : person.records->visits) {
            if (visit.julianDay > todayDay && (next == 0 || visit.julianDay < next))
                next = visit.julianDay;
        }
        if (next != 0)
            summary.planned.append({person.line, QDate::fromJulianDay(next)});
    }
    return summary;
}

} // namespace today
