#pragma once

#include "today/TodaySummary.h"

#include <QWidget>

class PrintButton;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// A window of its own listing the people of one count of the cover page; choosing one (Enter or
// a double click) hands the person on.
class PersonListWindow : public QWidget {
    Q_OBJECT
public:
    explicit PersonListWindow(QWidget* parent = nullptr);

    // Shows the people under this title, dateHeader naming what their date is.
    void showPeople(const QString& title, const QList<today::ListedPerson>& people, const QString& dateHeader);
    // The same people counted again: the person the user is on stays current, the focus where it is.
    void updatePeople(const QString& title, const QList<today::ListedPerson>& people);

signals:
    void personChosen(const QString& personLine);
    // The sheet of these people, printed (or saved as a PDF file when pdf).
    void sheetRequested(const QStringList& personLines, bool pdf);

private:
    // The person lines listed, in the list's order.
    QStringList listedLines() const;
    void fill(const QString& title, const QList<today::ListedPerson>& people);
    void choose(QTreeWidgetItem* item);

    // Each control's object name is its member's name without the m_, capitalised ("Heading").
    QLabel* m_heading;    // what is listed and how many
    QTreeWidget* m_list;  // the people: person line, then a date
    PrintButton* m_print; // the people listed, printed or as a PDF file
};
