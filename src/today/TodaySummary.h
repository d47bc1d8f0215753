#pragma once

#include "today/WhenAtHome.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The cover page's summary of today: whom to visit, who is likely found, who was never met.
namespace today {

struct ListedPerson {
    QString line;
    std::optional<QDate> date; // the last visit met (lastVisitBy), or for the planned people the next one ahead
};

struct TodaySummary {
    QList<ListedPerson> longUnmet;     // in the analysis page's first category
    QList<ListedPerson> todaysWeekday; // most frequent visit weekday is today's
    QList<ListedPerson> neverVisited;  // no record header with a valid date, or no record file
    QList<ListedPerson> planned;       // a record dated after today
};

TodaySummary summarizeToday(const QList<Person>& people, const QDate& today);

} // namespace today
