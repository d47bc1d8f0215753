#include "today/RecordCache.h"

#include "notebook/DataPaths.h"
#include "registry/PersonRegistry.h"

#include <algorithm>
#include <future>
#include <thread>
#include <vector>

namespace today {

namespace {

QList<FileRead> readInOrder(const FileToRead* begin, const FileToRead* end, const std::atomic<bool>* stop)
{
    QList<FileRead> read;
    read.reserve(end - begin);
    for (const FileToRead* file = begin; file != end; ++file) {
        if (stop && stop->load(std::memory_order_relaxed))
            break;
        read.append({file->path, file->identity, readPersonRecords(file->path)});
    }
    return read;
}

} // namespace

QList<FileRead> readRecordFiles(const QList<FileToRead>& files, const std::atomic<bool>* stop)
{
    // Many files are shared out among the cores in runs of neighbours; a few are not worth a thread.
    constexpr qsizetype kFilesWorthAThread = 64;
    const qsizetype parts =
        std::clamp<qsizetype>(files.size() / kFilesWorthAThread, 1, std::min(4u, std::thread::hardware_concurrency()));
    const FileToRead* first = files.constData();
    if (parts <= 1)
        return readInOrder(first, first + files.size(), stop);
    std::vector<std::future<QList<FileRead>>> others;
    const qsizetype step = (files.size() + parts - 1) / parts;
    for (qsizetype from = step; from < files.size(); from += step)
        others.push_back(std::async(std::launch::async, readInOrder, first + from,
                                    first + std::min(from + step, files.size()), stop));
    QList<FileRead> read = readInOrder(first, first + step, stop);
    for (std::future<QList<FileRead>>& other : others)
        read.append(other.get());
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
    const QList<FileToRead> changed = changedFiles();
    m_lastReads = (m_registryRead ? 1 : 0) + int(changed.size());
    absorb(readRecordFiles(changed));
    QList<Person> people;
    people.reserve(m_personList.size());
    for (const QString& line : std::as_const(m_personList)) {
        if (line.isEmpty())
            continue;
        const std::optional<QString> name = records::RecordFileName(line);
        const auto known = name ? m_entries.constFind(m_recordFolder + *name) : m_entries.constEnd();
        people.append({line, known != m_entries.constEnd() ? std::optional(known->records) : std::nullopt});
    }
    return people;
}

QList<FileToRead> RecordCache::changedFiles()
{
    m_registryRead = readRegistryIfChanged();
    QList<FileToRead> changed;
    for (const QString& line : std::as_const(m_personList)) {
        const std::optional<QString> name = line.isEmpty() ? std::nullopt : records::RecordFileName(line);
        if (!name)
            continue;
        const QString path = m_recordFolder + *name;
        const std::optional<textfile::FileIdentity> identity = textfile::FileIdentity::of(path);
        if (!identity) {
            m_entries.remove(path);
            continue;
        }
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

} // namespace today
