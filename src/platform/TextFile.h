#pragma once

#include "platform/FileCache.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

// Whole-file reading and atomic writing of CP932 text with CR LF line ends.
namespace textfile {

// Calls line(start, length) for each line of bytes, without copying them: a line ends at LF, at
// CR LF (one terminator) or at a lone CR, a last line without terminator counts, and an empty
// input has no lines.
template <typename Line>
void forEachLine(const QByteArray& bytes, Line line)
{
    const char* data = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    qsizetype lf = -1; // the next LF at or after start, n when there is none; found once for many lone CRs
    while (start < n) {
        if (lf < start) {
            const void* found = std::memchr(data + start, '\n', size_t(n - start));
            lf = found ? static_cast<const char*>(found) - data : n;
        }
        if (const void* found = std::memchr(data + start, '\r', size_t(lf - start))) {
            const qsizetype cr = static_cast<const char*>(found) - data;
            line(data + start, cr - start);
            start = cr + 1 == lf ? lf + 1 : cr + 1;
            continue;
        }
        line(data + start, lf - start);
        start = lf + 1;
    }
}

// Calls line(start, length) for each line of a file, split as forEachLine splits lines, reading a
// piece at a time: the memory held is the longest line's, not the file's. false when the file
// could not be opened or read (a folder, a read error), possibly after some lines. The bytes read
// are counted into read as they come, when it is given (from any thread, for a progress box).
bool forEachLineIn(const QString& path, const std::function<void(const char*, qsizetype)>& line,
                   std::atomic<qint64>* read = nullptr);

// Where the line that starts at start ends, as forEachLine splits lines: end is where its
// terminator begins (or the text's size), next where the following line starts.
struct LineEnd {
    qsizetype end = 0;
    qsizetype next = 0;
};
template <typename Text>
LineEnd lineEndAt(const Text& text, qsizetype start)
{
    const qsizetype n = text.size();
    for (qsizetype i = start; i < n; ++i) {
        if (text[i] == '\n')
            return {i, i + 1};
        if (text[i] == '\r')
            return {i, i + 1 < n && text[i + 1] == '\n' ? i + 2 : i + 1};
    }
    return {n, n};
}

// The decoded lines of bytes, split as forEachLine splits them.
QStringList decodeLines(const QByteArray& bytes);

// Decoded lines of a file, or nullopt when it is missing or cannot be read.
std::optional<QStringList> readLines(const QString& path);

// The decoded first line of a file, reading no further than its end: nullopt when the file is
// missing, unreadable or holds no line at all.
std::optional<QString> readFirstLine(const QString& path);

// The first lines of files read again and again (every record file at each showing of the
// analysis), each kept with its file's identity.
class FirstLineCache {
public:
    enum class Found { Missing, NoLine, Line }; // Missing: no such file; NoLine: unreadable or empty
    struct FirstLine {
        Found found = Found::Missing;
        QString line;
    };
    FirstLine firstLine(const QString& path);

private:
    FileCache<FirstLine> m_lines;
};

// Raw bytes of a file, or nullopt when it is missing or cannot be read.
std::optional<QByteArray> readBytes(const QString& path);

// What became of a write; built only by the factories below.
struct WriteResult {
    // Unsynced: the new file is in place but its folder's sync failed; the new content is the
    // file (the disk may not hold it yet), so the step is done and must never be repeated.
    // ReadOnly: refused because the notebook is open read-only (setReadOnly); nothing was touched.
    // ChangedElsewhere: the file was no longer the one the new text was worked out from; nothing
    // was touched, and the caller works it out again from the file as it is now or asks.
    enum Status { Ok, Unsavable, IoError, ReadFailed, Unsynced, ReadOnly, ChangedElsewhere };
    Status status = Ok;
    QString path;
    QString unsavable;   // characters without a CP932 form (Unsavable)
    QString errorString; // what went wrong (IoError, ReadFailed, Unsynced)
    int error = 0;       // errno of the call that failed (IoError, Unsynced), 0 when there was none
    // Whether the file now holds the new content: the caller moves on as after a save.
    bool ok() const { return status == Ok || status == Unsynced; }
    explicit operator bool() const { return ok(); }
    // Whether the user is to be told of it: every result but a plain success.
    bool toReport() const { return status != Ok; }

