#pragma once

#include "platform/TextFile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The four editable pick lists and their files in the data folder.
enum class ChoiceList { Area, Talk, Goal, Plan };

struct ChoiceLists {
    QStringList area;
    QStringList talk;
    QStringList goal;
    QStringList plan;
    const QStringList& operator[](ChoiceList list) const;
    QStringList& operator[](ChoiceList list);
};

namespace choicelists {

QString fileName(ChoiceList list); // "kuiki.txt", "talk.txt", ...
QString filePath(const QString& programFolder, ChoiceList list);
const QStringList& defaults(ChoiceList list);

// Writes the default entries when the file is missing; an existing file, even empty, is kept.
textfile::WriteResult ensureFile(const QString& programFolder, ChoiceList list);

// The file's first maxEntries lines (all when negative); empty when missing or unreadable.
QStringList readEntries(const QString& programFolder, ChoiceList list, int maxEntries = -1);

// Start-up loading: every area entry, the first 5 talk and goal entries and 6 plan entries.
// Failures pass silently and leave the list empty.
void loadAtStartUp(const QString& programFolder, ChoiceLists& lists);

// The state of each list's file (by ChoiceList) as it was read, so that a save can tell a change
// made elsewhere since; nullopt where there was no file.
using ListIdentities = std::array<std::optional<textfile::FileIdentity>, 4>;

// Every line of every file (missing files written with their defaults first), in the order
// area, goal, talk, plan. Returns the writes to report: failed, or done but not synced.
QList<textfile::WriteResult> ReloadChoiceLists(const QString& programFolder, ChoiceLists& lists,
                                               ListIdentities* read = nullptr);

} // namespace choicelists
