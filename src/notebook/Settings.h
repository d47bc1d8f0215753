#pragma once

#include "platform/TextFile.h"

#include <QString>
#include <QStringList>

// The six values kept between runs in "kelo設定.ini" beside the program.
struct SettingsValues {
    qint16 i110 = 0; // point size of the entry page's person list
    qint16 i111 = 0; // point size of the talk box
    qint16 i112 = 0; // point size of the previous-records editor
    QString s113;    // export file path
    qint16 i104 = 0; // window left edge, twips
    qint16 i105 = 0; // window top edge, twips
    bool operator==(const SettingsValues&) const = default;
};

namespace settings {

QString filePath(const QString& programFolder);

// Applies the lines in file order onto values; a value out of the 16-bit range or a
// non-numeric window top ends the reading there, keeping what was read before.
void parseLines(const QStringList& lines, SettingsValues& values);

// The twelve lines of the file.
QStringList formatLines(const SettingsValues& values);

// The file's number form: a space (or the minus sign), the digits, a space.
QString formatNumber(qint16 value);

// Writes the file first when it is missing, then reads it into values. Silent on failure.
void LoadSettings(const QString& programFolder, SettingsValues& values);

// The export path the settings file holds now; empty when it has none or cannot be read.
QString storedExportPath(const QString& programFolder);

textfile::WriteResult SaveSettings(const QString& programFolder, const SettingsValues& values);

} // namespace settings
