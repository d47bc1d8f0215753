#include "TextFile.h"

#include "Cp932.h"
#include "PosixIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace textfile {

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The kind of file path names itself, a link not followed; nullopt when nothing is there (errno says why).
std::optional<mode_t> kindOf(const QString& path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status.st_mode;
}

// Whether path may be replaced as a data file: absent, or a regular file that is not a link.
bool isPlainOrAbsent(const QString& path, QString* error)
{
    const std::optional<mode_t> kind = kindOf(path);
    if (!kind)
        return errno == ENOENT;
    // errno tells the refusal too, so that the report gives its cause.
    if (!S_ISREG(*kind))
        errno = S_ISLNK(*kind) ? ELOOP : S_ISDIR(*kind) ? EISDIR : ENXIO;
    if (S_ISLNK(*kind))
        *error = QStringLiteral("a symbolic link");
    else if (!S_ISREG(*kind))
        *error = systemError(errno);
    return S_ISREG(*kind);
}

} // namespace

namespace {

WriteResult resultOf(WriteResult::Status status, const QString& path, const QString& errorString = QString())
{
    WriteResult r;
    r.status = status;
    r.path = path;
    r.errorString = errorString;
    return r;
}

} // namespace

WriteResult WriteResult::done(const QString& path)
{
    return resultOf(Ok, path);
}

WriteResult WriteResult::unsynced(const QString& path, const QString& errorString, int error)
{
    WriteResult r = ioError(path, errorString, error);
    r.status = Unsynced; // what the file system said, of a step that is done
    return r;
}

WriteResult WriteResult::ioError(const QString& path, const QString& errorString, int error)
{
    WriteResult r = resultOf(IoError, path, errorString);
    r.error = error;
    return r;
}

WriteResult WriteResult::readFailed(const QString& path)
{
    return resultOf(ReadFailed, path, QStringLiteral("cannot read the file"));
}

WriteResult WriteResult::unsavableText(const QString& path, const QString& characters)
{
    WriteResult r = resultOf(Unsavable, path);
    r.unsavable = characters;
    return r;
}

WriteResult WriteResult::readOnly(const QString& path)
{
    return resultOf(ReadOnly, path, QStringLiteral("the notebook is open read-only"));
}

WriteResult WriteResult::changedElsewhere(const QString& path)
{
    return resultOf(ChangedElsewhere, path, QStringLiteral("the file changed on disk since it was read"));
}

namespace {

std::atomic<bool> g_readOnly = false;

} // namespace

void setReadOnly(bool readOnly)
{
    g_readOnly = readOnly;
}

bool isReadOnly()
{
    return g_readOnly;
}

WriteResult makeFolders(const QString& path)
{
    if (isReadOnly())
        return WriteResult::readOnly(path);
    if (QFileInfo(path).isDir())
        return WriteResult::done(path);
    errno = 0;
    if (QDir().mkpath(path))
        return WriteResult::done(path);
    const int error = errno ? errno : EIO;
    return WriteResult::ioError(path, systemError(error), error);
}

WriteResult removeFile(const QString& path)
{
    if (isReadOnly())
        return WriteResult::readOnly(path);
    // unlink never removes a folder; a link goes itself, never what it points at.
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
        return WriteResult::done(path);
    const int error = errno;
    return WriteResult::ioError(path, systemError(error), error);
}

