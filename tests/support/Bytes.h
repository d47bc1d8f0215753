#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// Expected file contents for tests, made without the code under test.
namespace bytes {

// CP932 bytes of text through a separate iconv conversion (not the program's codec).
// Fails the running test when text has no CP932 form.
QByteArray sjis(const QString& text);

// The CP932 bytes of each line followed by CR LF.
QByteArray sjisLines(const QStringList& lines);

// The settings file's twelve lines with these values, as the code page holds them: written out
// here rather than by the code under test.
QByteArray settingsLines(const char* i110, const char* i111, const char* i112, const QString& s113, const char* i104,
                         const char* i105);

// This computer's file for the program folder: its comment line, the folder, then these lines, as
// UTF-8 bytes written out here rather than by the code under test.
QByteArray perComputerLines(const QString& programFolder, const QByteArray& lines);

// Bytes from a hex text such as "8D C4 0D 0A" (spaces ignored).
QByteArray hex(const char* text);

// Whole file bytes, or a null QByteArray when it cannot be read.
QByteArray readFile(const QString& path);

// Writes the bytes exactly, creating parent folders; fails the running test on error.
void writeFile(const QString& path, const QByteArray& data);

// Every folder ("<folder>") and file (its bytes) under root, by relative path, so that any change
// anywhere shows up.
QMap<QString, QByteArray> snapshot(const QString& root);

} // namespace bytes
