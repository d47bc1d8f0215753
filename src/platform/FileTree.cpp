#include "platform/FileTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filetree {

namespace {

using textfile::WriteResult;

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

WriteResult failed(const QString& path, int error)
{
    return WriteResult::ioError(path, systemError(error), error);
}

WriteResult refused(const QString& path, const struct stat& status)
{
    if (S_ISLNK(status.st_mode))
        return WriteResult::ioError(path, QStringLiteral("a symbolic link"));
    return failed(path, S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
}

// Every byte of an open file, or nullopt with errno set.
std::optional<QByteArray> readAll(int fd, qint64 size)
{
    QByteArray bytes;
    bytes.reserve(size + 1);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        bytes.append(buffer, n);
    }
}

// 0, or the errno of the failed write; a short write is retried with what is left.
int writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC;
        done += n;
    }
    return 0;
}

// One regular file copied to a new name with its modification time; synced when asked.
WriteResult copyRegular(const QString& from, const QString& to, bool sync, const Visitor& visit,
                        const QString& relative)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) {
        const int error = errno;
        struct stat status;
        if (error == ELOOP && ::lstat(QFile::encodeName(from).constData(), &status) == 0)
            return refused(from, status);
        return failed(from, error);
    }
    struct stat status;
    if (::fstat(in, &status) != 0) {
        const int error = errno;
        ::close(in);
        return failed(from, error);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(in);
        return refused(from, status);
    }
    const std::optional<QByteArray> bytes = readAll(in, status.st_size);
    const int readError = errno;
    ::close(in);
    if (!bytes)
        return failed(from, readError);
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           status.st_mode & 0777);
    if (out < 0)
        return failed(to, errno);
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    int error = writeAll(out, *bytes);
    if (error == 0 && ::futimens(out, times) != 0)
        error = errno;
    if (error == 0 && sync && ::fdatasync(out) != 0)
        error = errno;
    if (::close(out) != 0 && error == 0)
        error = errno;
    if (error != 0)
        return failed(to, error);
    if (visit)
        visit(relative, *bytes);
    return WriteResult::done(to);
}

WriteResult copyFolder(const QString& from, const QString& to, const QString& relative, const Visitor& visit,
                       Source source)
{
    struct stat status;
    if (::lstat(QFile::encodeName(from).constData(), &status) != 0)
        return failed(from, errno);
    if (!S_ISDIR(status.st_mode))
        return refused(from, status);
    if (::mkdir(QFile::encodeName(to).constData(), 0755) != 0)
        return failed(to, errno);
    DIR* dir = ::opendir(QFile::encodeName(from).constData());
    if (!dir)
        return failed(from, errno);
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names << QByteArray(entry->d_name);
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    for (const QByteArray& native : names) {
        const QString name = QFile::decodeName(native);
        const QString path = QDir(from).filePath(name);
        const QString target = QDir(to).filePath(name);
        const QString inside = relative.isEmpty() ? name : relative + QLatin1Char('/') + name;
        WriteResult r = ::lstat(QFile::encodeName(path).constData(), &status) != 0 ? failed(path, errno)
                        : S_ISDIR(status.st_mode) ? copyFolder(path, target, inside, visit, source)
                        : S_ISREG(status.st_mode) ? copyRegular(path, target, false, visit, inside)
                                                  : refused(path, status);
        // Gone since the listing (a save's temporary renamed, a file deleted): as if listed later.
        if (!r && source == Source::InUse && r.error == ENOENT && r.path == path)
            continue;
        if (!r)
            return r;
    }
    return WriteResult::done(to);
}

struct Entry {
    mode_t kind = 0;
    qint64 size = 0;
    bool operator==(const Entry&) const = default;
};

// Every entry under root by relative path; false when a folder cannot be listed.
bool listTree(const QString& root, const QString& relative, QMap<QString, Entry>& entries)
{
    DIR* dir = ::opendir(QFile::encodeName(root).constData());
    if (!dir)
        return false;
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names << QByteArray(entry->d_name);
    ::closedir(dir);
    for (const QByteArray& native : names) {
        const QString name = QFile::decodeName(native);
        const QString path = QDir(root).filePath(name);
        const QString inside = relative.isEmpty() ? name : relative + QLatin1Char('/') + name;
        struct stat status;
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            return false;
        entries.insert(inside, {mode_t(status.st_mode & S_IFMT), S_ISREG(status.st_mode) ? qint64(status.st_size) : 0});
        if (S_ISDIR(status.st_mode) && !listTree(path, inside, entries))
            return false;
    }
    return true;
}

} // namespace

