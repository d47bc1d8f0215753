#include "conflicts/ConflictNotice.h"

#include "conflicts/ConflictCopies.h"
#include "notebook/DataPaths.h"
#include "platform/ChangeWatcher.h"

ConflictNotice::ConflictNotice(const QString& programFolder, QWidget* parent)
    : QPushButton(parent), m_folder(programFolder),
      m_watcher(new ChangeWatcher({programFolder, datapaths::dataFolder(programFolder),
                                   datapaths::recordFolder(programFolder)},
                                  this))
{
    setObjectName(QStringLiteral("ConflictNotice"));
    setAutoDefault(false);
    setStyleSheet(QStringLiteral("QPushButton { background: rgb(255, 240, 170); color: rgb(120, 40, 0);"
                                 " border: 1px solid rgb(200, 120, 0); font-weight: bold; }"
                                 " QPushButton:focus { border: 2px solid rgb(0, 0, 200); }"));
    hide();
    // Copies come with the folders' events: no look of its own every few seconds besides.
    m_watcher->setFallbackInterval(0);
    connect(m_watcher, &ChangeWatcher::lookNow, this, &ConflictNotice::recount);
    recount(); // the first frame shows the notice when there are copies
}

void ConflictNotice::startWatching()
{
    m_watcher->setActive(true);
}

void ConflictNotice::recount()
{
    const int count = int(conflicts::findConflictCopies(m_folder).size());
    if (count == m_count)
        return;
    m_count = count;
    const QString text = QStringLiteral("別のパソコンとの食い違いがあります (%1)").arg(count);
    setText(text);
    setAccessibleName(text);
    setVisible(count > 0);
    conflicts::logListed(count);
    emit countChanged(count);
}
