#include "platform/FileTree.h"

#include "platform/PosixIo.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace filetree {

namespace {

using textfile::WriteResult;

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QByteArray joined(const QByteArray& folder, const QByteArray& name)
{
    return folder.isEmpty() ? name : folder + '/' + name;
}

WriteResult failed(const QByteArray& path, int error)
{
    return WriteResult::ioError(shownName(path), systemError(error), error);
}

// After a rename has put path in place: done, or Unsynced when a folder's sync failed with error.
WriteResult unsyncedOr(const QString& path, int error)
{
    return error ? WriteResult::unsynced(path, systemError(error), error) : WriteResult::done(path);
}

// What stands where a regular file or folder was wanted: the program neither follows a link nor
// reads a special file.
WriteResult refused(const QByteArray& path, const struct stat& status)
{
    if (S_ISLNK(status.st_mode))
        return WriteResult::ioError(shownName(path), QStringLiteral("a symbolic link"), ELOOP);
    return failed(path, S_ISDIR(status.st_mode) ? EISDIR : ENXIO);
}

// The names in a folder, sorted by their bytes; nullopt with errno set when it cannot be listed.
std::optional<QList<QByteArray>> namesIn(const QByteArray& folder)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return std::nullopt;
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names << QByteArray(entry->d_name);
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Every byte of an open file, or nullopt with errno set.
std::optional<QByteArray> readAll(int fd, qint64 size)
{
    QByteArray bytes;
    bytes.reserve(size + 1);
    char buffer[65536];
    const bool read = posixio::forEachPiece(fd, buffer, sizeof buffer, [&](const char* piece, qsizetype size) {
        bytes.append(piece, size);
        return true;
    });
    return read ? std::optional(bytes) : std::nullopt;
}

// A piece of a file at a time: a copy or a comparison of a file of any size holds only this much.
constexpr size_t kPiece = 1 << 16;

// Copies what is left of in to out, a piece at a time: 0, or the errno of the failed read
// (reading set) or write.
int copyContent(int in, int out, bool& reading)
{
    std::vector<char> piece(kPiece);
    for (;;) {
        reading = true;
        const ssize_t n = posixio::readFull(in, piece.data(), piece.size());
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        reading = false;
        if (!posixio::writeAll(out, piece.data(), n))
            return errno;
    }
}

enum class Problem { None, Gone, Refused };

// One regular file copied to a new name with its modification time; synced when asked. problem
// tells a source gone or refused from a failure of the copy.
WriteResult copyRegular(const QByteArray& from, const QByteArray& to, bool sync, const Visitor& visit,
                        const QByteArray& relative, Problem* problem = nullptr)
{
    Problem ignored;
    Problem& kind = problem ? *problem : ignored;
    kind = Problem::None;
    const int in = ::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    struct stat status;
    if (in < 0) {
        const int error = errno;
        if (error == ENOENT)
            kind = Problem::Gone;
        if (error == ELOOP && ::lstat(from.constData(), &status) == 0) {
            kind = Problem::Refused;
            return refused(from, status);
        }
        return failed(from, error);
    }
    if (::fstat(in, &status) != 0) {
        const int error = errno;
        ::close(in);
        return failed(from, error);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(in);
        kind = Problem::Refused;
        return refused(from, status);
    }
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, status.st_mode & 0777);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return failed(to, error);
    }
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    bool reading = false;
    int error = copyContent(in, out, reading);
    ::close(in);
    if (error != 0 && reading) {
        ::close(out);
        return failed(from, error);
    }
    if (error == 0 && ::futimens(out, times) != 0)
        error = errno;
    if (error == 0 && sync && ::fdatasync(out) != 0)
        error = errno;
    if (::close(out) != 0 && error == 0)
        error = errno;
    if (error != 0)
        return failed(to, error);
    if (visit)
        visit(relative, to, status.st_size);
    return WriteResult::done(shownName(to));
}

// A save's temporary, there only while the save runs: a copy of it would be a half-written file.
bool isSaveInProgress(const QByteArray& name, const QByteArray& path)
{
    struct stat status;
    return textfile::savedFileOf(name) && ::lstat(path.constData(), &status) == 0 && S_ISREG(status.st_mode);
}

