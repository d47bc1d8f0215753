#include "platform/ChangeWatcher.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace {
constexpr int kGatherMilliseconds = 200;
constexpr int kFallbackMilliseconds = 3000;
} // namespace

ChangeWatcher::ChangeWatcher(const QStringList& folders, QObject* parent)
    : QObject(parent), m_folders(folders), m_gather(new QTimer(this)), m_fallback(new QTimer(this))
{
    m_gather->setSingleShot(true);
    m_gather->setInterval(kGatherMilliseconds);
    m_fallback->setInterval(kFallbackMilliseconds);
    connect(m_gather, &QTimer::timeout, this, &ChangeWatcher::look);
    connect(m_fallback, &QTimer::timeout, this, &ChangeWatcher::look);
}

void ChangeWatcher::look()
{
    if (!m_active)
        return;
    watchFolders(); // a folder made again after it was removed is watched anew
    m_gather->stop();
    if (m_fallback->interval() > 0)
        m_fallback->start();
    emit lookNow();
}

void ChangeWatcher::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (!active) {
        // The folders stay registered, their events unheeded: removing a kernel watch waits for
        // the kernel, milliseconds that a page switch would feel.
        m_gather->stop();
        m_fallback->stop();
        return;
    }
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
            if (m_active)
                m_gather->start();
        });
    }
    look();
}

void ChangeWatcher::watchFolders()
{
    if (!m_watcher)
        return;
    const QStringList watched = m_watcher->directories();
    for (const QString& folder : std::as_const(m_folders))
        if (!watched.contains(folder) && QFileInfo(folder).isDir())
            m_watcher->addPath(folder);
}

void ChangeWatcher::setFallbackInterval(int milliseconds)
{
    m_fallback->setInterval(milliseconds);
    if (milliseconds <= 0)
        m_fallback->stop();
}

int ChangeWatcher::fallbackInterval() const
{
    return m_fallback->interval();
}
