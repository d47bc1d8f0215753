#pragma once

#include "platform/TextFile.h"

#include <QString>
#include <QStringList>

// The registry of people, "data/hito.kelo": one person line per person, in registration order.
// An active line is the three-digit number, two spaces and the name; "-" in front marks a
// temporarily deleted person, "*" in front a freed number.
namespace registry {

QString registryPath(const QString& programFolder);

struct LoadedRegistry {
    QStringList personLines; // the file's lines in file order, empty lines kept
    qint16 personLastIndex = -1;
    QStringList sorted;       // the same lines in display order
    QStringList personList;   // entry page: every sorted line not starting with "*" or "-"
    QStringList deletionList; // registration page: every sorted line not starting with "*"
};

// Reads and sorts the registry; a missing, empty or unreadable file gives empty lists.
LoadedRegistry LoadPersonRegistry(const QString& programFolder);

// Display order: repeated extraction of the minimum from the front by characters 6-10
// compared by signed Shift_JIS code; ties and short lines keep file order.
QStringList SortPersonList(const QStringList& personLines);

struct RegistrationPlan {
    bool readable = true; // false when the file exists but cannot be read: register nothing
    bool full = false;
    QString nextNumber;        // "101".."999" unless full
    QStringList retainedLines; // every non-empty line but the first free-number line, in file order
    std::optional<textfile::FileIdentity> identity; // the file the plan was made from; nullopt when none
};

// The next person number and the lines a registration keeps.
RegistrationPlan PrepareRegistrationPage(const QString& programFolder);

// The plan to write by: shown while the file is still the one it was made from, else made afresh,
// so that a person registered elsewhere meanwhile is kept and the number chosen from the file as it is.
RegistrationPlan planForWriting(const QString& programFolder, const RegistrationPlan& shown);

// One atomic write: the retained lines, then number + two spaces + name; the data folder is
// created first when missing. With readFrom, it gives way (ChangedElsewhere) when the registry is
// no longer the one the lines were read from.
textfile::WriteResult registerPerson(const QString& programFolder, const QStringList& retainedLines,
                                     const QString& number, const QString& name,
                                     const std::optional<textfile::ReadFrom>& readFrom = std::nullopt);
// The same by a plan: its lines and number, giving way when the registry changed since the plan.
textfile::WriteResult registerPerson(const QString& programFolder, const RegistrationPlan& plan, const QString& name);

// A name of nothing but spaces (half- or full-width) or line breaks is no name: it would register
// a blank line that no list can show.
bool isBlankName(QStringView name);

enum class LineAction { TemporaryDeletion, CompleteDeletion, ReRegistration };

// Rewrites every line equal to selected by the action; other lines are written back as they were.
textfile::WriteResult RewritePersonLine(const QString& programFolder, const QString& selected, LineAction action);

} // namespace registry
