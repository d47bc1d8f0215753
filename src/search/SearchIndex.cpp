#include "search/SearchIndex.h"

#include "notebook/DataPaths.h"
#include "platform/Cp932.h"
#include "records/RecordFile.h"
#include "registry/PersonRegistry.h"

#include <QDir>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace search {

namespace {

constexpr int kKeptAnswers = 8;
constexpr qsizetype kChunk = 4096; // a long line is folded piece by piece, only around its match

// Where word next stands in text from from on, or -1: the first character found with the
// vectorised character search, the rest compared in place; Qt's general search is several times slower.
qsizetype findWord(QStringView text, QStringView word, qsizetype from = 0)
{
    const QChar first = word.front();
    const qsizetype rest = word.size() - 1;
    const qsizetype last = text.size() - word.size();
    for (qsizetype at = from; at <= last; ++at) {
        at = text.indexOf(first, at);
        if (at < 0 || at > last)
            return -1;
        if (rest == 0 || std::memcmp(text.utf16() + at + 1, word.utf16() + 1, size_t(rest) * 2) == 0)
            return at;
    }
    return -1;
}

bool holdsAll(QStringView text, const QStringList& words)
{
    for (const QString& word : words)
        if (findWord(text, word) < 0)
            return false;
    return true;
}

// Longest first: the rarest word goes through the whole text, the others only through its hits.
QStringList scanOrder(const QStringList& words)
{
    QStringList ordered = words;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return ordered;
}

// An earlier query whose every word lies inside a word of the new one: its hits hold the new hits.
bool narrows(const QStringList& earlier, const QStringList& words)
{
    return std::all_of(earlier.begin(), earlier.end(), [&](const QString& old) {
        return std::any_of(words.begin(), words.end(), [&](const QString& word) { return word.contains(old); });
    });
}

// The text shown for a line: about width characters around its first match, the matches marked.
// Only the piece around the match is folded with its origins, so a line of megabytes stays quick.
SearchIndex::Shown shownAround(const QString& line, qsizetype firstMatch, const QStringList& words, qsizetype width)
{
    const qsizetype lead = width / 3;
    qsizetype start = 0;
    qsizetype foldedBefore = 0;
    QString piece;
    while (start + kChunk < line.size()) {
        piece.clear();
        foldInto(QStringView(line).sliced(start, kChunk), piece);
        if (foldedBefore + piece.size() > firstMatch - lead)
            break;
        foldedBefore += piece.size();
        start += kChunk;
    }
    qsizetype longest = 0;
    for (const QString& word : words)
        longest = std::max(longest, word.size());
    const qsizetype needed = firstMatch - foldedBefore + width + longest;
    QString folded;
    std::vector<Origin> origins;
    for (qsizetype at = start; at < line.size() && folded.size() < needed; at += kChunk) {
        const qsizetype first = qsizetype(origins.size());
        foldInto(QStringView(line).sliced(at, std::min(kChunk, line.size() - at)), folded, &origins);
        for (size_t k = size_t(first); k < origins.size(); ++k) {
            origins[k].start += at;
            origins[k].end += at;
        }
    }
    QList<Origin> marks;
    for (const QString& word : words) {
        for (qsizetype at = folded.indexOf(word); at >= 0; at = folded.indexOf(word, at + word.size()))
            marks.push_back({origins[size_t(at)].start, origins[size_t(at + word.size() - 1)].end});
    }
    std::sort(marks.begin(), marks.end(), [](const Origin& a, const Origin& b) { return a.start < b.start; });
    const qsizetype matchAt = marks.isEmpty() ? 0 : marks.first().start;
    qsizetype from = line.size() <= width ? 0 : std::max<qsizetype>(0, matchAt - lead);
    from = std::min(from, std::max<qsizetype>(0, line.size() - width));
    const qsizetype to = std::min(line.size(), from + width);
    SearchIndex::Shown shown;
    const qsizetype shift = from > 0 ? 1 : 0;
    if (from > 0)
        shown.text += QChar(0x2026); // …
    shown.text += QStringView(line).sliced(from, to - from);
    if (to < line.size())
        shown.text += QChar(0x2026);
    for (const Origin& mark : marks) {
        const qsizetype a = std::max(mark.start, from);
        const qsizetype b = std::min(mark.end, to);
        if (a < b)
            shown.marks.push_back({a - from + shift, b - from + shift});
    }
    return shown;
}

} // namespace