WriteResult copyFolder(const QByteArray& from, const QByteArray& to, const QByteArray& relative, const Visitor& visit,
                       Source source, QList<LeftOut>* leftOut)
{
    struct stat status;
    if (::lstat(from.constData(), &status) != 0)
        return failed(from, errno);
    if (!S_ISDIR(status.st_mode))
        return refused(from, status);
    if (::mkdir(to.constData(), 0755) != 0)
        return failed(to, errno);
    const std::optional<QList<QByteArray>> names = namesIn(from);
    if (!names)
        return failed(from, errno);
    for (const QByteArray& name : *names) {
        const QByteArray path = from + '/' + name;
        const QByteArray target = to + '/' + name;
        const QByteArray inside = joined(relative, name);
        Problem problem = Problem::None;
        WriteResult r;
        if (source == Source::InUse && isSaveInProgress(name, path))
            continue; // its file is copied as it was before the save or after it
        if (::lstat(path.constData(), &status) != 0) {
            problem = errno == ENOENT ? Problem::Gone : Problem::None;
            r = failed(path, errno);
        } else if (S_ISDIR(status.st_mode)) {
            r = copyFolder(path, target, inside, visit, source, leftOut);
        } else if (S_ISREG(status.st_mode)) {
            r = copyRegular(path, target, false, visit, inside, &problem);
        } else {
            problem = Problem::Refused;
            r = refused(path, status);
        }
        // Gone since the listing (a save's temporary renamed, a file deleted): as if listed later.
        if (!r && problem == Problem::Gone && source == Source::InUse)
            continue;
        if (!r && problem == Problem::Refused && leftOut) {
            leftOut->append({inside, r});
            continue;
        }
        if (!r)
            return r;
    }
    return WriteResult::done(shownName(to));
}

struct Entry {
    mode_t kind = 0;
    qint64 size = 0;
    bool operator==(const Entry&) const = default;
};

bool copyable(mode_t mode)
{
    return S_ISDIR(mode) || S_ISREG(mode);
}

// Every entry under root by relative path (bytes); false when a folder cannot be listed.
bool listTree(const QByteArray& root, const QByteArray& relative, QMap<QByteArray, Entry>& entries, bool onlyCopyable)
{
    const std::optional<QList<QByteArray>> names = namesIn(root);
    if (!names)
        return false;
    for (const QByteArray& name : *names) {
        const QByteArray path = root + '/' + name;
        const QByteArray inside = joined(relative, name);
        struct stat status;
        if (onlyCopyable && isSaveInProgress(name, path))
            continue;
        if (::lstat(path.constData(), &status) != 0)
            return false;
        if (onlyCopyable && !copyable(status.st_mode))
            continue;
        entries.insert(inside, {mode_t(status.st_mode & S_IFMT), S_ISREG(status.st_mode) ? qint64(status.st_size) : 0});
        if (S_ISDIR(status.st_mode) && !listTree(path, inside, entries, onlyCopyable))
            return false;
    }
    return true;
}

void listUncopyable(const QByteArray& root, const QByteArray& relative, QList<LeftOut>& found)
{
    const std::optional<QList<QByteArray>> names = namesIn(root);
    if (!names)
        return;
    for (const QByteArray& name : *names) {
        const QByteArray path = root + '/' + name;
        struct stat status;
        if (::lstat(path.constData(), &status) != 0)
            continue;
        if (S_ISDIR(status.st_mode))
            listUncopyable(path, joined(relative, name), found);
        else if (!S_ISREG(status.st_mode))
            found.append({joined(relative, name), refused(path, status)});
    }
}

// 0 when nothing is left at path, else the errno of what stayed (and its path in *where).
int removeNative(const QByteArray& path, QByteArray* where)
{
    struct stat status;
    if (::lstat(path.constData(), &status) != 0)
        return errno == ENOENT ? 0 : (*where = path, errno);
    if (!S_ISDIR(status.st_mode)) {
        if (::unlink(path.constData()) == 0 || errno == ENOENT)
            return 0;
        *where = path;
        return errno;
    }
    int first = 0;
    if (const std::optional<QList<QByteArray>> names = namesIn(path)) {
        for (const QByteArray& name : *names)
            if (const int error = removeNative(path + '/' + name, where); error && !first)
                first = error;
    } else if (errno != ENOENT) {
        first = errno;
        *where = path;
    }
    if (first)
        return first;
    if (::rmdir(path.constData()) == 0 || errno == ENOENT)
        return 0;
    *where = path;
    return errno;
}

bool sameIdentity(int fd, const QByteArray& path)
{
    struct stat open;
    struct stat named;
    return ::fstat(fd, &open) == 0 && open.st_nlink > 0 && ::lstat(path.constData(), &named) == 0
           && S_ISDIR(named.st_mode) && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

const QString kWorkSuffix = QStringLiteral("XXXXXX");

} // namespace

