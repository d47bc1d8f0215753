#pragma once

#include "today/WhenAtHome.h"

#include <QWidget>

class Clock;
class QCheckBox;
class PrintButton;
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

    // Reads what changed, recounts, marks today's weekday at the current hour and goes to it.
    void refresh();
    // Files changed elsewhere: read and counted again where the user is; nothing when nothing changed.
    void readAgainIfChanged();

signals:
    void personChosen(const QString& personLine);
    // The sheet of these people, printed (or saved as a PDF file when pdf).
    void sheetRequested(const QStringList& personLines, bool pdf);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lists the people met in one cell.
    void showCell(int slot, int weekday);
    // Lists the people without a dated record and goes to the list.
    void showNeverVisited();
    // Whether the counts on show are those of the cache and of the day and hour as they are now.
    bool upToDate() const;
    // Reads what changed and marks today's cell; the counts follow.
    void readPeople();
    // Reads and counts again where the user is: the same cell, or the same list.
    void readAgain();
    // The cells and, for the cell on show, its people.
    void recount();
    void listNeverVisited();
    void countCells();
    void choose(QTreeWidgetItem* item);

    // Each control's object name is its member's name without the m_, capitalised ("Table"), or
    // the one its comment gives.
    QCheckBox* m_longUnmetOnly;        // only people not met for two weeks
    QTableWidget* m_table;             // rows: slots and "その他"; columns: 日 .. 土
    QLabel* m_future;                  // how many of the counted visits lie ahead
    QLabel* m_cellTitle;               // what the people list shows
    QTreeWidget* m_peopleList;         // People: person line, visits, last visit
    QPushButton* m_neverVisitedButton; // NeverVisited: lists the people without a dated record
    PrintButton* m_print;              // the people listed, printed or as a PDF file
    today::RecordCache& m_cache;
    const Clock& m_clock;
    QDate m_today;
    int m_todaySlot = -1; // the slot of the current hour, -1 when it is in none
    int m_todayColumn = 0;
    QList<today::Person> m_people;
    quint64 m_readGeneration = 0; // of the cache, when m_people was read
    bool m_counted = false;       // the cells hold the counts of m_people
    QStringList m_neverVisited;   // the lines of the people without a dated record, as last read
    // The cell's people the list shows; nullopt while it shows another list.
    std::optional<QList<today::CellPerson>> m_listedCell;
    // The never-met lines the list shows; nullopt while it shows another list.
    std::optional<QStringList> m_listedNever;
};
