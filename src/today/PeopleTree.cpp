#include "today/PeopleTree.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace peopletree {

void setUp(QTreeWidget* tree, const QList<std::pair<QString, int>>& fixedColumns)
{
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    tree->setAllColumnsShowFocus(true);
    tree->setColumnCount(1 + int(fixedColumns.size()));
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    const QFontMetrics metrics = tree->fontMetrics();
    for (int i = 0; i < fixedColumns.size(); ++i) {
        const auto& [widest, spare] = fixedColumns[i];
        tree->header()->setSectionResizeMode(i + 1, QHeaderView::Fixed);
        tree->header()->resizeSection(i + 1, metrics.horizontalAdvance(widest) + spare * metrics.height());
    }
}

QStringList lines(const QTreeWidget* tree)
{
    QStringList lines;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        lines << tree->topLevelItem(i)->data(0, Qt::UserRole).toString();
    return lines;
}

} // namespace peopletree
