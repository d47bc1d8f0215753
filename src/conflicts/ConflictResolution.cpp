#include "conflicts/ConflictResolution.h"

#include "conflicts/RecordMerge.h"
#include "platform/FileTree.h"
#include "records/RecordFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace conflicts {

namespace {

using textfile::WriteResult;

// "<what> <time> <name>" in folder, a name not yet taken (" (2)" and on after it); the file's
// own name keeps only what a file name can hold.
QString freeName(const QString& folder, const QString& what, const QDateTime& now, const QByteArray& name)
{
    return records::freeKeptName(folder, what, now, records::fileNamePart(filetree::shownName(name)), QString());
}

QString fileName(const QByteArray& native)
{
    return QFile::decodeName(native);
}

QByteArray baseName(const QByteArray& native)
{
    return native.mid(native.lastIndexOf('/') + 1);
}

Resolved failed(const WriteResult& write)
{
    Resolved r;
    r.outcome = Resolved::Failed;
    r.write = write;
    return r;
}

} // namespace

bool canResolve(const ConflictCopy& copy, Resolution how)
{
    return copy.actionable() && (how != Resolution::Merge || copy.kind == ConflictCopy::Kind::Record);
}

Resolved resolve(const ConflictCopy& copy, Resolution how, const QDateTime& now, const QString& keptIn)
{
    const QString copyPath = fileName(copy.path);
    const QString dataPath = fileName(copy.dataPath);
    if (!canResolve(copy, how))
        return failed(WriteResult::ioError(copyPath, QStringLiteral("not a file the program can write"), EINVAL));
    if (textfile::isReadOnly())
        return failed(WriteResult::readOnly(dataPath));
    if (!unchangedSinceFound(copy)) {
        Resolved r;
        r.outcome = Resolved::Changed;
        return r;
    }
    const std::optional<QByteArray> theirs = textfile::readBytes(copyPath);
    const std::optional<QByteArray> ours = copy.dataIdentity ? textfile::readBytes(dataPath) : QByteArray();
    if (!theirs)
        return failed(WriteResult::readFailed(copyPath));
    if (!ours)
        return failed(WriteResult::readFailed(dataPath));
    if (WriteResult r = textfile::makeFolders(keptIn); !r)
        return failed(r);

    // The side given up, kept first: until the synced folder changes, it is there twice.
    const bool givingUpOurs = how == Resolution::KeepTheirs;
    const QString kept = givingUpOurs
                             ? freeName(keptIn, QStringLiteral("食い違いで置き換えた元"), now, baseName(copy.dataPath))
                             : freeName(keptIn, QStringLiteral("食い違いの写し"), now, baseName(copy.path));
    if (!givingUpOurs || copy.dataIdentity)
        if (WriteResult r = textfile::writeBytes(kept, givingUpOurs ? *ours : *theirs); !r.ok()) {
            textfile::removeFile(kept);
            return failed(r);
        }
    const auto undoKept = [&](const WriteResult& r) {
        textfile::removeFile(kept);
        return failed(r);
    };
    // Once more just before the synced folder changes: what was read is what is replaced.
    if (!unchangedSinceFound(copy)) {
        textfile::removeFile(kept);
        Resolved r;
        r.outcome = Resolved::Changed;
        return r;
    }
    WriteResult last;
    switch (how) {
    case Resolution::KeepTheirs:
        // One rename: the data file is the old one or the copy whole, and the copy's name is gone with it.
        last = filetree::replaceWith(copyPath, dataPath);
        if (!last.ok())
            return undoKept(last);
        break;
    case Resolution::Merge:
        if (const QByteArray merged = mergeRecords(*ours, *theirs); merged != *ours) {
            last = textfile::writeBytes(dataPath, merged);
            if (!last.ok())
                return undoKept(last);
        }
        [[fallthrough]];
    case Resolution::KeepOurs:
        if (WriteResult removed = textfile::removeFile(copyPath); !removed.ok()) {
            // The merged file back as it was (or gone again), so that both files are as before.
            if (how == Resolution::Merge && last.path == dataPath) {
                if (copy.dataIdentity)
                    textfile::writeBytes(dataPath, *ours);
                else
                    textfile::removeFile(dataPath);
            }
            return undoKept(removed);
        }
        if (const int error = textfile::syncFolder(QFileInfo(copyPath).absolutePath()); error && !last.toReport())
            last = WriteResult::unsynced(copyPath, QString::fromLocal8Bit(std::strerror(error)), error);
        else if (!last.toReport())
            last = WriteResult::done(copyPath);
        break;
    }
    logResolved(how == Resolution::KeepOurs     ? QStringLiteral("kept")
                : how == Resolution::KeepTheirs ? QStringLiteral("theirs")
                                                : QStringLiteral("merged"),
                copy.shownData);
    Resolved r;
    r.outcome = Resolved::Done;
    r.write = last;
    r.keptAt = givingUpOurs && !copy.dataIdentity ? QString() : kept;
    return r;
}

} // namespace conflicts
