#pragma once

#include "today/RecordCache.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace today {

// Reads record files on a thread of its own, so that a count over many changed files leaves the
// window responsive; what it read is handed back by value on the thread that asked (the UI
// thread), through its event loop, where the cache that owns the files takes it in.
class RecordReader : public QObject {
public:
    explicit RecordReader(QObject* parent = nullptr);
    // Stops the reading under way after its current file and drops what it read.
    ~RecordReader() override;

    using Then = std::function<void(const QList<FileRead>&)>;

    // Reads the files; then is called with what they gave, on this thread, once the reading
    // before it has been handed back.
    void read(QList<FileToRead> files, Then then);

    // From read until its result has been handed back.
    bool busy() const { return static_cast<bool>(m_then); }

    // Waits for the reading under way and hands its result back now.
    void finish();

private:
    void deliver(const QList<FileRead>& read);

    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop = false;
    Then m_then;
};

} // namespace today
