#pragma once

#include "platform/Landing.h"
#include "search/SearchIndex.h"

#include <QWidget>

#include <functional>
#include <memory>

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

    // Reads again what changed since the last look and shows the query's hits afresh.
    void refresh();
    // Whether the index is still being built, on a thread of the pool; the box takes keystrokes
    // meanwhile and its text is searched once the index is there.
    bool preparing() const { return m_landing.underWay(); }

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
    // Opens the hit of the current row (Enter, a double click).
    void openCurrent();
    void showCount();
    // Shows the query's first hits now and searches on in the turns of the event loop after.
    void search(const std::function<void()>& start);

    // Takes the index built off this window's thread.
    void adoptIndex(std::unique_ptr<search::SearchIndex>& built);

    // Each control's object name is its member's name without the m_ ("searchBox").
    QLineEdit* m_searchBox;           // the query
    QLabel* m_countLabel;             // how many hits
    QTreeView* m_resultView;          // the hits, grouped by person
    SearchResultModel* m_model;       // what the hit view shows
    bool m_refreshAfterBuild = false; // the window came back while the index was being built
    std::unique_ptr<search::SearchIndex> m_index;
    QTimer* m_more;                   // the next turn of a search under way
    landing::Landing m_landing{this}; // the first index, built off this thread
};
