#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include "records/RecordFile.h"

// Everyone registered, one row each, for a spreadsheet: the program's own view of each person
// (the analysis category, the usual weekday, the visits on record and the next one planned).
namespace peopletable {

struct PersonRow {
    QString number;
    QString name;
    bool temporarilyDeleted = false;
    std::optional<QDate> lastVisit;   // the newest visit dated today or earlier
    QString category;                 // the analysis category's title; "" for a person it lists nowhere
    int usualWeekday = 0;             // 1 (Sunday) .. 7 of the most frequent visit weekday; 0 for none
    int visits = 0;                   // the records of the file
    std::optional<QDate> nextPlanned; // the earliest visit dated after today
};

// One person line's row (a leading "-" marks one deleted for a while), from one read of the
// record file; summary, when given, receives what that read found of the newest record.
PersonRow personRow(const QString& programFolder, const QString& listedLine, const QDate& today,
                    std::optional<records::RecordSummary>* summary = nullptr);

// Every person of the registry but freed numbers, in the order the registration page lists them.
// Reads only; a person without a readable record file has no visits.
QList<PersonRow> peopleRows(const QString& programFolder, const QDate& today);

// The rows as CSV: UTF-8 with a byte-order mark, a header row, CR LF after every row, each field
// quoted when it holds a comma, a quote or a line break, quotes doubled. A byte the code page
// could not read is written as U+FFFD, as the lists show it.
QByteArray csvBytes(const QList<PersonRow>& rows, const QDate& today);

} // namespace peopletable
