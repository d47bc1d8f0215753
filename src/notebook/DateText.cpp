#include "notebook/DateText.h"

namespace datetext {

QString format(const QDate& date)
{
    // Written digit by digit: lists format a date per row, and arg() costs a microsecond each.
    const int year = date.year();
    if (year < 0 || year > 9999)
        return QStringLiteral("%1/%2/%3")
            .arg(year, 4, 10, QLatin1Char('0'))
            .arg(date.month(), 2, 10, QLatin1Char('0'))
            .arg(date.day(), 2, 10, QLatin1Char('0'));
    const int month = date.month();
    const int day = date.day();
    const char16_t text[10] = {char16_t(u'0' + year / 1000),
                               char16_t(u'0' + year / 100 % 10),
                               char16_t(u'0' + year / 10 % 10),
                               char16_t(u'0' + year % 10),
                               u'/',
                               char16_t(u'0' + month / 10),
                               char16_t(u'0' + month % 10),
                               u'/',
                               char16_t(u'0' + day / 10),
                               char16_t(u'0' + day % 10)};
    return QString(reinterpret_cast<const QChar*>(text), 10);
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
