#pragma once

#include "platform/TextFile.h"
#include "search/SearchAlphabet.h"
#include "search/SearchText.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace search {

// Every person line of the registry (but freed numbers) and every line of every record file and
// of the conflict copies a sync engine left beside them, folded once for searching, each file kept with its identity: a
// file that changed, inside the program or outside, is read afresh at the next look. Nothing is ever written.
class SearchIndex {
public:
    explicit SearchIndex(QString programFolder);

    // Looks at the registry and at every record file and reads again what changed; true when
    // anything did (earlier hits may then name records that are gone).
    bool refresh();

    // A record of a person that holds every word, or with record -1 the person line itself.
    struct Hit {
        int person = 0;
        int record = -1;
        bool operator==(const Hit&) const = default;
    };
    // Grouped by person in the lists' order; a person's own line first, then the records newest
    // first. Repeating or narrowing the last queries reuses their hits.
    const std::vector<Hit>& find(const QStringList& words);
    // The same search a piece at a time, so that a window shows its first hits within a frame and
    // finds the rest in the turns of the event loop after: start begins it (an answer known or
    // narrowed is there at once), proceed goes on through about that many more records. Both
    // return whether the search is done; hits() holds its hits so far, in their final order.
    bool start(const QStringList& words);
    bool proceed(size_t records);
    const std::vector<Hit>& hits() const { return m_search.hits; }
    bool searching() const { return !m_search.done; }

    // A piece of text as shown, with the ranges [start, end) that matched a word.
    struct Shown {
        QString text;
        QList<Origin> marks;
    };
    // The person line as the lists show it.
    QString personLine(int person) const;
    bool temporarilyDeleted(int person) const;
    // Whether the hit's records are those of a conflict copy of the person's record file, which a
    // sync engine left beside it: found like the person's own, shown marked.
    bool conflictCopy(int person) const;
    // The person line to open the person with: without the mark of a temporary deletion.
    QString personLineToOpen(int person) const;
    // The date text of the hit's record (characters 4-13 of its header), empty for a person line.
    QString dateText(const Hit& hit) const;
    // The line of the hit to show: the first one with a word in it, at most about width
    // characters of it around the first match, "…" where it is cut.
    Shown shownLine(const Hit& hit, const QStringList& words, qsizetype width) const;
    // The hit's line as a line of the previous-records editor, which leaves empty lines out (from 0).
    int editorLine(const Hit& hit, const QStringList& words) const;
    // Whether the hit's record file is still the one indexed.
    bool unchanged(const Hit& hit) const;

    // The decoded size of the record files in UTF-16 units, and what the index holds in bytes.
    qsizetype decodedSize() const { return m_decodedSize; }
    qsizetype heldBytes() const;

private:
    struct File {
        QByteArray bytes;                // the file as read, decoded again only for what is shown
        QByteArray folded;               // every line folded in the alphabet's codes, "\n" between lines
        std::vector<qint32> foldedStart; // per record: where it starts in folded
        // Per record: where it starts in bytes, worked out the first time a hit of the file is shown.
        mutable std::vector<qint32> byteStart;
        std::vector<qint32> rank; // per record: its place newest first, when the file is not so already
        qsizetype decodedSize = 0;
    };
    // One line of a record, found by walking the record's folded lines and byte lines together.
    struct LineAt {
        qsizetype foldedStart = 0;
        qsizetype foldedEnd = 0;
        qsizetype byteStart = 0;
        qsizetype byteLength = 0;
    };
    struct Person {
        QString line;
        QString folded;
        bool temporarilyDeleted = false;
        bool conflictCopy = false; // the records of a conflict copy of the person's file, no person line
        int file = -1;
    };

    // The words in the alphabet's codes, or nullopt when one of them is in no record at all.
    using Codes = std::optional<QByteArrayList>;
    Codes codesOf(const QStringList& words) const;

    // A file read and decoded; any thread may read one and fold it.
    struct Read {
        File file;
        std::vector<qsizetype> recordText; // where each record starts in the decoded text
    };
    // decoded receives the text, codes is room for the fold: both kept by a thread from file to file.
    static Read readFile(const QString& path, QString& decoded);
    File foldFile(Read&& read, const QString& decoded, QByteArray& codes);
    void findIn(const File& file, int person, const QByteArrayList& codes, std::vector<Hit>& hits) const;
    void findEach(const File& file, int person, const QByteArrayList& codes, std::vector<Hit>& hits) const;
    bool holds(const Hit& hit, const QStringList& words, const Codes& codes) const;
    static qsizetype recordEnd(const File& file, int record);
    LineAt matchingLine(const File& file, int record, const Codes& codes) const;
    static qsizetype byteStartOf(const File& file, int record);

    QString m_programFolder;
    SearchAlphabet m_alphabet; // shared by every file, so that a query is encoded once
    std::optional<textfile::FileIdentity> m_registryIdentity;
    std::vector<Person> m_persons; // the registry's people, then the conflict copies' entries
    size_t m_registryPersons = 0;
    std::vector<size_t> m_order; // the people in the order a search goes through them
    QStringList m_conflictPaths; // the conflict copies indexed, to tell when they change
    // Every file read, kept with the identity it was read at; those of the last look only.
    using Cache = textfile::FileCache<File>;
    Cache m_cache;
    struct Indexed {
        QByteArray path;
        const Cache::Entry* kept = nullptr;
    };
    std::vector<Indexed> m_files; // the files of the last look, where the people point
    const File& fileAt(int index) const { return m_files[size_t(index)].kept->value; }
    qsizetype m_decodedSize = 0;
    size_t m_recordCount = 0;

    struct Answer {
        QStringList words;
        std::vector<Hit> hits;
    };
    std::vector<Answer> m_answers; // the last queries, newest last
    void keep();

    struct Search {
        QStringList words;
        Codes codes;
        size_t nextPerson = 0;
        bool done = true;
        std::vector<Hit> hits;
    };
    Search m_search; // the query under way, or the last one
};

} // namespace search
