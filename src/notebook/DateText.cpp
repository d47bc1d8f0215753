#include "notebook/DateText.h"

namespace datetext {

QString format(const QDate& date)
{
    return QStringLiteral("%1/%2/%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QDate fromParts(int year, int month, int day)
{
    // Qt's calendar has no year 0, so months and days are carried by Qt itself.
    return QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
}

int weekdayNumber(const QDate& date)
{
    return date.dayOfWeek() % 7 + 1; // Qt: Monday 1 ... Sunday 7
}

QString weekdayCharacter(int number)
{
    static const QString characters = QStringLiteral("日月火水木金土");
    if (number < 1 || number > 7)
        return {};
    return characters.mid(number - 1, 1);
}

} // namespace datetext
