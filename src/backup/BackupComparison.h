#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// What restoring a copy would change against the data now.
namespace backupcomparison {

struct RecordChange {
    QByteArray file;    // the record file's name, as the file system holds it
    QString number;     // the same as shown
    QString personLine; // as the copy has it, or as it is now when the copy has none
    int recordsNow = 0; // records in the file now (0 when there is none)
    int recordsInCopy = 0;
    bool inNow = true;  // the record file is there now
    bool inCopy = true; // the copy has the record file
};

struct Comparison {
    QStringList added;                          // person lines the copy has and the data now lack
    QStringList removed;                        // person lines now that the copy lacks
    QList<std::pair<QString, QString>> renamed; // (now, in the copy) for the same number
    QList<RecordChange> records;                // record files whose bytes differ
    bool otherFilesDiffer = false;              // the pick lists or the settings file
    bool identical() const
    {
        return added.isEmpty() && removed.isEmpty() && renamed.isEmpty() && records.isEmpty() && !otherFilesDiffer;
    }
};

// The people and record files of the copy against those of the program folder. A record file
// whose size and modification time agree with the copy's is taken as unchanged: a copy keeps
// each file's time, so only files touched since are read.
Comparison compare(const QString& programFolder, const QString& copyPath);

// How the 控え window names a record file's change: the records gained or lost, or the file that
// only one side has.
QString changeText(const RecordChange& change);

// The decoded lines of one record file now and in the copy (empty when missing).
std::pair<QStringList, QStringList> recordLines(const QString& programFolder, const QString& copyPath,
                                                const QByteArray& file);

// For each line of before and of after, whether it is one of the lines that differ: the lines
// outside their longest common subsequence. Common first and last lines are matched first, so a
// few records added at the top cost little even in a long file.
std::pair<QList<bool>, QList<bool>> differingLines(const QStringList& before, const QStringList& after);

} // namespace backupcomparison
