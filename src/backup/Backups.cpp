#include "backup/Backups.h"

#include "notebook/DataPaths.h"
#include "notebook/Settings.h"
#include "notebook/SyncNames.h"
#include "platform/Dialogs.h"
#include "platform/FileTree.h"
#include "records/RecordFile.h"
#include "registry/PersonRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace backups {

namespace {

using textfile::WriteResult;

const QString kFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss");
const QString kNoteName = QStringLiteral("控えの内容.txt");
const QString kBuilding = QStringLiteral(".作成中");
const QString kRemoving = QStringLiteral(".削除中");
const QString kStaging = QStringLiteral(".戻す準備");

// "<folder>/.<name>.作成中": where the copy named name is built, before the work folder's suffix.
QString buildingPrefix(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(QLatin1Char('.') + name + kBuilding);
}

QString stagingPrefix(const QString& programFolder)
{
    return QDir(backupsFolder(programFolder)).filePath(kStaging);
}

// Where a copy goes on its way out: hidden, so that a removal cut short leaves nothing listed.
QString removingFolder(const QString& programFolder, const QString& name)
{
    return QDir(backupsFolder(programFolder)).filePath(QLatin1Char('.') + name + kRemoving);
}

QString committedFolder(const QString& programFolder)
{
    return QDir(backupsFolder(programFolder)).filePath(QStringLiteral(".戻す"));
}

// Whether anything, a link included, stands at path.
bool present(const QString& path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// The order of copies: by the moment, then by the number of a second copy within the same second.
std::pair<QDateTime, int> orderOf(const QString& name)
{
    const int dash = name.size() > kFormat.size() ? name.mid(kFormat.size() + 1).toInt() : 1;
    return {timeOfName(name).value_or(QDateTime()), dash};
}

bool newerFirst(const QString& a, const QString& b)
{
    return orderOf(a) > orderOf(b);
}

// The names of the copies in 控え, newest first.
QStringList copyNames(const QString& programFolder)
{
    QStringList names;
    for (const QString& name : QDir(backupsFolder(programFolder)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (timeOfName(name) && !QFileInfo(QDir(backupsFolder(programFolder)).filePath(name)).isSymLink())
            names << name;
    std::sort(names.begin(), names.end(), newerFirst);
    return names;
}

void readNote(BackupInfo& info)
{
    const std::optional<QByteArray> bytes = textfile::readBytes(QDir(info.path).filePath(kNoteName));
    if (!bytes)
        return;
    for (const QString& line : QString::fromUtf8(*bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QString key = line.section(QLatin1Char('='), 0, 0);
        const QString value = line.section(QLatin1Char('='), 1);
        if (key == u"人数")
            info.persons = value.toInt();
        else if (key == u"記録数")
            info.records = value.toInt();
        else if (key == u"大きさ")
            info.bytes = value.toLongLong();
    }
}

WriteResult naming(WriteResult result, const QString& path)
{
    result.path = path;
    return result;
}

WriteResult makeFolder(const QString& path)
{
    if (textfile::isReadOnly())
        return WriteResult::readOnly(path);
    errno = 0;
    if (QDir().mkdir(path))
        return WriteResult::done(path);
    const int error = errno ? errno : EIO;
    return WriteResult::ioError(path, QString::fromLocal8Bit(std::strerror(error)), error);
}

// People on the entry page's list of a folder laid out like a program folder.
int personsIn(const QString& folder)
{
    const QStringList list = registry::LoadPersonRegistry(folder).personList;
    return int(std::count_if(list.begin(), list.end(), [](const QString& line) { return !line.isEmpty(); }));
}

// Undoes a restore that failed after its commit, as far as the state shows it got: the old data/
// back, the old settings bytes back, the restored state out of the committed name. What cannot be
// undone stays committed, and the next start completes it.
void rollBack(const QString& programFolder, const std::optional<QByteArray>& oldSettings, const QString& staging)
{
    const QString committed = committedFolder(programFolder);
    const QString data = datapaths::dataFolder(programFolder);
    const QString oldData = QDir(committed).filePath(QStringLiteral("元のdata"));
    const QString restoredData = QDir(committed).filePath(QStringLiteral("data"));
    const QString restoredSettings = QDir(committed).filePath(QStringLiteral("kelo設定.ini"));
    if (!present(restoredData) && present(oldData) && !filetree::moveInto(data, restoredData))
        return;
    if (present(oldData) && !present(data) && !filetree::moveInto(oldData, data))
        return;
    if (!present(restoredSettings) && oldSettings
        && !textfile::writeBytes(settings::filePath(programFolder), *oldSettings))
        return;
    if (present(data) && !present(oldData) && filetree::moveInto(committed, staging))
        filetree::removeTree(staging);
}

// The first result that is to be told of, else the second: a step that was done but not synced
// is still told once the steps after it are done.
WriteResult firstToReport(const WriteResult& first, const WriteResult& second)
{
    return first.toReport() ? first : second;
}

// The committed restore carried to its end; see finishInterrupted. Unsynced when a step was done
// but its folder's sync failed.
WriteResult finishRestore(const QString& programFolder)
{
    const QString committed = committedFolder(programFolder);
    const QString data = datapaths::dataFolder(programFolder);
    const QString oldData = QDir(committed).filePath(QStringLiteral("元のdata"));
    const QString restoredData = QDir(committed).filePath(QStringLiteral("data"));
    const QString restoredSettings = QDir(committed).filePath(QStringLiteral("kelo設定.ini"));
    WriteResult told = WriteResult::done(data); // the first step done whose folder's sync failed
    const auto done = [&told](const WriteResult& r, const QString& path) {
        told = firstToReport(told, naming(r, path));
        return r.ok();
    };
    if (present(restoredData)) {
        if (present(data)) {
            if (present(oldData))
                if (WriteResult r = filetree::removeTree(oldData); !r)
                    return naming(r, data);
            if (WriteResult r = filetree::moveInto(data, oldData); !done(r, data))
                return naming(r, data);
        }
        if (WriteResult r = filetree::moveInto(restoredData, data); !done(r, data))
            return naming(r, data);
    }
    const QString settingsFile = settings::filePath(programFolder);
    if (present(restoredSettings))
        if (WriteResult r = filetree::replaceWith(restoredSettings, settingsFile); !done(r, settingsFile))
            return naming(r, settingsFile);
    filetree::removeTree(committed); // the old data are the newest copy already
    return told;
}

} // namespace

QString backupsFolder(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("控え"));
}

QString folderName(const QDateTime& when)
{
    return when.toString(kFormat);
}

std::optional<QDateTime> timeOfName(const QString& name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2})(?:-([2-9]|[1-9]\\d+))?$"));
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch())
        return std::nullopt;
    const QDateTime when = QDateTime::fromString(m.captured(1), kFormat);
    return when.isValid() ? std::optional<QDateTime>(when) : std::nullopt;
}