std::optional<QByteArray> readBytes(const QString& path)
{
    // QFile refuses to open a folder, so that case needs no separate check.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

QStringList decodeLines(const QByteArray& bytes)
{
    QStringList lines;
    forEachLine(bytes, [&](const char* start, qsizetype length) {
        lines.append(cp932::decode(QByteArray::fromRawData(start, length)));
    });
    return lines;
}

std::optional<QStringList> readLines(const QString& path)
{
    const std::optional<QByteArray> bytes = readBytes(path);
    if (!bytes)
        return std::nullopt;
    return decodeLines(*bytes);
}

namespace {

// The first line of an open file, read in small pieces up to its first line end (LF or CR): a
// record file's first line is short, and the rest of the file is never touched.
std::optional<QString> firstLineOf(int fd)
{
    QByteArray chunk;
    char buffer[512];
    const bool read = posixio::forEachPiece(fd, buffer, sizeof buffer, [&](const char* piece, qsizetype n) {
        const char* end = std::find_if(piece, piece + n, [](char c) { return c == '\n' || c == '\r'; });
        chunk.append(piece, end < piece + n ? end - piece + 1 : n);
        return end == piece + n;
    });
    if (!read)
        return std::nullopt;
    if (chunk.isEmpty())
        return std::nullopt; // no line at all
    QString first;
    forEachLine(chunk, [&](const char* start, qsizetype length) {
        if (first.isNull())
            first = cp932::decode(QByteArray::fromRawData(start, length));
    });
    return first.isNull() ? QString(QLatin1String("")) : first;
}

std::optional<QString> readFirstLineAt(const QByteArray& nativePath)
{
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const std::optional<QString> first = firstLineOf(fd);
    ::close(fd);
    return first;
}

} // namespace

std::optional<QString> readFirstLine(const QString& path)
{
    return readFirstLineAt(QFile::encodeName(path));
}

FirstLineCache::FirstLine FirstLineCache::firstLine(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const FirstLine* kept = m_lines.value(native, [&] {
        const std::optional<QString> first = readFirstLineAt(native);
        return FirstLine{first ? Found::Line : Found::NoLine, first.value_or(QString())};
    });
    return kept ? *kept : FirstLine{};
}

int syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

namespace {

const QByteArray& temporaryMark()
{
    static const QByteArray mark = QStringLiteral(".保存中-").toUtf8();
    return mark;
}
constexpr qsizetype kSuffixLength = 6;

bool isSuffixCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

QByteArray randomSuffix()
{
    static const char characters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(kSuffixLength, Qt::Uninitialized);
    for (char& c : suffix)
        c = characters[QRandomGenerator::global()->bounded(int(sizeof characters - 1))];
    return suffix;
}

// Where a write to path lands: the path itself, or for a file the user chose, what its links lead to.
QString finalPathOf(const QString& path, Destination destination)
{
    QFileInfo file(path);
    for (int hops = 0; destination == Destination::UsersChoice && file.isSymLink() && hops < 40; ++hops)
        file.setFile(file.symLinkTarget());
    return file.filePath();
}

} // namespace

QByteArray saveTemporaryName(const QByteArray& name, const QByteArray& suffix)
{
    return '.' + name + temporaryMark() + suffix;
}

std::optional<QByteArray> savedFileOf(const QByteArray& temporaryName)
{
    const QByteArray& mark = temporaryMark();
    const qsizetype nameLength = temporaryName.size() - 1 - mark.size() - kSuffixLength;
    if (nameLength < 1 || !temporaryName.startsWith('.') || temporaryName.mid(1 + nameLength, mark.size()) != mark)
        return std::nullopt;
    const QByteArray suffix = temporaryName.last(kSuffixLength);
    if (!std::all_of(suffix.begin(), suffix.end(), isSuffixCharacter))
        return std::nullopt;
    return temporaryName.mid(1, nameLength);
}

bool forEachLineIn(const QString& path, const std::function<void(const char*, qsizetype)>& line,
                   std::atomic<qint64>* read)
{
    // O_NONBLOCK: a FIFO put where a record file belongs must not hang the reader.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return false;
    }
    // A line cut by a piece's end waits in carry; a CR at a piece's end waits to see whether an LF
    // follows, which then belongs to it.
    QByteArray carry;
    bool afterCr = false;
    std::vector<char> buffer(1 << 16);
    const bool readable = posixio::forEachPiece(fd, buffer.data(), buffer.size(), [&](const char* p, qsizetype n) {
        if (read)
            read->fetch_add(n, std::memory_order_relaxed);
        const char* const end = p + n;
        if (afterCr) {
            afterCr = false;
            if (*p == '\n')
                ++p;
        }
        while (p < end) {
            const char* stop = p;
            while (stop < end && *stop != '\r' && *stop != '\n')
                ++stop;
            if (stop == end) {
                carry.append(p, end - p);
                break;
            }
            if (carry.isEmpty()) {
                line(p, stop - p);
            } else {
                carry.append(p, stop - p);
                line(carry.constData(), carry.size());
                carry.clear();
            }
            if (*stop == '\r') {
                if (stop + 1 == end)
                    afterCr = true;
                else if (stop[1] == '\n')
                    ++stop;
            }
            p = stop + 1;
        }
        return true;
    });
    ::close(fd);
    if (!carry.isEmpty())
        line(carry.constData(), carry.size()); // a last line without terminator
    return readable;
}

