#include "XWire.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kPutImage = 72;
constexpr int kCopyArea = 62;
constexpr int kShmPutImage = 3;    // minor opcode of MIT-SHM
constexpr int kXTestFakeInput = 2; // minor opcode of XTEST
constexpr int kMaxFds = 16;

bool readFully(int fd, unsigned char* to, size_t n)
{
    while (n > 0) {
        const ssize_t got = ::read(fd, to, n);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        to += got;
        n -= size_t(got);
    }
    return true;
}

bool writeFully(int fd, const unsigned char* from, size_t n)
{
    while (n > 0) {
        const ssize_t put = ::write(fd, from, n);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        from += put;
        n -= size_t(put);
    }
    return true;
}

// Moves what one read brings from one socket to the other, file descriptors included: Qt's shared
// memory images travel as descriptors beside the bytes. Gives the bytes moved, 0 at the end.
ssize_t forward(int from, int to, unsigned char* buffer, size_t size)
{
    iovec iov{buffer, size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxFds)];
    msghdr in{};
    in.msg_iov = &iov;
    in.msg_iovlen = 1;
    in.msg_control = control;
    in.msg_controllen = sizeof control;
    ssize_t got;
    do
        got = ::recvmsg(from, &in, MSG_CMSG_CLOEXEC);
    while (got < 0 && errno == EINTR);
    if (got <= 0)
        return 0;
    int fds[kMaxFds];
    int fdCount = 0;
    for (cmsghdr* c = CMSG_FIRSTHDR(&in); c; c = CMSG_NXTHDR(&in, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
            const int n = int((c->cmsg_len - CMSG_LEN(0)) / sizeof(int));
            for (int i = 0; i < n && fdCount < kMaxFds; ++i)
                std::memcpy(&fds[fdCount++], CMSG_DATA(c) + i * sizeof(int), sizeof(int));
        }
    size_t done = 0;
    if (fdCount > 0) {
        iovec outIov{buffer, size_t(got)};
        alignas(cmsghdr) char outControl[CMSG_SPACE(sizeof(int) * kMaxFds)];
        msghdr out{};
        out.msg_iov = &outIov;
        out.msg_iovlen = 1;
        out.msg_control = outControl;
        out.msg_controllen = CMSG_SPACE(sizeof(int) * fdCount);
        cmsghdr* c = CMSG_FIRSTHDR(&out);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int) * fdCount);
        std::memcpy(CMSG_DATA(c), fds, sizeof(int) * fdCount);
        ssize_t put;
        do
            put = ::sendmsg(to, &out, MSG_NOSIGNAL);
        while (put < 0 && errno == EINTR);
        for (int i = 0; i < fdCount; ++i)
            ::close(fds[i]);
        if (put <= 0)
            return 0;
        done = size_t(put);
    }
    return writeFully(to, buffer + done, size_t(got) - done) ? got : 0;
}

} // namespace

// One client of the proxy and its own connection to the real server, with where its stream of
// requests stands: each request is a header (4 bytes, 8 with a big request's length) and a body.
struct Peer {
    int client = -1;
    xcb_connection_t* server = nullptr;
    unsigned char head[8] = {};
    int headLen = 0;
    int headWanted = 4;
    size_t skip = 0; // what is left of the current request's body
};

qint64 XWire::monotonicNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

XWire::~XWire()
{
    stop();
}

