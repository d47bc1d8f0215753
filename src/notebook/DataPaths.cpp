#include "notebook/DataPaths.h"

#include <QDir>
#include <QFileInfo>

namespace datapaths {

QString dataFolder(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("data"));
}

QString recordFolder(const QString& programFolder)
{
    return QDir(dataFolder(programFolder)).filePath(QStringLiteral("hito2"));
}

void makeDataFolders(const QString& programFolder)
{
    if (!QFileInfo(recordFolder(programFolder)).isDir())
        QDir().mkpath(recordFolder(programFolder));
}

} // namespace datapaths
