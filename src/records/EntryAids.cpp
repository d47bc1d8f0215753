#include "records/EntryAids.h"

#include <cmath>

namespace entryaids {

const std::array<TimeSlot, 14>& timeSlots()
{
    static const std::array<TimeSlot, 14> table = {{
        {"6:00-9:00", {0, 0, 255}, {0, 0, 255}},
        {"9:00-10:00", {0, 0, 255}, {0, 0, 255}},
        {"10:00-11:00", {0, 0, 255}, {0, 0, 255}},
        {"11:00-12:00", {231, 136, 2}, {231, 136, 2}},
        {"12:00-13:00", {231, 136, 2}, {231, 136, 2}},
        {"13:00-14:00", {231, 136, 2}, {119, 142, 2}},
        {"14:00-15:00", {0, 128, 0}, {0, 128, 0}},
        {"15:00-16:00", {0, 128, 0}, {0, 128, 0}},
        {"16:00-17:00", {0, 128, 0}, {0, 128, 0}},
        {"17:00-18:00", {0, 128, 0}, {0, 128, 0}},
        {"18:00-19:00", {222, 50, 140}, {222, 50, 140}},
        {"19:00-20:00", {187, 30, 113}, {187, 30, 113}},
        {"20:00-21:00", {129, 20, 78}, {129, 20, 78}},
        {"21:00-24:00", {0, 0, 0}, {0, 0, 0}},
    }};
    return table;
}

int chartRowAt(float y)
{
    return static_cast<int>(std::floor((y - 20.0f) / 220.0f)) + 1;
}

QRectF chartRowArea(int row, float width)
{
    return {0.0, 20.0 + 220.0 * (row - 1), width, 220.0};
}

int stepListCursor(Target target, int cursor, int delta)
{
    const int next = cursor + delta;
    switch (target) {
    case TimeChart: return next > 14 || next < 0 ? 1 : next;
    case GoalList: return next > 5 || next < 0 ? 1 : next;
    case PlanList: return next > 6 || next < 1 ? 1 : next;
    default: return next;
    }
}

std::optional<Placement> pickListPlacement(Target target)
{
    switch (target) {
    case TalkList: return Placement{240, 1680, 3735, 1655};
    case GoalList: return Placement{840, 3300, 2535, 1455};
    case PlanList: return Placement{840, 3280, 2535, 1695};
    default: return std::nullopt;
    }
}

} // namespace entryaids
