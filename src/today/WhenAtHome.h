#pragma once

#include "records/RecordFile.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// When each person is usually at home: their visits by weekday and time slot.
namespace today {

constexpr int kSlots = 15;     // the fourteen slots of the time chart, then "その他"
constexpr int kOtherSlot = 14; // a time that is none of the slots, or none at all

// The row of the slot holding the first time of day the text names ("10:00-11:00", "10時ごろ",
// "午後2時"), half- or full-width digits alike; kOtherSlot when none can be read or it lies
// outside 6:00-24:00.
int slotOfTime(QStringView text);

// The row of the slot an hour of the day (0-23) falls in: 6-8 the first, 21-23 the last.
int slotOfHour(int hour);

// The slot's text as the time chart writes it, or "その他".
QString slotCaption(int slot);

// One record header, as the table counts it.
struct Visit {
    qint32 julianDay = 0; // 0 when the header holds no valid date
    qint8 weekday = -1;   // 0 (Sunday) .. 6 by the header's weekday character, -1 without one
    qint8 slot = kOtherSlot;
};

using CellCounts = std::array<std::array<int, 7>, kSlots>; // [slot][weekday]

// What the summary and the table need of one record file, from one read.
struct PersonRecords {
    records::LastContact last;
    records::WeekdayCounts weekdays;
    QList<Visit> visits;  // every header, in file order
    CellCounts cells{};   // cellCounts of the visits, counted once when read
    qint32 latestDay = 0; // the latest valid date of any header, 0 when none has one
};
std::optional<PersonRecords> readPersonRecords(const QString& path);

// The date of the newest visit on or before today, whatever the order of the headers: a visit
// dated ahead is a plan, not a meeting. nullopt when no header on or before today has a date.
std::optional<QDate> lastVisitBy(const PersonRecords& records, const QDate& today);

// An active person of the person list; records is nullopt when no record file can be read.
struct Person {
    QString line;
    std::optional<PersonRecords> records;
};

// The visits of one record file by slot and weekday; a header without a weekday character
// counts in no cell.
CellCounts cellCounts(const QList<Visit>& visits);

// Not met for two weeks: the newest visit puts the person in one of the two categories past
// fourteen days, as the analysis page would list them.
bool notMetForTwoWeeks(const PersonRecords& records, const QDate& today);

struct VisitTable {
    CellCounts counts{};
    int future = 0;  // of the counted visits, those dated after today
    int maximum = 0; // the largest cell
};
// The table of the given people; with onlyLongUnmet, of those not met for two weeks.
VisitTable countVisits(const QList<Person>& people, const QDate& today, bool onlyLongUnmet);

struct CellPerson {
    QString line;
    int visits = 0;
    std::optional<QDate> lastVisit; // lastVisitBy today
    bool operator==(const CellPerson&) const = default;
};
// The people met in one cell, most visits first, the person list's order on a tie.
QList<CellPerson> peopleOfCell(const QList<Person>& people, int slot, int weekday, const QDate& today,
                               bool onlyLongUnmet);

} // namespace today