SearchIndex::SearchIndex(QString programFolder) : m_programFolder(std::move(programFolder)) {}

bool SearchIndex::refresh()
{
    bool changed = false;
    const QString registryPath = registry::registryPath(m_programFolder);
    const std::optional<textfile::FileIdentity> registryIdentity = textfile::FileIdentity::of(registryPath);
    if (registryIdentity != m_registryIdentity) {
        m_registryIdentity = registryIdentity;
        m_persons.clear();
        // The deletion list: every line but freed numbers, temporarily deleted people marked, in the lists' order.
        for (const QString& line : registry::LoadPersonRegistry(m_programFolder).deletionList) {
            if (line.isEmpty())
                continue;
            Person person;
            person.line = line;
            person.folded = fold(line);
            person.temporarilyDeleted = line.startsWith(QLatin1Char('-'));
            m_persons.push_back(std::move(person));
        }
        changed = true;
    }

    const QString folder = datapaths::recordFolder(m_programFolder) + QLatin1Char('/');
    std::vector<File> files;
    QHash<QString, int> byName;
    qsizetype decoded = 0;
    for (size_t p = 0; p < m_persons.size(); ++p) {
        Person& person = m_persons[p];
        person.file = -1;
        const std::optional<QString> name = records::RecordFileName(personLineToOpen(int(p)));
        if (!name)
            continue;
        if (const auto known = byName.constFind(*name); known != byName.constEnd()) {
            person.file = *known;
            continue;
        }
        const QString path = folder + *name;
        const std::optional<textfile::FileIdentity> identity = textfile::FileIdentity::of(path);
        const auto old = m_fileByName.constFind(*name);
        if (!identity || !identity->regularFile) {
            changed = changed || old != m_fileByName.constEnd();
            continue;
        }
        if (old != m_fileByName.constEnd() && m_files[size_t(*old)].identity == *identity) {
            files.push_back(std::move(m_files[size_t(*old)]));
        } else {
            files.push_back(readFile(path, *identity));
            changed = true;
        }
        decoded += files.back().decodedSize;
        person.file = int(files.size()) - 1;
        byName.insert(*name, person.file);
    }
    changed = changed || files.size() != m_files.size();
    m_files = std::move(files);
    m_fileByName = std::move(byName);
    m_decodedSize = decoded;
    if (changed)
        m_answers.clear();
    return changed;
}

