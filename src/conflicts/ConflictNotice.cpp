#include "conflicts/ConflictNotice.h"

#include "conflicts/ConflictCopies.h"
#include "notebook/DataPaths.h"

#include <QFileInfo>
#include <QTimer>

ConflictNotice::ConflictNotice(const QString& programFolder, QWidget* parent)
    : QPushButton(parent), m_folder(programFolder)
{
    setObjectName(QStringLiteral("ConflictNotice"));
    setAutoDefault(false);
    setStyleSheet(QStringLiteral("QPushButton { background: rgb(255, 240, 170); color: rgb(120, 40, 0);"
                                 " border: 1px solid rgb(200, 120, 0); font-weight: bold; }"
                                 " QPushButton:focus { border: 2px solid rgb(0, 0, 200); }"));
    hide();
    // A save renames its temporary into place, which changes the folder twice: one look after both.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (m_recountQueued)
            return;
        m_recountQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_recountQueued = false;
            recount();
        });
    });
    recount();
}

void ConflictNotice::watchFolders()
{
    const QStringList folders = {m_folder, datapaths::dataFolder(m_folder), datapaths::recordFolder(m_folder)};
    for (const QString& folder : folders)
        if (!m_watcher.directories().contains(folder) && QFileInfo(folder).isDir())
            m_watcher.addPath(folder); // a folder not there yet is added at a later look
}

void ConflictNotice::recount()
{
    watchFolders();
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
