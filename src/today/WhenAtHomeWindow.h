#pragma once

#include "today/WhenAtHome.h"

#include <QWidget>

class Clock;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace today {
class RecordCache;
}

// The when-at-home table: visits of the active people by time slot and weekday, and the people
// met in the chosen cell. Arrows move between cells, Enter goes to the people, Enter there
// chooses one.
class WhenAtHomeWindow : public QWidget {
    Q_OBJECT
public:
    WhenAtHomeWindow(today::RecordCache& cache, const Clock& clock, QWidget* parent = nullptr);

    QCheckBox* LongUnmetOnly;  // only people not met for two weeks
    QTableWidget* Table;       // rows: slots and "その他"; columns: 日 .. 土
    QLabel* Future;            // how many of the counted visits lie ahead
    QLabel* CellTitle;         // what the people list shows
    QTreeWidget* People;       // person line, visits, last visit
    QPushButton* NeverVisited; // lists the people without a dated record

    // Reads what changed, recounts, and marks today's weekday at the current hour.
    void refresh();
    // Lists the people met in one cell.
    void showCell(int slot, int weekday);
    void showNeverVisited();

signals:
    void personChosen(const QString& personLine);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The cells and, for the cell on show, its people.
    void recount();
    void countCells();
    void choose(QTreeWidgetItem* item);

    today::RecordCache& m_cache;
    const Clock& m_clock;
    QDate m_today;
    QList<today::Person> m_people;
    // The cell's people the list shows; nullopt while it shows another list.
    std::optional<QList<today::CellPerson>> m_listedCell;
};
