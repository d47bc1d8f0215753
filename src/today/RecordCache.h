#pragma once

#include "platform/TextFile.h"
#include "today/WhenAtHome.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

namespace today {

// A record file to read, with the identity it had when it was found changed.
struct FileToRead {
    QString path;
    textfile::FileIdentity identity;
};
// What reading one gave: nullopt records when it could not be read.
struct FileRead {
    QString path;
    textfile::FileIdentity identity;
    std::optional<PersonRecords> records;
};

// Reads the files (many of them on several threads) and gives what each gave in their order;
// it touches no cache, so any thread may run it. Once stop is set it ends early with what it has.
QList<FileRead> readRecordFiles(const QList<FileToRead>& files, const std::atomic<bool>* stop = nullptr);

// The active people and what their record files say, each file kept with its identity and read
// afresh only when that changed (by the program or outside it). It never writes anything. One
// thread owns it; files read elsewhere come in by value through absorb.
class RecordCache {
public:
    explicit RecordCache(const QString& programFolder);

    // The person list's people in its order, empty entries left out.
    QList<Person> people();
    // The same as the files were last looked at by changedFiles and absorb, without looking again.
    QList<Person> peopleAsRead() const;
    // How many files the last people() read afresh.
    int lastReads() const { return m_lastReads; }

    // The record files people() would read now (reading the person list when it changed).
    QList<FileToRead> changedFiles();
    // Keeps what was read elsewhere, as people() would have kept it.
    void absorb(const QList<FileRead>& read);
    // Goes up whenever what peopleAsRead() gives may have changed, so that each view of it
    // counts again only when it did.
    quint64 generation() const { return m_generation; }

private:
    bool readRegistryIfChanged();
    void keep(const QString& path, const textfile::FileIdentity& identity, const std::optional<PersonRecords>& records);

    // A person of the list, the record file worked out once per reading of the list.
    struct Listed {
        QString line;
        QString path;      // empty when the line names no record file
        QByteArray native; // the same path as bytes, the cache's key
    };
    QString m_programFolder;
    QString m_recordFolder;
    std::optional<textfile::FileIdentity> m_registryIdentity;
    QStringList m_personList;
    QList<Listed> m_listed;
    QList<QByteArray> m_nativeNames;              // of the files m_listed names, in its order
    QList<qsizetype> m_namedAt;                   // where in m_listed each of them stands
    textfile::FileCache<PersonRecords> m_records; // a file that could not be read has none, tried again
    int m_lastReads = 0;
    bool m_registryRead = false; // by the last changedFiles
    quint64 m_generation = 0;
    bool m_registryLooked = false; // a missing registry, once looked at, is not read again
};

} // namespace today
