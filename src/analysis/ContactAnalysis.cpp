#include "analysis/ContactAnalysis.h"

#include "app/DateText.h"
#include "platform/Cp932.h"
#include "records/RecordFile.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <algorithm>
#include <cstring>

namespace analysis {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QChar kHeaderMark(0x25CF); // ●
} // namespace

QString categoryTitle(qint16 category)
{
    switch (category) {
    case Over28Days: return QStringLiteral("１ヶ月以上会えていない人");
    case Within28Days: return QStringLiteral("２から４週間のうちに会えた人");
    case Within14Days: return QStringLiteral("１から２週間のうちに会えた人");
    case Within7Days: return QStringLiteral("１週間以内に会えた人");
    default: return {};
    }
}

qint16 categoryForDays(qint64 days)
{
    if (days > 28)
        return Over28Days;
    if (days > 14)
        return Within28Days;
    if (days > 7)
        return Within14Days;
    return Within7Days;
}

std::optional<QDate> parseRecordDate(const QString& text)
{
    if (text.size() != 10 || text.at(4) != QLatin1Char('/') || text.at(7) != QLatin1Char('/'))
        return std::nullopt;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const QDate date(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QString> readFirstLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray line = file.readLine();
    if (line.isEmpty())
        return std::nullopt; // no line at all
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return cp932::decode(line);
}

QString lastContactText(const QString& firstLine)
{
    return firstLine.mid(3, 10);
}

WeekdayCounts countWeekdays(const QStringList& lines)
{
    static const QString weekdays = QStringLiteral("日月火水木金土");
    WeekdayCounts result;
    for (const QString& line : lines) {
        if (line.size() < 15 || line.at(0) != kHeaderMark)
            continue;
        const qsizetype day = weekdays.indexOf(line.at(14));
        if (day >= 0) {
            ++result.counts[day];
            ++result.total;
        }
    }
    return result;
}

std::array<int, 7> percentages(const WeekdayCounts& counts)
{
    std::array<int, 7> result{};
    if (counts.total == 0)
        return result;
    // Exact integer arithmetic: in doubles 29 / 50 * 100 is 57.999... and would floor to 57.
    for (int k = 0; k < 7; ++k)
        result[k] = static_cast<int>(static_cast<qint64>(counts.counts[k]) * 100 / counts.total);
    return result;
}

int mostFrequentWeekday(const WeekdayCounts& counts)
{
    if (counts.total == 0)
        return 0;
    int best = 0;
    for (int k = 1; k < 7; ++k) {
        if (counts.counts[k] > counts.counts[best])
            best = k;
    }
    return best + 1;
}

QString firstRecordOf(const QStringList& lines)
{
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (i > 0 && line.startsWith(kHeaderMark))
            break;
        if (!line.isEmpty())
            text += line + kCrLf;
    }
    text.chop(text.endsWith(kCrLf) ? 2 : 0);
    return text;
}

namespace {

struct FileSummary {
    bool hasLine = false;
    QString firstLine;
    RecordSummary record;
};

FileSummary summarize(const QByteArray& bytes);

} // namespace

std::optional<RecordSummary> CountWeekdays(const QString& path)
{
    const std::optional<QByteArray> bytes = textfile::readBytes(path);
    if (!bytes)
        return std::nullopt;
    return summarize(*bytes).record;
}

namespace {

FileSummary summarize(const QByteArray& bytesIn)
{
    const QByteArray* bytes = &bytesIn;
    FileSummary file;
    // One pass over the bytes: only header lines and the first record are decoded, since "●"
    // (0x81 0x9C) at the start of a line can be recognised before decoding.
    static const QString weekdays = QStringLiteral("日月火水木金土");
    RecordSummary& summary = file.record;
    QString& first = summary.firstRecord;
    file.hasLine = !bytes->isEmpty();
    bool inFirstRecord = true;
    const char* data = bytes->constData();
    const qsizetype size = bytes->size();
    qsizetype start = 0;
    bool firstLine = true;
    while (start < size) {
        const char* newline = static_cast<const char*>(std::memchr(data + start, '\n', size_t(size - start)));
        qsizetype end = newline ? newline - data : size;
        const qsizetype next = end + 1;
        if (newline && end > start && data[end - 1] == '\r') // a CR is a line end only before LF
            --end;
        const qsizetype length = end - start;
        const bool header = length >= 2 && data[start] == '\x81' && data[start + 1] == '\x9C';
        if (header && !firstLine)
            inFirstRecord = false;
        if (header) {
            const qsizetype day = weekdays.indexOf(cp932::characterAt(data + start, length, 14));
            if (day >= 0) {
                ++summary.weekdays.counts[day];
                ++summary.weekdays.total;
            }
        }
        if (inFirstRecord && length > 0)
            first += cp932::decode(QByteArray::fromRawData(data + start, length)) + kCrLf;
        if (firstLine)
            file.firstLine = cp932::decode(QByteArray::fromRawData(data + start, length));
        firstLine = false;
        start = next;
    }
    first.chop(first.endsWith(kCrLf) ? 2 : 0);
    return file;
}

} // namespace

