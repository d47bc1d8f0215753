#pragma once

#include <QString>

// Where the data files live inside the program folder: "data" and its record folder "hito2".
namespace datapaths {

QString dataFolder(const QString& programFolder);
QString recordFolder(const QString& programFolder);

// Makes both folders when they are missing; a failure shows up as the failed write that follows.
void makeDataFolders(const QString& programFolder);

} // namespace datapaths
