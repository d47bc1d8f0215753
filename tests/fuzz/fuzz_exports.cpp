// What other programs read of arbitrary record files and names: the spreadsheet rows, the calendar
// events and the printed sheet's content, with the record splitting and time ranges under them.
#include "FuzzSupport.h"

#include "export/PeopleTable.h"
#include "export/PlannedVisits.h"
#include "export/SheetContent.h"
#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "records/RecordFile.h"

namespace {

const QDate kToday(2001, 3, 2);

void checkSplitting(const QStringList& lines)
{
    // Every non-empty line once, in order: the headers and their lines are the file.
    QStringList again;
    for (const records::Record& record : records::splitRecords(lines)) {
        fuzz::check(record.header.isEmpty() ? again.isEmpty() : records::isRecordHeader(record.header),
                    "a record starts with no header after the first");
        if (!record.header.isEmpty())
            again << record.header;
        for (const QString& line : record.lines) {
            fuzz::check(!line.isEmpty() && !records::isRecordHeader(line), "a record's line is empty or a header");
            again << line;
        }
        if (const auto range = plannedvisits::timeRange(records::headerTime(record.header)))
            fuzz::check(!range->second || range->first < *range->second, "a time range ends before it starts");
    }
    QStringList nonEmpty;
    for (const QString& line : lines)
        if (!line.isEmpty())
            nonEmpty << line;
    fuzz::check(again == nonEmpty, "the records are not the file's lines");
}

// RFC 5545's folding and escaping undone, as a calendar reads a property.
QString propertyValue(const QByteArray& ics, const QByteArray& name)
{
    QByteArray unfolded = ics;
    unfolded.replace("\r\n ", "");
    for (const QByteArray& line : unfolded.split('\n')) {
        if (!line.startsWith(name + ':'))
            continue;
        const QString raw = QString::fromUtf8(line.mid(name.size() + 1).chopped(1));
        QString value;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw.at(i) == QLatin1Char('\\') && i + 1 < raw.size()) {
                const QChar next = raw.at(++i);
                value += next == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : next;
            } else {
                value += raw.at(i);
            }
        }
        return value;
    }
    return QStringLiteral("<none>");
}

void checkCalendar(const QString& name, const QStringList& notes)
{
    plannedvisits::PlannedVisit visit{QStringLiteral("101"), name,         QDate(2001, 3, 9),
                                      QTime(10, 0),          QTime(11, 0), notes};
    const QByteArray ics = plannedvisits::calendarBytes({visit}, QDateTime(kToday, QTime(9, 0), Qt::UTC));
    fuzz::check(ics.endsWith("END:VCALENDAR\r\n"), "the calendar does not end");
    for (const QByteArray& line : ics.split('\n')) {
        fuzz::check(line.size() <= 76, "a line is longer than 75 bytes");
        fuzz::check(line.isEmpty() || line.endsWith('\r'), "a line does not end in CR LF");
        fuzz::check(QString::fromUtf8(line).toUtf8() == line, "a line is no whole UTF-8");
    }
    // The name as the lists show it: a line break of any kind as one, no other control character.
    QString expected = cp932::readableForm(name);
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString shown;
    for (const QChar c : std::as_const(expected))
        if (c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n'))
            shown += c;
    fuzz::check(propertyValue(ics, "SUMMARY") == shown, "the summary is not the name");
}

// An RFC 4180 reader, as spreadsheets read the file: the fields of each row.
QList<QStringList> readCsv(const QByteArray& csv)
{
    fuzz::check(csv.startsWith("\xEF\xBB\xBF"), "no byte-order mark");
    const QString text = QString::fromUtf8(csv.mid(3));
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            fuzz::check(field.isEmpty(), "a quote inside an unquoted field");
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            fuzz::check(c != QLatin1Char('\r') && c != QLatin1Char('\n'), "a bare line break outside quotes");
            field += c;
        }
    }
    fuzz::check(!quoted && field.isEmpty() && row.isEmpty(), "the last row is not ended");
    return rows;
}

void checkSpreadsheet(const QString& name)
{
    peopletable::PersonRow row;
    row.number = QStringLiteral("101");
    row.name = name;
    const QList<QStringList> rows = readCsv(peopletable::csvBytes({row}, kToday));
    fuzz::check(rows.size() == 2 && rows.at(1).size() == 9, "not one row of nine fields");
    fuzz::check(rows.at(1).at(1) == cp932::readableForm(name), "the name does not read back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QStringList lines = textfile::decodeLines(bytes);
    checkSplitting(lines);

    const QString name = cp932::decode(bytes.left(200));
    checkCalendar(name, lines.mid(0, 8));
    checkSpreadsheet(name);

    // The whole way through the files: a person whose record file is the input.
    const QString folder = fuzz::programFolder();
    fuzz::writeFile(folder + QStringLiteral("/data/hito.kelo"), "101  x\r\n");
    fuzz::writeFile(folder + QStringLiteral("/data/hito2/101"), bytes);
    const QList<plannedvisits::PlannedVisit> visits = plannedvisits::plannedVisits(folder, kToday);
    for (const plannedvisits::PlannedVisit& visit : visits)
        fuzz::check(visit.date > kToday, "a visit planned for a day already past");
    plannedvisits::calendarBytes(visits, QDateTime(kToday, QTime(9, 0), Qt::UTC));
    const QList<peopletable::PersonRow> rows = peopletable::peopleRows(folder, kToday);
    fuzz::check(rows.size() == 1, "one person, not one row");
    fuzz::check(!rows.at(0).lastVisit || *rows.at(0).lastVisit <= kToday, "a last visit after today");
    fuzz::check(!rows.at(0).nextPlanned || *rows.at(0).nextPlanned > kToday, "a next visit not after today");
    const sheetcontent::Document sheet = sheetcontent::visitSheet(folder, {QStringLiteral("101  x")}, kToday);
    fuzz::check(sheet.blocks.size() == 1, "one person, not one block");
    const sheetcontent::Document records = sheetcontent::personRecords(folder, QStringLiteral("101  x"));
    fuzz::check(records.blocks.size() == records::splitRecords(lines).size(), "a visit missing from the records");
    return 0;
}
