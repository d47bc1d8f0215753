#include "search/SearchIndex.h"

#include "conflicts/ConflictCopies.h"
#include "notebook/DataPaths.h"
#include "platform/Cp932.h"
#include "platform/Parallel.h"
#include "records/RecordFile.h"
#include "registry/PersonLine.h"
#include "registry/PersonRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <numeric>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// Where codes next stand in text[from, size), or -1. Sixteen places at a time are tested for the
// first two bytes of codes at once; only where both agree is the rest compared.
qsizetype findCodes(const char* text, qsizetype size, const QByteArray& codes, qsizetype from)
{
    const char* word = codes.constData();
    const qsizetype length = codes.size();
    const qsizetype last = size - length;
    if (from > last)
        return -1;
    qsizetype at = from;
#ifdef __SSE2__
    const __m128i first = _mm_set1_epi8(word[0]);
    if (length == 1) {
        // In place rather than memchr: a frequent word is found a few bytes on, where the call costs more than the
        // search.
        for (; at + 16 <= size; at += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
            if (const unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, first))))
                return at + std::countr_zero(mask);
        }
    }
#endif
    if (length == 1) {
        const void* found = std::memchr(text + at, word[0], size_t(size - at));
        return found ? static_cast<const char*>(found) - text : -1;
    }
#ifdef __SSE2__
    const __m128i second = _mm_set1_epi8(word[1]);
    for (; at + 17 <= size; at += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + 1));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, second))));
        while (mask != 0) {
            const qsizetype candidate = at + std::countr_zero(mask);
            if (candidate > last)
                return -1;
            if (length == 2 || std::memcmp(text + candidate + 2, word + 2, size_t(length - 2)) == 0)
                return candidate;
            mask &= mask - 1;
        }
    }
#endif
    for (; at <= last; ++at) {
        const void* found = std::memchr(text + at, word[0], size_t(last - at + 1));
        if (!found)
            return -1;
        at = static_cast<const char*>(found) - text;
        if (std::memcmp(text + at + 1, word + 1, size_t(length - 1)) == 0)
            return at;
    }
    return -1;
}

// Whether the byte stands in text[start, end), sixteen at a time: size is where text ends, so a
// block may reach into the next record but never past the text.
bool holdsByte(const char* text, qsizetype start, qsizetype end, qsizetype size, char byte)
{
    qsizetype at = start;
    unsigned found = 0;
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi8(byte);
    for (; at < end && at + 16 <= size; at += 16) {
        unsigned mask = unsigned(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at)), wanted)));
        if (end - at < 16)
            mask &= (1u << (end - at)) - 1;
        found |= mask;
    }
#endif
    for (; at < end; ++at)
        found |= text[at] == byte ? 1 : 0;
    return found != 0;
}