bool XWire::start(QString* error)
{
    m_server = qgetenv("DISPLAY");
    xcb_connection_t* probe = xcb_connect(m_server.constData(), nullptr);
    if (xcb_connection_has_error(probe)) {
        xcb_disconnect(probe);
        *error = QStringLiteral("no X server at DISPLAY=%1").arg(QString::fromLocal8Bit(m_server));
        return false;
    }
    const auto major = [&](const char* name) {
        const xcb_query_extension_cookie_t cookie = xcb_query_extension(probe, uint16_t(std::strlen(name)), name);
        std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reply(
            xcb_query_extension_reply(probe, cookie, nullptr), &std::free);
        return reply && reply->present ? int(reply->major_opcode) : -1;
    };
    m_shmMajor = major("MIT-SHM");
    m_xtestMajor = major("XTEST");
    xcb_disconnect(probe);
    if (m_xtestMajor < 0) {
        *error = QStringLiteral("the X server has no XTEST");
        return false;
    }

    for (int n = 300; n < 400 && m_listen < 0; ++n) {
        const QByteArray lock = "/tmp/.X" + QByteArray::number(n) + "-lock";
        const int lockFd = ::open(lock.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        if (lockFd < 0)
            continue;
        const QByteArray pid = QByteArray::number(::getpid()).rightJustified(10, ' ') + '\n';
        const bool written = writeFully(lockFd, reinterpret_cast<const unsigned char*>(pid.constData()), pid.size());
        ::close(lockFd);
        const QByteArray socketPath = "/tmp/.X11-unix/X" + QByteArray::number(n);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.constData(), sizeof address.sun_path - 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (!written || fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(fd, 8) != 0) {
            if (fd >= 0)
                ::close(fd);
            ::unlink(lock.constData());
            continue;
        }
        m_number = n;
        m_socket = socketPath;
        m_lock = lock;
        m_listen = fd;
    }
    if (m_listen < 0) {
        *error = QStringLiteral("no free display number for the X proxy");
        return false;
    }
    if (::pipe2(m_wake, O_CLOEXEC) != 0) {
        *error = QStringLiteral("no pipe for the X proxy");
        stop();
        return false;
    }
    m_thread = std::thread([this] { run(); });
    return true;
}

void XWire::stop()
{
    if (m_thread.joinable()) {
        const unsigned char one = 1;
        writeFully(m_wake[1], &one, 1);
        m_thread.join();
    }
    for (int& fd : m_wake)
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    if (m_listen >= 0) {
        ::close(m_listen);
        m_listen = -1;
        ::unlink(m_socket.constData());
        ::unlink(m_lock.constData());
    }
}

std::vector<XWire::Request> XWire::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void XWire::run()
{
    std::vector<std::unique_ptr<Peer>> peers;
    std::vector<unsigned char> buffer(1 << 16);
    const auto drop = [&](size_t i) {
        ::close(peers[i]->client);
        xcb_disconnect(peers[i]->server);
        peers.erase(peers.begin() + qsizetype(i));
    };
    // The requests in what a client sent, each noted when its header came.
    const auto parse = [&](Peer& p, const unsigned char* at, size_t n, qint64 now) {
        while (n > 0) {
            if (p.skip > 0) {
                const size_t step = std::min(p.skip, n);
                p.skip -= step;
                at += step;
                n -= step;
                continue;
            }
            p.head[p.headLen++] = *at++;
            --n;
            if (p.headLen == 4 && p.head[2] == 0 && p.head[3] == 0)
                p.headWanted = 8; // a big request: its length follows as 32 bits
            if (p.headLen < p.headWanted)
                continue;
            const int opcode = p.head[0];
            const int minor = p.head[1];
            const size_t units = p.headWanted == 8
                                     ? size_t(p.head[4] | p.head[5] << 8 | p.head[6] << 16) | size_t(p.head[7]) << 24
                                     : size_t(p.head[2] | p.head[3] << 8);
            p.skip = units * 4 > size_t(p.headWanted) ? units * 4 - size_t(p.headWanted) : 0;
            p.headLen = 0;
            p.headWanted = 4;
            const bool image =
                opcode == kPutImage || opcode == kCopyArea || (opcode == m_shmMajor && minor == kShmPutImage);
            const bool input = opcode == m_xtestMajor && minor == kXTestFakeInput;
            if (image || input) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.push_back({now, image ? Kind::Image : Kind::Input, opcode});
            }
        }
    };
    for (;;) {
        std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
        for (const auto& p : peers) {
            fds.push_back({p->client, POLLIN, 0});
            fds.push_back({xcb_get_file_descriptor(p->server), POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents)
            break;
        if (fds[1].revents & POLLIN) {
            const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            // The client's greeting is answered with the real server's, from a connection the
            // proxy made with the real display's own authorisation; from then on bytes pass as they are.
            unsigned char greeting[12];
            if (client >= 0 && readFully(client, greeting, sizeof greeting) && greeting[0] == 'l') {
                const size_t nameLen = size_t(greeting[6] | greeting[7] << 8);
                const size_t dataLen = size_t(greeting[8] | greeting[9] << 8);
                std::vector<unsigned char> rest((nameLen + 3) / 4 * 4 + (dataLen + 3) / 4 * 4);
                xcb_connection_t* server = nullptr;
                if (readFully(client, rest.data(), rest.size())) {
                    server = xcb_connect(m_server.constData(), nullptr);
                    if (xcb_connection_has_error(server)) {
                        xcb_disconnect(server);
                        server = nullptr;
                    }
                }
                const xcb_setup_t* setup = server ? xcb_get_setup(server) : nullptr;
                if (setup
                    && writeFully(client, reinterpret_cast<const unsigned char*>(setup),
                                  8 + size_t(setup->length) * 4)) {
                    auto peer = std::make_unique<Peer>();
                    peer->client = client;
                    peer->server = server;
                    peers.push_back(std::move(peer));
                } else {
                    if (server)
                        xcb_disconnect(server);
                    ::close(client);
                }
            } else if (client >= 0) {
                ::close(client);
            }
            continue; // the list of descriptors has changed
        }
        for (size_t i = peers.size(); i-- > 0;) {
            const pollfd& fromClient = fds[2 + 2 * i];
            const pollfd& fromServer = fds[3 + 2 * i];
            Peer& p = *peers[i];
            const int serverFd = xcb_get_file_descriptor(p.server);
            bool open = true;
            if (fromClient.revents & (POLLIN | POLLHUP | POLLERR)) {
                const qint64 now = monotonicNs();
                const ssize_t n = forward(p.client, serverFd, buffer.data(), buffer.size());
                if (n > 0)
                    parse(p, buffer.data(), size_t(n), now);
                else
                    open = false;
            }
            if (open && (fromServer.revents & (POLLIN | POLLHUP | POLLERR)))
                open = forward(serverFd, p.client, buffer.data(), buffer.size()) > 0;
            if (!open)
                drop(i);
        }
    }
    while (!peers.empty())
        drop(peers.size() - 1);
}
