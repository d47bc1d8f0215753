// The search from arbitrary bytes: the fold and its origins, the query's words, the fold into the
// index's codes, and the index over a record file, its hits against the records read plainly.
//   input: the query (CP932) LF the name of person 101 (CP932) LF the bytes of data/hito2/101
#include "FuzzSupport.h"

#include "platform/Cp932.h"
#include "records/RecordFile.h"
#include "registry/PersonRegistry.h"
#include "search/SearchAlphabet.h"
#include "search/SearchIndex.h"
#include "search/SearchText.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

constexpr char16_t kVoicedMark = 0x3099;
constexpr char16_t kSemiVoicedMark = 0x309A;
constexpr qsizetype kLongestFolded = 4096; // longer texts are folded as a whole only, not cut

bool startsWithMark(const QString& folded)
{
    return !folded.isEmpty() && (folded.front() == QChar(kVoicedMark) || folded.front() == QChar(kSemiVoicedMark));
}

void checkFold(const QString& text, uint32_t pick)
{
    const QString folded = search::fold(text);
    QString appended = QStringLiteral("前");
    std::vector<search::Origin> origins;
    search::foldInto(text, appended, &origins);
    fuzz::check(appended == QStringLiteral("前") + folded, "foldInto does not append what fold gives");
    fuzz::check(origins.size() == size_t(folded.size()), "not one origin for each folded unit");
    qsizetype lastStart = 0;
    for (const search::Origin& origin : origins) {
        fuzz::check(origin.start >= lastStart && origin.start < origin.end && origin.end <= text.size(),
                    "an origin outside the text or out of order");
        lastStart = origin.start;
    }
    // Each unit folds alone but for a mark joining the unit before it, so a cut anywhere else keeps the fold.
    if (text.size() <= kLongestFolded) {
        const qsizetype cut = text.isEmpty() ? 0 : qsizetype(pick % uint32_t(text.size() + 1));
        const QString before = search::fold(QStringView(text).first(cut));
        const QString after = search::fold(QStringView(text).sliced(cut));
        if (!startsWithMark(after))
            fuzz::check(folded == before + after, "the fold of a text differs from the folds of its two pieces");
    }
}

