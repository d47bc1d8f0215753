#pragma once

#include "backup/Backups.h"

#include <QObject>
#include <QPointer>
#include <QQueue>

#include <functional>
#include <memory>

class QThread;

// Takes the copies on a thread of their own, one at a time, so that the window stays responsive
// during the quarter of a second a full house takes; each result is handed back on the thread
// that asked for it (the UI thread), through its event loop.
//
// The UI may store a visit while a copy reads data/. Every data file is replaced in one rename,
// so a copy holds each file whole, as it stood at some moment during the copy; it does not
// promise that all files come from the same moment (a visit stored meanwhile may be in it or
// not). The next check sees any such change and copies again.
class BackupRunner : public QObject {
public:
    explicit BackupRunner(QObject* parent = nullptr);
    // Waits for a copy under way: its result is dropped, the copy itself is whole or absent.
    ~BackupRunner() override;

    using Work = std::function<backups::TakeResult()>;
    using Then = std::function<void(const backups::TakeResult&)>;

    // Runs work on the copies' thread once the copy before it has ended and been handed back;
    // then is called with the result on this thread, unless context has gone meanwhile.
    void run(Work work, QObject* context, Then then);

    // From run until its result has been handed back.
    bool busy() const { return !m_waiting.isEmpty(); }

    // Waits for the copy under way and hands its result back now.
    void finish();

private:
    struct Waiting {
        QPointer<QObject> context;
        Then then;
    };
    void deliver(const backups::TakeResult& result);

    std::unique_ptr<QThread> m_thread;
    QQueue<Waiting> m_waiting;
};
