#include "conflicts/ConflictCopies.h"

#include "notebook/ChoiceLists.h"
#include "notebook/DataPaths.h"
#include "notebook/Settings.h"
#include "platform/FileTree.h"
#include "registry/PersonRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

// Silent unless asked for (QT_LOGGING_RULES="revisit.conflicts.info=true").
Q_LOGGING_CATEGORY(lcConflicts, "revisit.conflicts", QtWarningMsg)

namespace conflicts {

namespace {

// The names in a folder as the file system holds them; empty when it cannot be listed.
QList<QByteArray> namesIn(const QByteArray& folder)
{
    QList<QByteArray> names;
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names << QByteArray(entry->d_name);
    ::closedir(dir);
    return names;
}

ConflictCopy::Form formAt(const QByteArray& path)
{
    struct stat status;
    if (::lstat(path.constData(), &status) != 0 || S_ISREG(status.st_mode))
        return ConflictCopy::Form::File;
    if (S_ISDIR(status.st_mode))
        return ConflictCopy::Form::Folder;
    return S_ISLNK(status.st_mode) ? ConflictCopy::Form::Link : ConflictCopy::Form::Special;
}

// Whether a native path names the same file again once decoded, as every write of the program names files.
bool writable(const QByteArray& native)
{
    return QFile::encodeName(QFile::decodeName(native)) == native;
}

std::optional<textfile::FileIdentity> identityOf(const QByteArray& native)
{
    if (!writable(native))
        return std::nullopt;
    const std::optional<textfile::FileIdentity> identity = textfile::FileIdentity::of(QFile::decodeName(native));
    return identity && identity->regularFile ? identity : std::nullopt;
}

} // namespace

bool ConflictCopy::actionable() const
{
    return form == Form::File && writable(path) && writable(dataPath);
}

QList<ConflictCopy> findConflictCopies(const QString& programFolder)
{
    QList<ConflictCopy> found;
    const QByteArray top = QFile::encodeName(QDir(programFolder).absolutePath());
    const auto look = [&](const QByteArray& relativeFolder, const auto& kindOf) {
        const QByteArray folder = relativeFolder.isEmpty() ? top : top + '/' + relativeFolder;
        for (const QByteArray& name : namesIn(folder)) {
            std::optional<ConflictName> parsed = parseConflictName(name);
            if (!parsed)
                continue;
            const std::optional<ConflictCopy::Kind> kind = kindOf(parsed->original);
            if (!kind)
                continue;
            const QByteArray prefix = relativeFolder.isEmpty() ? QByteArray() : relativeFolder + '/';
            ConflictCopy copy;
            copy.kind = *kind;
            copy.path = folder + '/' + name;
            copy.dataPath = folder + '/' + parsed->original;
            copy.form = formAt(copy.path);
            copy.shownCopy = filetree::shownName(prefix + name);
            copy.shownData = filetree::shownName(prefix + parsed->original);
            copy.name = std::move(*parsed);
            copy.copyIdentity = copy.form == ConflictCopy::Form::File ? identityOf(copy.path) : std::nullopt;
            copy.dataIdentity = identityOf(copy.dataPath);
            found << copy;
        }
    };
    const QByteArray dataName = QFile::encodeName(QFileInfo(datapaths::dataFolder(programFolder)).fileName());
    const QByteArray recordName = QFile::encodeName(QFileInfo(datapaths::recordFolder(programFolder)).fileName());
    const QByteArray settingsName = QFile::encodeName(QFileInfo(settings::filePath(programFolder)).fileName());
    const QByteArray registryName = QFile::encodeName(QFileInfo(registry::registryPath(programFolder)).fileName());
    look(QByteArray(), [&](const QByteArray& original) {
        return original == settingsName ? std::optional(ConflictCopy::Kind::Settings) : std::nullopt;
    });
    look(dataName, [&](const QByteArray& original) -> std::optional<ConflictCopy::Kind> {
        if (original == registryName)
            return ConflictCopy::Kind::Registry;
        for (const ChoiceList list : {ChoiceList::Area, ChoiceList::Talk, ChoiceList::Goal, ChoiceList::Plan})
            if (original == QFile::encodeName(choicelists::fileName(list)))
                return ConflictCopy::Kind::PickList;
        return ConflictCopy::Kind::Other;
    });
    look(dataName + '/' + recordName, [](const QByteArray&) { return std::optional(ConflictCopy::Kind::Record); });
    std::sort(found.begin(), found.end(), [](const ConflictCopy& a, const ConflictCopy& b) {
        return std::pair(a.dataPath, a.path) < std::pair(b.dataPath, b.path);
    });
    return found;
}

bool unchangedSinceFound(const ConflictCopy& copy)
{
    return identityOf(copy.path) == copy.copyIdentity && identityOf(copy.dataPath) == copy.dataIdentity;
}

void logListed(int count)
{
    qCInfo(lcConflicts).noquote() << QStringLiteral("conflicts listed: %1").arg(count);
}

void logResolved(const QString& how, const QString& shownData)
{
    qCInfo(lcConflicts).noquote() << QStringLiteral("resolved: %1 %2").arg(how, shownData);
}

} // namespace conflicts