bool holdsAllCodes(const char* text, qsizetype from, qsizetype to, const QByteArrayList& codes)
{
    for (const QByteArray& word : codes)
        if (findCodes(text, to, word, from) < 0)
            return false;
    return true;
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
        m_registryPersons = 0;
        // The deletion list: every line but freed numbers, temporarily deleted people marked, in the lists' order.
        for (const QString& line : registry::LoadPersonRegistry(m_programFolder).deletionList) {
            if (line.isEmpty())
                continue;
            Person person;
            person.line = line;
            person.folded = fold(line);
            person.temporarilyDeleted = registry::PersonLine(line).isTemporarilyDeleted();
            m_persons.push_back(std::move(person));
        }
        m_registryPersons = m_persons.size();
        changed = true;
    }
    m_persons.resize(m_registryPersons); // the conflict copies' entries are found afresh below

    const QString folder = datapaths::recordFolder(m_programFolder) + QLatin1Char('/');
    std::vector<QByteArray> paths; // the files of this look, by their place in m_files
    QHash<QByteArray, int> byPath;
    struct Unread {
        size_t place; // in paths
        textfile::FileIdentity identity;
        QString path; // as the file is opened
    };
    std::vector<Unread> toRead; // those changed since they were read
    // A file in the index by now, read afresh when its identity is not the one it was read at.
    const auto look = [&](const QByteArray& path, const textfile::FileIdentity& identity, const QString& opened) {
        if (!m_cache.find(path, identity)) {
            toRead.push_back({paths.size(), identity, opened});
            changed = true;
        }
        byPath.insert(path, int(paths.size()));
        paths.push_back(path);
        return int(paths.size()) - 1;
    };
    for (size_t p = 0; p < m_persons.size(); ++p) {
        Person& person = m_persons[p];
        person.file = -1;
        const std::optional<QString> name = records::RecordFileName(personLineToOpen(int(p)));
        if (!name)
            continue;
        const QString decodedPath = folder + *name;
        const QByteArray path = QFile::encodeName(decodedPath);
        if (const auto known = byPath.constFind(path); known != byPath.constEnd()) {
            person.file = *known;
            continue;
        }
        const std::optional<textfile::FileIdentity> identity = textfile::FileIdentity::ofNative(path);
        if (!identity || !identity->regularFile) {
            changed = changed || m_cache.kept(path);
            continue;
        }
        person.file = look(path, *identity, decodedPath);
    }
    // A conflict copy of a record file is searched as its owner's records, each hit marked as the copy's.
    QHash<QString, size_t> ownerOf; // by record file name: the first person it belongs to
    for (size_t p = 0; p < m_registryPersons; ++p)
        if (const std::optional<QString> name = records::RecordFileName(personLineToOpen(int(p))))
            ownerOf.insert(*name, p);
    std::vector<std::pair<size_t, size_t>> conflictEntries; // (owner or SIZE_MAX, entry)
    QStringList conflictPaths;
    for (const conflicts::ConflictCopy& copy : conflicts::findConflictCopies(m_programFolder)) {
        if (copy.kind != conflicts::ConflictCopy::Kind::Record || !copy.copyIdentity)
            continue;
        const QString path = QFile::decodeName(copy.path);
        const QString dataName = QFileInfo(QFile::decodeName(copy.dataPath)).fileName();
        const auto owner = ownerOf.constFind(dataName);
        Person entry;
        entry.line = owner != ownerOf.constEnd() ? m_persons[*owner].line : copy.shownData;
        entry.conflictCopy = true;
        const auto known = byPath.constFind(copy.path);
        entry.file = known != byPath.constEnd() ? *known : look(copy.path, *copy.copyIdentity, path);
        conflictEntries.push_back({owner != ownerOf.constEnd() ? *owner : SIZE_MAX, m_persons.size()});
        conflictPaths << path;
        m_persons.push_back(std::move(entry));
    }
    changed = changed || conflictPaths != m_conflictPaths;
    m_conflictPaths = conflictPaths;
    // The order of a search: each person, then the conflict copies of the person's file; copies of
    // files nobody on the list owns last.
    m_order.clear();
    m_order.reserve(m_persons.size());
    std::stable_sort(conflictEntries.begin(), conflictEntries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    size_t next = 0;
    for (size_t p = 0; p < m_registryPersons; ++p) {
        m_order.push_back(p);
        for (; next < conflictEntries.size() && conflictEntries[next].first == p; ++next)
            m_order.push_back(conflictEntries[next].second);
    }
    for (; next < conflictEntries.size(); ++next)
        m_order.push_back(conflictEntries[next].second);
    // Read, decoded and folded on several threads, each a run of files: a thread holds the
    // decoded text of one file at a time, and the cache is touched on this thread alone.
    static constexpr size_t kFilesWorthAThread = 16;
    std::vector<File> read(toRead.size());
    parallel::forRuns(toRead.size(), kFilesWorthAThread, [&](size_t, size_t from, size_t to) {
        // Kept from file to file, so that each reuses the room of the one before.
        QString decoded;
        QByteArray codes;
        for (size_t k = from; k < to; ++k)
            read[k] = foldFile(readFile(toRead[k].path, decoded), decoded, codes);
    });
    for (size_t k = 0; k < toRead.size(); ++k)
        m_cache.keep(paths[toRead[k].place], toRead[k].identity, std::move(read[k]));
    m_cache.dropUnless([&](const QByteArray& path) { return byPath.contains(path); });
    changed = changed || paths.size() != m_files.size();
    m_files.clear();
    m_files.reserve(paths.size());
    qsizetype decoded = 0;
    m_recordCount = 0;
    for (const QByteArray& path : paths) {
        const Cache::Entry* kept = m_cache.kept(path);
        m_files.push_back({path, kept});
        decoded += kept->value.decodedSize;
        m_recordCount += kept->value.foldedStart.size();
    }
    m_decodedSize = decoded;
    if (changed) {
        m_answers.clear();
        m_search = Search(); // names people and records that may be gone
    }
    return changed;
}

