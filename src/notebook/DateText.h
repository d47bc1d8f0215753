#pragma once

#include <QDate>
#include <QString>

// Dates as the data files hold them ("yyyy/mm/dd") and the weekday conventions.
namespace datetext {

// "yyyy/mm/dd", whatever the system's short-date form is.
QString format(const QDate& date);

// The date of year, month and day where days and months outside their range carry into the
// neighbouring month or year (day 0 is the last day of the previous month).
QDate fromParts(int year, int month, int day);

// 1 = Sunday ... 7 = Saturday.
int weekdayNumber(const QDate& date);

// "日" for 1 (Sunday) ... "土" for 7 (Saturday); an empty text for other numbers.
QString weekdayCharacter(int weekdayNumber);

} // namespace datetext
