#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Whole-file reading and atomic writing of CP932 text with CR LF line ends.
namespace textfile {

// Splits on LF; a CR right before the LF belongs to the terminator; a last line without
// terminator counts; an empty input has no lines.
QList<QByteArray> splitLines(const QByteArray& bytes);

// Decoded lines of a file, or nullopt when it is missing or cannot be read.
std::optional<QStringList> readLines(const QString& path);

// Raw bytes of a file, or nullopt when it is missing or cannot be read.
std::optional<QByteArray> readBytes(const QString& path);

struct WriteResult {
    enum Status { Ok, Unsavable, IoError };
    Status status = Ok;
    QString path;
    QString unsavable;     // characters without a CP932 form (Unsavable)
    QString errorString;   // what the file system said (IoError)
    int error = 0;         // errno of the call that failed (IoError), 0 when there was none
    bool ok() const { return status == Ok; }
    explicit operator bool() const { return ok(); }
};

// Replaces the file with exactly these bytes, atomically: on any failure the old file is
// left as it was.
WriteResult writeBytes(const QString& path, const QByteArray& bytes);

// Encodes text (refusing characters CP932 cannot hold, before touching anything) and
// writes it with writeBytes.
WriteResult writeText(const QString& path, const QString& text);

// Writes each line followed by CR LF.
WriteResult writeLines(const QString& path, const QStringList& lines);

} // namespace textfile
