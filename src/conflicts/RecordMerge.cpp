#include "conflicts/RecordMerge.h"

#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "records/RecordFile.h"

#include <QByteArrayList>
#include <QDate>
#include <QSet>

#include <optional>

namespace conflicts {

namespace {

struct Visit {
    QByteArray text; // the header and its lines, each ended by CR LF
    std::optional<QDate> date;
};

struct Parsed {
    QByteArrayList before; // lines before the first header
    QList<Visit> visits;
};

QByteArray joined(const QByteArrayList& lines)
{
    QByteArray text;
    for (const QByteArray& line : lines)
        text += line + "\r\n";
    return text;
}

Parsed parse(const QByteArray& bytes)
{
    QByteArrayList lines;
    textfile::forEachLine(bytes, [&](const char* line, qsizetype length) { lines << QByteArray(line, length); });
    Parsed parsed;
    for (const records::RecordOf<QByteArray>& record : records::splitRecords(lines)) {
        if (record.header.isEmpty())
            parsed.before = record.lines; // only the lines before the first header have no header
        else
            parsed.visits << Visit{record.header + "\r\n" + joined(record.lines),
                                   records::headerDate(cp932::decode(record.header))};
    }
    return parsed;
}

} // namespace

QByteArray mergeRecords(const QByteArray& ours, const QByteArray& theirs)
{
    const Parsed a = parse(ours);
    const Parsed b = parse(theirs);
    QByteArray merged = joined(a.before);
    const QSet<QByteArray> before(a.before.begin(), a.before.end());
    for (const QByteArray& line : b.before)
        if (!before.contains(line))
            merged += line + "\r\n";
    QSet<QByteArray> held;
    for (const Visit& visit : a.visits)
        held.insert(visit.text);
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.visits.size() || j < b.visits.size()) {
        const bool theirsNext =
            i == a.visits.size()
            || (j < b.visits.size() && a.visits[i].date && b.visits[j].date && *b.visits[j].date > *a.visits[i].date);
        if (!theirsNext) {
            merged += a.visits[i++].text;
            continue;
        }
        const QByteArray& visit = b.visits[j++].text;
        if (!held.contains(visit))
            merged += visit;
    }
    return merged.isEmpty() ? QByteArray("\r\n") : merged;
}

} // namespace conflicts
