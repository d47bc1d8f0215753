#pragma once

#include "today/TodaySummary.h"

#include <QWidget>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// A window of its own listing the people of one count of the cover page; choosing one (Enter or
// a double click) hands the person on.
class PersonListWindow : public QWidget {
    Q_OBJECT
public:
    explicit PersonListWindow(QWidget* parent = nullptr);

    QLabel* Heading;   // what is listed and how many
    QTreeWidget* List; // the people: person line, then a date

    // Shows the people under this title, dateHeader naming what their date is.
    void showPeople(const QString& title, const QList<today::ListedPerson>& people, const QString& dateHeader);

signals:
    void personChosen(const QString& personLine);

private:
    void choose(QTreeWidgetItem* item);
};
