// The analysis of a record file from arbitrary bytes: one-pass summary against the decoded lines.
#include "FuzzSupport.h"

#include "analysis/ContactAnalysis.h"
#include "notebook/DateText.h"
#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "records/RecordFile.h"

#include <numeric>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kPerson = QStringLiteral("101  \u5C71\u7530");

// The weekday counts written out plainly: the 15th character of every line that starts with "●".
records::WeekdayCounts expectedCounts(const QStringList& lines)
{
    static const QString weekdays = QStringLiteral("日月火水木金土");
    records::WeekdayCounts counts;
    for (const QString& line : lines) {
        const qsizetype day = line.size() >= 15 && line.at(0) == QChar(0x25CF) ? weekdays.indexOf(line.at(14)) : -1;
        if (day >= 0) {
            ++counts.counts[day];
            ++counts.total;
        }
    }
    return counts;
}

// The first record written out plainly: the first line, then lines up to the next mark, no empty ones.
QString expectedFirstRecord(const QStringList& lines)
{
    QStringList kept;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0 && lines.at(i).startsWith(QChar(0x25CF)))
            break;
        if (!lines.at(i).isEmpty())
            kept << lines.at(i);
    }
    return kept.join(kCrLf);
}

void checkCounts(const records::WeekdayCounts& counts)
{
    fuzz::check(std::accumulate(counts.counts.begin(), counts.counts.end(), 0) == counts.total,
                "weekday counts do not add up to the total");
    const std::array<int, 7> shares = analysis::percentages(counts);
    int sum = 0;
    for (const int share : shares) {
        fuzz::check(share >= 0 && share <= 100, "a percentage out of 0..100");
        sum += share;
    }
    fuzz::check(sum <= 100, "percentages add up to more than 100");
    const int best = analysis::mostFrequentWeekday(counts);
    fuzz::check(best >= 0 && best <= 7 && (best == 0) == (counts.total == 0), "mostFrequentWeekday out of range");
    if (best > 0) {
        for (int k = 0; k < 7; ++k) {
            fuzz::check(counts.counts[k] <= counts.counts[best - 1], "mostFrequentWeekday is not the most frequent");
            if (k < best - 1)
                fuzz::check(counts.counts[k] < counts.counts[best - 1], "mostFrequentWeekday is not the earliest");
        }
    }
}

void checkDate(const QString& text)
{
    if (const std::optional<QDate> date = records::parseRecordDate(text)) {
        fuzz::check(date->isValid() && datetext::format(*date) == text, "parseRecordDate accepted another form");
    }
}

// The category lists and their export blocks read the same file and must agree on every person.
void checkLists(const QString& folder, const records::RecordSummary& summary, const QStringList& lines, uint32_t h)
{
    const std::optional<QDate> last = lines.isEmpty() ? std::nullopt : records::headerDate(lines.first());
    const QDate reference = (last ? *last : QDate(2001, 3, 2)).addDays(static_cast<int>(h % 64) - 8);
    const int today = static_cast<int>(h / 64 % 7) + 1;

    int listedIn = 0;
    for (int index = 0; index < 4; ++index) {
        const auto category = static_cast<analysis::Category>(index);
        bool reached = false;
        QList<textfile::WriteResult> failures;
        const QStringList listed = analysis::contactList(folder, {kPerson}, category, reference, &failures, &reached);
        fuzz::check(reached && failures.isEmpty(), "contactList did not reach the record file");
        fuzz::check(listed.size() <= 1, "contactList listed one person twice");
        const bool dated = !listed.isEmpty() && listed.first() == kPerson;
        if (!listed.isEmpty()) {
            ++listedIn;
            fuzz::check(dated
                            || (category == analysis::Category::Within7Days
                                && listed.first() == kPerson + QStringLiteral("(???)")),
                        "contactList line is neither the person nor an undated person");
            fuzz::check(dated == last.has_value(), "contactList and the first line disagree on the date");
        }
        const QString expected =
            dated ? QStringLiteral("＜") + kPerson.mid(5) + QStringLiteral("＞") + kCrLf + summary.firstRecord
                  : QString();
        fuzz::check(analysis::BuildCategoryText(folder, listed) == expected,
                    "category block differs from the category list");
    }
    fuzz::check(listedIn == (lines.isEmpty() ? 0 : 1), "a person with a first line is not in exactly one category");

    const bool weekdayListed = summary.weekdays.total > 0 && analysis::mostFrequentWeekday(summary.weekdays) == today;
    const QString weekdayText =
        weekdayListed ? QStringLiteral("＜") + kPerson + QStringLiteral("＞") + kCrLf + summary.firstRecord : QString();
    fuzz::check(analysis::BuildTodayWeekdayText(folder, {kPerson}, today) == weekdayText,
                "BuildTodayWeekdayText differs from the weekday counts");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString folder = fuzz::programFolder();
    const QString path = folder + QStringLiteral("/data/hito2/101");
    fuzz::writeFile(path, bytes);
    const QStringList lines = textfile::decodeLines(bytes);

    // The one-pass reading must give what the decoded lines give.
    const std::optional<records::RecordSummary> summary = records::CountWeekdays(path);
    fuzz::check(summary.has_value(), "CountWeekdays failed on a readable file");
    const records::WeekdayCounts counts = expectedCounts(lines);
    fuzz::check(summary->weekdays.counts == counts.counts && summary->weekdays.total == counts.total,
                "CountWeekdays counts differ from the header lines");
    checkCounts(counts);

    const records::LastContact lastContact = records::readLastContact(path);
    fuzz::check(lastContact.hasLine == !bytes.isEmpty(), "readLastContact and the file disagree on having a line");
    if (lastContact.hasLine) {
        fuzz::check(lastContact.date == records::headerDate(lines.first()),
                    "readLastContact and the lines disagree on the last contact");
    }

    for (const QString& line : lines) {
        checkDate(line);
        if (const std::optional<QDate> date = records::headerDate(line))
            fuzz::check(datetext::format(*date) == line.mid(3, 10), "headerDate is not characters 4-13");
    }
    checkDate(cp932::decode(bytes.left(10)));

    // Any real date in the files' range reads back.
    fuzz::Reader in(data, size);
    const QDate date = QDate(1, 1, 1).addDays(in.u32() % 3652059);
    const std::optional<QDate> parsed = records::parseRecordDate(datetext::format(date));
    fuzz::check(parsed && *parsed == date, "parseRecordDate rejects a formatted date");

    // Counts of any size, kept consistent with their total.
    records::WeekdayCounts synthetic;
    for (int& c : synthetic.counts) {
        c = static_cast<int>(in.u32() % (1u << 24));
        synthetic.total += c;
    }
    checkCounts(synthetic);

    uint32_t h = 0;
    for (const char b : bytes)
        h += static_cast<uchar>(b);
    checkLists(folder, *summary, lines, h);
    fuzz::check(summary->firstRecord == expectedFirstRecord(lines), "CountWeekdays firstRecord differs");
    return 0;
}