SearchIndex::Read SearchIndex::readFile(const QString& path, QString& decoded)
{
    Read read;
    File& file = read.file;
    file.bytes = textfile::readBytes(path).value_or(QByteArray());
    file.bytes.squeeze(); // kept for as long as the window is open: without the room a read leaves
    cp932::decodeInto(decoded, file.bytes.constData(), file.bytes.size());
    file.decodedSize = decoded.size();
    // A record starts at a header line, or at the first line: the header lines are found by
    // their mark, searched for eight units at a time, and only those lines are looked at.
    std::vector<std::optional<QDate>> dates;
    std::vector<qsizetype>& recordText = read.recordText; // where each record starts in decoded
    const QChar mark(records::kRecordMark);
    for (qsizetype at = decoded.indexOf(mark); at >= 0; at = decoded.indexOf(mark, at + 1)) {
        // A line starts after LF, CR LF or a lone CR, as the record files are read.
        if (at > 0 && decoded.at(at - 1) != QLatin1Char('\n') && decoded.at(at - 1) != QLatin1Char('\r'))
            continue;
        const qsizetype end = textfile::lineEndAt(QStringView(decoded), at).end;
        const QStringView line = QStringView(decoded).sliced(at, end - at);
        if (!records::isRecordHeader(line))
            continue;
        if (at > 0 && recordText.empty()) {
            recordText.push_back(0); // the lines before the first header
            dates.push_back(std::nullopt);
        }
        recordText.push_back(at);
        dates.push_back(records::headerDate(line));
    }
    if (recordText.empty() && !decoded.isEmpty()) {
        recordText.push_back(0);
        dates.push_back(std::nullopt);
    }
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
    return read;
}

SearchIndex::File SearchIndex::foldFile(Read&& read, const QString& decoded, QByteArray& codes)
{
    // Folded and encoded in one pass that notes where each record starts in the codes, into a
    // buffer kept from file to file, then copied at its size: no room left over, and no holes of
    // freed room between the files that stay.
    File file = std::move(read.file);
    codes.resize(0);
    file.foldedStart.reserve(read.recordText.size());
    m_alphabet.foldInto(decoded, codes, &read.recordText, &file.foldedStart);
    file.folded = QByteArray(codes.constData(), codes.size());
    return file;
}

qsizetype SearchIndex::byteStartOf(const File& file, int record)
{
    // The records as the bytes hold them: the first line, and every header line after it.
    if (file.byteStart.empty()) {
        const char* bytes = file.bytes.constData();
        textfile::forEachLine(file.bytes, [&](const char* line, qsizetype length) {
            if (line == bytes || records::isRecordHeaderLine(line, length))
                file.byteStart.push_back(qint32(line - bytes));
        });
    }
    return file.byteStart[size_t(record)];
}

qsizetype SearchIndex::recordEnd(const File& file, int record)
{
    return size_t(record) + 1 < file.foldedStart.size() ? file.foldedStart[size_t(record) + 1] : file.folded.size();
}

SearchIndex::Codes SearchIndex::codesOf(const QStringList& words) const
{
    QByteArrayList codes;
    for (const QString& word : words) {
        std::optional<QByteArray> encoded = m_alphabet.encoded(word);
        if (!encoded)
            return std::nullopt;
        codes << *encoded;
    }
    return codes;
}

void SearchIndex::findIn(const File& file, int person, const QByteArrayList& codes, std::vector<Hit>& hits) const
{
    const size_t first = hits.size();
    const char* text = file.folded.constData();
    const qsizetype size = file.folded.size();
    const size_t records = file.foldedStart.size();
    if (codes.size() == 1 && codes.first().size() == 1) {
        // One character, often a frequent one: each record is asked in turn, which costs a few blocks of sixteen
        // and no branch on the answer, where finding every occurrence would stop at nearly every record.
        hits.resize(first + records);
        size_t count = first;
        for (size_t r = 0; r < records; ++r) {
            const qsizetype start = file.foldedStart[r];
            const qsizetype end = r + 1 < records ? file.foldedStart[r + 1] : size;
            hits[count] = {person, int(r)};
            count += holdsByte(text, start, end, size, codes.first().front()) ? 1 : 0;
        }
        hits.resize(count);
    } else {
        findEach(file, person, codes, hits);
    }
    if (!file.rank.empty())
        std::stable_sort(hits.begin() + qsizetype(first), hits.end(), [&](const Hit& a, const Hit& b) {
            return file.rank[size_t(a.record)] < file.rank[size_t(b.record)];
        });
}

