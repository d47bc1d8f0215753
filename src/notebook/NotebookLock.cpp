#include "notebook/NotebookLock.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>

namespace {

// A lock file is written within a moment of its making: one still without a holder after this
// long is what a crash between the two left.
constexpr qint64 kUnwrittenLockSeconds = 10;

} // namespace

NotebookLock::NotebookLock(const QString& programFolder) : m_lock(QDir(programFolder).filePath(fileName()))
{
    // No age makes a lock stale: only a holder gone from this computer (QLockFile checks the
    // process and the boot), so that a program left open for days keeps its notebook.
    m_lock.setStaleLockTime(0);
}

QString NotebookLock::fileName()
{
    return QStringLiteral(".再訪問ノート使用中.lock");
}

NotebookLock::State NotebookLock::take()
{
    if (m_state == State::Taken)
        return m_state;
    m_error = 0;
    // A lock gone between the attempt and the reading of its holder is tried again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        errno = 0;
        if (m_lock.tryLock(0))
            return m_state = State::Taken;
        const int error = errno;
        if (m_lock.error() != QLockFile::LockFailedError) {
            m_error = error;
            return m_state = State::Failed;
        }
        QString host;
        QString application;
        if (m_lock.getLockInfo(&m_pid, &host, &application)) {
            m_host = host;
            const bool here = host.isEmpty() || host == QSysInfo::machineHostName();
            return m_state = here ? State::HeldHere : State::HeldElsewhere;
        }
        const QFileInfo info(m_lock.fileName());
        if (info.exists() && info.lastModified().secsTo(QDateTime::currentDateTime()) >= kUnwrittenLockSeconds)
            m_lock.removeStaleLockFile();
    }
    m_error = EBUSY;
    return m_state = State::Failed;
}
