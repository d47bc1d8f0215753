#include "app/DataLocation.h"

#include <QDir>
#include <QTemporaryFile>

namespace datalocation {

bool isWritableFolder(const QString& folder)
{
    // Asking the file system is the only sure test; permission bits say nothing to root or
    // about read-only mounts.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".revisit-write-test-XXXXXX")));
    return probe.open();
}

QString chooseDataFolder(const QString& programFolder, const QString& perUserFolder)
{
    if (isWritableFolder(programFolder))
        return programFolder;
    QDir().mkpath(perUserFolder);
    return perUserFolder;
}

} // namespace datalocation
