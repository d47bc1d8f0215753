#pragma once

#include <QString>

// Where the notebook keeps its data and settings.
namespace datalocation {

// True when a file can really be created in folder: permissions, read-only mounts and all.
bool isWritableFolder(const QString& folder);

// The program folder when the program can write there (a folder of the user's own), otherwise
// the per-user folder, created when missing (an installed program).
QString chooseDataFolder(const QString& programFolder, const QString& perUserFolder);

} // namespace datalocation
