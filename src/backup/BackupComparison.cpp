#include "backup/BackupComparison.h"

#include "notebook/ChoiceLists.h"
#include "notebook/DataPaths.h"
#include "notebook/Settings.h"
#include "platform/FileTree.h"
#include "platform/TextFile.h"
#include "records/RecordFile.h"
#include "registry/PersonLine.h"
#include "registry/PersonRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <vector>

namespace backupcomparison {

namespace {

// Person lines by record file name: active and temporarily deleted people, freed numbers left out.
QMap<QString, QString> peopleOf(const QString& folder)
{
    QMap<QString, QString> people;
    for (const QString& line : registry::LoadPersonRegistry(folder).personLines) {
        const registry::PersonLine person(line);
        if (line.isEmpty() || person.isFreed())
            continue;
        if (const std::optional<QString> name = records::RecordFileName(person.withoutDeletionMark()))
            people.insert(*name, line);
    }
    return people;
}

QSet<QByteArray> filesIn(const QString& folder)
{
    const QList<QByteArray> names = filetree::regularFilesIn(folder);
    return QSet<QByteArray>(names.begin(), names.end());
}

} // namespace

Comparison compare(const QString& programFolder, const QString& copyPath)
{
    Comparison c;
    const QMap<QString, QString> now = peopleOf(programFolder);
    const QMap<QString, QString> then = peopleOf(copyPath);
    for (auto it = then.cbegin(); it != then.cend(); ++it) {
        if (!now.contains(it.key()))
            c.added << it.value();
        else if (now.value(it.key()) != it.value())
            c.renamed.append({now.value(it.key()), it.value()});
    }
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (!then.contains(it.key()))
            c.removed << it.value();

    const QString folderNow = datapaths::recordFolder(programFolder);
    const QString folderThen = datapaths::recordFolder(copyPath);
    // Record files by the bytes of their names: a name that is not UTF-8 is compared like any other.
    const QSet<QByteArray> namesNow = filesIn(folderNow);
    const QSet<QByteArray> namesThen = filesIn(folderThen);
    QList<QByteArray> sorted(namesNow.begin(), namesNow.end());
    for (const QByteArray& name : namesThen)
        if (!namesNow.contains(name))
            sorted << name;
    std::sort(sorted.begin(), sorted.end());
    for (const QByteArray& name : sorted) {
        const QByteArray a = QFile::encodeName(folderNow) + '/' + name;
        const QByteArray b = QFile::encodeName(folderThen) + '/' + name;
        if (filetree::sameSizeAndTime(a, b))
            continue;
        const std::optional<QByteArray> bytesNow = filetree::readFile(a);
        const std::optional<QByteArray> bytesThen = filetree::readFile(b);
        if (bytesNow && bytesThen && *bytesNow == *bytesThen)
            continue;
        RecordChange change;
        change.file = name;
        change.number = filetree::shownName(name);
        change.personLine = then.value(change.number, now.value(change.number, change.number));
        change.recordsNow = records::countRecords(bytesNow.value_or(QByteArray()));
        change.recordsInCopy = records::countRecords(bytesThen.value_or(QByteArray()));
        change.inNow = namesNow.contains(name);
        change.inCopy = namesThen.contains(name);
        c.records << change;
    }

    QStringList others{settings::filePath(programFolder)};
    for (const ChoiceList list : {ChoiceList::Area, ChoiceList::Talk, ChoiceList::Goal, ChoiceList::Plan})
        others << choicelists::filePath(programFolder, list);
    for (const QString& path : others) {
        const QString inCopy = QDir(copyPath).filePath(QDir(programFolder).relativeFilePath(path));
        if (QFileInfo::exists(path) != QFileInfo::exists(inCopy)
            || (QFileInfo::exists(path) && !filetree::sameFile(path, inCopy)))
            c.otherFilesDiffer = true;
    }
    return c;
}

QString changeText(const RecordChange& change)
{
    const int gained = change.recordsInCopy - change.recordsNow;
    const QString count =
        !change.inNow ? QStringLiteral("控えにだけある記録ファイル、記録%1件").arg(change.recordsInCopy)
        : !change.inCopy ? QStringLiteral("今のデータにだけある記録ファイル、記録%1件").arg(change.recordsNow)
        : gained > 0 ? QStringLiteral("%1件増える").arg(gained)
        : gained < 0 ? QStringLiteral("%1件減る").arg(-gained)
                     : QStringLiteral("件数は同じ、中身が違う");
    return QStringLiteral("記録が変わる：%1（%2）").arg(change.personLine, count);
}

std::pair<QStringList, QStringList> recordLines(const QString& programFolder, const QString& copyPath,
                                                const QByteArray& file)
{
    const auto linesOf = [&](const QString& folder) {
        const std::optional<QByteArray> bytes =
            filetree::readFile(QFile::encodeName(datapaths::recordFolder(folder)) + '/' + file);
        return bytes ? textfile::decodeLines(*bytes) : QStringList();
    };
    return {linesOf(programFolder), linesOf(copyPath)};
}

std::pair<QList<bool>, QList<bool>> differingLines(const QStringList& before, const QStringList& after)
{
    QList<bool> a(before.size(), true);
    QList<bool> b(after.size(), true);
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) {
        a[head] = b[head] = false;
        ++head;
    }
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head
           && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        a[before.size() - 1 - tail] = b[after.size() - 1 - tail] = false;
        ++tail;
    }
    const qsizetype n = before.size() - head - tail;
    const qsizetype m = after.size() - head - tail;
    // Beyond some millions of cells the whole middle counts as changed: the view must stay quick.
    if (n == 0 || m == 0 || n * m > 4'000'000)
        return {a, b};
    std::vector<int> table(size_t((n + 1) * (m + 1)), 0);
    const auto at = [&](qsizetype i, qsizetype j) -> int& { return table[size_t(i * (m + 1) + j)]; };
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            at(i, j) =
                before[head + i] == after[head + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < n && j < m) {
        if (before[head + i] == after[head + j]) {
            a[head + i] = b[head + j] = false;
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
    return {a, b};
}

} // namespace backupcomparison
