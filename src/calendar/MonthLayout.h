#pragma once

#include <QDate>
#include <QRectF>
#include <QString>

#include <optional>

// Month arithmetic of the pop-up calendar: a header row and week rows of seven cells,
// Sunday first, with grey days of the neighbouring months around the month on show.
namespace calendar {

// Days of the month; month 0 is December of the year before.
int DaysInMonth(int year, int month);

// Weekday of the month's 1st, 1 = Sunday ... 7 = Saturday.
int FirstWeekday(int year, int month);

struct MonthLayout {
    int year = 0;
    int month = 0;
    int firstWeekday = 1; // w1
    int monthLength = 0;
    int previousLength = 0;
    int firstCellDay = 0; // day number of the top-left week cell, 2 - w1
    int lastCellDay = 0;  // day number of the last drawn cell (always in the Saturday column)

    // Week cell of a day number, counting from 0 at row 1 column 0.
    int cellOfDay(int day) const { return day + firstWeekday - 2; }
    bool isDrawn(int day) const { return day >= firstCellDay && day <= lastCellDay; }
    // The date of a day number, carried into the neighbouring month when outside 1..length.
    QDate dateOfDay(int day) const;
};

MonthLayout layoutFor(int year, int month);

// Cell sizes and text offsets of the last drawing, in the surface's units.
struct CellGeometry {
    float cellWidth = 0;
    float cellHeight = 0;
    float xOffset = 0;
    float yOffset = 0;
};

// The day number under a click, when it hits a drawn cell. A cell's click area starts 0.1 cell
// heights above and 0.2 cell widths left of its text.
std::optional<int> dayAt(const MonthLayout& layout, const CellGeometry& geometry, float x, float y);

// The click area of a drawn day, the one dayAt finds that day in.
QRectF dayArea(const MonthLayout& layout, const CellGeometry& geometry, int day);

// A day as a screen reader says it: "2001年3月2日（金）".
QString dayName(const QDate& date);

} // namespace calendar
