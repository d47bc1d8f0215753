#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include <sys/types.h>

class QSocketNotifier;

// A line asked and a line answered over a Unix socket of this user's, between two programs of one
// computer. Only a peer of the same user is heard, and only a server of the same user is believed.
namespace localsocket {

// The first line of what a peer sends, as its pieces come: at most kLongestLine bytes are taken,
// a peer sending more without a line end is no peer of ours.
class LineReader {
public:
    static constexpr qsizetype kLongestLine = 256;
    // The line, '\n' included, once the pieces so far hold it whole.
    std::optional<QByteArray> add(const char* data, qsizetype size);
    // No line end within the first kLongestLine bytes: the connection is to be closed.
    bool overLong() const { return m_pending.size() >= kLongestLine; }

private:
    QByteArray m_pending;
};

// Where a socket of that name lives: the temporary folder, as every program of this user sees it.
QString pathFor(const QString& name);

// Listens on a socket file while it lives, and removes it when it goes. Each connection's first
// line (up to '\n') is handed to answer, whose line is sent back before the connection is closed.
class Server : public QObject {
public:
    using Answer = std::function<QByteArray(const QByteArray& line)>;
    Server(Answer answer, QObject* parent = nullptr);
    ~Server() override;

    // False with errorString() set when it cannot listen. A socket of this user's left at path by a
    // program that ended without removing it is replaced; anything else there is left alone.
    bool listen(const QString& path);
    QString errorString() const { return m_error; }

private:
    void acceptPending();

    Answer m_answer;
    int m_fd = -1;
    QByteArray m_path;
    dev_t m_device = 0; // the socket file made, so that only it is removed
    ino_t m_inode = 0;
    QSocketNotifier* m_notifier = nullptr;
    QString m_error;
};

// Sends line to the server at path and waits for its answering line, trying to connect again until
// the wait is over (a server starts listening a moment after it is started). Nothing when no server
// of this user's answered in time.
std::optional<QByteArray> ask(const QString& path, const QByteArray& line, int waitMs);

} // namespace localsocket
