#include "records/RecordFile.h"

#include "notebook/DataPaths.h"
#include "notebook/DateText.h"
#include "platform/Cp932.h"
#include "platform/Parallel.h"

#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>
#include <limits>

namespace records {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The header "●　　yyyy/mm/dd/W･･･time": its pieces, and where readers find the fields.
const QString kMarkGap = QStringLiteral("\u3000\u3000");
const QString kTimeMark = QStringLiteral("\uFF65\uFF65\uFF65"); // ･･･ before the time text
constexpr qsizetype kDateStart = 3;                             // after the mark and its two spaces
constexpr qsizetype kDateLength = 10;                           // "yyyy/mm/dd"
constexpr qsizetype kWeekdayAt = kDateStart + kDateLength + 1;  // after the date's "/"

// Body lines after the talk line: the goal and plan marks, each followed by "―" and the text.
const QString kGoalStart = QStringLiteral("\u3000目標");
const QString kPlanStart = QStringLiteral("\u3000予定");

// The mark as the file holds it, so header lines are found before anything is decoded.
const QByteArray& markBytes()
{
    static const QByteArray bytes = cp932::encode(QString(QChar(kRecordMark))).bytes;
    return bytes;
}

// The weekday characters, Sunday first.
const QString& weekdayCharacters()
{
    static const QString characters = [] {
        QString all;
        for (int number = 1; number <= 7; ++number)
            all += datetext::weekdayCharacter(number);
        return all;
    }();
    return characters;
}

// One pass over a file's lines: only header lines and the first record are decoded.
class Summarizer {
public:
    explicit Summarizer(const HeaderVisitor* eachHeader) : m_eachHeader(eachHeader) {}

    void line(const char* line, qsizetype length)
    {
        const bool header = isRecordHeaderLine(line, length);
        if (header)
            m_inFirstRecord = m_inFirstRecord && m_firstLine;
        const bool kept = m_inFirstRecord && length > 0;
        const bool decode = kept || m_firstLine || (header && m_eachHeader);
        if (decode)
            cp932::decodeInto(m_decoded, line, length);
        if (m_firstLine)
            m_summary.last = lastContactOf(m_decoded);
        if (header) {
            // The 15th character, from the decoded line when there is one.
            const QChar character = decode ? (m_decoded.size() > kWeekdayAt ? m_decoded.at(kWeekdayAt) : QChar())
                                           : cp932::characterAt(line, length, kWeekdayAt);
            const int day = character.isNull() ? -1 : int(weekdayCharacters().indexOf(character));
            if (day >= 0) {
                ++m_summary.weekdays.counts[day];
                ++m_summary.weekdays.total;
            }
            if (m_eachHeader)
                (*m_eachHeader)(day, m_decoded);
        }
        if (kept)
            m_summary.firstRecord += m_decoded + kCrLf;
        m_firstLine = false;
    }