void SearchIndex::findEach(const File& file, int person, const QByteArrayList& codes, std::vector<Hit>& hits) const
{
    const char* text = file.folded.constData();
    const qsizetype size = file.folded.size();
    const QByteArrayList rest = codes.mid(1);
    const size_t records = file.foldedStart.size();
    size_t record = 0;
    for (qsizetype at = findCodes(text, size, codes.first(), 0); at >= 0;) {
        // Hits come in the file's order: the record is found by walking on, which a frequent
        // word does a step or two at a time, where a binary search would guess wrong half the time.
        while (record + 1 < records && file.foldedStart[record + 1] <= at)
            ++record;
        const qsizetype end = record + 1 < records ? file.foldedStart[record + 1] : size;
        if (rest.isEmpty() || holdsAllCodes(text, file.foldedStart[record], end, rest))
            hits.push_back({person, int(record)});
        at = end < size ? findCodes(text, size, codes.first(), end) : -1;
    }
}

bool SearchIndex::holds(const Hit& hit, const QStringList& words, const Codes& codes) const
{
    const Person& person = m_persons[size_t(hit.person)];
    if (hit.record < 0)
        return holdsAll(person.folded, words);
    const File& file = fileAt(person.file);
    return codes
           && holdsAllCodes(file.folded.constData(), file.foldedStart[size_t(hit.record)], recordEnd(file, hit.record),
                            *codes);
}

const std::vector<SearchIndex::Hit>& SearchIndex::find(const QStringList& query)
{
    if (!start(query))
        proceed(std::numeric_limits<size_t>::max());
    return m_search.hits;
}

bool SearchIndex::start(const QStringList& query)
{
    m_search = Search();
    if (query.isEmpty())
        return true;
    m_search.words = scanOrder(query);
    for (const Answer& answer : m_answers)
        if (answer.words == m_search.words) {
            m_search.hits = answer.hits;
            return true;
        }
    m_search.codes = codesOf(m_search.words);
    const auto earlier = std::find_if(m_answers.rbegin(), m_answers.rend(),
                                      [&](const Answer& known) { return narrows(known.words, m_search.words); });
    if (earlier != m_answers.rend()) {
        for (const Hit& hit : earlier->hits)
            if (holds(hit, m_search.words, m_search.codes))
                m_search.hits.push_back(hit);
        keep();
        return true;
    }
    m_search.done = false;
    return false;
}

bool SearchIndex::proceed(size_t records)
{
    if (m_search.done)
        return true;
    // The people of this piece, each with what it costs and where it starts in the piece's count:
    // a person line is one, a file as many as its records.
    std::vector<size_t> people;
    std::vector<size_t> starts;
    size_t spent = 0;
    bool last = false;
    while (spent < records) {
        if (m_search.nextPerson == m_order.size()) {
            last = true;
            break;
        }
        const size_t p = m_order[m_search.nextPerson++];
        const Person& person = m_persons[p];
        people.push_back(p);
        starts.push_back(spent);
        spent += 1 + (person.file >= 0 && m_search.codes ? fileAt(person.file).foldedStart.size() : 0);
    }
    // Searched on several threads, each a run of whole people balanced by records; the runs' hits
    // joined in the people's order, so that the answer is the one a single thread would give.
    static constexpr size_t kRecordsWorthAThread = 16384;
    std::vector<std::vector<Hit>> found(parallel::runCount(spent, kRecordsWorthAThread));
    parallel::forRuns(spent, kRecordsWorthAThread, [&](size_t run, size_t from, size_t to) {
        std::vector<Hit>& hits = run == 0 ? m_search.hits : found[run];
        const size_t first = size_t(std::lower_bound(starts.begin(), starts.end(), from) - starts.begin());
        const size_t end = size_t(std::lower_bound(starts.begin(), starts.end(), to) - starts.begin());
        for (size_t k = first; k < end; ++k) {
            const size_t p = people[k];
            const Person& person = m_persons[p];
            if (!person.conflictCopy && holdsAll(person.folded, m_search.words))
                hits.push_back({int(p), -1});
            if (person.file >= 0 && m_search.codes)
                findIn(fileAt(person.file), int(p), *m_search.codes, hits);
        }
    });
    for (size_t run = 1; run < found.size(); ++run)
        m_search.hits.insert(m_search.hits.end(), found[run].begin(), found[run].end());
    if (last)
        keep();
    return m_search.done;
}

