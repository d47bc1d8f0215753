#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace textfile {

// What tells one state of a file from another: device, inode, size, modification and status
// change time. A file whose identity differs, changed outside the program too, is read afresh.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    qint64 changedSeconds = 0;
    qint64 changedNanoseconds = 0;
    bool regularFile = false;
    bool operator==(const FileIdentity&) const = default;
    // nullopt when there is no such file.
    static std::optional<FileIdentity> of(const QString& path);
    // The same of a native path (bytes, as QFile::encodeName gives them).
    static std::optional<FileIdentity> ofNative(const QByteArray& path);
    // Of each name (native bytes, as QFile::encodeName gives them) in one folder, looked up from
    // the folder opened once: a long list costs a third less than by full paths.
    static std::vector<std::optional<FileIdentity>> inFolder(const QString& folder, const QList<QByteArray>& names);
};

// What the program works out from files it reads again and again (a first line, a person's
// visits, a search text), each kept with the identity of the file it came from, by the file's
// path as bytes: a file is read again only when its identity changed. The identity is taken
// before the file is read, so a change during the read is read at the next look. One thread owns
// a cache; what other threads read comes in by value through keep.
template <typename Value>
class FileCache {
public:
    struct Entry {
        FileIdentity identity;
        Value value;
    };

    // The value worked out from path's file as identity says it is; nullptr when none is kept.
    const Value* find(const QByteArray& path, const FileIdentity& identity) const
    {
        const Entry* entry = kept(path);
        return entry && entry->identity == identity ? &entry->value : nullptr;
    }
    // What is kept for path, whatever became of the file since; it stays in place until path is
    // dropped, whatever else is kept meanwhile.
    const Entry* kept(const QByteArray& path) const
    {
        const auto found = m_entries.find(path);
        return found != m_entries.end() ? &found->second : nullptr;
    }
    const Entry& keep(const QByteArray& path, const FileIdentity& identity, Value value)
    {
        Entry& entry = m_entries[path];
        entry = Entry{identity, std::move(value)};
        return entry;
    }
    // Whether anything was kept for path.
    bool drop(const QByteArray& path) { return m_entries.erase(path) != 0; }
    // Drops what is kept for every path that keepIt(path) turns down.
    template <typename KeepIt>
    void dropUnless(KeepIt keepIt)
    {
        for (auto it = m_entries.begin(); it != m_entries.end();)
            it = keepIt(it->first) ? std::next(it) : m_entries.erase(it);
    }

    // The value of path's file as it is now: derive() is called only when no value of its
    // identity is kept. nullptr, and nothing kept, when there is no file.
    template <typename Derive>
    const Value* value(const QByteArray& path, Derive derive)
    {
        const std::optional<FileIdentity> identity = FileIdentity::ofNative(path);
        if (!identity) {
            drop(path);
            return nullptr;
        }
        if (const Value* known = find(path, *identity))
            return known;
        return &keep(path, *identity, derive()).value;
    }

private:
    std::unordered_map<QByteArray, Entry> m_entries;
};

} // namespace textfile
