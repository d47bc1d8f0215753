#include "analysis/ContactAnalysis.h"

#include "notebook/DateText.h"
#include "platform/Cp932.h"
#include "records/RecordFile.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace analysis {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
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

namespace {

RecordSummary summarize(const QByteArray& bytes)
{
    // One pass over the bytes: only header lines and the first record are decoded, since "●"
    // (0x81 0x9C) at the start of a line can be recognised before decoding.
    static const QString weekdays = QStringLiteral("日月火水木金土");
    RecordSummary summary;
    QString& first = summary.firstRecord;
    bool inFirstRecord = true;
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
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
        firstLine = false;
        start = next;
    }
    first.chop(first.endsWith(kCrLf) ? 2 : 0);
    return summary;
}

} // namespace

std::optional<RecordSummary> CountWeekdays(const QString& path)
{
    const std::optional<QByteArray> bytes = textfile::readBytes(path);
    if (!bytes)
        return std::nullopt;
    return summarize(*bytes);
}

QStringList contactList(const QString& programFolder, const QStringList& personList, qint16 category,
                        const QDate& reference, QList<textfile::WriteResult>* createFailures, bool* reached)
{
    QStringList listed;
    if (personList.isEmpty() || personList.first().isEmpty())
        return listed; // the page reloads such a list once; still empty, it lists nobody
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

QString BuildCategoryText(const QString& programFolder, const QStringList& listed)
{
    QString text;
    for (const QString& line : listed) {
        if (isUndatedLine(line))
            continue;
        const std::optional<QString> path = records::RecordFilePath(programFolder, line);
        const std::optional<RecordSummary> summary = path ? CountWeekdays(*path) : std::nullopt;
        if (!summary)
            continue; // gone since the list was filled
        text += QStringLiteral("＜") + line.mid(5) + QStringLiteral("＞") + kCrLf + summary->firstRecord + kCrLf;
    }
    text.chop(text.isEmpty() ? 0 : 2);
    return text;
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
