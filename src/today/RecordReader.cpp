#include "today/RecordReader.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace today {

RecordReader::RecordReader(QObject* parent) : QObject(parent) {}

RecordReader::~RecordReader()
{
    m_stop = true;
    if (m_thread)
        m_thread->wait();
}

void RecordReader::read(QList<FileToRead> files, Then then)
{
    finish();
    m_then = std::move(then);
    m_stop = false;
    m_thread.reset(QThread::create([this, files = std::move(files)] {
        QList<FileRead> read = readRecordFiles(files, &m_stop);
        QMetaObject::invokeMethod(
            this, [this, read = std::move(read)] { deliver(read); }, Qt::QueuedConnection);
    }));
    m_thread->start();
}

void RecordReader::finish()
{
    if (m_thread)
        m_thread->wait();
    // The result was posted before the thread ended.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void RecordReader::deliver(const QList<FileRead>& read)
{
    if (!m_then)
        return;
    const Then then = std::move(m_then);
    m_then = nullptr;
    then(read);
}

} // namespace today
