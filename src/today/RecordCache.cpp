#include "today/RecordCache.h"

#include "notebook/DataPaths.h"
#include "registry/PersonRegistry.h"

namespace today {

QList<FileRead> readRecordFiles(const QList<FileToRead>& files, const std::atomic<bool>* stop)
{
    QList<FileRead> read;
    read.reserve(files.size());
    for (const FileToRead& file : files) {
        if (stop && stop->load(std::memory_order_relaxed))
            break;
        read.append({file.path, file.identity, readPersonRecords(file.path)});
    }
    return read;
}

RecordCache::RecordCache(const QString& programFolder)
    : m_programFolder(programFolder), m_recordFolder(datapaths::recordFolder(programFolder) + QLatin1Char('/'))
{
}

bool RecordCache::readRegistryIfChanged()
{
    const std::optional<textfile::FileIdentity> registry =
        textfile::FileIdentity::of(registry::registryPath(m_programFolder));
    if (registry && registry == m_registryIdentity)
        return false;
    m_personList = registry ? registry::LoadPersonRegistry(m_programFolder).personList : QStringList();
    m_registryIdentity = registry;
    return true;
}

QList<Person> RecordCache::people()
{
    m_lastReads = readRegistryIfChanged() ? 1 : 0;
    QList<Person> people;
    people.reserve(m_personList.size());
    for (const QString& line : std::as_const(m_personList)) {
        if (line.isEmpty())
            continue;
        const std::optional<QString> name = records::RecordFileName(line);
        people.append({line, name ? recordsOf(m_recordFolder + *name) : std::nullopt});
    }
    return people;
}

QList<FileToRead> RecordCache::changedFiles()
{
    readRegistryIfChanged();
    QList<FileToRead> changed;
    for (const QString& line : std::as_const(m_personList)) {
        const std::optional<QString> name = line.isEmpty() ? std::nullopt : records::RecordFileName(line);
        if (!name)
            continue;
        const QString path = m_recordFolder + *name;
        const std::optional<textfile::FileIdentity> identity = textfile::FileIdentity::of(path);
        if (!identity)
            continue;
        const auto known = m_entries.constFind(path);
        if (known == m_entries.constEnd() || !(known->identity == *identity))
            changed.append({path, *identity});
    }
    return changed;
}

void RecordCache::absorb(const QList<FileRead>& read)
{
    for (const FileRead& file : read)
        keep(file.path, file.identity, file.records);
}

void RecordCache::keep(const QString& path, const textfile::FileIdentity& identity,
                       const std::optional<PersonRecords>& records)
{
    if (records)
        m_entries.insert(path, {identity, *records});
    else
        m_entries.remove(path); // unreadable now: tried again next time
}

std::optional<PersonRecords> RecordCache::recordsOf(const QString& path)
{
    const std::optional<textfile::FileIdentity> identity = textfile::FileIdentity::of(path);
    if (!identity) {
        m_entries.remove(path);
        return std::nullopt;
    }
    const auto known = m_entries.constFind(path);
    if (known != m_entries.constEnd() && known->identity == *identity)
        return known->records;
    ++m_lastReads;
    const std::optional<PersonRecords> records = readPersonRecords(path);
    keep(path, *identity, records);
    return records;
}

} // namespace today
