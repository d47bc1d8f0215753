// The month layout and click mapping of the pop-up calendar for any month and cell geometry.
#include "FuzzSupport.h"

#include "calendar/MonthLayout.h"

#include <cmath>

namespace {

// A length in (0, 4096], fine enough for sub-unit cells yet far from float's limits.
float length(fuzz::Reader& in)
{
    return static_cast<float>(in.u16() + 1) / 16.0f;
}

// A position in [-2048, 2048).
float position(fuzz::Reader& in)
{
    return static_cast<float>(static_cast<int>(in.u16()) - 32768) / 16.0f;
}

void checkLayout(const calendar::MonthLayout& l, int year, int month)
{
    fuzz::check(l.year == year && l.month == month, "layout of another month");
    fuzz::check(l.firstWeekday >= 1 && l.firstWeekday <= 7, "firstWeekday out of 1..7");
    fuzz::check(l.monthLength >= 28 && l.monthLength <= 31, "monthLength out of 28..31");
    fuzz::check(l.previousLength >= 28 && l.previousLength <= 31, "previousLength out of 28..31");
    fuzz::check(l.firstCellDay == 2 - l.firstWeekday && l.cellOfDay(l.firstCellDay) == 0, "firstCellDay not at cell 0");
    fuzz::check(l.cellOfDay(l.lastCellDay) % 7 == 6, "lastCellDay not in the Saturday column");
    fuzz::check(l.lastCellDay > l.monthLength && l.lastCellDay <= l.monthLength + 7, "lastCellDay out of range");

    const QDate first(year, month, 1);
    fuzz::check(l.dateOfDay(1) == first, "dateOfDay(1) is not the 1st");
    fuzz::check(l.monthLength == first.daysInMonth(), "monthLength differs from the calendar");
    fuzz::check(l.dateOfDay(l.firstCellDay) == first.addDays(l.firstCellDay - 1), "dateOfDay of the first cell");
    fuzz::check(l.dateOfDay(l.lastCellDay) == first.addDays(l.lastCellDay - 1), "dateOfDay of the last cell");
    fuzz::check(l.dateOfDay(0).day() == l.previousLength, "day 0 is not the previous month's last day");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Reader in(data, size);
    // The empty input means March 2001, an ordinary month.
    const int year = static_cast<int>((in.u16() + 2000u) % 9999u) + 1;
    const int month = static_cast<int>((in.byte() + 2u) % 12u) + 1;
    const calendar::MonthLayout layout = calendar::layoutFor(year, month);
    checkLayout(layout, year, month);

    calendar::CellGeometry g;
    g.cellWidth = length(in);
    g.cellHeight = length(in);
    g.xOffset = position(in);
    g.yOffset = position(in);

    // An arbitrary click: a day it names must be a drawn one.
    const float x = position(in) * 8.0f;
    const float y = position(in) * 8.0f;
    if (const std::optional<int> day = calendar::dayAt(layout, g, x, y))
        fuzz::check(*day >= layout.firstCellDay && *day <= layout.lastCellDay, "dayAt gave an undrawn day");

    // A click on a drawn day's text position names that day.
    const int span = layout.lastCellDay - layout.firstCellDay + 1;
    const int day = layout.firstCellDay + static_cast<int>(in.byte()) % span;
    const int cell = layout.cellOfDay(day);
    const float tx = static_cast<float>(cell % 7) * g.cellWidth + g.xOffset;
    const float ty = static_cast<float>(cell / 7 + 1) * g.cellHeight + g.yOffset;
    fuzz::check(calendar::dayAt(layout, g, tx, ty) == day, "a click on a day's text misses the day");

    // Without a size no click hits.
    calendar::CellGeometry none = g;
    none.cellWidth = 0;
    fuzz::check(!calendar::dayAt(layout, none, x, y), "a click on a zero-width grid hit a day");
    return 0;
}