// CR LF, and a lone CR, written as the LF that ends a line.
QString lineEndsAsLf(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

void checkAlphabet(const QString& text)
{
    search::SearchAlphabet alphabet;
    QByteArray codes = "x"; // appended to what is there
    alphabet.foldInto(text, codes);
    const QString folded = search::fold(lineEndsAsLf(text));
    const std::optional<QByteArray> encoded = alphabet.encoded(folded);
    fuzz::check(encoded && codes.mid(1) == *encoded, "the codes differ from the encoded fold");
    fuzz::check(search::SearchAlphabet::unitsIn(codes.constData() + 1, codes.size() - 1) == folded.size(),
                "the codes stand for another number of units");
}

// The words written out plainly: the folds of the pieces between white space, the empty ones left out.
QStringList expectedWords(const QString& query)
{
    QStringList words;
    QString piece;
    for (qsizetype i = 0; i <= query.size(); ++i) {
        if (i < query.size() && !query.at(i).isSpace()) {
            piece += query.at(i);
            continue;
        }
        if (const QString word = search::fold(piece); !word.isEmpty())
            words << word;
        piece.clear();
    }
    return words;
}

// A record file read plainly: its records (a header line, or the lines before the first one),
// each folded with its line ends as LF, and its date.
struct PlainRecord {
    QString folded;
    QString header; // empty for the lines before the first header
    std::optional<QDate> date;
};

std::vector<PlainRecord> plainRecords(const QByteArray& bytes)
{
    const QString text = cp932::decode(bytes);
    std::vector<PlainRecord> records;
    QString current;
    const auto close = [&] {
        records.back().folded = search::fold(lineEndsAsLf(current));
        current.clear();
    };
    for (qsizetype start = 0; start < text.size();) {
        // A line ends at LF, at CR LF or at a lone CR.
        qsizetype stop = start;
        while (stop < text.size() && text.at(stop) != QLatin1Char('\n') && text.at(stop) != QLatin1Char('\r'))
            ++stop;
        qsizetype end = stop;
        if (end < text.size())
            end += text.at(end) == QLatin1Char('\r') && end + 1 < text.size() && text.at(end + 1) == QLatin1Char('\n')
                       ? 2
                       : 1;
        const QStringView line = QStringView(text).sliced(start, end - start);
        if (start == 0 || records::isRecordHeader(line)) {
            if (!records.empty())
                close();
            const QStringView header = QStringView(text).sliced(start, stop - start);
            const bool isHeader = records::isRecordHeader(header);
            records.push_back({QString(), isHeader ? header.toString() : QString(),
                               isHeader ? records::headerDate(header) : std::nullopt});
        }
        current += line;
        start = end;
    }
    if (!records.empty())
        close();
    return records;
}

bool holdsAll(const QString& folded, const QStringList& words)
{
    return std::all_of(words.begin(), words.end(), [&](const QString& word) { return folded.contains(word); });
}

struct PlainPerson {
    QString folded;
    std::vector<PlainRecord> records;
};

// Every hit the search must give, in its order: by person, the person line first, then the
// records newest first (undated ones last), records of one date in the file's order.
std::vector<search::SearchIndex::Hit> expectedHits(const std::vector<PlainPerson>& people, const QStringList& words)
{
    std::vector<search::SearchIndex::Hit> hits;
    if (words.isEmpty())
        return hits;
    for (size_t p = 0; p < people.size(); ++p) {
        if (holdsAll(people[p].folded, words))
            hits.push_back({int(p), -1});
        std::vector<int> found;
        for (size_t r = 0; r < people[p].records.size(); ++r)
            if (holdsAll(people[p].records[r].folded, words))
                found.push_back(int(r));
        const auto day = [&](int r) {
            const std::optional<QDate>& date = people[p].records[size_t(r)].date;
            return date ? date->toJulianDay() : std::numeric_limits<qint64>::min();
        };
        std::stable_sort(found.begin(), found.end(), [&](int a, int b) { return day(a) > day(b); });
        for (const int r : found)
            hits.push_back({int(p), r});
    }
    return hits;
}

void checkShown(search::SearchIndex& index, const std::vector<PlainPerson>& people,
                const std::vector<search::SearchIndex::Hit>& hits, const QStringList& words, qsizetype width)
{
    for (size_t k = 0; k < hits.size() && k < 8; ++k) {
        const search::SearchIndex::Hit& hit = hits[k];
        fuzz::check(index.unchanged(hit), "a hit of a file not touched counts as changed");
        const search::SearchIndex::Shown shown = index.shownLine(hit, words, width);
        for (const search::Origin& mark : shown.marks)
            fuzz::check(mark.start >= 0 && mark.start < mark.end && mark.end <= shown.text.size(),
                        "a mark outside the shown text");
        const QString date = index.dateText(hit);
        const QString header =
            hit.record < 0 ? QString() : people[size_t(hit.person)].records[size_t(hit.record)].header;
        fuzz::check(date == header.mid(3, 10), "the date text is not characters 4-13 of the header");
        fuzz::check(index.editorLine(hit, words) >= 0, "a negative editor line");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const qsizetype firstLf = bytes.indexOf('\n');
    const qsizetype secondLf = firstLf < 0 ? -1 : bytes.indexOf('\n', firstLf + 1);
    const QString query = cp932::decode(firstLf < 0 ? bytes : bytes.first(firstLf));
    const QByteArray name =
        firstLf < 0 ? QByteArray() : bytes.mid(firstLf + 1, secondLf < 0 ? -1 : secondLf - firstLf - 1);
    const QByteArray record = secondLf < 0 ? QByteArray() : bytes.mid(secondLf + 1);
    uint32_t pick = 0;
    for (const char b : bytes)
        pick = pick * 31 + uchar(b);

    const QString recordText = cp932::decode(record);
    checkFold(query, pick);
    checkFold(recordText, pick / 7);
    checkAlphabet(query);
    checkAlphabet(recordText);

    const QStringList words = search::queryWords(query);
    fuzz::check(words == expectedWords(query), "queryWords differs from the folds of the pieces between spaces");

    // Person 101 of the fuzzed name and record file; 102 with a record of characters that fold to several.
    const QString folder = fuzz::programFolder();
    fuzz::writeFile(registry::registryPath(folder), QByteArray("101  ") + name + "\r\n102  \x87\x8A\r\n");
    fuzz::writeFile(folder + QStringLiteral("/data/hito2/101"), record);
    fuzz::writeFile(folder + QStringLiteral("/data/hito2/102"),
                    "\x81\x9C\x81\x40\x81\x40"
                    "2001/03/01/\x96\xD8\r\n\x81\x40\x87\x8A\x83\x70\x83\x93\r\n");
    search::SearchIndex index(folder);
    index.refresh();
    std::vector<PlainPerson> people;
    for (const QString& line : registry::LoadPersonRegistry(folder).deletionList) {
        if (line.isEmpty())
            continue;
        const int p = int(people.size());
        fuzz::check(index.personLine(p) == line, "the index lists another person line");
        PlainPerson person{search::fold(line), {}};
        if (const std::optional<QString> file = records::RecordFileName(index.personLineToOpen(p))) {
            const QString path = folder + QStringLiteral("/data/hito2/") + *file;
            if (QFileInfo(path).isFile() && !QFileInfo(path).isSymLink())
                person.records = plainRecords(fuzz::readFile(path));
        }
        people.push_back(std::move(person));
    }

    // The query typed a character at a time, then taken back a character at a time: each search
    // a few records a step, as the window runs it, reusing the answers before it.
    const qsizetype typed = std::min<qsizetype>(query.size(), 24);
    std::vector<qsizetype> lengths;
    for (qsizetype k = 1; k <= typed; ++k)
        lengths.push_back(k);
    for (qsizetype k = typed - 1; k >= 0; --k)
        lengths.push_back(k);
    if (query.size() > typed)
        lengths.push_back(query.size());
    const size_t step = 1 + pick % 5;
    for (const qsizetype length : lengths) {
        const QStringList prefixWords = search::queryWords(QStringView(query).first(length));
        if (!index.start(prefixWords))
            while (!index.proceed(step)) {
            }
        const std::vector<search::SearchIndex::Hit> expected = expectedHits(people, prefixWords);
        fuzz::check(index.hits() == expected, "the search's hits differ from the records read plainly");
        checkShown(index, people, expected, prefixWords, 10 + qsizetype(pick % 70));
    }
    fuzz::check(index.find(words) == expectedHits(people, words), "find differs from the records read plainly");
    return 0;
}