QList<BackupInfo> listBackups(const QString& programFolder)
{
    QList<BackupInfo> copies;
    for (const QString& name : copyNames(programFolder)) {
        BackupInfo info;
        info.name = name;
        info.path = QDir(backupsFolder(programFolder)).filePath(name);
        info.taken = *timeOfName(name);
        readNote(info);
        copies << info;
    }
    return copies;
}

QStringList namesToRemove(const QStringList& names, const QDate& today)
{
    QStringList copies;
    for (const QString& name : names)
        if (timeOfName(name))
            copies << name;
    std::sort(copies.begin(), copies.end(), newerFirst);
    QSet<QString> kept;
    for (qsizetype i = 0; i < copies.size() && i < 14; ++i)
        kept.insert(copies[i]);
    const QDate firstMonth = QDate(today.year(), today.month(), 1).addMonths(-11);
    QSet<std::pair<int, int>> months;
    for (const QString& name : copies) {
        const QDate day = timeOfName(name)->date();
        const std::pair<int, int> month{day.year(), day.month()};
        if (day >= firstMonth && !months.contains(month)) {
            months.insert(month);
            kept.insert(name); // newest first, so the first of a month is its newest
        }
    }
    QStringList removed;
    for (const QString& name : copies)
        if (!kept.contains(name))
            removed << name;
    return removed;
}

QStringList rotate(const QString& programFolder, const QDate& today)
{
    QStringList removed;
    for (const QString& name : namesToRemove(copyNames(programFolder), today)) {
        const QString hidden = removingFolder(programFolder, name);
        filetree::removeTree(hidden); // what a kill left of an earlier removal of that name
        if (filetree::moveInto(QDir(backupsFolder(programFolder)).filePath(name), hidden)) {
            filetree::removeTree(hidden);
            removed << name;
        }
    }
    return removed;
}

bool sameAsCopy(const QString& programFolder, const QString& copyPath)
{
    const QString settingsNow = settings::filePath(programFolder);
    const QString settingsThen = QDir(copyPath).filePath(QFileInfo(settingsNow).fileName());
    const bool settingsSame =
        present(settingsNow) || present(settingsThen) ? filetree::sameFile(settingsNow, settingsThen) : true;
    return settingsSame
           && filetree::sameTree(datapaths::dataFolder(programFolder), QDir(copyPath).filePath("data"),
                                 filetree::Compare::AsCopied);
}