    // Written, or nothing needed writing.
    static WriteResult done(const QString& path = QString());
    // Placed, but the folder's sync failed with error afterwards.
    static WriteResult unsynced(const QString& path, const QString& errorString, int error);
    // The file system refused: what it said, and errno right after the failed call.
    static WriteResult ioError(const QString& path, const QString& errorString, int error = 0);
    // A file that had to be read before it could be replaced could not be; nothing was written.
    static WriteResult readFailed(const QString& path);
    // Refused before anything was touched: these characters have no CP932 form.
    static WriteResult unsavableText(const QString& path, const QString& characters);
    // Refused before anything was touched: the notebook is open read-only.
    static WriteResult readOnly(const QString& path);
    // Refused at the last moment before the new file took the old one's place: another program
    // had changed or replaced it since it was read.
    static WriteResult changedElsewhere(const QString& path);
};

// The notebook open read-only (another program holds it): every write, folder made and file
// removed through this layer is refused before it touches anything. One process-wide switch, set
// by the shell at start-up, rather than a flag handed down: the writes come from every floor and
// from the copies' thread, and one that was not handed the flag would write.
void setReadOnly(bool readOnly);
bool isReadOnly();

// Makes a folder and the missing ones above it; done when it is there already.
WriteResult makeFolders(const QString& path);

// Removes one file (never a folder); done when nothing is there.
WriteResult removeFile(const QString& path);

// A data file of the program is only ever a regular file of its own: one that is a symbolic
// link or anything but a regular file is refused, so nothing outside the data is written
// through it. A file the user chose (an export) may be anything the user pointed at.
enum class Destination { DataFile, UsersChoice };

// The name a save writes the new content under, in the file's folder, before renaming it over the
// file: ".<name>.保存中-" and six letters or digits. Hidden, saying what it is, and no name a
// person would choose, so that the start-up may remove it. Names are bytes.
QByteArray saveTemporaryName(const QByteArray& name, const QByteArray& suffix);
// The name of the file a save temporary was written for; nullopt for every other name.
std::optional<QByteArray> savedFileOf(const QByteArray& temporaryName);

// Replaces the file with exactly these bytes, atomically: on any failure before the new file is
// in place the old file is left as it was. Once the new file is in place its folder is synced,
// so that a power cut after success can neither bring back the old file nor lose the new one; a
// failure of that sync alone gives Unsynced. The new file keeps the old one's permissions.
WriteResult writeBytes(const QString& path, const QByteArray& bytes, Destination destination = Destination::DataFile);

// The state of a data file a rewrite was worked out from: its identity taken before it was read,
// nullopt when there was no file.
struct ReadFrom {
    std::optional<FileIdentity> identity;
};
// writeBytes of a data file that gives way to another program: just before the new file takes
// the old one's place, the file is looked at once more, and when it is no longer the one read,
// nothing is replaced (ChangedElsewhere). What is left open is the instant between that look and
// the rename, against a write that would otherwise have been lost for the whole save.
WriteResult writeBytes(const QString& path, const QByteArray& bytes, const ReadFrom& readFrom);
// Where a streamed write puts its bytes, buffered: a file's new content made piece by piece, so
// that a file larger than the memory can be rewritten.
class ByteSink {
public:
    explicit ByteSink(int fd) : m_fd(fd) { m_buffer.reserve(kBufferSize); }
    // false once a write failed; errno is then the failed call's.
    bool append(const char* data, qsizetype size);
    bool append(const QByteArray& bytes) { return append(bytes.constData(), bytes.size()); }
    bool flush();
    // Counts every byte written from now on into written, for a window showing how far a long
    // write has come from another thread.
    void countInto(std::atomic<qint64>* written) { m_written = written; }

private:
    static constexpr qsizetype kBufferSize = 1 << 16;
    int m_fd;
    QByteArray m_buffer;
    std::atomic<qint64>* m_written = nullptr;
    bool writeOut(const char* data, qsizetype size);
};

// Copies a file's lines to the sink with no empty line among them, each ending in CR LF, its
// bytes otherwise as they are, read as forEachLineIn reads them.
struct Copied {
    enum Outcome { Done, ReadFailed, WriteFailed }; // errno tells why it failed
    Outcome outcome = Done;
    qint64 lines = 0;
};
Copied copyNonEmptyLines(const QString& path, ByteSink& sink);

// writeBytes of content made piece by piece by fill, giving way as the ReadFrom overload does
// when readFrom is given: fill returns false to give up (errno telling why), and nothing is
// replaced. Memory stays what fill uses, whatever the size.
WriteResult writeStreamed(const QString& path, const std::function<bool(ByteSink&)>& fill,
                          const std::optional<ReadFrom>& readFrom);

// How often a rewrite that gave way is worked out again from the file as it is by then, before
// the user is told: a sync engine writes a file once per change, never in a loop.
inline constexpr int kRewriteAttempts = 8;
WriteResult writeText(const QString& path, const QString& text, const ReadFrom& readFrom);

// Encodes text (refusing characters CP932 cannot hold, before touching anything) and
// writes it with writeBytes.
WriteResult writeText(const QString& path, const QString& text, Destination destination = Destination::DataFile);

// Writes text as UTF-8, for files of the program's own that no other program reads in CP932.
WriteResult writeUtf8(const QString& path, const QString& text);

// Writes each line followed by CR LF.
WriteResult writeLines(const QString& path, const QStringList& lines, Destination destination = Destination::DataFile);
// The same, giving way as writeBytes does when the file is no longer the one read.
WriteResult writeLines(const QString& path, const QStringList& lines, const ReadFrom& readFrom);

// Makes a folder's new or renamed entries durable (fsync of the folder); 0, or the errno of the
// failed call.
int syncFolder(const QString& folder);

// Removes what a save killed before its rename leaves beside a file: regular files in folder named
// as saveTemporaryName names them, for a name that isOwnName accepts (asked only when such a file
// is there). Anything else stays, whatever it looks like. Returns the paths removed.
QStringList removeSaveLeftovers(const QString& folder, const std::function<bool(const QString&)>& isOwnName);

} // namespace textfile
