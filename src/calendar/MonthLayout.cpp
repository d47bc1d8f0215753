#include "calendar/MonthLayout.h"

#include "notebook/DateText.h"

#include <cmath>

namespace calendar {

int DaysInMonth(int year, int month)
{
    if (month == 12)
        return 31;
    const QDate first = datetext::fromParts(year, month, 1);
    return static_cast<int>(first.daysTo(datetext::fromParts(year, month + 1, 1)));
}

int FirstWeekday(int year, int month)
{
    return datetext::weekdayNumber(datetext::fromParts(year, month, 1));
}

QDate MonthLayout::dateOfDay(int day) const
{
    return datetext::fromParts(year, month, day);
}

MonthLayout layoutFor(int year, int month)
{
    MonthLayout layout;
    layout.year = year;
    layout.month = month;
    layout.firstWeekday = FirstWeekday(year, month);
    layout.monthLength = DaysInMonth(year, month);
    layout.previousLength = DaysInMonth(year, month - 1);
    layout.firstCellDay = 2 - layout.firstWeekday;
    // Following-month days run on until a Saturday cell has been drawn, at least one of them.
    int day = layout.monthLength + 1;
    while (layout.cellOfDay(day) % 7 != 6)
        ++day;
    layout.lastCellDay = day;
    return layout;
}

std::optional<int> dayAt(const MonthLayout& layout, const CellGeometry& g, float x, float y)
{
    if (g.cellWidth <= 0 || g.cellHeight <= 0)
        return std::nullopt;
    const float h = g.cellHeight;
    const float w = g.cellWidth;
    const int week = static_cast<int>(std::floor((y - g.yOffset - h + 0.1f * h) / h));
    const int column = static_cast<int>(std::floor((x - g.xOffset + 0.2f * w) / w));
    const int day = column + 7 * week - layout.firstWeekday + 2;
    if (column < 0 || column > 6 || !layout.isDrawn(day))
        return std::nullopt;
    return day;
}

QRectF dayArea(const MonthLayout& layout, const CellGeometry& g, int day)
{
    const int cell = layout.cellOfDay(day);
    const float left = static_cast<float>(cell % 7) * g.cellWidth + g.xOffset - 0.2f * g.cellWidth;
    const float top = static_cast<float>(cell / 7 + 1) * g.cellHeight + g.yOffset - 0.1f * g.cellHeight;
    return {left, top, g.cellWidth, g.cellHeight};
}

QString dayName(const QDate& date)
{
    return QStringLiteral("%1年%2月%3日（%4）")
        .arg(date.year())
        .arg(date.month())
        .arg(date.day())
        .arg(datetext::weekdayCharacter(datetext::weekdayNumber(date)));
}

} // namespace calendar