TakeResult takeBackup(const QString& programFolder, const QDateTime& now, bool skipWhenUnchanged)
{
    TakeResult result;
    const QString folder = backupsFolder(programFolder);
    if (skipWhenUnchanged) {
        const QList<BackupInfo> copies = listBackups(programFolder);
        if (!copies.isEmpty() && sameAsCopy(programFolder, copies.first().path)) {
            result.outcome = TakeResult::Unchanged;
            result.copy = copies.first();
            return result;
        }
    }
    const auto freeName = [&](int from) {
        QString name = folderName(now);
        for (int n = from; present(QDir(folder).filePath(name)); ++n)
            name = folderName(now) + QStringLiteral("-%1").arg(n);
        return name;
    };
    QString name = freeName(2);
    filetree::WorkFolder work;
    const auto fail = [&](const WriteResult& r) {
        if (!work.path().isEmpty())
            filetree::removeTree(work.path());
        result.write = naming(r, QDir(folder).filePath(name));
        return result;
    };
    if (!QFileInfo(folder).isDir())
        if (WriteResult r = makeFolder(folder); !r && !QFileInfo(folder).isDir())
            return fail(r);
    if (WriteResult r = work.create(buildingPrefix(folder, name)); !r)
        return fail(r);
    const QString building = work.path();

    BackupInfo info;
    info.records = 0;
    info.bytes = 0;
    QMap<QByteArray, qint64> copied; // every file put into the copy, by its path in it
    const QByteArray recordPrefix = "hito2/";
    const auto visit = [&](const QByteArray& relative, const QByteArray& copy, qint64 size) {
        info.bytes += size;
        copied.insert("data/" + relative, size);
        // A conflict copy and the sync engine's temporary are held too, but count for nothing.
        if (relative.startsWith(recordPrefix) && conflicts::countsAsData(relative.mid(recordPrefix.size())))
            info.records += records::countRecordsIn(QFile::decodeName(copy));
    };
    if (WriteResult r = filetree::copyTree(datapaths::dataFolder(programFolder), QDir(building).filePath("data"), visit,
                                           filetree::Source::InUse, &result.leftOut);
        !r)
        return fail(r);
    const QString settingsFile = settings::filePath(programFolder);
    const QString settingsName = QFileInfo(settingsFile).fileName();
    if (present(settingsFile)) {
        if (WriteResult r = filetree::copyFile(settingsFile, QDir(building).filePath(settingsName)); !r)
            return fail(r);
        const qint64 size = QFileInfo(QDir(building).filePath(settingsName)).size();
        info.bytes += size;
        copied.insert(QFile::encodeName(settingsName), size);
    }
    info.persons = personsIn(building);
    QString note =
        QStringLiteral("人数=%1\r\n記録数=%2\r\n大きさ=%3\r\n").arg(info.persons).arg(info.records).arg(info.bytes);
    for (const filetree::LeftOut& left : result.leftOut)
        note += QStringLiteral("入れなかったファイル=data/%1：%2\r\n")
                    .arg(filetree::shownName(left.relative), failureReason(left.why.error));
    // Not published yet: a note the disk may not hold (its folder's sync failed) fails the copy too.
    if (WriteResult r = textfile::writeUtf8(QDir(building).filePath(kNoteName), note); r.toReport())
        return fail(WriteResult::ioError(r.path, r.errorString, r.error));
    const QString noteName = kNoteName;
    copied.insert(QFile::encodeName(noteName), QFileInfo(QDir(building).filePath(kNoteName)).size());
    // Whatever happened meanwhile, only a copy that holds every file it was given is published.
    if (filetree::regularFiles(building) != copied)
        return fail(WriteResult::ioError(building, QStringLiteral("the copy lacks files it was given"), EIO));
    // A copy of the same second by a second program takes the next number.
    WriteResult placed;
    for (int n = 2;; ++n) {
        placed = filetree::moveInto(building, QDir(folder).filePath(name));
        if (placed)
            break;
        if (placed.error != EEXIST || n > 1000)
            return fail(placed);
        name = freeName(n);
    }
    info.name = name;
    info.path = QDir(folder).filePath(name);
    info.taken = *timeOfName(name);
    result.outcome = TakeResult::Taken;
    result.copy = info;
    result.write = naming(placed, info.path); // Unsynced: in place and listed, but to be told
    return result;
}

TakeResult dailyBackup(const QString& programFolder, const QDateTime& now)
{
    const QList<BackupInfo> copies = listBackups(programFolder);
    for (const BackupInfo& copy : copies)
        if (copy.taken.date() == now.date()) {
            TakeResult result;
            result.outcome = TakeResult::Unchanged;
            result.copy = copy;
            return result;
        }
    TakeResult result = takeBackup(programFolder, now, true);
    if (result.outcome == TakeResult::Taken)
        rotate(programFolder, now.date());
    return result;
}