QStringList contactList(const QString& programFolder, const QStringList& personList, qint16 category,
                        const QDate& reference, QList<textfile::WriteResult>* createFailures, bool* reached)
{
    QStringList listed;
    for (const QString& person : personList) {
        const std::optional<QString> path = records::RecordFilePath(programFolder, person);
        if (!path)
            continue; // an empty or damaged entry names no record file
        if (!QFileInfo::exists(*path)) {
            const textfile::WriteResult created = records::ensureRecordFile(programFolder, person);
            if (!created && createFailures)
                *createFailures << created;
            continue;
        }
        if (reached)
            *reached = true;
        const std::optional<QString> first = readFirstLine(*path);
        if (!first)
            continue; // a file without any line lists the person nowhere
        if (const std::optional<QDate> last = parseRecordDate(lastContactText(*first))) {
            if (categoryForDays(last->daysTo(reference)) == category)
                listed << person;
        } else if (category == Within7Days) {
            listed << person + QStringLiteral("(???)");
        }
    }
    return listed;
}

SelectionBlocks buildSelectionBlocks(const QString& programFolder, const QStringList& personList,
                                     const std::array<bool, 4>& categories, bool weekday, const QDate& reference,
                                     int todayWeekday)
{
    const bool anyCategory = std::find(categories.begin(), categories.end(), true) != categories.end();
    std::array<QString, 4> blocks;
    QString weekdayText;
    for (const QString& person : personList) {
        const std::optional<QString> path = records::RecordFilePath(programFolder, person);
        if (!path)
            continue;
        if (!QFileInfo::exists(*path)) {
            if (anyCategory)
                records::ensureRecordFile(programFolder, person); // as filling a category would
            continue;
        }
        const std::optional<QByteArray> bytes = textfile::readBytes(*path);
        if (!bytes)
            continue;
        const FileSummary file = summarize(*bytes);
        if (file.hasLine && anyCategory) {
            if (const std::optional<QDate> last = parseRecordDate(lastContactText(file.firstLine))) {
                const int index = categoryForDays(last->daysTo(reference)) - Over28Days;
                if (categories[index])
                    blocks[index] += QStringLiteral("＜") + person.mid(5) + QStringLiteral("＞") + kCrLf +
                                     file.record.firstRecord + kCrLf;
            }
        }
        if (weekday && file.record.weekdays.total > 0 && mostFrequentWeekday(file.record.weekdays) == todayWeekday)
            weekdayText += QStringLiteral("＜") + person + QStringLiteral("＞") + kCrLf + file.record.firstRecord + kCrLf;
    }
    SelectionBlocks result;
    for (int i = 0; i < 4; ++i) {
        if (!categories[i])
            continue;
        blocks[i].chop(blocks[i].isEmpty() ? 0 : 2);
        result.categoryBlocks << blocks[i];
    }
    if (weekday) {
        weekdayText.chop(weekdayText.endsWith(kCrLf) ? 2 : 0);
        result.weekdayBlock = weekdayText;
    }
    return result;
}

QString BuildTodayWeekdayText(const QString& programFolder, const QStringList& personList, int todayWeekday)
{
    QString text;
    for (const QString& person : personList) {
        const std::optional<QString> path = records::RecordFilePath(programFolder, person);
        if (!path)
            continue;
        const std::optional<RecordSummary> summary = CountWeekdays(*path);
        if (!summary || summary->weekdays.total == 0)
            continue;
        if (mostFrequentWeekday(summary->weekdays) == todayWeekday)
            text += QStringLiteral("＜") + person + QStringLiteral("＞") + kCrLf + summary->firstRecord + kCrLf;
    }
    text.chop(text.endsWith(kCrLf) ? 2 : 0);
    return text;
}

} // namespace analysis
