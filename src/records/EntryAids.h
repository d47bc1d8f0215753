#pragma once

#include <QRectF>
#include <QString>

#include <array>
#include <optional>

// The rules behind the entry page's input aids: time slots, scroller steps, list placement.
namespace entryaids {

struct Rgb {
    int red, green, blue;
};

struct TimeSlot {
    const char* text;
    Rgb chartColor; // colour of the slot on the chart
    Rgb boxColor;   // colour of the time box after the slot is picked
};

// Slots 1..14 at indexes 0..13.
const std::array<TimeSlot, 14>& timeSlots();

// Chart row under a click y twips from the chart's top: 1..14 on a row, anything else beside.
int chartRowAt(float y);
// The band of a chart row (1..14) that chartRowAt finds it in, across a chart this wide.
QRectF chartRowArea(int row, float width);

// Pick-list targets: 1 time chart, 2 talk, 3 goal, 4 plan, 5 area list, 6 export folder.
enum Target : qint16 { TimeChart = 1, TalkList = 2, GoalList = 3, PlanList = 4, AreaList = 5, ExportFolder = 6 };

// One scroller step of the list cursor (delta +1 lower arrow, -1 upper arrow), brought back into
// the target's range: time 0..14, goal 0..5, plan 1..6; out of range becomes 1.
int stepListCursor(Target target, int cursor, int delta);

struct Placement {
    int left, top, width, height; // twips
};

// Where the entry pick list opens for talk, goal and plan.
std::optional<Placement> pickListPlacement(Target target);

} // namespace entryaids
