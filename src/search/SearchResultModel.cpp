#include "search/SearchResultModel.h"

#include "notebook/SyncNames.h"
#include "search/SearchText.h"

SearchResultModel::SearchResultModel(search::SearchIndex& index, QObject* parent)
    : QAbstractTableModel(parent), m_index(&index)
{
}

void SearchResultModel::setIndex(search::SearchIndex& index)
{
    m_index = &index;
    rerun();
}

void SearchResultModel::setQuery(const QString& query)
{
    m_query = query;
    rerun();
}

void SearchResultModel::rerun()
{
    beginResetModel();
    m_words = search::queryWords(m_query);
    if (!m_index->start(m_words))
        m_index->proceed(kRecordsPerTurn);
    m_rows.clear();
    m_rowCount = int(std::min<size_t>(m_index->hits().size(), kShownRows));
    endResetModel();
}

bool SearchResultModel::proceed()
{
    if (!m_index->searching())
        return true;
    // The hits found are added after the rows shown; the rows shown stay as they are.
    m_index->proceed(kRecordsPerTurn);
    const int rows = int(std::min<size_t>(m_index->hits().size(), kShownRows));
    if (rows > m_rowCount) {
        beginInsertRows(QModelIndex(), m_rowCount, rows - 1);
        m_rowCount = rows;
        endInsertRows();
    }
    return !m_index->searching();
}

int SearchResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int SearchResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

const SearchResultModel::Row& SearchResultModel::row(int r) const
{
    auto it = m_rows.find(r);
    if (it != m_rows.end())
        return *it;
    const std::vector<search::SearchIndex::Hit>& hits = m_index->hits();
    const search::SearchIndex::Hit& hit = hits[size_t(r)];
    Row made;
    // The person on the first row of the person's group only, so that the groups stand out.
    if (r == 0 || hits[size_t(r) - 1].person != hit.person) {
        made.person = m_index->personLine(hit.person);
        if (m_index->temporarilyDeleted(hit.person))
            made.person += QStringLiteral("（一時削除）");
        if (m_index->conflictCopy(hit.person))
            made.person += QString::fromUtf16(conflicts::kCopyMark);
    }
    made.date = hit.record < 0 ? QStringLiteral("名簿") : m_index->dateText(hit);
    made.line = m_index->shownLine(hit, m_words, kShownWidth);
    return *m_rows.insert(r, made);
}

QVariant SearchResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        const Row& r = row(index.row());
        if (role == Qt::ToolTipRole)
            return index.column() == 2 ? QVariant(r.line.text) : QVariant();
        switch (index.column()) {
        case 0: return r.person;
        case 1: return r.date;
        default: return r.line.text;
        }
    }
    if (role == MarksRole && index.column() == 2) {
        QList<int> marks;
        for (const search::Origin& mark : row(index.row()).line.marks)
            marks << int(mark.start) << int(mark.end);
        return QVariant::fromValue(marks);
    }
    return {};
}

QVariant SearchResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0: return QStringLiteral("名前");
    case 1: return QStringLiteral("日付");
    default: return QStringLiteral("該当する行");
    }
}
