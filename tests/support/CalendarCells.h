#pragma once

#include "platform/TwipsCanvas.h"

#include <QDate>

// The day a calendar cell stands for, as its name reads to a screen reader: "2001年3月2日（金）".
inline QDate dayOf(const TwipsCanvas::Cell& cell)
{
    return QDate::fromString(cell.name.section(QStringLiteral("（"), 0, 0), QStringLiteral("yyyy年M月d日"));
}

// The month a drawn calendar shows: that of its middle week row, which never holds a grey day.
inline int shownMonth(const TwipsCanvas* calendar)
{
    return calendar->cells().size() > 14 ? dayOf(calendar->cells()[14]).month() : 0;
}
