#include "TextFile.h"

#include "Cp932.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace textfile {

namespace {

// Calls line(start, length) for each line of bytes without copying them.
template <typename Line>
void forEachLine(const QByteArray& bytes, Line line)
{
    const char* data = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    while (start < n) {
        const qsizetype lf = bytes.indexOf('\n', start);
        if (lf < 0) {
            line(data + start, n - start);
            return;
        }
        qsizetype end = lf;
        if (end > start && data[end - 1] == '\r')
            --end;
        line(data + start, end - start);
        start = lf + 1;
    }
}

WriteResult result(WriteResult::Status status, const QString& path, const QString& unsavable = QString(),
                   const QString& errorString = QString())
{
    WriteResult r;
    r.status = status;
    r.path = path;
    r.unsavable = unsavable;
    r.errorString = errorString;
    return r;
}

// error: errno right after the failed call, before anything else can change it.
WriteResult ioError(const QString& path, const QString& errorString, int error)
{
    WriteResult r = result(WriteResult::IoError, path, QString(), errorString);
    r.error = error;
    return r;
}

} // namespace

QList<QByteArray> splitLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    forEachLine(bytes, [&](const char* start, qsizetype length) { lines.append(QByteArray(start, length)); });
    return lines;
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

std::optional<QStringList> readLines(const QString& path)
{
    const std::optional<QByteArray> bytes = readBytes(path);
    if (!bytes)
        return std::nullopt;
    QStringList lines;
    forEachLine(*bytes, [&](const char* start, qsizetype length) {
        lines.append(cp932::decode(QByteArray::fromRawData(start, length)));
    });
    return lines;
}

WriteResult writeBytes(const QString& path, const QByteArray& bytes)
{
    // Qt 6.4's QSaveFile can commit an empty file on a full disk when the data fit its
    // buffer, so every step is checked and the temporary file is dropped on the first failure.
    // errno is cleared before each step, so that a failure Qt finds without a system call
    // (the target is a folder) reads 0 rather than some earlier call's leftover.
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return ioError(path, file.errorString(), errno);
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const int error = errno;
        const QString text = file.errorString();
        file.cancelWriting();
        return ioError(path, text, error);
    }
    // QSaveFile passes over a failed sync and renames anyway; the data must be on disk before
    // the new file replaces the old one.
    if (::fdatasync(file.handle()) != 0) {
        const int error = errno;
        file.cancelWriting();
        return ioError(path, QString::fromLocal8Bit(std::strerror(error)), error);
    }
    errno = 0;
    if (!file.commit())
        return ioError(path, file.errorString(), errno);
    return result(WriteResult::Ok, path);
}

WriteResult writeText(const QString& path, const QString& text)
{
    const cp932::Encoded encoded = cp932::encode(text);
    if (!encoded.ok())
        return result(WriteResult::Unsavable, path, encoded.unsavable);
    return writeBytes(path, encoded.bytes);
}

WriteResult writeLines(const QString& path, const QStringList& lines)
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
    return writeText(path, text);
}

} // namespace textfile
