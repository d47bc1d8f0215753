#include "Bytes.h"
#include "TestRegistry.h"
#include "platform/LocalSocket.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <future>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Asked from a thread of its own, so that the server answers from this thread's event loop.
std::optional<QByteArray> askWhileServing(const QString& path, const QByteArray& line, int waitMs)
{
    std::future<std::optional<QByteArray>> asked =
        std::async(std::launch::async, [=] { return localsocket::ask(path, line, waitMs); });
    while (asked.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return asked.get();
}

// What a program that ended without removing its socket leaves behind.
void leaveStaleSocket(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

} // namespace

class TestLocalSocket : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString path() const { return dir_.filePath(QStringLiteral("s")); }

private slots:
    void init() { QFile::remove(path()); }

    void aLineIsAnsweredAndOnlyThisUserMayConnect_data()
    {
        QTest::addColumn<bool>("stale");
        QTest::newRow("a fresh path") << false;
        QTest::newRow("a socket left by an ended program") << true;
    }

    void aLineIsAnsweredAndOnlyThisUserMayConnect()
    {
        QFETCH(bool, stale);
        if (stale)
            leaveStaleSocket(path());
        QByteArrayList heard;
        localsocket::Server server([&](const QByteArray& line) {
            heard << line;
            return QByteArray("answer\n");
        });
        QVERIFY2(server.listen(path()), qPrintable(server.errorString()));
        struct stat status;
        QCOMPARE(::lstat(QFile::encodeName(path()).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, mode_t(0600));

        QCOMPARE(askWhileServing(path(), "question\n", 30000), std::optional<QByteArray>("answer\n"));
        QCOMPARE(askWhileServing(path(), "again\n", 30000), std::optional<QByteArray>("answer\n"));
        QCOMPARE(heard, (QByteArrayList{"question\n", "again\n"}));
    }

    // A line the server gives no answer to, or one longer than any request, ends unanswered and at
    // once, not at the end of the wait.
    void whatIsNotAnsweredEndsAtOnce_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("not answered") << QByteArray("other\n");
        QTest::newRow("too long, no line end") << QByteArray(300, 'x');
    }

    void whatIsNotAnsweredEndsAtOnce()
    {
        QFETCH(QByteArray, line);
        localsocket::Server server(
            [](const QByteArray& asked) { return asked == "question\n" ? QByteArray("answer\n") : QByteArray(); });
        QVERIFY(server.listen(path()));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(askWhileServing(path(), line, 120000), std::nullopt);
        QVERIFY2(clock.elapsed() < 60000, "waited for the deadline");
    }

    // A file of any other kind at the path may be a person's: it stays as it is.
    void aFileThatIsNoSocketIsLeftAlone()
    {
        bytes::writeFile(path(), "kept\r\n");
        {
            localsocket::Server server([](const QByteArray&) { return QByteArray(); });
            QVERIFY(!server.listen(path()));
            QVERIFY(!server.errorString().isEmpty());
        }
        QCOMPARE(bytes::readFile(path()), QByteArray("kept\r\n"));
    }

    // Gone, a server removes its socket, but not another program's made at the same path since.
    void aServerRemovesOnlyItsOwnSocket()
    {
        {
            localsocket::Server first([](const QByteArray&) { return QByteArray("first\n"); });
            QVERIFY(first.listen(path()));
        }
        QVERIFY(!QFileInfo::exists(path()));
        QCOMPARE(localsocket::ask(path(), "question\n", 200), std::nullopt);

        auto first = std::make_unique<localsocket::Server>([](const QByteArray&) { return QByteArray("first\n"); });
        QVERIFY(first->listen(path()));
        QFile::remove(path());
        localsocket::Server second([](const QByteArray&) { return QByteArray("second\n"); });
        QVERIFY(second.listen(path()));
        first.reset();
        QCOMPARE(askWhileServing(path(), "question\n", 30000), std::optional<QByteArray>("second\n"));
    }
};

REVISIT_TEST(TestLocalSocket)
#include "tst_LocalSocket.moc"