QString shownName(const QByteArray& native)
{
    QString shown;
    shown.reserve(native.size());
    const auto* s = reinterpret_cast<const unsigned char*>(native.constData());
    const qsizetype n = native.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            shown += QChar(c);
            ++i;
            continue;
        }
        const int length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        char32_t code = length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
        bool valid = length > 0 && i + length <= n;
        for (int k = 1; valid && k < length; ++k) {
            valid = (s[i + k] & 0xC0) == 0x80;
            code = code << 6 | (s[i + k] & 0x3F);
        }
        const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        valid = valid && code >= least && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (valid) {
            shown += QString::fromUcs4(&code, 1);
            i += length;
        } else {
            shown += QChar(char16_t(0xDC00 + c));
            ++i;
        }
    }
    return shown;
}

std::optional<QByteArray> readFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat status;
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        bytes = readAll(fd, status.st_size);
    ::close(fd);
    return bytes;
}

bool sameFile(const QByteArray& a, const QByteArray& b)
{
    // Compared a piece at a time, so that two large files never sit in memory whole.
    const int first = ::open(a.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    const int second = first < 0 ? -1 : ::open(b.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    bool same = false;
    struct stat one, two;
    if (second >= 0 && ::fstat(first, &one) == 0 && ::fstat(second, &two) == 0 && S_ISREG(one.st_mode)
        && S_ISREG(two.st_mode) && one.st_size == two.st_size) {
        std::vector<char> x(kPiece), y(kPiece);
        for (;;) {
            const ssize_t n = posixio::readFull(first, x.data(), x.size());
            const ssize_t m = posixio::readFull(second, y.data(), y.size());
            if (n < 0 || m != n || std::memcmp(x.data(), y.data(), size_t(n)) != 0)
                break;
            if (n == 0) {
                same = true;
                break;
            }
        }
    }
    if (second >= 0)
        ::close(second);
    if (first >= 0)
        ::close(first);
    return same;
}

bool sameFile(const QString& a, const QString& b)
{
    return sameFile(native(a), native(b));
}

bool sameSizeAndTime(const QByteArray& a, const QByteArray& b)
{
    struct stat first;
    struct stat second;
    return ::lstat(a.constData(), &first) == 0 && ::lstat(b.constData(), &second) == 0 && S_ISREG(first.st_mode)
           && S_ISREG(second.st_mode) && first.st_size == second.st_size
           && first.st_mtim.tv_sec == second.st_mtim.tv_sec && first.st_mtim.tv_nsec == second.st_mtim.tv_nsec;
}

QList<QByteArray> regularFilesIn(const QString& folder)
{
    const QByteArray root = native(folder);
    QList<QByteArray> files;
    for (const QByteArray& name : namesIn(root).value_or(QList<QByteArray>())) {
        struct stat status;
        if (::lstat((root + '/' + name).constData(), &status) == 0 && S_ISREG(status.st_mode))
            files << name;
    }
    return files;
}

QMap<QByteArray, qint64> regularFiles(const QString& folder)
{
    QMap<QByteArray, Entry> entries;
    QMap<QByteArray, qint64> files;
    if (!listTree(native(folder), QByteArray(), entries, false))
        return files;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        if (it->kind == S_IFREG)
            files.insert(it.key(), it->size);
    return files;
}

bool sameTree(const QString& a, const QString& b, Compare compare)
{
    QMap<QByteArray, Entry> first;
    QMap<QByteArray, Entry> second;
    const QByteArray rootA = native(a);
    const QByteArray rootB = native(b);
    if (!listTree(rootA, QByteArray(), first, compare == Compare::AsCopied)
        || !listTree(rootB, QByteArray(), second, false) || first != second)
        return false;
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        if (it->kind == S_IFDIR)
            continue;
        if (it->kind != S_IFREG || !sameFile(rootA + '/' + it.key(), rootB + '/' + it.key()))
            return false;
    }
    return true;
}

namespace {

// Why a copy to to (target: its native path) cannot begin: the notebook is open read-only, or
// something is there already; nullopt when it may.
std::optional<WriteResult> refusedCopyTo(const QString& to, const QByteArray& target)
{
    if (textfile::isReadOnly())
        return WriteResult::readOnly(to);
    struct stat status;
    if (::lstat(target.constData(), &status) == 0)
        return failed(target, EEXIST);
    return std::nullopt;
}

} // namespace

textfile::WriteResult copyTree(const QString& from, const QString& to, const Visitor& visit, Source source,
                               QList<LeftOut>* leftOut)
{
    const QByteArray target = native(to);
    if (const std::optional<WriteResult> refusal = refusedCopyTo(to, target))
        return *refusal;
    WriteResult r = copyFolder(native(from), target, QByteArray(), visit, source, leftOut);
    if (r) {
        // One sync of the whole file system rather than one per file: a house is some 900 files.
        const int fd = ::open(target.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int error = fd < 0 ? errno : ::syncfs(fd) == 0 ? 0 : errno;
        if (fd >= 0)
            ::close(fd);
        if (error != 0)
            r = failed(target, error);
    }
    if (!r)
        removeTree(to);
    return r;
}

QList<LeftOut> uncopyable(const QString& folder)
{
    QList<LeftOut> found;
    listUncopyable(native(folder), QByteArray(), found);
    return found;
}

textfile::WriteResult copyFile(const QString& from, const QString& to)
{
    const QByteArray target = native(to);
    if (const std::optional<WriteResult> refusal = refusedCopyTo(to, target))
        return *refusal;
    const WriteResult r = copyRegular(native(from), target, true, {}, QByteArray());
    if (!r && r.path == to)
        ::unlink(target.constData());
    return r;
}

textfile::WriteResult moveInto(const QString& from, const QString& to)
{
    if (textfile::isReadOnly())
        return WriteResult::readOnly(to);
    const QByteArray source = native(from);
    const QByteArray target = native(to);
    int result = ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    if (result != 0 && errno == EINVAL) {
        // A file system without the flag: the free name is checked just before instead.
        struct stat status;
        if (::lstat(target.constData(), &status) == 0)
            return failed(target, EEXIST);
        result = ::rename(source.constData(), target.constData());
    }
    if (result != 0)
        return failed(target, errno);
    // In place from here on: a failed sync of either folder is told, but the move is done.
    const QString toFolder = QFileInfo(to).absolutePath();
    const QString fromFolder = QFileInfo(from).absolutePath();
    int error = textfile::syncFolder(toFolder);
    if (fromFolder != toFolder)
        if (const int second = textfile::syncFolder(fromFolder); !error)
            error = second;
    return unsyncedOr(to, error);
}

textfile::WriteResult replaceWith(const QString& from, const QString& to)
{
    if (textfile::isReadOnly())
        return WriteResult::readOnly(to);
    const QByteArray source = native(from);
    const QByteArray target = native(to);
    struct stat status;
    if (::lstat(source.constData(), &status) != 0)
        return failed(source, errno);
    if (!S_ISREG(status.st_mode))
        return refused(source, status);
    if (::lstat(target.constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return refused(target, status);
    if (::rename(source.constData(), target.constData()) != 0)
        return failed(target, errno);
    return unsyncedOr(to, textfile::syncFolder(QFileInfo(to).absolutePath()));
}

textfile::WriteResult removeTree(const QString& path)
{
    if (textfile::isReadOnly())
        return WriteResult::readOnly(path);
    QByteArray where;
    if (const int error = removeNative(native(path), &where))
        return failed(where, error);
    return WriteResult::done(path);
}

qint64 treeSize(const QString& path)
{
    QMap<QByteArray, Entry> entries;
    const QByteArray root = native(path);
    struct stat status;
    if (::lstat(root.constData(), &status) != 0)
        return 0;
    if (S_ISREG(status.st_mode))
        return status.st_size;
    listTree(root, QByteArray(), entries, true);
    qint64 total = 0;
    for (const Entry& entry : entries)
        total += entry.size;
    return total;
}

WorkFolder::~WorkFolder()
{
    if (m_lock >= 0)
        ::close(m_lock);
}

textfile::WriteResult WorkFolder::create(const QString& prefix)
{
    if (textfile::isReadOnly())
        return WriteResult::readOnly(prefix);
    // A second program clearing abandoned folders may take the new one between its making and
    // its lock: then another name is tried.
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = native(prefix + QLatin1Char('-') + kWorkSuffix);
        errno = 0;
        if (!::mkdtemp(name.data()))
            return failed(native(prefix), errno ? errno : EIO);
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameIdentity(fd, name)) {
            m_lock = fd;
            m_path = QFile::decodeName(name);
            return WriteResult::done(m_path);
        }
        ::close(fd);
    }
    return failed(native(prefix), EBUSY);
}

bool WorkFolder::adopt(const QString& path)
{
    const QByteArray name = native(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Locked and then still the folder of that name: not renamed into place meanwhile.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !sameIdentity(fd, name)) {
        ::close(fd);
        return false;
    }
    if (m_lock >= 0)
        ::close(m_lock);
    m_lock = fd;
    m_path = path;
    return true;
}

bool WorkFolder::isNameFor(const QString& name, const QString& prefixName)
{
    static const QRegularExpression suffix(QStringLiteral("^-[A-Za-z0-9]{6}$"));
    return name.startsWith(prefixName) && suffix.match(name.mid(prefixName.size())).hasMatch();
}

bool WorkFolder::removeIfAbandoned(const QString& path)
{
    WorkFolder folder;
    return folder.adopt(path) && removeTree(path);
}

} // namespace filetree
