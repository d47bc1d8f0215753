#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The programs other people read our files with, run from a test: the system's Python (Debian's,
// with the modules scripts/bootstrap installs, never another one found first on the PATH).
namespace realreaders {

// The system's python3, or "" when there is none.
QString python();

// Runs a Python script with the arguments and gives what it printed; nullopt (and a warning with
// what it said) when it failed or did not end within a minute.
std::optional<QByteArray> runPython(const QString& script, const QStringList& arguments);

} // namespace realreaders
