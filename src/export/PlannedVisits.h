#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

// The visits dated after today, as events for any calendar (iCalendar): the promise of a return
// visit reminds the user where the phone's calendar does.
namespace plannedvisits {

struct PlannedVisit {
    QString number; // the person's number, with the date the event's lasting identity
    QString name;
    QDate date;
    std::optional<QTime> start; // nullopt: the time text names no time range, an all-day event
    std::optional<QTime> end;   // nullopt with a start: until midnight ("21:00-24:00")
    QStringList notes;          // the visit's goal and plan lines, as written after "目標―" / "予定―"
};

// Every visit after today of the people on the person list, by date, then by person in list order.
QList<PlannedVisit> plannedVisits(const QString& programFolder, const QDate& today);

// The start and end of a time text "H:MM-H:MM" (half- or full-width digits, 24:00 for midnight),
// as the time chart writes them; nullopt for any other text.
std::optional<std::pair<QTime, std::optional<QTime>>> timeRange(QStringView text);

// The calendar file: one event each, the name as summary, the notes as description, a reminder
// 30 minutes before, and a UID made of the person's number and the date (with a count for a second
// visit of the same day), so that importing it again updates the events instead of doubling them.
// Text escaped and lines folded at 75 bytes as RFC 5545 says; stamped with the time given (UTC).
QByteArray calendarBytes(const QList<PlannedVisit>& visits, const QDateTime& stamp);

} // namespace plannedvisits
