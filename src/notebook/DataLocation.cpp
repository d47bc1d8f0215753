#include "notebook/DataLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace datalocation {

QString writeProbeTemplate()
{
    return QStringLiteral(".revisit-write-test-XXXXXX");
}

bool isWritableFolder(const QString& folder)
{
    // Asking the file system is the only sure test; permission bits say nothing to root or
    // about read-only mounts.
    QTemporaryFile probe(QDir(folder).filePath(writeProbeTemplate()));
    return probe.open();
}

bool isInstalledLayout(const QString& programFolder)
{
    // An install puts the program in <prefix>/bin and its metainfo in <prefix>/share/metainfo.
    const QDir bin(programFolder);
    return bin.dirName() == QLatin1String("bin")
           && QFileInfo::exists(
               bin.filePath(QStringLiteral("../share/metainfo/net.revisitnote.RevisitNote.metainfo.xml")));
}

QString chooseDataFolder(const QString& programFolder, const QString& perUserFolder)
{
    // An installed program never writes beside itself, even where it could (as root, or in a
    // prefix of the user's own): that is no place for a user's notes.
    if (!isInstalledLayout(programFolder) && isWritableFolder(programFolder))
        return programFolder;
    QDir().mkpath(perUserFolder);
    return perUserFolder;
}

} // namespace datalocation