textfile::WriteResult restoreBackup(const QString& programFolder, const QString& copyPath, const QDateTime& now)
{
    const QString data = datapaths::dataFolder(programFolder);
    // The restore puts the old data/ away for good once the copy of it is made, so what no copy can
    // hold would go with it.
    if (const QList<filetree::LeftOut> left = filetree::uncopyable(data); !left.isEmpty())
        return left.first().why;
    const TakeResult before = takeBackup(programFolder, now, true);
    if (before.outcome == TakeResult::Failed)
        return before.write;
    const QString committed = committedFolder(programFolder);
    const QString settingsFile = settings::filePath(programFolder);
    const QString copySettings = QDir(copyPath).filePath(QFileInfo(settingsFile).fileName());
    filetree::WorkFolder staging;
    const auto fail = [&](const WriteResult& r, const QString& path) {
        if (!staging.path().isEmpty())
            filetree::removeTree(staging.path());
        return naming(r, path);
    };
    if (WriteResult r = staging.create(stagingPrefix(programFolder)); !r)
        return fail(r, data);
    if (WriteResult r = filetree::copyTree(QDir(copyPath).filePath("data"), QDir(staging.path()).filePath("data")); !r)
        return fail(r, data);
    if (present(copySettings))
        if (WriteResult r =
                filetree::copyFile(copySettings, QDir(staging.path()).filePath(QFileInfo(settingsFile).fileName()));
            !r)
            return fail(r, settingsFile);
    if (filetree::WorkFolder earlier; present(committed) && earlier.adopt(committed))
        finishRestore(programFolder); // one that a failed run left committed
    // The lock stays with the folder under its committed name, until the restore has ended. From
    // the rename on the restore is committed: a failed sync after it is told, never undone.
    const WriteResult commit = filetree::moveInto(staging.path(), committed);
    if (!commit)
        return fail(commit, data);
    const std::optional<QByteArray> oldSettings = textfile::readBytes(settingsFile);
    WriteResult finished = finishRestore(programFolder);
    if (!finished) {
        rollBack(programFolder, oldSettings, staging.path());
        return finished;
    }
    rotate(programFolder, now.date());
    return firstToReport(before.write, firstToReport(naming(commit, data), finished));
}

void finishInterrupted(const QString& programFolder)
{
    const QString folder = backupsFolder(programFolder);
    if (!QFileInfo(folder).isDir())
        return;
    const QString stagingName = QFileInfo(stagingPrefix(programFolder)).fileName();
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (filetree::WorkFolder::isNameFor(name, stagingName))
            filetree::WorkFolder::removeIfAbandoned(QDir(folder).filePath(name));
    if (filetree::WorkFolder restoring;
        present(committedFolder(programFolder)) && restoring.adopt(committedFolder(programFolder)))
        finishRestore(programFolder);
    static const QRegularExpression own(
        QStringLiteral("^\\.(.+)(%1-[A-Za-z0-9]{6}|%2)$")
            .arg(QRegularExpression::escape(kBuilding), QRegularExpression::escape(kRemoving)));
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!name.startsWith(QLatin1Char('.')))
            continue; // a copy: none of the program's work folders
        const QRegularExpressionMatch m = own.match(name);
        if (!m.hasMatch() || !timeOfName(m.captured(1)))
            continue;
        if (m.captured(2) == kRemoving)
            filetree::removeTree(QDir(folder).filePath(name)); // hidden already: never listed again
        else
            filetree::WorkFolder::removeIfAbandoned(QDir(folder).filePath(name));
    }
}

textfile::WriteResult copyNewestTo(const QString& programFolder, const QString& folder)
{
    const QList<BackupInfo> copies = listBackups(programFolder);
    if (copies.isEmpty())
        return WriteResult::ioError(folder, QStringLiteral("no copy yet"), ENOENT);
    // Saved there before (the same stick, no copy since): nothing to do. Another folder of that
    // name, say one a person changed by hand, stays as it is, and the copy takes the next name.
    QString name = copies.first().name;
    for (int n = 2; present(QDir(folder).filePath(name)); ++n) {
        if (filetree::sameTree(copies.first().path, QDir(folder).filePath(name)))
            return WriteResult::done(QDir(folder).filePath(name));
        name = copies.first().name + QStringLiteral("-%1").arg(n);
    }
    const QString target = QDir(folder).filePath(name);
    filetree::WorkFolder work;
    if (WriteResult r = work.create(buildingPrefix(folder, name)); !r)
        return naming(r, target);
    // The work folder is there already: the copy goes inside, and the work folder is renamed.
    const QString building = QDir(work.path()).filePath(name);
    if (WriteResult r = filetree::copyTree(copies.first().path, building); !r) {
        filetree::removeTree(work.path());
        return naming(r, target);
    }
    const WriteResult placed = filetree::moveInto(building, target);
    filetree::removeTree(work.path());
    return naming(placed, target); // Unsynced too: the copy is there, and saving it again finds it
}

} // namespace backups