    RecordSummary finish()
    {
        QString& first = m_summary.firstRecord;
        first.chop(first.endsWith(kCrLf) ? 2 : 0);
        return std::move(m_summary);
    }

private:
    const HeaderVisitor* m_eachHeader;
    RecordSummary m_summary;
    bool m_firstLine = true;
    bool m_inFirstRecord = true;
    QString m_decoded; // one buffer for every line decoded
};

// A record file summarized as it is read, a piece at a time: a file of any size holds no more
// memory than its longest line.
std::optional<RecordSummary> summarizeFile(const QString& path, const HeaderVisitor* eachHeader)
{
    Summarizer summarizer(eachHeader);
    if (!textfile::forEachLineIn(path, [&](const char* line, qsizetype length) { summarizer.line(line, length); }))
        return std::nullopt;
    return summarizer.finish();
}

// A character the file name may hold: a lone surrogate stands for an unreadable byte of the
// registry, which no file name on disk would give back.
bool canNameAFile(QChar c)
{
    return c != QLatin1Char('/') && c != QLatin1Char('\\') && c.category() != QChar::Other_Control && !c.isSurrogate();
}

QString withCrLf(const QString& text)
{
    // Each line break ("\n", CR LF or a lone CR, as a reader takes them) becomes CR LF. One pass:
    // QString::replace by a text of another length is quadratic on a large file's text.
    QString normalised;
    normalised.reserve(text.size() + text.count(QLatin1Char('\n')) + text.count(QLatin1Char('\r')));
    const QChar* units = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (units[i] != QLatin1Char('\n') && units[i] != QLatin1Char('\r'))
            continue;
        normalised += QStringView(text).sliced(start, i - start);
        normalised += kCrLf;
        if (units[i] == QLatin1Char('\r') && i + 1 < n && units[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    normalised += QStringView(text).sliced(start);
    return normalised;
}

textfile::WriteResult noFileName(const QString& programFolder, const QString& personLine)
{
    return textfile::WriteResult::ioError(datapaths::recordFolder(programFolder) + QLatin1Char('/')
                                              + personLine.left(3),
                                          QStringLiteral("no record file name"));
}

void makeRecordFolder(const QString& programFolder)
{
    // A failure shows up as the failed write that follows.
    textfile::makeFolders(datapaths::recordFolder(programFolder));
}

} // namespace

bool isRecordHeaderLine(const char* line, qsizetype length)
{
    const QByteArray& mark = markBytes();
    return length >= mark.size() && std::memcmp(line, mark.constData(), size_t(mark.size())) == 0;
}

std::optional<QString> RecordFileName(const QString& personLine)
{
    const QString name = personLine.left(3);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || !std::all_of(name.begin(), name.end(), canNameAFile))
        return std::nullopt;
    return name;
}

namespace {

std::optional<QString> recordFilePathIn(const QDir& recordFolder, const QString& personLine)
{
    const std::optional<QString> name = RecordFileName(personLine);
    if (!name)
        return std::nullopt;
    return recordFolder.filePath(*name);
}

} // namespace

std::optional<QString> RecordFilePath(const QString& programFolder, const QString& personLine)
{
    return recordFilePathIn(QDir(datapaths::recordFolder(programFolder)), personLine);
}

QStringList RecordFilePaths(const QString& programFolder, const QStringList& personLines)
{
    const QDir folder(datapaths::recordFolder(programFolder)); // made once: most of a path's cost
    QStringList paths;
    paths.reserve(personLines.size());
    for (const QString& line : personLines)
        paths << recordFilePathIn(folder, line).value_or(QString());
    return paths;
}

namespace {

// The non-empty lines of a file joined by CR LF, the first lineLimit of them; whole tells whether
// that was every one. Decoded a line at a time into the one text: a large file is held once, not
// also as lines.
std::optional<QString> readRecordText(const QString& path, qsizetype lineLimit, bool* whole,
                                      std::atomic<qint64>* counted = nullptr)
{
    QString text;
    QString line;
    qsizetype lines = 0;
    const bool read = textfile::forEachLineIn(
        path,
        [&](const char* bytes, qsizetype length) {
            if (length == 0)
                return;
            if (++lines > lineLimit) {
                *whole = false;
                return;
            }
            cp932::decodeInto(line, bytes, length);
            if (!text.isEmpty())
                text += kCrLf;
            text += line;
        },
        counted);
    if (!read)
        return std::nullopt;
    text.squeeze();
    return text;
}

} // namespace

std::optional<QString> ReadRecordText(const QString& path)
{
    bool whole = true;
    return readRecordText(path, std::numeric_limits<qsizetype>::max(), &whole);
}

std::optional<OpenedRecords> openRecords(const QString& path, std::atomic<qint64>* read)
{
    OpenedRecords opened;
    // Taken before the read: a change in between shows as a change at the save, never the reverse.
    opened.identity = textfile::FileIdentity::of(path);
    std::optional<QString> text = readRecordText(path, kEditorLines, &opened.whole, read);
    if (!text)
        return std::nullopt;
    opened.text = std::move(*text);
    return opened;
}

bool changedSinceOpened(const QString& path, const OpenedRecords& opened)
{
    return textfile::FileIdentity::of(path) != opened.identity;
}

std::optional<QDate> parseRecordDate(QStringView text)
{
    if (text.size() != kDateLength || text.at(4) != QLatin1Char('/') || text.at(7) != QLatin1Char('/'))
        return std::nullopt;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    // The digits are checked already: read them in place, as every header of a file is dated.
    const auto number = [&](qsizetype from, qsizetype count) {
        int value = 0;
        for (qsizetype i = from; i < from + count; ++i)
            value = value * 10 + (text.at(i).unicode() - u'0');
        return value;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDate> headerDate(QStringView line)
{
    return parseRecordDate(line.mid(kDateStart, kDateLength));
}

LastContact lastContactOf(const std::optional<QString>& firstLine)
{
    if (!firstLine)
        return {};
    return {true, headerDate(*firstLine)};
}

LastContact readLastContact(const QString& path)
{
    return lastContactOf(textfile::readFirstLine(path));
}

std::vector<const std::optional<RecordSummary>*> countWeekdaysOf(const QStringList& paths, SummaryMemo& memo)
{
    // Each identity is taken on this thread before its file is read, as memo.value() takes it.
    struct Pending {
        QByteArray path;
        textfile::FileIdentity identity;
        std::optional<RecordSummary> summary;
    };
    std::vector<Pending> pending;
    QHash<QByteArray, bool> looked; // whether there is a file, each path looked at once
    std::vector<QByteArray> natives;
    natives.reserve(size_t(paths.size()));
    for (const QString& path : paths) {
        natives.push_back(QFile::encodeName(path));
        const QByteArray& native = natives.back();
        if (looked.contains(native))
            continue;
        const std::optional<textfile::FileIdentity> identity = textfile::FileIdentity::ofNative(native);
        looked.insert(native, bool(identity));
        if (!identity)
            memo.drop(native);
        else if (!memo.find(native, *identity))
            pending.push_back({native, *identity, std::nullopt});
    }
    // A file takes some tens of microseconds: fewer than this many are not worth a thread.
    constexpr std::size_t kFilesPerThread = 64;
    parallel::forRuns(pending.size(), kFilesPerThread, [&](std::size_t, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            pending[i].summary = CountWeekdays(QFile::decodeName(pending[i].path));
    });
    for (Pending& read : pending)
        memo.keep(read.path, read.identity, std::move(read.summary));
    std::vector<const std::optional<RecordSummary>*> summaries;
    summaries.reserve(natives.size());
    for (std::size_t i = 0; i < natives.size(); ++i) {
        const SummaryMemo::Entry* entry = looked.value(natives[i]) ? memo.kept(natives[i]) : nullptr;
        summaries.push_back(entry ? &entry->value : nullptr);
    }
    return summaries;
}

std::optional<RecordSummary> CountWeekdays(const QString& path)
{
    return summarizeFile(path, nullptr);
}

std::optional<RecordSummary> CountWeekdays(const QString& path, const HeaderVisitor& eachHeader)
{
    return summarizeFile(path, &eachHeader);
}

QStringView headerTime(QStringView line)
{
    for (qsizetype dot = line.indexOf(kTimeMark.at(0), kDateStart + kDateLength); dot >= 0;
         dot = line.indexOf(kTimeMark.at(0), dot + 1)) {
        if (line.sliced(dot).startsWith(kTimeMark))
            return line.sliced(dot + kTimeMark.size());
    }
    constexpr qsizetype timeStart = kWeekdayAt + 4; // after the weekday and "･･･"
    return line.size() > timeStart ? line.sliced(timeStart) : QStringView();
}

namespace {

// The step of both counts on each line: one more for a record's header line.
auto countingHeaders(int& count)
{
    return [&count](const char* line, qsizetype length) { count += isRecordHeaderLine(line, length); };
}

} // namespace

int countRecords(const QByteArray& bytes)
{
    int count = 0;
    textfile::forEachLine(bytes, countingHeaders(count));
    return count;
}

int countRecordsIn(const QString& path)
{
    int count = 0;
    textfile::forEachLineIn(path, countingHeaders(count));
    return count;
}

bool isGoalOrPlanLine(QStringView line)
{
    return line.startsWith(kGoalStart) || line.startsWith(kPlanStart);
}

QString composeRecord(const VisitEntry& entry)
{
    if (entry.time.isEmpty() && entry.talk.isEmpty() && entry.goal.isEmpty() && entry.plan.isEmpty())
        return QString();
    const QDate date = QDate::fromString(entry.date, QStringLiteral("yyyy/MM/dd"));
    const QString weekday = date.isValid() ? datetext::weekdayCharacter(datetext::weekdayNumber(date)) : QString();
    QString record = QChar(kRecordMark) + kMarkGap + entry.date + QLatin1Char('/') + weekday + kTimeMark + entry.time
                     + kCrLf + QChar(0x3000) + withCrLf(entry.talk);
    if (!entry.goal.isEmpty())
        record += kCrLf + kGoalStart + QChar(0x2015) + entry.goal;
    if (!entry.plan.isEmpty())
        record += kCrLf + kPlanStart + QChar(0x2015) + entry.plan;
    return record;
}

textfile::WriteResult SaveVisitRecord(const QString& programFolder, const QString& personLine, const VisitEntry& entry,
                                      std::atomic<qint64>* written)
{
    const QString record = composeRecord(entry);
    const std::optional<QString> path = RecordFilePath(programFolder, personLine);
    if (!path && record.isEmpty())
        return textfile::WriteResult::done(); // nothing to store: a refusal would keep the page, and the window, from
                                              // closing
    if (!path)
        return noFileName(programFolder, personLine);
    if (record.isEmpty() && textfile::isReadOnly())
        return textfile::WriteResult::done(*path); // nothing to store: the normalising rewrite waits, as for
                                                   // a file that cannot be read, so the page can be left
    makeRecordFolder(programFolder);
    // Refused before anything is touched: the visit's characters must all have a CP932 form.
    const cp932::Encoded encoded = cp932::encode(record);
    if (!encoded.ok())
        return textfile::WriteResult::unsavableText(*path, encoded.unsavable);
    // Another program (the sync engine bringing the other computer's visit) may write the file
    // while this save is under way: the visit then goes in front of that file, read again.
    textfile::WriteResult result;
    for (int attempt = 0; attempt < textfile::kRewriteAttempts; ++attempt) {
        const textfile::ReadFrom readFrom{textfile::FileIdentity::of(*path)};
        // The older records are copied a piece at a time, so that a file of any size is rewritten in
        // little memory; only the new record is text. A file we could not read is never replaced:
        // its records would be lost. With nothing to store, the normalising rewrite is then simply
        // left out, so the user is never held on the page.
        const auto unreadable = [&] {
            return record.isEmpty() ? textfile::WriteResult::done() : textfile::WriteResult::readFailed(*path);
        };
        if (readFrom.identity && !readFrom.identity->regularFile)
            return unreadable();
        bool readFailed = false;
        result = textfile::writeStreamed(
            *path,
            [&](textfile::ByteSink& sink) {
                if (written)
                    written->store(0, std::memory_order_relaxed); // a save made again starts again
                sink.countInto(written);
                if (!encoded.bytes.isEmpty() && !(sink.append(encoded.bytes) && sink.append("\r\n", 2)))
                    return false;
                qint64 older = 0;
                if (readFrom.identity) {
                    const textfile::Copied copied = textfile::copyNonEmptyLines(*path, sink);
                    if (copied.outcome == textfile::Copied::WriteFailed)
                        return false;
                    // Gone meanwhile: the look before the rename sees it, and the save is made again.
                    if (copied.outcome == textfile::Copied::ReadFailed && QFileInfo::exists(*path)) {
                        readFailed = true;
                        return false;
                    }
                    older = copied.lines;
                }
                // A file with no record at all holds one empty line.
                return encoded.bytes.isEmpty() && older == 0 ? sink.append("\r\n", 2) : true;
            },
            readFrom);
        if (readFailed)
            return unreadable();
        if (result.status != textfile::WriteResult::ChangedElsewhere)
            break;
    }
    return result;
}

textfile::WriteResult writeRecordText(const QString& programFolder, const QString& personLine, const QString& text,
                                      const std::optional<textfile::ReadFrom>& readFrom)
{
    const std::optional<QString> path = RecordFilePath(programFolder, personLine);
    if (!path)
        return noFileName(programFolder, personLine);
    return readFrom ? textfile::writeText(*path, withCrLf(text) + kCrLf, *readFrom)
                    : textfile::writeText(*path, withCrLf(text) + kCrLf);
}

textfile::WriteResult ensureRecordFile(const QString& programFolder, const QString& personLine)
{
    const std::optional<QString> path = RecordFilePath(programFolder, personLine);
    if (!path)
        return noFileName(programFolder, personLine);
    if (QFileInfo::exists(*path))
        return textfile::WriteResult::done(*path);
    makeRecordFolder(programFolder);
    return textfile::writeText(*path, kCrLf);
}

QString recoveryFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString fileNamePart(const QString& text)
{
    QString part = cp932::withLoneSurrogatesAs(text, QLatin1Char('_'));
    for (QChar& c : part) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    return part;
}

QString freeKeptName(const QString& folder, const QString& what, const QDateTime& when, const QString& name,
                     const QString& extension)
{
    const QString base =
        what + QLatin1Char(' ') + when.toString(QStringLiteral("yyyy-MM-dd HHmmss")) + QLatin1Char(' ') + name;
    QString path = QDir(folder).filePath(base + extension);
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = QDir(folder).filePath(base + QStringLiteral(" (%1)").arg(n) + extension);
    return path;
}

std::optional<QString> writeRecoveryFile(const QString& folder, const QDateTime& when, const QString& personLine,
                                         const QString& text, const QString& what)
{
    if (!QDir().mkpath(folder))
        return std::nullopt;
    // The person line is the user's own text: only characters that cannot be in a file name go.
    const QString path = freeKeptName(folder, what, when, fileNamePart(personLine).trimmed(), QStringLiteral(".txt"));
    const textfile::WriteResult written = textfile::writeUtf8(path, withCrLf(text) + kCrLf);
    if (!written) {
        qWarning().noquote() << path + QStringLiteral(": ")
                                    + written.errorString; // the caller says only that it failed
        return std::nullopt;
    }
    return path;
}

void removeRecordFile(const QString& programFolder, const QString& personLine)
{
    if (const std::optional<QString> path = RecordFilePath(programFolder, personLine))
        textfile::removeFile(*path);
}

} // namespace records
