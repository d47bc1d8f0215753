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
    QByteArrayList lines; // the header first; no empty line
    std::optional<QDate> date;
};

struct Parsed {
    QByteArrayList before; // lines before the first header
    QList<Visit> visits;
};

Parsed parse(const QByteArray& bytes)
{
    Parsed parsed;
    textfile::forEachLine(bytes, [&](const char* line, qsizetype length) {
        if (length == 0)
            return;
        if (records::isRecordHeaderLine(line, length)) {
            Visit visit;
            visit.date = records::headerDate(cp932::decode(QByteArray(line, length)));
            parsed.visits << visit;
        }
        (parsed.visits.isEmpty() ? parsed.before : parsed.visits.last().lines) << QByteArray(line, length);
    });
    return parsed;
}

QByteArray joined(const QByteArrayList& lines)
{
    QByteArray text;
    for (const QByteArray& line : lines)
        text += line + "\r\n";
    return text;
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
        held.insert(joined(visit.lines));
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.visits.size() || j < b.visits.size()) {
        const bool theirsNext =
            i == a.visits.size()
            || (j < b.visits.size() && a.visits[i].date && b.visits[j].date && *b.visits[j].date > *a.visits[i].date);
        if (!theirsNext) {
            merged += joined(a.visits[i++].lines);
            continue;
        }
        const QByteArray visit = joined(b.visits[j++].lines);
        if (!held.contains(visit))
            merged += visit;
    }
    return merged.isEmpty() ? QByteArray("\r\n") : merged;
}

} // namespace conflicts
