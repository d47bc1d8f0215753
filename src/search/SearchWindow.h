#pragma once

#include "search/SearchIndex.h"

#include <QWidget>

#include <functional>

class QLabel;
class QTimer;
class QLineEdit;
class QTreeView;
class SearchResultModel;

// The search across every person line and every record: one box, the hits shown as the user
// types. It only reads; choosing a hit is handed on by a signal.
class SearchWindow : public QWidget {
    Q_OBJECT
public:
    explicit SearchWindow(const QString& programFolder, QWidget* parent = nullptr);
    ~SearchWindow() override;

    QLineEdit* searchBox;     // the query
    QLabel* countLabel;       // how many hits
    QTreeView* resultView;    // the hits, grouped by person
    SearchResultModel* model; // what resultView shows

    // Reads again what changed since the last look and shows the query's hits afresh.
    void refresh();
    // Opens the hit of the current row (Enter, a double click).
    void openCurrent();

signals:
    // A person line hit: the person in the entry page's input state.
    void personChosen(const QString& personLine);
    // A record hit: the person's previous records, the caret at that line of the editor (from 0).
    void recordChosen(const QString& personLine, int editorLine);
    // A hit in a conflict copy: the conflict copies' window.
    void conflictChosen();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCount();
    // Shows the query's first hits now and searches on in the turns of the event loop after.
    void search(const std::function<void()>& start);

    search::SearchIndex m_index;
    QTimer* m_more; // the next turn of a search under way
};
