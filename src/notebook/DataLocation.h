#pragma once

#include <QString>

// Where the notebook keeps its data and settings.
namespace datalocation {

// True when a file can really be created in folder: permissions, read-only mounts and all.
bool isWritableFolder(const QString& folder);

// The name of the file that test makes in the folder and removes at once, as QTemporaryFile
// takes it: its six X become letters and digits.
QString writeProbeTemplate();

// True for <prefix>/bin of an installed program, told by the metainfo the install puts beside it.
bool isInstalledLayout(const QString& programFolder);

// The program folder when the program can write there (a folder of the user's own) and is not
// installed, otherwise the per-user folder, created when missing.
QString chooseDataFolder(const QString& programFolder, const QString& perUserFolder);

} // namespace datalocation
