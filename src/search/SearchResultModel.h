#pragma once

#include "search/SearchIndex.h"

#include <QAbstractTableModel>
#include <QHash>

// The hits of a query as rows: the person (on the first row of each person), the record's date
// and the matching line with its matches. Only the first kShownRows rows are shown; the count
// holds them all. A row's texts are made when the view asks for them, so a keystroke costs the
// search and the rows on screen, however many hits there are.
// No signals of its own: the core is built without moc.
class SearchResultModel : public QAbstractTableModel {
public:
    static constexpr int kShownRows = 1000;
    // Records searched in one turn of the event loop: a full house (899 people, 520 records each) in
    // about 10 ms, so that its hits and their count are final in the keystroke's frame rather than
    // drawn afresh turn after turn; a larger one shows its first hits as soon and searches on after.
    static constexpr size_t kRecordsPerTurn = 500000;
    static constexpr qsizetype kShownWidth = 120; // characters of a matching line around its match
    enum Role { MarksRole = Qt::UserRole + 1 };   // QList<int>: start, end, start, end, ...

    explicit SearchResultModel(search::SearchIndex& index, QObject* parent = nullptr);

    // Shows what another index finds, the query started afresh in it; the old one may go after.
    void setIndex(search::SearchIndex& index);
    // Starts the query and shows its first hits; an empty or blank one shows nothing.
    void setQuery(const QString& query);
    // Starts the same query again, after the index read what changed.
    void rerun();
    // Searches on for a turn and shows the rows found; true when the search is done.
    bool proceed();
    bool searching() const { return m_index->searching(); }
    QString query() const { return m_query; }
    // The hits so far.
    qsizetype hitCount() const { return qsizetype(m_index->hits().size()); }
    // The hit of a row shown.
    search::SearchIndex::Hit hitAt(int row) const { return m_index->hits()[size_t(row)]; }
    const QStringList& words() const { return m_words; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row {
        QString person;
        QString date;
        search::SearchIndex::Shown line;
    };
    const Row& row(int r) const;

    search::SearchIndex* m_index;
    QString m_query;
    QStringList m_words;
    int m_rowCount = 0; // rows shown: the hits so far, up to kShownRows
    mutable QHash<int, Row> m_rows;
};
