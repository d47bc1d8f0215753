#pragma once

#include <QObject>
#include <QStringList>

class QFileSystemWatcher;
class QTimer;

// Tells when the data files may have been changed by another program or computer: the folders'
// events (a sync engine renames its temporary over a file), gathered into one, and a look every
// few seconds besides, since a network folder sends no events. What changed is for the caches'
// identity checks to find; this only says when to look.
class ChangeWatcher : public QObject {
    Q_OBJECT
public:
    ChangeWatcher(const QStringList& folders, QObject* parent = nullptr);

    // Watching starts with a look of its own, at once, for what changed while it was stopped.
    void setActive(bool active);
    bool active() const { return m_active; }
    // How often to look without an event, in milliseconds; 0: only when an event came.
    void setFallbackInterval(int milliseconds);
    int fallbackInterval() const;

signals:
    void lookNow();

private:
    void look();
    void watchFolders();

    QStringList m_folders;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer* m_gather;   // the events of one save, or of a burst of them, give one look
    QTimer* m_fallback; // the look without an event
    bool m_active = false;
};
