#include "platform/LocalSocket.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace localsocket {

namespace {

QString systemError(const char* what, int error)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(error)));
}

std::optional<sockaddr_un> addressOf(const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || path.size() >= qsizetype(sizeof address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return address;
}

// Whether the other end is a program of this user's.
bool peerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer
           && peer.uid == ::geteuid();
}

bool sendAll(int fd, const QByteArray& data)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL: a peer gone meanwhile is an error here, never a SIGPIPE that ends the program.
        const ssize_t n = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// One connection to the server: read until its first line, answered, then closed.
class Connection : public QObject {
public:
    Connection(int fd, const Server::Answer& answer, QObject* parent)
        : QObject(parent), m_fd(fd), m_answer(answer), m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read, this))
    {
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { readSome(); });
    }
    ~Connection() override { ::close(m_fd); }

private:
    void readSome()
    {
        char buffer[LineReader::kLongestLine];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n > 0) {
            if (const std::optional<QByteArray> line = m_reader.add(buffer, n)) {
                sendAll(m_fd, m_answer(*line));
                end();
                return;
            }
            if (!m_reader.overLong())
                return;
        }
        end(); // closed, failed or too long
    }
    void end()
    {
        m_notifier->setEnabled(false);
        deleteLater();
    }

    int m_fd;
    const Server::Answer& m_answer;
    QSocketNotifier* m_notifier;
    LineReader m_reader;
};

} // namespace

std::optional<QByteArray> LineReader::add(const char* data, qsizetype size)
{
    const qsizetype from = m_pending.size();
    m_pending.append(data, std::min(size, kLongestLine - from)); // nothing beyond the longest line is kept
    const qsizetype end = m_pending.indexOf('\n', from);
    if (end < 0)
        return std::nullopt;
    return m_pending.left(end + 1);
}

QString pathFor(const QString& name)
{
    return QDir(QDir::tempPath()).filePath(name);
}

Server::Server(Answer answer, QObject* parent) : QObject(parent), m_answer(std::move(answer)) {}

Server::~Server()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    // Only the socket this server made: another one there since is another program's.
    struct stat status;
    if (::lstat(m_path.constData(), &status) == 0 && status.st_dev == m_device && status.st_ino == m_inode)
        ::unlink(m_path.constData());
}

bool Server::listen(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const std::optional<sockaddr_un> address = addressOf(native);
    if (!address) {
        m_error = QStringLiteral("%1: the name is too long for a socket").arg(path);
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        m_error = systemError("socket", errno);
        return false;
    }
    const auto fail = [&](const char* what) {
        m_error = path + QStringLiteral(": ") + systemError(what, errno);
        ::close(fd);
        return false;
    };
    const auto bindTo = [&] { return ::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address); };
    if (bindTo() != 0) {
        // A socket of this user's that nobody listens on any more is left from a program that ended
        // without removing it. A file of any other kind may be a person's: it stays.
        struct stat status;
        if (errno != EADDRINUSE || ::lstat(native.constData(), &status) != 0 || !S_ISSOCK(status.st_mode)
            || status.st_uid != ::geteuid())
            return fail("bind");
        ::unlink(native.constData());
        if (bindTo() != 0)
            return fail("bind");
    }
    // Before listening: until then nobody can connect, so no other user gets in meanwhile.
    struct stat made;
    if (::chmod(native.constData(), S_IRUSR | S_IWUSR) != 0 || ::lstat(native.constData(), &made) != 0) {
        const int error = errno;
        ::unlink(native.constData());
        errno = error;
        return fail("chmod");
    }
    if (::listen(fd, 8) != 0) {
        const int error = errno;
        ::unlink(native.constData());
        errno = error;
        return fail("listen");
    }
    m_fd = fd;
    m_path = native;
    m_device = made.st_dev;
    m_inode = made.st_ino;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { acceptPending(); });
    return true;
}

void Server::acceptPending()
{
    for (;;) {
        const int connection = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // EAGAIN: none left
        }
        if (!peerIsThisUser(connection)) {
            ::close(connection);
            continue;
        }
        new Connection(connection, m_answer, this);
    }
}

std::optional<QByteArray> ask(const QString& path, const QByteArray& line, int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    const std::optional<sockaddr_un> address = addressOf(QFile::encodeName(path));
    if (!address)
        return std::nullopt;
    int fd = -1;
    for (;;) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return std::nullopt;
        int r;
        do {
            r = ::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
        } while (r != 0 && errno == EINTR);
        if (r == 0)
            break;
        ::close(fd);
        if (deadline.hasExpired())
            return std::nullopt;
        QThread::msleep(50);
    }
    const auto answered = [&]() -> std::optional<QByteArray> {
        if (!peerIsThisUser(fd) || !sendAll(fd, line))
            return std::nullopt;
        LineReader reader;
        for (;;) {
            pollfd wait{fd, POLLIN, 0};
            const int ready = ::poll(&wait, 1, int(std::max<qint64>(deadline.remainingTime(), 0)));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return std::nullopt;
            char buffer[LineReader::kLongestLine];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return std::nullopt;
            if (std::optional<QByteArray> answer = reader.add(buffer, n))
                return answer;
            if (reader.overLong())
                return std::nullopt;
        }
    };
    std::optional<QByteArray> answer = answered();
    ::close(fd);
    return answer;
}

} // namespace localsocket