bool ByteSink::append(const char* data, qsizetype size)
{
    if (m_buffer.size() + size > kBufferSize && !flush())
        return false;
    if (size >= kBufferSize)
        return writeOut(data, size);
    m_buffer.append(data, size);
    return true;
}

bool ByteSink::flush()
{
    const bool written = writeOut(m_buffer.constData(), m_buffer.size());
    m_buffer.clear();
    return written;
}

bool ByteSink::writeOut(const char* data, qsizetype size)
{
    if (!posixio::writeAll(m_fd, data, size))
        return false;
    if (m_written)
        m_written->fetch_add(size, std::memory_order_relaxed);
    return true;
}

Copied copyNonEmptyLines(const QString& path, ByteSink& sink)
{
    Copied copied;
    bool sinkFailed = false;
    const bool read = forEachLineIn(path, [&](const char* line, qsizetype length) {
        if (length == 0 || sinkFailed)
            return;
        sinkFailed = !sink.append(line, length) || !sink.append("\r\n", 2);
        copied.lines += sinkFailed ? 0 : 1;
    });
    copied.outcome = sinkFailed ? Copied::WriteFailed : read ? Copied::Done : Copied::ReadFailed;
    return copied;
}

namespace {

WriteResult writeBytesOver(const QString& path, const std::function<bool(ByteSink&)>& fill, Destination destination,
                           const ReadFrom* readFrom)
{
    if (isReadOnly())
        return WriteResult::readOnly(path);
    QString refusal;
    if (destination == Destination::DataFile && !isPlainOrAbsent(path, &refusal)) {
        const int error = errno;
        return WriteResult::ioError(path, refusal.isEmpty() ? systemError(error) : refusal, error);
    }
    const QString target = finalPathOf(path, destination);
    const QByteArray nativeTarget = QFile::encodeName(target);
    const QFileInfo targetInfo(target);
    const QByteArray folder = QFile::encodeName(targetInfo.absolutePath());
    // The old file's permissions go on to the new one; a new file gets what the umask leaves of 0666.
    struct stat old;
    const bool replacing = ::stat(nativeTarget.constData(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode))
        return WriteResult::ioError(path, systemError(EISDIR), EISDIR);

    // Created in the file's own folder, so that the rename is atomic; never over an existing name.
    const QByteArray name = QFile::encodeName(targetInfo.fileName());
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = folder + '/' + saveTemporaryName(name, randomSuffix());
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int error = errno;
        return WriteResult::ioError(path, systemError(error), error);
    }
    // Every step is checked, and the temporary goes on the first failure: the old file stays as it was.
    const auto fail = [&](int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.constData());
        return WriteResult::ioError(path, systemError(error), error);
    };
    if (replacing && ::fchmod(fd, old.st_mode & 07777) != 0)
        return fail(errno);
    ByteSink sink(fd);
    if (!fill(sink) || !sink.flush())
        return fail(errno);
    // The data must be on disk before the new file replaces the old one.
    if (::fdatasync(fd) != 0)
        return fail(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail(errno);
    // Looked at after the data reached the disk, the slow part, right before the rename.
    if (readFrom && FileIdentity::of(target) != readFrom->identity) {
        ::unlink(temporary.constData());
        return WriteResult::changedElsewhere(path);
    }
    if (::rename(temporary.constData(), nativeTarget.constData()) != 0)
        return fail(errno);
    // From here on the new content is the file: a failure is said, but the save is done.
    if (const int error = syncFolder(targetInfo.absolutePath()))
        return WriteResult::unsynced(path, systemError(error), error);
    return WriteResult::done(path);
}

