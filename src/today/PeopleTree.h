#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class QTreeWidget;

// The lists of people in the cover page's windows: one row per person, the person line stretched
// in the first column, the figures after it in fixed widths (sizing columns to their contents
// measures every row at each change). Each row keeps its person line as the first column's user data.
namespace peopletree {

// Each fixed column is as wide as its widest text plus this many line heights.
void setUp(QTreeWidget* tree, const QList<std::pair<QString, int>>& fixedColumns);

// The person lines of the rows, in the list's order.
QStringList lines(const QTreeWidget* tree);

} // namespace peopletree
