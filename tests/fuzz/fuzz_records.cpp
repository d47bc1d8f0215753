// Record files read from arbitrary bytes, and new records composed from arbitrary fields.
#include "FuzzSupport.h"

#include "notebook/DateText.h"
#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "records/RecordFile.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QChar kRecordMark(0x25CF);

// The first record written out plainly: the first line, then lines up to the next mark, no empty ones.
QString expectedFirstRecord(const QStringList& lines)
{
    QStringList kept;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0 && lines.at(i).startsWith(kRecordMark))
            break;
        if (!lines.at(i).isEmpty())
            kept << lines.at(i);
    }
    return kept.join(kCrLf);
}

void checkReading(const QByteArray& bytes)
{
    const QString path = fuzz::programFolder() + QStringLiteral("/data/hito2/101");
    fuzz::writeFile(path, bytes);
    const QStringList lines = textfile::decodeLines(bytes);

    const std::optional<QStringList> read = textfile::readLines(path);
    fuzz::check(read && *read == lines, "readLines differs from decodeLines");

    QStringList nonEmpty;
    for (const QString& line : lines) {
        if (!line.isEmpty())
            nonEmpty << line;
    }
    const std::optional<QString> text = records::ReadRecordText(path);
    fuzz::check(text && *text == nonEmpty.join(kCrLf), "ReadRecordText is not the non-empty lines");

    const std::optional<records::RecordSummary> summary = records::CountWeekdays(path);
    fuzz::check(summary.has_value(), "CountWeekdays failed on a readable file");
    fuzz::check(summary->firstRecord == expectedFirstRecord(lines),
                "CountWeekdays firstRecord is not the first record");

    // The readers that take a piece at a time split lines as the whole-file ones do.
    fuzz::check(records::countRecordsIn(path) == records::countRecords(bytes), "the records counted piecewise differ");
    QList<QByteArray> lineBytes, linesRead;
    textfile::forEachLine(bytes, [&](const char* line, qsizetype length) { lineBytes << QByteArray(line, length); });
    fuzz::check(textfile::forEachLineIn(path, [&](const char* line,
                                                  qsizetype length) { linesRead << QByteArray(line, length); }),
                "forEachLineIn failed on a readable file");
    fuzz::check(linesRead == lineBytes, "forEachLineIn does not split lines as forEachLine does");

    // The older records of a save, copied a piece at a time: the non-empty lines, each with CR LF.
    QByteArray expected;
    qint64 expectedLines = 0;
    textfile::forEachLine(bytes, [&](const char* line, qsizetype length) {
        if (length > 0) {
            expected += QByteArray(line, length) + "\r\n";
            ++expectedLines;
        }
    });
    const QString copy = fuzz::programFolder() + QStringLiteral("/data/hito2/103");
    textfile::Copied copied;
    const textfile::WriteResult written = textfile::writeStreamed(
        copy,
        [&](textfile::ByteSink& sink) {
            copied = textfile::copyNonEmptyLines(path, sink);
            return copied.outcome == textfile::Copied::Done;
        },
        std::nullopt);
    fuzz::check(written.ok() && copied.lines == expectedLines, "copyNonEmptyLines failed or miscounted");
    fuzz::check(fuzz::readFile(copy) == expected, "copyNonEmptyLines is not the non-empty lines with CR LF");
}

void checkComposing(const QByteArray& bytes)
{
    // Fields separated by NUL bytes: date, time, talk, goal, plan.
    const QList<QByteArray> parts = bytes.split('\0');
    const auto field = [&](int i) { return i < parts.size() ? cp932::decode(parts.at(i)) : QString(); };
    records::VisitEntry entry;
    entry.date = field(0);
    entry.time = field(1);
    entry.talk = field(2);
    entry.goal = field(3);
    entry.plan = field(4);

    const QString record = records::composeRecord(entry);
    const bool nothing = entry.time.isEmpty() && entry.talk.isEmpty() && entry.goal.isEmpty() && entry.plan.isEmpty();
    fuzz::check(record.isEmpty() == nothing, "composeRecord empty exactly when there is nothing to record");
    if (record.isEmpty())
        return;
    fuzz::check(record.startsWith(kRecordMark + QStringLiteral("\u3000\u3000") + entry.date + QLatin1Char('/')),
                "the record does not start with its header");
    const cp932::Encoded encoded = cp932::encode(record + kCrLf);
    fuzz::check(encoded.ok(), "a record of savable fields is not savable");

    const QString header = record.left(record.indexOf(kCrLf));
    if (const std::optional<QDate> date = records::parseRecordDate(entry.date)) {
        const QString weekday = datetext::weekdayCharacter(datetext::weekdayNumber(*date));
        fuzz::check(header.size() > 14 && header.mid(14, 1) == weekday, "the header has not the date's weekday");
    }

    const auto hasBreak = [](const QString& s) {
        return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
    };
    if (hasBreak(entry.date) || hasBreak(entry.time) || hasBreak(entry.talk) || hasBreak(entry.goal)
        || hasBreak(entry.plan))
        return;
    // Single-line fields: header, talk line, and the goal and plan lines when given.
    const QStringList recordLines = record.split(kCrLf);
    fuzz::check(recordLines.size() == 2 + !entry.goal.isEmpty() + !entry.plan.isEmpty(),
                "wrong number of record lines");
    fuzz::check(recordLines.at(1) == QChar(0x3000) + entry.talk, "the talk line is not the talk");

    // Written as the newest record, it reads back whole as the first record.
    if (cp932::decode(encoded.bytes) != record + kCrLf)
        return; // a code page fault, which fuzz_codec reports
    const QString path = fuzz::programFolder() + QStringLiteral("/data/hito2/102");
    fuzz::writeFile(path, encoded.bytes);
    const std::optional<records::RecordSummary> summary = records::CountWeekdays(path);
    fuzz::check(summary && summary->firstRecord == record, "a written record does not read back as the first record");
    if (const std::optional<QDate> date = records::parseRecordDate(entry.date)) {
        fuzz::check(summary->weekdays.total == 1 && summary->weekdays.counts[datetext::weekdayNumber(*date) - 1] == 1,
                    "the analysis does not count the written record's weekday once");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    checkReading(bytes);
    checkComposing(bytes);
    return 0;
}