bool sameFile(const QString& a, const QString& b)
{
    const std::optional<QByteArray> first = textfile::readBytes(a);
    const std::optional<QByteArray> second = first ? textfile::readBytes(b) : std::nullopt;
    return first && second && *first == *second && QFileInfo(a).isFile() && !QFileInfo(a).isSymLink()
           && QFileInfo(b).isFile() && !QFileInfo(b).isSymLink();
}

bool sameSizeAndTime(const QString& a, const QString& b)
{
    struct stat first;
    struct stat second;
    return ::lstat(QFile::encodeName(a).constData(), &first) == 0
           && ::lstat(QFile::encodeName(b).constData(), &second) == 0 && S_ISREG(first.st_mode)
           && S_ISREG(second.st_mode) && first.st_size == second.st_size
           && first.st_mtim.tv_sec == second.st_mtim.tv_sec && first.st_mtim.tv_nsec == second.st_mtim.tv_nsec;
}

bool sameTree(const QString& a, const QString& b)
{
    QMap<QString, Entry> first;
    QMap<QString, Entry> second;
    if (!listTree(a, QString(), first) || !listTree(b, QString(), second) || first != second)
        return false;
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        if (it->kind == S_IFDIR)
            continue;
        if (it->kind != S_IFREG || !sameFile(QDir(a).filePath(it.key()), QDir(b).filePath(it.key())))
            return false;
    }
    return true;
}

textfile::WriteResult copyTree(const QString& from, const QString& to, const Visitor& visit, Source source)
{
    struct stat status;
    if (::lstat(QFile::encodeName(to).constData(), &status) == 0)
        return failed(to, EEXIST);
    WriteResult r = copyFolder(from, to, QString(), visit, source);
    if (r) {
        // One sync of the whole file system rather than one per file: a house is some 900 files.
        const int fd = ::open(QFile::encodeName(to).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int error = fd < 0 ? errno : ::syncfs(fd) == 0 ? 0 : errno;
        if (fd >= 0)
            ::close(fd);
        if (error != 0)
            r = failed(to, error);
    }
    if (!r)
        removeTree(to);
    return r;
}

textfile::WriteResult copyFile(const QString& from, const QString& to)
{
    struct stat status;
    if (::lstat(QFile::encodeName(to).constData(), &status) == 0)
        return failed(to, EEXIST);
    const WriteResult r = copyRegular(from, to, true, {}, QString());
    if (!r && r.path == to)
        QFile::remove(to);
    return r;
}

textfile::WriteResult moveInto(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    int result = ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    if (result != 0 && errno == EINVAL) {
        // A file system without the flag: the free name is checked just before instead.
        struct stat status;
        if (::lstat(target.constData(), &status) == 0)
            return failed(to, EEXIST);
        result = ::rename(source.constData(), target.constData());
    }
    if (result != 0)
        return failed(to, errno);
    const QString toFolder = QFileInfo(to).absolutePath();
    const QString fromFolder = QFileInfo(from).absolutePath();
    if (const int error = textfile::syncFolder(toFolder))
        return failed(to, error);
    if (fromFolder != toFolder)
        if (const int error = textfile::syncFolder(fromFolder))
            return failed(to, error);
    return WriteResult::done(to);
}

textfile::WriteResult replaceWith(const QString& from, const QString& to)
{
    struct stat status;
    if (::lstat(QFile::encodeName(from).constData(), &status) != 0)
        return failed(from, errno);
    if (!S_ISREG(status.st_mode))
        return refused(from, status);
    if (::lstat(QFile::encodeName(to).constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return refused(to, status);
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return failed(to, errno);
    if (const int error = textfile::syncFolder(QFileInfo(to).absolutePath()))
        return failed(to, error);
    return WriteResult::done(to);
}

bool removeTree(const QString& path)
{
    // QDir removes a link it meets and never descends through it.
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        return QFile::remove(path);
    return !info.exists() || QDir(path).removeRecursively();
}

qint64 treeSize(const QString& path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    if (S_ISREG(status.st_mode))
        return status.st_size;
    if (!S_ISDIR(status.st_mode))
        return 0;
    qint64 total = 0;
    DIR* dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir)
        return 0;
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names << QByteArray(entry->d_name);
    ::closedir(dir);
    for (const QByteArray& name : names)
        total += treeSize(QDir(path).filePath(QFile::decodeName(name)));
    return total;
}

} // namespace filetree
