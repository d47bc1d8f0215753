#pragma once

#include <QLockFile>
#include <QString>

// The mark that a program has a notebook open: a lock file in the program folder, beside data/
// and the settings file, held for the program's life and gone with it. A lock whose program died
// on this computer (its process gone, or the computer restarted since) is taken over; a live
// program's lock never is, however long it runs.
class NotebookLock {
public:
    enum class State {
        Free,          // not asked yet
        Taken,         // this program holds it
        HeldHere,      // a live program on this computer holds it
        HeldElsewhere, // a program on another computer holds it (a synced or network folder)
        Failed,        // it could not be made: error() says why
    };

    explicit NotebookLock(const QString& programFolder);

    // Tries once, waiting for nobody.
    State take();
    State state() const { return m_state; }
    // Of the holder, for HeldHere and HeldElsewhere.
    qint64 holderPid() const { return m_pid; }
    QString holderHost() const { return m_host; }
    // errno of the failure, 0 when none was told (Failed).
    int error() const { return m_error; }
    QString path() const { return m_lock.fileName(); }

    // Hidden, saying what it is, and no name a person would choose.
    static QString fileName();

private:
    QLockFile m_lock;
    State m_state = State::Free;
    qint64 m_pid = 0;
    QString m_host;
    int m_error = 0;
};
