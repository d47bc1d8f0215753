#include "backup/BackupRunner.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

BackupRunner::BackupRunner(QObject* parent) : QObject(parent) {}

BackupRunner::~BackupRunner()
{
    if (m_thread)
        m_thread->wait();
}

void BackupRunner::run(Work work, QObject* context, Then then)
{
    finish();
    m_waiting.enqueue({QPointer<QObject>(context), std::move(then)});
    m_thread.reset(QThread::create([this, work = std::move(work)] {
        const backups::TakeResult result = work();
        QMetaObject::invokeMethod(
            this, [this, result] { deliver(result); }, Qt::QueuedConnection);
    }));
    m_thread->start();
}

void BackupRunner::finish()
{
    if (m_thread)
        m_thread->wait();
    // The result was posted before the thread ended.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void BackupRunner::deliver(const backups::TakeResult& result)
{
    if (m_waiting.isEmpty())
        return;
    const Waiting waiting = m_waiting.dequeue();
    if (waiting.context && waiting.then)
        waiting.then(result);
}
