#include "today/RecordCache.h"

#include "notebook/DataPaths.h"
#include "registry/PersonRegistry.h"

namespace today {

RecordCache::RecordCache(const QString& programFolder) : m_programFolder(programFolder) {}

QList<Person> RecordCache::people()
{
    m_lastReads = 0;
    const std::optional<textfile::FileIdentity> registry =
        textfile::FileIdentity::of(registry::registryPath(m_programFolder));
    if (!registry || registry != m_registryIdentity) {
        m_personList = registry ? registry::LoadPersonRegistry(m_programFolder).personList : QStringList();
        m_registryIdentity = registry;
        ++m_lastReads;
    }
    QList<Person> people;
    people.reserve(m_personList.size());
    const QString folder = datapaths::recordFolder(m_programFolder) + QLatin1Char('/');
    for (const QString& line : std::as_const(m_personList)) {
        if (line.isEmpty())
            continue;
        const std::optional<QString> name = records::RecordFileName(line);
        people.append({line, name ? recordsOf(folder + *name) : std::nullopt});
    }
    return people;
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
    if (records)
        m_entries.insert(path, {*identity, *records});
    else
        m_entries.remove(path); // unreadable now: tried again next time
    return records;
}

} // namespace today