// The whole content at once; read-only, a rewrite that changes no byte (a page left with
// nothing typed) is no write at all.
WriteResult writeWhole(const QString& path, const QByteArray& bytes, Destination destination, const ReadFrom* readFrom)
{
    if (isReadOnly())
        return readBytes(path) == bytes ? WriteResult::done(path) : WriteResult::readOnly(path);
    return writeBytesOver(
        path, [&](ByteSink& sink) { return sink.append(bytes); }, destination, readFrom);
}

} // namespace

WriteResult writeBytes(const QString& path, const QByteArray& bytes, Destination destination)
{
    return writeWhole(path, bytes, destination, nullptr);
}

WriteResult writeBytes(const QString& path, const QByteArray& bytes, const ReadFrom& readFrom)
{
    return writeWhole(path, bytes, Destination::DataFile, &readFrom);
}

WriteResult writeStreamed(const QString& path, const std::function<bool(ByteSink&)>& fill,
                          const std::optional<ReadFrom>& readFrom)
{
    return writeBytesOver(path, fill, Destination::DataFile, readFrom ? &*readFrom : nullptr);
}

WriteResult writeText(const QString& path, const QString& text, Destination destination)
{
    const cp932::Encoded encoded = cp932::encode(text);
    if (!encoded.ok())
        return WriteResult::unsavableText(path, encoded.unsavable);
    return writeBytes(path, encoded.bytes, destination);
}

WriteResult writeText(const QString& path, const QString& text, const ReadFrom& readFrom)
{
    const cp932::Encoded encoded = cp932::encode(text);
    if (!encoded.ok())
        return WriteResult::unsavableText(path, encoded.unsavable);
    return writeBytes(path, encoded.bytes, readFrom);
}

WriteResult writeUtf8(const QString& path, const QString& text)
{
    return writeBytes(path, text.toUtf8());
}

namespace {

// Each line followed by CR LF.
QString withLineEnds(const QStringList& lines)
{
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString& line : lines) {
        text += line;
        text += u"\r\n";
    }
    return text;
}

} // namespace

WriteResult writeLines(const QString& path, const QStringList& lines, Destination destination)
{
    return writeText(path, withLineEnds(lines), destination);
}

WriteResult writeLines(const QString& path, const QStringList& lines, const ReadFrom& readFrom)
{
    return writeText(path, withLineEnds(lines), readFrom);
}

QStringList removeSaveLeftovers(const QString& folder, const std::function<bool(const QString&)>& isOwnName)
{
    // One pass over the names, by readdir: at every start, in a folder of some 900 record files.
    QStringList removed;
    if (isReadOnly())
        return removed; // the program that holds the notebook may be saving them right now
    const QByteArray nativeFolder = QFile::encodeName(folder);
    DIR* dir = ::opendir(nativeFolder.constData());
    if (!dir)
        return removed;
    QList<std::pair<QByteArray, QByteArray>> candidates; // the temporary's name, the file's
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (const std::optional<QByteArray> file = savedFileOf(name))
            candidates.append({name, *file});
    }
    ::closedir(dir);
    for (const auto& [name, file] : candidates) {
        if (!isOwnName(QFile::decodeName(file)))
            continue;
        // Only a regular file of our own making; a link is left alone, like everything else.
        const QByteArray path = nativeFolder + '/' + name;
        struct stat status;
        if (::lstat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        if (::unlink(path.constData()) == 0)
            removed << QFile::decodeName(path);
    }
    return removed;
}

} // namespace textfile
