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

    QLabel* Heading;    // what is listed and how many
    QTreeWidget* List;  // the people: person line, then a date
    PrintButton* Print; // the people listed, printed or as a PDF file

    // Shows the people under this title, dateHeader naming what their date is.
    void showPeople(const QString& title, const QList<today::ListedPerson>& people, const QString& dateHeader);
    // The same people counted again: the person the user is on stays current, the focus where it is.
    void updatePeople(const QString& title, const QList<today::ListedPerson>& people);

    // The person lines listed, in the list's order.
    QStringList listedLines() const;

signals:
    void personChosen(const QString& personLine);
    // The sheet of these people, printed (or saved as a PDF file when pdf).
    void sheetRequested(const QStringList& personLines, bool pdf);

private:
    void fill(const QString& title, const QList<today::ListedPerson>& people);
    void choose(QTreeWidgetItem* item);
};
