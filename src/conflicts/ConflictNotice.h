#pragma once

#include <QPushButton>

class ChangeWatcher;

// The cover page's notice of conflict copies, "別のパソコンとの食い違いがあります (N)": a button drawn
// as a notice, on show only while there are any. It looks again whenever the folders that hold
// them change (once it watches), so that a copy arriving from the other computer shows without a restart.
class ConflictNotice : public QPushButton {
    Q_OBJECT
public:
    explicit ConflictNotice(const QString& programFolder, QWidget* parent = nullptr);

    // Counts the copies again; tells the number (and whether it changed) when it is a new one.
    void recount();
    int count() const { return m_count; }
    // Starts watching the folders, with a look of its own for what came meanwhile. Left until the
    // window's first frame is up: a kernel watch costs its closing at every end of the program.
    void startWatching();

signals:
    void countChanged(int count);

private:
    QString m_folder;
    ChangeWatcher* m_watcher;
    int m_count = -1; // none counted yet
};
