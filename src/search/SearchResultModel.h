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
    static constexpr qsizetype kShownWidth = 120; // characters of a matching line around its match
    enum Role { MarksRole = Qt::UserRole + 1 };   // QList<int>: start, end, start, end, ...

    explicit SearchResultModel(search::SearchIndex& index, QObject* parent = nullptr);

    // Runs the query; an empty or blank one shows nothing.
    void setQuery(const QString& query);
    // Runs the same query again, after the index read what changed.
    void rerun();
    QString query() const { return m_query; }
    qsizetype hitCount() const { return qsizetype(m_hits.size()); }
    // The hit of a row shown.
    search::SearchIndex::Hit hitAt(int row) const { return m_hits[size_t(row)]; }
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

    search::SearchIndex& m_index;
    QString m_query;
    QStringList m_words;
    std::vector<search::SearchIndex::Hit> m_hits;
    mutable QHash<int, Row> m_rows;
};
