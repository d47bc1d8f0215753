#include "today/RecordCache.h"

#include "notebook/DataPaths.h"
#include "platform/Parallel.h"
#include "registry/PersonRegistry.h"

#include <QFile>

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
    constexpr std::size_t kFilesWorthAThread = 64;
    const std::size_t count = std::size_t(files.size());
    std::vector<QList<FileRead>> runs(parallel::runCount(count, kFilesWorthAThread));
    const FileToRead* first = files.constData();
    parallel::forRuns(count, kFilesWorthAThread, [&](std::size_t run, std::size_t from, std::size_t to) {
        runs[run] = readInOrder(first + from, first + to, stop);
    });
    QList<FileRead> read;
    read.reserve(files.size());
    for (QList<FileRead>& run : runs)
        read.append(std::move(run));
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
    if (registry == m_registryIdentity && (registry || m_registryLooked))
        return false;
    m_registryLooked = true;
    m_personList = registry ? registry::LoadPersonRegistry(m_programFolder).personList : QStringList();
    m_registryIdentity = registry;
    ++m_generation;
    m_listed.clear();
    m_nativeNames.clear();
    m_namedAt.clear();
    for (const QString& line : std::as_const(m_personList)) {
        if (line.isEmpty())
            continue;
        const std::optional<QString> name = records::RecordFileName(line);
        if (name) {
            m_nativeNames.append(QFile::encodeName(*name));
            m_namedAt.append(m_listed.size());
        }
        const QString path = name ? m_recordFolder + *name : QString();
        m_listed.append({line, path, QFile::encodeName(path)});
    }
    return true;
}

QList<Person> RecordCache::people()
{
    const QList<FileToRead> changed = changedFiles();
    m_lastReads = (m_registryRead ? 1 : 0) + int(changed.size());
    absorb(readRecordFiles(changed));
    return peopleAsRead();
}

QList<Person> RecordCache::peopleAsRead() const
{
    QList<Person> people;
    people.reserve(m_listed.size());
    for (const Listed& listed : std::as_const(m_listed)) {
        const auto* known = listed.path.isEmpty() ? nullptr : m_records.kept(listed.native);
        people.append({listed.line, known ? std::optional(known->value) : std::nullopt});
    }
    return people;
}

QList<FileToRead> RecordCache::changedFiles()
{
    m_registryRead = readRegistryIfChanged();
    const std::vector<std::optional<textfile::FileIdentity>> identities =
        textfile::FileIdentity::inFolder(m_recordFolder, m_nativeNames);
    QList<FileToRead> changed;
    for (qsizetype i = 0; i < m_namedAt.size(); ++i) {
        const Listed& listed = m_listed[m_namedAt[i]];
        const std::optional<textfile::FileIdentity>& identity = identities[size_t(i)];
        if (!identity) {
            if (m_records.drop(listed.native))
                ++m_generation;
            continue;
        }
        if (!m_records.find(listed.native, *identity))
            changed.append({listed.path, *identity});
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
    ++m_generation;
    const QByteArray native = QFile::encodeName(path);
    if (records)
        m_records.keep(native, identity, *records);
    else
        m_records.drop(native); // unreadable now: tried again next time
}

} // namespace today
