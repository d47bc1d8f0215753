#include "records/RecordFile.h"

#include "notebook/DataPaths.h"
#include "notebook/DateText.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace records {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QChar kRecordMark(0x25CF); // ●

// A character the file name may hold: a lone surrogate stands for an unreadable byte of the
// registry, which no file name on disk would give back.
bool canNameAFile(QChar c)
{
    return c != QLatin1Char('/') && c != QLatin1Char('\\') && c.category() != QChar::Other_Control && !c.isSurrogate();
}

QString withCrLf(const QString& text)
{
    // One pass: QString::replace by a text of another length is quadratic on a large file's text.
    QString normalised;
    normalised.reserve(text.size() + text.count(QLatin1Char('\n')));
    qsizetype start = 0;
    for (qsizetype lf; (lf = text.indexOf(QLatin1Char('\n'), start)) >= 0; start = lf + 1) {
        const qsizetype end = lf > start && text.at(lf - 1) == QLatin1Char('\r') ? lf - 1 : lf;
        normalised += QStringView(text).sliced(start, end - start);
        normalised += kCrLf;
    }
    normalised += QStringView(text).sliced(start);
    return normalised;
}

textfile::WriteResult ioError(const QString& path, const QString& errorString)
{
    textfile::WriteResult r;
    r.status = textfile::WriteResult::IoError;
    r.path = path;
    r.errorString = errorString;
    return r;
}

textfile::WriteResult noFileName(const QString& programFolder, const QString& personLine)
{
    return ioError(datapaths::recordFolder(programFolder) + QLatin1Char('/') + personLine.left(3),
                   QStringLiteral("no record file name"));
}

void makeRecordFolder(const QString& programFolder)
{
    // A failure shows up as the failed write that follows.
    const QString folder = datapaths::recordFolder(programFolder);
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
}

} // namespace

std::optional<QString> RecordFilePath(const QString& programFolder, const QString& personLine)
{
    const QString name = personLine.left(3);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || !std::all_of(name.begin(), name.end(), canNameAFile))
        return std::nullopt;
    return QDir(datapaths::recordFolder(programFolder)).filePath(name);
}

std::optional<QString> ReadRecordText(const QString& path)
{
    const std::optional<QStringList> lines = textfile::readLines(path);
    if (!lines)
        return std::nullopt;
    QStringList kept;
    kept.reserve(lines->size());
    for (const QString& line : *lines) {
        if (!line.isEmpty())
            kept << line;
    }
    return kept.join(kCrLf);
}

QString composeRecord(const VisitEntry& entry)
{
    if (entry.time.isEmpty() && entry.talk.isEmpty() && entry.goal.isEmpty() && entry.plan.isEmpty())
        return QString();
    const QDate date = QDate::fromString(entry.date, QStringLiteral("yyyy/MM/dd"));
    const QString weekday = date.isValid() ? datetext::weekdayCharacter(datetext::weekdayNumber(date)) : QString();
    QString record = kRecordMark + QStringLiteral("\u3000\u3000") + entry.date + QLatin1Char('/') + weekday
                     + QStringLiteral("\uFF65\uFF65\uFF65") + entry.time + kCrLf + QChar(0x3000)
                     + withCrLf(entry.talk);
    if (!entry.goal.isEmpty())
        record += kCrLf + QStringLiteral("\u3000目標\u2015") + entry.goal;
    if (!entry.plan.isEmpty())
        record += kCrLf + QStringLiteral("\u3000予定\u2015") + entry.plan;
    return record;
}

textfile::WriteResult SaveVisitRecord(const QString& programFolder, const QString& personLine,
                                      const VisitEntry& entry)
{
    const QString record = composeRecord(entry);
    const std::optional<QString> path = RecordFilePath(programFolder, personLine);
    if (!path && record.isEmpty())
        return {}; // nothing to store: a refusal would keep the page, and the window, from closing
    if (!path)
        return noFileName(programFolder, personLine);
    makeRecordFolder(programFolder);
    if (!QFileInfo::exists(*path))
        return textfile::writeText(*path, record + kCrLf);

    // A file we could not read is never replaced: its records would be lost. With nothing to
    // store, the normalising rewrite is simply left out, so the user is never held on the page.
    const std::optional<QString> older = ReadRecordText(*path);
    if (!older)
        return record.isEmpty() ? textfile::WriteResult{} : ioError(*path, QStringLiteral("cannot read the file"));
    QString text;
    if (older->isEmpty())
        text = record;
    else if (record.isEmpty())
        text = *older;
    else
        text = record + kCrLf + *older;
    return textfile::writeText(*path, text + kCrLf);
}

textfile::WriteResult writeRecordText(const QString& programFolder, const QString& personLine, const QString& text)
{
    const std::optional<QString> path = RecordFilePath(programFolder, personLine);
    if (!path)
        return noFileName(programFolder, personLine);
    return textfile::writeText(*path, withCrLf(text) + kCrLf);
}

textfile::WriteResult ensureRecordFile(const QString& programFolder, const QString& personLine)
{
    const std::optional<QString> path = RecordFilePath(programFolder, personLine);
    if (!path)
        return noFileName(programFolder, personLine);
    if (QFileInfo::exists(*path)) {
        textfile::WriteResult kept;
        kept.path = *path;
        return kept;
    }
    makeRecordFolder(programFolder);
    return textfile::writeText(*path, kCrLf);
}

std::optional<QString> writeRecoveryFile(const QString& folder, const QDateTime& when, const QString& personLine,
                                         const QString& text)
{
    // The person line is the user's own text: only characters that cannot be in a file name go.
    QString person;
    for (const QChar c : personLine)
        person += c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control ? QLatin1Char('_') : c;
    if (!QDir().mkpath(folder))
        return std::nullopt;
    const QString base = QStringLiteral("未保存の記録 ") + when.toString(QStringLiteral("yyyy-MM-dd HHmmss")) +
                         QLatin1Char(' ') + person.trimmed();
    QString path = QDir(folder).filePath(base + QStringLiteral(".txt"));
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = QDir(folder).filePath(base + QStringLiteral(" (%1).txt").arg(n));
    if (!textfile::writeUtf8(path, withCrLf(text) + kCrLf))
        return std::nullopt;
    return path;
}

void removeRecordFile(const QString& programFolder, const QString& personLine)
{
    if (const std::optional<QString> path = RecordFilePath(programFolder, personLine))
        QFile::remove(*path);
}

} // namespace records
