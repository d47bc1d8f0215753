#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// What a printed page shows, before it is laid out: a title and blocks that stay together on a
// page where they fit (one person of a visit sheet, one visit of a person's records).
namespace sheetcontent {

struct Block {
    QString heading;    // the block's first line, set off
    QStringList lines;  // wrapped to the page's width when laid out
    int ruledLines = 0; // empty ruled lines after the text, to write on
};

struct Document {
    QString title;
    QList<Block> blocks;
};

// The sheet to take along for the chosen people (person lines as the lists show them): for each
// their line, the last visit and the days since, the weekday shares, and the last record.
Document visitSheet(const QString& programFolder, const QStringList& personLines, const QDate& today);

// A person's whole record file, one block per visit, newest first as the file holds them.
Document personRecords(const QString& programFolder, const QString& personLine);

} // namespace sheetcontent
