#pragma once

#include "platform/TextFile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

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

// What only one computer knows: where its window stood and where its export goes (a path of
// its own disks). Kept per user, outside the notebook, so that a notebook synced between two
// computers never carries one computer's values to the other; a value not set yet is taken from
// "kelo設定.ini", whose lines for them are left as they are for the computers that read them there.
struct PerComputerValues {
    std::optional<qint16> i104;
    std::optional<qint16> i105;
    std::optional<QString> s113;
    std::optional<int> scale; // the whole program's text size in percent, one of textScales()
    bool operator==(const PerComputerValues&) const = default;
};

// What a run read of its settings and what it holds since, so that a save writes only what the
// run changed, over the files as they are, and never undoes another computer's values.
struct SettingsRead {
    SettingsValues file;                            // "kelo設定.ini" as last read or written
    std::optional<textfile::FileIdentity> identity; // its state then
    SettingsValues began;                           // the values of the run as of then, defaults applied
};

namespace settings {

QString filePath(const QString& programFolder);

// This computer's file for the notebook in programFolder, in configFolder (the per-user
// configuration folder, see perComputerFolder): "notebook-" and 16 hexadecimal digits of the
// SHA-256 of the canonical folder's path bytes, ".conf".
QString perComputerFile(const QString& configFolder, const QString& programFolder);
QString perComputerFolder();

// The per-computer file: UTF-8, LF line ends, a comment line ("#"), "folder=" and the canonical
// notebook folder, then "i104=", "i105=" (decimal, -32768 to 32767), "s113=" (the export
// path, as it stands) and "scale=" (one of textScales()) for each value set. A file for another
// folder, a line of no known key and a number out of range count as not set.
PerComputerValues parsePerComputer(const QByteArray& bytes, const QString& programFolder);
QByteArray formatPerComputer(const PerComputerValues& values, const QString& programFolder);

// Reads "kelo設定.ini" (written first when missing, as LoadSettings does), then the values this
// computer's file holds over it. The caller applies its defaults and then sets read.began.
SettingsRead load(const QString& programFolder, const QString& ownFile, SettingsValues& values);

// Writes what changed in values since read.began: the text sizes into "kelo設定.ini" (read again
// first when it changed on disk since it was read, so that only this run's changes go over the
// other computer's), the window position and the export path into ownFile. A file none of whose
// values changed is not written. Returns the failures, each to be reported; read follows what
// was written.
QList<textfile::WriteResult> save(const QString& programFolder, const QString& ownFile, const SettingsValues& values,
                                  SettingsRead& read);

// The sizes of the whole program's text the settings page offers, in percent of the desktop's
// own, smallest first: 100, 125, 150.
const QList<int>& textScales();

// This computer's text size for the notebook, in percent: 100 when its file holds none, or
// none of textScales().
int textScale(const QString& programFolder, const QString& ownFile);

// Keeps percent as this computer's text size, over its file as it is now (its other values
// stay); nothing is written when the file holds that size already.
textfile::WriteResult saveTextScale(const QString& programFolder, const QString& ownFile, int percent);

// QT_SCALE_FACTOR for a start at percent, given what the environment holds (nullopt when it is
// not set): the user's own factor times the chosen size, so both count. nullopt when the
// environment is to stay as it is (100 %). A value Qt would not take counts as 1.
std::optional<QByteArray> scaleFactorFor(int percent, const std::optional<QByteArray>& environment);

// Applies the lines in file order onto values; a value out of the 16-bit range or a
// non-numeric window top ends the reading there, keeping what was read before.
void parseLines(const QStringList& lines, SettingsValues& values);

// The twelve lines of the file.
QStringList formatLines(const SettingsValues& values);

// The file's number form: a space (or the minus sign), the digits, a space.
QString formatNumber(qint16 value);

// Writes the file first when it is missing, then reads it into values. Silent on failure.
void LoadSettings(const QString& programFolder, SettingsValues& values);

textfile::WriteResult SaveSettings(const QString& programFolder, const SettingsValues& values);

} // namespace settings
