#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// An X proxy of the bench's own: a display of its own that forwards every connection to the real
// X server and notes, as the bytes pass, when each XTest input request and each request that puts
// pixels into a window (PutImage, ShmPutImage, CopyArea) went by. What the program under test
// sends is seen from outside it, on the wire.
class XWire {
public:
    enum class Kind { Input, Image };
    struct Request {
        qint64 ns; // CLOCK_MONOTONIC, when the request's header reached the proxy
        Kind kind;
        int opcode; // the major opcode: 72 PutImage, 62 CopyArea, an extension's for ShmPutImage
    };

    XWire() = default;
    ~XWire();
    XWire(const XWire&) = delete;
    XWire& operator=(const XWire&) = delete;

    // Opens the display on the first free number from 300 up, for the server named by DISPLAY.
    bool start(QString* error);
    QString displayName() const { return QStringLiteral(":%1").arg(m_number); }
    // Ends the forwarding; the requests seen are kept.
    void stop();
    std::vector<Request> requests() const;

    static qint64 monotonicNs();

private:
    void run();

    QByteArray m_server; // the real display's name
    int m_number = -1;   // this display's number
    QByteArray m_socket; // its socket's path
    QByteArray m_lock;   // its lock file, as an X server keeps one
    int m_listen = -1;
    int m_wake[2] = {-1, -1}; // written to end the thread
    int m_shmMajor = -1;      // MIT-SHM's major opcode on the real server
    int m_xtestMajor = -1;    // XTEST's
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
};
