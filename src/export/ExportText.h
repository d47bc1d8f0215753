#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The plain-text export: one person's whole record, or blocks built by the analysis.
namespace exporttext {

// "name の記録", an empty line, then every line of the person's record file except empty lines
// and goal and plan lines; every line but the last followed by CR LF.
QString singlePersonText(const QString& programFolder, const QString& personLine);

// The export text of the chosen blocks: each category block followed by CR LF, the weekday block
// as it is, then one final CR LF removed. nullopt when there is nothing to export.
std::optional<QString> selectionText(const QStringList& categoryBlocks, const std::optional<QString>& weekdayBlock);

// Where the folder chooser opens: the folder of the export path when it exists, else the
// folder of the default export path; never the working folder a relative path would name.
QString chooserStartFolder(const QString& exportPath);

// The export path for a folder picked in the chooser ("" when cancelled): "再訪問.txt" inside it.
QString exportPathInFolder(const QString& folder);

// The export path before the user has chosen one: "再訪問.txt" in the Desktop folder when it
// exists, else in the Documents folder when that exists, else in the home folder.
QString defaultExportPath();

} // namespace exporttext
