#include "platform/FileCache.h"

#include "platform/Parallel.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace textfile {

namespace {

FileIdentity identityOf(const struct stat& status)
{
    // The status change time too: it moves on every write and rename, even where mtime is set back.
    return FileIdentity{quint64(status.st_dev),         quint64(status.st_ino),         qint64(status.st_size),
                        qint64(status.st_mtim.tv_sec),  qint64(status.st_mtim.tv_nsec), qint64(status.st_ctim.tv_sec),
                        qint64(status.st_ctim.tv_nsec), S_ISREG(status.st_mode)};
}

std::optional<FileIdentity> identityAt(const QByteArray& nativePath)
{
    struct stat status;
    if (::stat(nativePath.constData(), &status) != 0)
        return std::nullopt;
    return identityOf(status);
}

} // namespace

std::optional<FileIdentity> FileIdentity::of(const QString& path)
{
    return identityAt(QFile::encodeName(path));
}

std::optional<FileIdentity> FileIdentity::ofNative(const QByteArray& path)
{
    return identityAt(path);
}

std::vector<std::optional<FileIdentity>> FileIdentity::inFolder(const QString& folder, const QList<QByteArray>& names)
{
    std::vector<std::optional<FileIdentity>> identities(size_t(names.size()));
    const int directory = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return identities;
    // A status call costs more than a microsecond: a long list is shared out among a few threads.
    parallel::forRuns(size_t(names.size()), 256, [&](size_t, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const QByteArray& name = names[qsizetype(i)];
            struct stat status;
            // A name holding a slash would look beyond the folder: such a file is none of its own.
            if (!name.isEmpty() && !name.contains('/') && ::fstatat(directory, name.constData(), &status, 0) == 0)
                identities[i] = identityOf(status);
        }
    });
    ::close(directory);
    return identities;
}

} // namespace textfile
