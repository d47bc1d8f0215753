// Start-up cost measured from outside: each run is a fresh process, so nothing is warm but the file cache.
#include "StartupBench.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kTimeoutMs = 20000;

struct RunResult {
    double wallMs;
    double firstFrameMs;
    long maxRssKiB;
};

[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "startup: %s\n", qPrintable(message));
    std::fflush(stderr);
    std::exit(1);
}

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1.0e6;
}

// The caller's environment, with the offscreen platform unless the caller already chose one.
std::vector<std::string> childEnvironment()
{
    std::vector<std::string> env;
    bool hasPlatform = false;
    for (char** e = environ; *e; ++e) {
        env.emplace_back(*e);
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) == 0)
            hasPlatform = true;
    }
    if (!hasPlatform)
        env.emplace_back("QT_QPA_PLATFORM=offscreen");
    return env;
}

// Waits for the child to end without busy polling; false when the time ran out.
bool waitForExit(pid_t pid, int timeoutMs)
{
    // Called directly: the glibc 2.36 header declares pidfd_open without C linkage.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        int r;
        do {
            r = poll(&p, 1, timeoutMs);
        } while (r < 0 && errno == EINTR);
        close(pidfd);
        return r > 0;
    }
    // Kernels without pidfd: short sleeps are close enough for timings of tens of milliseconds.
    const double deadline = nowMs() + timeoutMs;
    while (nowMs() < deadline) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
            return true;
        const timespec pause{0, 200 * 1000};
        nanosleep(&pause, nullptr);
    }
    return false;
}

QString readLog(int fd)
{
    QByteArray text;
    char buffer[4096];
    lseek(fd, 0, SEEK_SET);
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, n);
    return QString::fromLocal8Bit(text.right(4000));
}

RunResult runOnce(const QString& exe, const QStringList& arguments, const std::vector<std::string>& env, int logFd)
{
    const QByteArray path = QFile::encodeName(exe);
    std::vector<QByteArray> argStore{path};
    for (const QString& a : arguments)
        argStore.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    // The child's chatter goes to a log that is shown only when the run fails.
    if (ftruncate(logFd, 0) != 0 || lseek(logFd, 0, SEEK_SET) != 0)
        fail(QStringLiteral("cannot empty the run log: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, logFd, 1);
    posix_spawn_file_actions_adddup2(&actions, logFd, 2);

    pid_t pid = 0;
    const double start = nowMs();
    const int spawned = posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        fail(QStringLiteral("cannot start %1: %2").arg(exe, QString::fromLocal8Bit(std::strerror(spawned))));

    const bool ended = waitForExit(pid, kTimeoutMs);
    if (!ended)
        kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    pid_t waited;
    do {
        waited = wait4(pid, &status, 0, &usage);
    } while (waited < 0 && errno == EINTR);
    const double end = nowMs();

    if (waited != pid)
        fail(QStringLiteral("lost track of %1: %2").arg(exe, QString::fromLocal8Bit(std::strerror(errno))));
    if (!ended)
        fail(QStringLiteral("%1 did not quit within %2 s and was killed\n%3")
                 .arg(exe)
                 .arg(kTimeoutMs / 1000)
                 .arg(readLog(logFd)));
    if (WIFSIGNALED(status))
        fail(QStringLiteral("%1 crashed with signal %2 (%3)\n%4")
                 .arg(exe)
                 .arg(WTERMSIG(status))
                 .arg(QString::fromLocal8Bit(strsignal(WTERMSIG(status))), readLog(logFd)));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail(QStringLiteral("%1 exited with code %2\n%3").arg(exe).arg(WEXITSTATUS(status)).arg(readLog(logFd)));
    // The child says when its first frame was done, on the clock this process reads too.
    const QString log = readLog(logFd);
    const qsizetype at = log.lastIndexOf(QLatin1String("first frame "));
    bool ok = false;
    const double firstFrame = at < 0 ? 0 : log.mid(at + 12).section(QLatin1Char('\n'), 0, 0).toDouble(&ok);
    if (!ok)
        fail(QStringLiteral("%1 did not say when its first frame was done\n%2").arg(exe, log));
    return {end - start, firstFrame - start, usage.ru_maxrss};
}

template <typename T>
double median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    if (n == 0)
        return 0.0;
    if (n % 2 == 1)
        return static_cast<double>(values[n / 2]);
    return (static_cast<double>(values[n / 2 - 1]) + static_cast<double>(values[n / 2])) / 2.0;
}

// The real program takes its folder from its own location, so it runs as a copy placed in that folder.
QString placeProgram(const QString& revisitExe, const QString& programFolder)
{
    const QFileInfo source(revisitExe);
    if (!source.isFile() || !source.isExecutable())
        fail(QStringLiteral("%1 is not an executable file").arg(revisitExe));
    if (!QDir().mkpath(programFolder))
        fail(QStringLiteral("cannot create the folder %1").arg(programFolder));
    const QString target = QDir(programFolder).absoluteFilePath(source.fileName());
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() && targetInfo.canonicalFilePath() == source.canonicalFilePath())
        return target;
    if (targetInfo.exists() && !QFile::remove(target))
        fail(QStringLiteral("cannot replace %1").arg(target));
    if (!QFile::copy(source.absoluteFilePath(), target))
        fail(QStringLiteral("cannot copy %1 to %2").arg(revisitExe, target));
    QFile::setPermissions(target, QFile::permissions(source.absoluteFilePath()));
    return target;
}

} // namespace

StartupFigures measureStartup(const QString& bareExe, const QString& revisitExe, const QString& programFolder, int runs)
{
    runs = std::max(runs, 1);
    const QFileInfo bare(bareExe);
    if (!bare.isFile() || !bare.isExecutable())
        fail(QStringLiteral("%1 is not an executable file").arg(bareExe));
    const QString barePath = bare.absoluteFilePath();
    const QString revisitPath = placeProgram(revisitExe, programFolder);
    const QStringList revisitArgs{QStringLiteral("--quit-after-first-paint")};
    const std::vector<std::string> env = childEnvironment();

    char logName[] = "/tmp/revisit-startup-XXXXXX";
    const int logFd = mkstemp(logName);
    if (logFd < 0)
        fail(QStringLiteral("cannot create a run log: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    unlink(logName);

    // One unmeasured run each, so the first measured one does not pay for loading the libraries from disk.
    runOnce(barePath, {}, env, logFd);
    runOnce(revisitPath, revisitArgs, env, logFd);

    std::vector<double> bareMs, revisitMs, bareFrameMs, revisitFrameMs;
    std::vector<long> bareRss, revisitRss;
    // Alternating, so a slow spell of the machine falls on both alike.
    for (int i = 0; i < runs; ++i) {
        const RunResult b = runOnce(barePath, {}, env, logFd);
        bareMs.push_back(b.wallMs);
        bareFrameMs.push_back(b.firstFrameMs);
        bareRss.push_back(b.maxRssKiB);
        const RunResult r = runOnce(revisitPath, revisitArgs, env, logFd);
        revisitMs.push_back(r.wallMs);
        revisitFrameMs.push_back(r.firstFrameMs);
        revisitRss.push_back(r.maxRssKiB);
    }
    close(logFd);

    return {median(bareMs),
            median(revisitMs),
            median(bareFrameMs),
            median(revisitFrameMs),
            static_cast<long>(median(bareRss)),
            static_cast<long>(median(revisitRss))};
}