void SearchIndex::keep()
{
    m_search.done = true;
    m_answers.push_back({m_search.words, m_search.hits});
    // The last few answers, and no more hits in all than the index has records: a frequent
    // character's answer names most of them.
    size_t kept = 0;
    for (const Answer& known : m_answers)
        kept += known.hits.size();
    while (m_answers.size() > 1 && (int(m_answers.size()) > kKeptAnswers || kept > m_recordCount)) {
        kept -= m_answers.front().hits.size();
        m_answers.erase(m_answers.begin());
    }
}

QString SearchIndex::personLine(int person) const
{
    return m_persons[size_t(person)].line;
}

bool SearchIndex::conflictCopy(int person) const
{
    return m_persons[size_t(person)].conflictCopy;
}

bool SearchIndex::temporarilyDeleted(int person) const
{
    return m_persons[size_t(person)].temporarilyDeleted;
}

QString SearchIndex::personLineToOpen(int person) const
{
    const Person& p = m_persons[size_t(person)];
    return registry::PersonLine(p.line).withoutDeletionMark();
}

SearchIndex::LineAt SearchIndex::matchingLine(const File& file, int record, const Codes& codes) const
{
    const char* text = file.folded.constData();
    const qsizetype recordStop = recordEnd(file, record);
    LineAt first;
    LineAt line;
    line.byteStart = byteStartOf(file, record);
    for (qsizetype at = file.foldedStart[size_t(record)]; at < recordStop;) {
        const qsizetype lfAt = file.folded.indexOf('\n', at);
        const qsizetype end = lfAt < 0 || lfAt > recordStop ? recordStop : lfAt;
        const textfile::LineEnd byteEnd = textfile::lineEndAt(file.bytes, line.byteStart);
        line.foldedStart = at;
        line.foldedEnd = end;
        line.byteLength = byteEnd.end - line.byteStart;
        if (at == file.foldedStart[size_t(record)])
            first = line;
        if (codes)
            for (const QByteArray& word : *codes)
                if (findCodes(text, end, word, at) >= 0)
                    return line;
        at = end + 1;
        line.byteStart = byteEnd.next;
    }
    return first;
}

QString SearchIndex::dateText(const Hit& hit) const
{
    if (hit.record < 0)
        return {};
    const File& file = fileAt(m_persons[size_t(hit.person)].file);
    const qsizetype start = byteStartOf(file, hit.record);
    // The line as read, without its line end; its first characters are enough for the date.
    const qsizetype end = textfile::lineEndAt(file.bytes, start).end;
    const qsizetype length = std::min<qsizetype>(end - start, 64);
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
    const File& file = fileAt(person.file);
    const Codes codes = codesOf(words);
    const LineAt line = matchingLine(file, hit.record, codes);
    qsizetype first = line.foldedEnd;
    if (codes)
        for (const QByteArray& word : *codes)
            if (const qsizetype at = findCodes(file.folded.constData(), line.foldedEnd, word, line.foldedStart);
                at >= 0)
                first = std::min(first, at);
    // shownAround counts in folded units, the codes in bytes.
    first = SearchAlphabet::unitsIn(file.folded.constData() + line.foldedStart, first - line.foldedStart);
    const QString decoded =
        cp932::decode(QByteArray::fromRawData(file.bytes.constData() + line.byteStart, line.byteLength));
    return shownAround(decoded, first, words, width);
}

int SearchIndex::editorLine(const Hit& hit, const QStringList& words) const
{
    if (hit.record < 0)
        return 0;
    const File& file = fileAt(m_persons[size_t(hit.person)].file);
    const LineAt line = matchingLine(file, hit.record, codesOf(words));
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
           || textfile::FileIdentity::ofNative(m_files[size_t(person.file)].path)
                  == std::optional(m_files[size_t(person.file)].kept->identity);
}

qsizetype SearchIndex::heldBytes() const
{
    qsizetype bytes = 0;
    for (const Indexed& indexed : m_files) {
        const File& file = indexed.kept->value;
        bytes += file.bytes.capacity() + file.folded.capacity()
                 + qsizetype((file.foldedStart.capacity() + file.byteStart.capacity() + file.rank.capacity()) * 4);
    }
    return bytes + SearchAlphabet::kTableBytes;
}

} // namespace search