SearchIndex::File SearchIndex::readFile(const QString& path, const textfile::FileIdentity& identity)
{
    File file;
    file.identity = identity;
    file.path = path;
    file.bytes = textfile::readBytes(path).value_or(QByteArray());
    const QString decoded = cp932::decode(file.bytes);
    file.decodedSize = decoded.size();
    file.folded.reserve(decoded.size() + 1);
    std::vector<std::optional<QDate>> dates;
    const char* bytes = file.bytes.constData();
    const qsizetype byteCount = file.bytes.size();
    qsizetype at = 0; // where the next line starts in decoded: its line ends are the bytes' line ends
    textfile::forEachLine(file.bytes, [&](const char* start, qsizetype length) {
        const qsizetype lf = decoded.indexOf(QLatin1Char('\n'), at);
        const qsizetype end = lf < 0 ? decoded.size() : lf;
        QStringView line = QStringView(decoded).sliced(at, end - at);
        const qsizetype after = start - bytes + length;
        if (after < byteCount && bytes[after] == '\r' && line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const bool header = records::isRecordHeader(line);
        if (header || file.foldedStart.empty()) {
            file.foldedStart.push_back(qint32(file.folded.size()));
            file.byteStart.push_back(qint32(start - bytes));
            dates.push_back(header ? records::headerDate(line) : std::nullopt);
        }
        foldInto(line, file.folded);
        file.folded += QLatin1Char('\n');
        at = lf < 0 ? decoded.size() : lf + 1;
    });
    file.folded.squeeze();
    // Newest first as the file is written; a file put out of order by hand is shown in order.
    const auto newer = [&](size_t a, size_t b) {
        return dates[a].value_or(QDate()).toJulianDay() > dates[b].value_or(QDate()).toJulianDay();
    };
    bool ordered = true;
    for (size_t k = 1; k < dates.size() && ordered; ++k)
        ordered = !newer(k, k - 1);
    if (!ordered) {
        std::vector<qint32> byAge(dates.size());
        std::iota(byAge.begin(), byAge.end(), 0);
        std::stable_sort(byAge.begin(), byAge.end(), [&](qint32 a, qint32 b) { return newer(size_t(a), size_t(b)); });
        file.rank.resize(dates.size());
        for (size_t k = 0; k < byAge.size(); ++k)
            file.rank[size_t(byAge[k])] = qint32(k);
    }
    return file;
}

QStringView SearchIndex::recordText(const File& file, int record) const
{
    const qsizetype start = file.foldedStart[size_t(record)];
    const qsizetype end =
        size_t(record) + 1 < file.foldedStart.size() ? file.foldedStart[size_t(record) + 1] : file.folded.size();
    return QStringView(file.folded).sliced(start, end - start);
}

void SearchIndex::findIn(const File& file, int person, const QStringList& words, std::vector<Hit>& hits) const
{
    const size_t first = hits.size();
    const QStringView text(file.folded);
    const QStringList rest = words.mid(1);
    for (qsizetype at = findWord(text, words.first()); at >= 0;) {
        const auto found = std::upper_bound(file.foldedStart.begin(), file.foldedStart.end(), qint32(at));
        const int record = int(found - file.foldedStart.begin()) - 1;
        const qsizetype end = found == file.foldedStart.end() ? text.size() : *found;
        if (holdsAll(recordText(file, record), rest))
            hits.push_back({person, record});
        at = end < text.size() ? findWord(text, words.first(), end) : -1;
    }
    if (!file.rank.empty())
        std::stable_sort(hits.begin() + qsizetype(first), hits.end(), [&](const Hit& a, const Hit& b) {
            return file.rank[size_t(a.record)] < file.rank[size_t(b.record)];
        });
}

bool SearchIndex::holds(const Hit& hit, const QStringList& words) const
{
    const Person& person = m_persons[size_t(hit.person)];
    if (hit.record < 0)
        return holdsAll(person.folded, words);
    return holdsAll(recordText(m_files[size_t(person.file)], hit.record), words);
}

const std::vector<SearchIndex::Hit>& SearchIndex::find(const QStringList& query)
{
    static const std::vector<Hit> none;
    if (query.isEmpty())
        return none;
    const QStringList words = scanOrder(query);
    for (const Answer& answer : m_answers)
        if (answer.words == words)
            return answer.hits;
    Answer answer;
    answer.words = words;
    const auto earlier = std::find_if(m_answers.rbegin(), m_answers.rend(),
                                      [&](const Answer& known) { return narrows(known.words, words); });
    if (earlier != m_answers.rend()) {
        for (const Hit& hit : earlier->hits)
            if (holds(hit, words))
                answer.hits.push_back(hit);
    } else {
        for (size_t p = 0; p < m_persons.size(); ++p) {
            const Person& person = m_persons[p];
            if (holdsAll(person.folded, words))
                answer.hits.push_back({int(p), -1});
            if (person.file >= 0)
                findIn(m_files[size_t(person.file)], int(p), words, answer.hits);
        }
    }
    if (int(m_answers.size()) == kKeptAnswers)
        m_answers.erase(m_answers.begin());
    m_answers.push_back(std::move(answer));
    return m_answers.back().hits;
}

QString SearchIndex::personLine(int person) const
{
    return m_persons[size_t(person)].line;
}

bool SearchIndex::temporarilyDeleted(int person) const
{
    return m_persons[size_t(person)].temporarilyDeleted;
}

QString SearchIndex::personLineToOpen(int person) const
{
    const Person& p = m_persons[size_t(person)];
    return p.temporarilyDeleted ? p.line.mid(1) : p.line;
}

SearchIndex::LineAt SearchIndex::matchingLine(const File& file, int record, const QStringList& words) const
{
    const QStringView text = recordText(file, record);
    const qsizetype base = file.foldedStart[size_t(record)];
    LineAt first;
    LineAt line;
    line.byteStart = file.byteStart[size_t(record)];
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), at);
        const qsizetype lf = file.bytes.indexOf('\n', line.byteStart);
        const qsizetype byteEnd = lf < 0 ? file.bytes.size() : lf;
        line.foldedStart = base + at;
        line.foldedEnd = base + end;
        line.byteLength = byteEnd - line.byteStart - (lf > line.byteStart && file.bytes[lf - 1] == '\r' ? 1 : 0);
        if (at == 0)
            first = line;
        const QStringView folded = text.sliced(at, end - at);
        for (const QString& word : words)
            if (findWord(folded, word) >= 0)
                return line;
        at = end + 1;
        line.byteStart = byteEnd + 1;
    }
    return first;
}

