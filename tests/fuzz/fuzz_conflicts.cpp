// Conflict copies: their names, the walk that finds them, and the merge of two record files.
#include "FuzzSupport.h"

#include "conflicts/ConflictCopies.h"
#include "conflicts/RecordMerge.h"
#include "notebook/SyncNames.h"
#include "platform/TextFile.h"

#include <QSet>

#include <fcntl.h>
#include <unistd.h>

namespace {

QByteArrayList nonEmptyLines(const QByteArray& bytes)
{
    QByteArrayList lines;
    textfile::forEachLine(bytes, [&](const char* line, qsizetype length) {
        if (length > 0)
            lines << QByteArray(line, length);
    });
    return lines;
}

void checkMerge(const QByteArray& ours, const QByteArray& theirs)
{
    const QByteArray merged = conflicts::mergeRecords(ours, theirs);
    fuzz::check(merged.endsWith("\r\n"), "a merged file ends in CR LF");
    const QByteArrayList lines = nonEmptyLines(merged);
    fuzz::check(lines.join("\r\n") + "\r\n" == merged || (lines.isEmpty() && merged == "\r\n"),
                "every merged line ends in CR LF and none is empty");
    // This side's lines are all there, in their order; theirs are all there.
    const QByteArrayList mine = nonEmptyLines(ours);
    qsizetype at = 0;
    for (const QByteArray& line : lines)
        if (at < mine.size() && line == mine[at])
            ++at;
    fuzz::check(at == mine.size(), "this side's lines are not kept in their order");
    const QSet<QByteArray> held(lines.begin(), lines.end());
    for (const QByteArray& line : nonEmptyLines(theirs))
        fuzz::check(held.contains(line), "a line of theirs is lost");
    fuzz::check(conflicts::mergeRecords(merged, theirs) == merged, "merging the same copy again changes the file");
}

void checkNames(const QByteArrayList& names)
{
    const QString folder = fuzz::programFolder() + QStringLiteral("/data/hito2");
    const QByteArray native = QFile::encodeName(folder);
    QByteArrayList made;
    for (const QByteArray& name : names) {
        if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\0')
            || name.size() > 200)
            continue;
        if (const std::optional<conflicts::ConflictName> parsed = conflicts::parseConflictName(name)) {
            fuzz::check(!parsed->original.isEmpty(), "a conflict copy of no name");
            fuzz::check(name.contains(".sync-conflict-"), "a conflict copy without the mark");
            fuzz::check(!conflicts::countsAsData(name), "a conflict copy counted as data");
        }
        const int fd = ::open((native + '/' + name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::close(fd);
            made << name;
        }
    }
    for (const conflicts::ConflictCopy& copy : conflicts::findConflictCopies(fuzz::programFolder())) {
        const QByteArray name = copy.path.mid(copy.path.lastIndexOf('/') + 1);
        fuzz::check(made.contains(name), "a copy listed that is not there");
        fuzz::check(copy.dataPath == native + '/' + conflicts::parseConflictName(name)->original,
                    "a copy tied to another file than its name says");
    }
    for (const QByteArray& name : made)
        ::unlink((native + '/' + name).constData());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    // Two record files apart at the first NUL; the same bytes as names, one a line.
    const qsizetype nul = bytes.indexOf('\0');
    checkMerge(nul < 0 ? bytes : bytes.left(nul), nul < 0 ? QByteArray() : bytes.mid(nul + 1));
    checkNames(bytes.split('\n'));
    return 0;
}
