#pragma once

#include <QDate>
#include <QString>

// A program folder as a long-time user's might look: a full registry and years of weekly visits.
namespace benchdata {

struct Options {
    int persons = 899; // registry lines, numbers 101 upwards
    int records = 520; // weekly visits per person (ten years)
    quint32 seed = 20011224;
    QDate today = QDate(2026, 12, 24);
};

// Writes data/hito.kelo, data/hito2/* and the choice lists into programFolder.
// Every 41st person is temporarily deleted, every 97th line a freed number, every 53rd person
// never visited (a record file of one empty line) and every 71st without a record file.
bool generate(const QString& programFolder, const Options& options, QString* error);

} // namespace benchdata
