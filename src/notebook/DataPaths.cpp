#include "notebook/DataPaths.h"

#include "platform/TextFile.h"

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
    textfile::makeFolders(recordFolder(programFolder));
}

} // namespace datapaths
