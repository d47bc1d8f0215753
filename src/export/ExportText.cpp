#include "export/ExportText.h"

#include "platform/TextFile.h"
#include "records/RecordFile.h"
#include "registry/PersonLine.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace exporttext {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

QString singlePersonText(const QString& programFolder, const QString& personLine)
{
    const registry::PersonLine person(personLine);
    const QString active = person.withoutDeletionMark();
    QStringList lines{person.name().toString() + QStringLiteral(" の記録"), QString()};
    const std::optional<QString> path = records::RecordFilePath(programFolder, active);
    // A person without a record file exports the name line and the empty line only.
    const QStringList recorded = path ? textfile::readLines(*path).value_or(QStringList()) : QStringList();
    for (const QString& line : recorded) {
        if (line.isEmpty() || records::isGoalOrPlanLine(line))
            continue;
        lines << line;
    }
    return lines.join(kCrLf);
}

std::optional<QString> selectionText(const QStringList& categoryBlocks, const std::optional<QString>& weekdayBlock)
{
    QString text;
    for (const QString& block : categoryBlocks)
        text += block + kCrLf;
    if (weekdayBlock)
        text += *weekdayBlock;
    if (text.isEmpty())
        return std::nullopt;
    if (text.endsWith(kCrLf))
        text.chop(2);
    return text;
}

QString chooserStartFolder(const QString& exportPath)
{
    const QString path = QDir::fromNativeSeparators(exportPath);
    if (QDir::isAbsolutePath(path)) {
        const QFileInfo folder(QFileInfo(path).path());
        if (folder.isDir())
            return folder.absoluteFilePath();
    }
    return QFileInfo(QDir::fromNativeSeparators(defaultExportPath())).path(); // where a first export would go
}

QString exportPathInFolder(const QString& folder)
{
    const QString native = QDir::toNativeSeparators(folder);
    const QChar separator = QDir::separator();
    return native.endsWith(separator) ? native + QStringLiteral("再訪問.txt")
                                      : native + separator + QStringLiteral("再訪問.txt");
}

QString defaultExportPath()
{
    // A fresh account or a server has no Desktop folder, and a file cannot be made in a missing one.
    for (const QStandardPaths::StandardLocation location :
         {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return exportPathInFolder(folder);
    }
    return exportPathInFolder(QDir::homePath());
}

} // namespace exporttext
