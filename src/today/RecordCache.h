#pragma once

#include "platform/TextFile.h"
#include "today/WhenAtHome.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace today {

// The active people and what their record files say, each file kept with its identity and read
// afresh only when that changed (by the program or outside it). It never writes anything.
class RecordCache {
public:
    explicit RecordCache(const QString& programFolder);

    // The person list's people in its order, empty entries left out.
    QList<Person> people();
    // How many files the last people() read afresh.
    int lastReads() const { return m_lastReads; }

private:
    std::optional<PersonRecords> recordsOf(const QString& path);

    struct Entry {
        textfile::FileIdentity identity;
        PersonRecords records;
    };
    QString m_programFolder;
    std::optional<textfile::FileIdentity> m_registryIdentity;
    QStringList m_personList;
    QHash<QString, Entry> m_entries;
    int m_lastReads = 0;
};

} // namespace today