QString SearchIndex::dateText(const Hit& hit) const
{
    if (hit.record < 0)
        return {};
    const File& file = m_files[size_t(m_persons[size_t(hit.person)].file)];
    const qsizetype start = file.byteStart[size_t(hit.record)];
    const qsizetype lf = file.bytes.indexOf('\n', start);
    // The header's first characters are enough for its date.
    const qsizetype length = std::min<qsizetype>((lf < 0 ? file.bytes.size() : lf) - start, 64);
    const QString header = cp932::decode(QByteArray::fromRawData(file.bytes.constData() + start, length));
    return records::isRecordHeader(header) ? header.mid(3, 10) : QString();
}

SearchIndex::Shown SearchIndex::shownLine(const Hit& hit, const QStringList& words, qsizetype width) const
{
    const Person& person = m_persons[size_t(hit.person)];
    if (hit.record < 0) {
        qsizetype first = person.folded.size();
        for (const QString& word : words)
            if (const qsizetype at = person.folded.indexOf(word); at >= 0)
                first = std::min(first, at);
        return shownAround(person.line, first, words, width);
    }
    const File& file = m_files[size_t(person.file)];
    const LineAt line = matchingLine(file, hit.record, words);
    const QStringView folded = QStringView(file.folded).sliced(line.foldedStart, line.foldedEnd - line.foldedStart);
    qsizetype first = folded.size();
    for (const QString& word : words)
        if (const qsizetype at = folded.indexOf(word); at >= 0)
            first = std::min(first, at);
    const QString decoded =
        cp932::decode(QByteArray::fromRawData(file.bytes.constData() + line.byteStart, line.byteLength));
    return shownAround(decoded, first, words, width);
}

int SearchIndex::editorLine(const Hit& hit, const QStringList& words) const
{
    if (hit.record < 0)
        return 0;
    const File& file = m_files[size_t(m_persons[size_t(hit.person)].file)];
    const LineAt line = matchingLine(file, hit.record, words);
    int shown = 0;
    textfile::forEachLine(QByteArray::fromRawData(file.bytes.constData(), line.byteStart),
                          [&](const char*, qsizetype length) { shown += length > 0 ? 1 : 0; });
    return shown;
}

bool SearchIndex::unchanged(const Hit& hit) const
{
    const Person& person = m_persons[size_t(hit.person)];
    if (textfile::FileIdentity::of(registry::registryPath(m_programFolder)) != m_registryIdentity)
        return false;
    return hit.record < 0
           || textfile::FileIdentity::of(m_files[size_t(person.file)].path)
                  == std::optional(m_files[size_t(person.file)].identity);
}

qsizetype SearchIndex::heldBytes() const
{
    qsizetype bytes = 0;
    for (const File& file : m_files)
        bytes += file.bytes.size() + file.folded.capacity() * 2
                 + qsizetype((file.foldedStart.capacity() + file.byteStart.capacity() + file.rank.capacity()) * 4);
    return bytes;
}

} // namespace search
