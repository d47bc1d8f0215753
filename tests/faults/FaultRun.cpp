#include "FaultRun.h"

#include "Bytes.h"

#include "platform/TextFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace faultrun {

namespace {

// The texts of the report lines of one kind of box, line breaks and backslashes decoded.
QStringList boxes(const QStringList& report, QLatin1String kind)
{
    QStringList found;
    for (const QString& line : report) {
        if (!line.startsWith(kind))
            continue;
        QString text;
        for (qsizetype i = kind.size(); i < line.size(); ++i) {
            if (line.at(i) == QLatin1Char('\\') && i + 1 < line.size())
                text += line.at(++i) == QLatin1Char('n') ? QLatin1Char('\n') : line.at(i);
            else
                text += line.at(i);
        }
        found << text;
    }
    return found;
}

} // namespace

QStringList Run::notices() const
{
    return boxes(report, QLatin1String("NOTICE "));
}

QStringList Run::warnings() const
{
    return boxes(report, QLatin1String("WARNING "));
}

bool Run::injected() const
{
    return injectedCall().ordinal > 0;
}

Call Run::injectedCall() const
{
    for (const Call& c : calls)
        if (c.hit)
            return c;
    return {};
}

namespace {

// "[INJECTED |KILLED |STOPPED ]<n> <kind> <path>[ <- <from>]", one line per counted call.
QList<Call> parseLog(const QString& log)
{
    static const QRegularExpression line(
        QStringLiteral("^(INJECTED |KILLED |STOPPED )?(\\d+) (\\w+) (.*?)(?: <- (.*))?$"));
    QList<Call> calls;
    QMap<QString, int> perKind;
    for (const QString& text : log.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch())
            continue;
        Call c;
        c.hit = !m.captured(1).isEmpty();
        c.ordinal = m.captured(2).toInt();
        c.kind = m.captured(3);
        c.kindOrdinal = ++perKind[c.kind];
        c.path = m.captured(4);
        c.from = m.captured(5);
        calls << c;
    }
    return calls;
}

// A save's temporary of file, beside it under the name the program gives it.
bool isTemporaryOf(const QString& path, const QString& file)
{
    const QFileInfo temporary(path);
    return temporary.path() == QFileInfo(file).path()
           && textfile::savedFileOf(QFile::encodeName(temporary.fileName()))
                  == QFile::encodeName(QFileInfo(file).fileName());
}

bool isUnnamedIn(const QString& path, const QString& dir)
{
    return path.startsWith(dir + QStringLiteral("/#")) && path.endsWith(QLatin1String(" (deleted)"));
}

bool isNamedOn(const Call& c, const QString& file)
{
    const QString dir = QFileInfo(file).path();
    return c.path == file || isTemporaryOf(c.path, file) || (c.path == dir && isKind(c.kind, QStringLiteral("sync")));
}

} // namespace

bool isKind(const QString& kind, const QString& fault)
{
    if (fault == QLatin1String("write"))
        return kind == QLatin1String("write") || kind == QLatin1String("pwrite64") || kind == QLatin1String("writev");
    if (fault == QLatin1String("sync"))
        return kind == QLatin1String("fsync") || kind == QLatin1String("fdatasync") || kind == QLatin1String("syncfs");
    if (fault == QLatin1String("place"))
        return kind.startsWith(QLatin1String("rename")) || kind.startsWith(QLatin1String("link"));
    return kind == fault;
}

QList<Call> callsOn(const QList<Call>& calls, const QString& file)
{
    QSet<QString> unnamed;
    for (const Call& c : calls)
        if (!c.from.isEmpty() && (c.path == file || isTemporaryOf(c.path, file)))
            unnamed.insert(c.from);
    QList<Call> on;
    for (const Call& c : calls)
        if (isNamedOn(c, file) || unnamed.contains(c.path))
            on << c;
    return on;
}

bool isOn(const Call& call, const QString& file)
{
    return isNamedOn(call, file) || isUnnamedIn(call.path, QFileInfo(file).path());
}

bool sameCall(const Call& a, const Call& b)
{
    static const QRegularExpression unnamed(QStringLiteral("#\\d+ \\(deleted\\)$"));
    static const QRegularExpression workFolder(QStringLiteral("-[A-Za-z0-9]{6}(?=/|$)")); // a copy's, a restore's
    const auto stable = [](const QString& original) {
        // A save's temporary stands for the file it was written for, whatever its random letters.
        const QFileInfo info(original);
        QString path = original;
        if (const std::optional<QByteArray> file = textfile::savedFileOf(QFile::encodeName(info.fileName())))
            path = info.path() + QStringLiteral("/<temporary of>") + QFile::decodeName(*file);
        return path.replace(unnamed, QStringLiteral("#")).replace(workFolder, QStringLiteral("-*"));
    };
    return a.kind == b.kind && a.kindOrdinal == b.kindOrdinal && stable(a.path) == stable(b.path);
}

struct Driver::Process {
    QTemporaryDir work;
    QString reportPath = work.filePath(QStringLiteral("report.txt"));
    QString logPath = work.filePath(QStringLiteral("calls.log"));
    QString holdPath = work.filePath(QStringLiteral("hold.fifo"));
    QProcess process;
};

Driver::Driver(const QString& folder, const QStringList& steps, const Fault& fault) : m_process(new Process)
{
    QStringList arguments{folder, m_process->reportPath};
    arguments << steps;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(REVISIT_FAULT_PRELOAD));
    env.insert(QStringLiteral("REVISIT_FAULT_FOLDER"), QDir(folder).absolutePath());
    // This computer's settings of the run stay with the run, never in the account's own.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_process->work.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("REVISIT_FAULT_LOG"), m_process->logPath);
    // A sanitizer's runtime expects to be loaded first; the library only passes calls on to it.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("verify_asan_link_order=0"));
    if (fault.when > 0) {
        env.insert(QStringLiteral("REVISIT_FAULT_CALL"), fault.kind);
        env.insert(QStringLiteral("REVISIT_FAULT_WHEN"), QString::number(fault.when));
        if (fault.kill)
            env.insert(QStringLiteral("REVISIT_FAULT_KILL"), QStringLiteral("1"));
        else if (fault.stop)
            env.insert(QStringLiteral("REVISIT_FAULT_STOP"), QStringLiteral("1"));
        else if (fault.hold && ::mkfifo(QFile::encodeName(m_process->holdPath).constData(), 0600) == 0)
            env.insert(QStringLiteral("REVISIT_FAULT_HOLD"), m_process->holdPath);
        else
            env.insert(QStringLiteral("REVISIT_FAULT_ERROR"), fault.error);
        if (fault.later)
            env.insert(QStringLiteral("REVISIT_FAULT_LATER"), QStringLiteral("1"));
        if (!fault.path.isEmpty())
            env.insert(QStringLiteral("REVISIT_FAULT_PATH"), fault.path);
    }
    m_process->process.setProcessEnvironment(env);
    m_process->process.start(QStringLiteral(REVISIT_FAULT_DRIVER), arguments);
    m_process->process.waitForStarted();
}

Driver::~Driver()
{
    if (m_process->process.state() != QProcess::NotRunning) {
        m_process->process.kill();
        resume(); // a stopped process takes SIGKILL too, but goes only once it has been reaped
        m_process->process.waitForFinished();
    }
}

namespace {

// The state letters of every thread of a process ("R", "S", "T", ...), from /proc.
QString threadStates(qint64 pid)
{
    QString states;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')'); // the name in brackets may hold anything
        if (close >= 0 && close + 2 < line.size())
            states += QLatin1Char(line.at(close + 2));
    }
    return states;
}

} // namespace

bool Driver::waitUntilStopped(int milliseconds)
{
    const qint64 pid = m_process->process.processId();
    QDeadlineTimer deadline(milliseconds);
    for (;;) {
        const QString states = threadStates(pid);
        if (!states.isEmpty() && states.count(QLatin1Char('T')) == states.size())
            return true;
        // Waiting for an end that does not come is the pause between two looks.
        if (m_process->process.waitForFinished(20) || m_process->process.state() == QProcess::NotRunning
            || deadline.hasExpired())
            return false;
    }
}

namespace {

bool holdsLine(const QString& path, const QByteArray& line, bool atStart)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& held : file.readAll().split('\n'))
        if (atStart ? held.startsWith(line) : held == line)
            return true;
    return false;
}

} // namespace

bool Driver::waitUntilHeld(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!holdsLine(m_process->logPath, "HELD ", true)) {
        // Waiting for an end that does not come is the pause between two looks.
        if (m_process->process.waitForFinished(20) || m_process->process.state() == QProcess::NotRunning
            || deadline.hasExpired())
            return false;
    }
    return true;
}

bool Driver::waitForReport(const QString& line, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!holdsLine(m_process->reportPath, line.toUtf8(), false)) {
        if (m_process->process.waitForFinished(20) || m_process->process.state() == QProcess::NotRunning
            || deadline.hasExpired())
            return holdsLine(m_process->reportPath, line.toUtf8(), false);
    }
    return true;
}

void Driver::release()
{
    // Opened once the held thread has opened it to read: the one byte lets it go on.
    const int fd = ::open(QFile::encodeName(m_process->holdPath).constData(), O_WRONLY);
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
        ::close(fd);
    }
}

void Driver::resume()
{
    if (const qint64 pid = m_process->process.processId(); pid > 0)
        ::kill(pid_t(pid), SIGCONT);
}

Run Driver::finish()
{
    QProcess& process = m_process->process;
    Run run;
    if (!process.waitForFinished(300000)) {
        process.kill();
        resume();
        process.waitForFinished();
    }
    run.exitCode = process.exitCode();
    run.killed = process.exitStatus() == QProcess::CrashExit;
    QFile report(m_process->reportPath);
    if (report.open(QIODevice::ReadOnly))
        run.report = QString::fromUtf8(report.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QFile log(m_process->logPath);
    if (log.open(QIODevice::ReadOnly))
        run.calls = parseLog(QString::fromUtf8(log.readAll()));
    return run;
}

Run runDriver(const QString& folder, const QStringList& steps, const Fault& fault)
{
    return Driver(folder, steps, fault).finish();
}

Snapshot snapshot(const QString& root)
{
    Snapshot files = bytes::snapshot(root);
    for (auto it = files.begin(); it != files.end();)
        it = it.value() == "<folder>" ? files.erase(it) : std::next(it);
    return files;
}

bool restore(const QString& root, const Snapshot& files)
{
    QDir dir(root);
    for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QString path = dir.filePath(entry);
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink() ? !QDir(path).removeRecursively()
                                                                    : !QFile::remove(path))
            return false;
    }
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString path = dir.filePath(it.key());
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            return false;
    }
    QDir().mkpath(dir.filePath(QStringLiteral("data/hito2")));
    return true;
}

TmpfsMount::TmpfsMount(const QString& path, int kibibytes) : m_path(path)
{
    QDir().mkpath(path);
    QProcess mount;
    mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                          QStringLiteral("size=%1k").arg(kibibytes), QStringLiteral("tmpfs"), path});
    mount.waitForFinished();
    m_ok = mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
    if (!m_ok)
        m_error = QString::fromLocal8Bit(mount.readAllStandardError());
}

TmpfsMount::~TmpfsMount()
{
    if (m_ok)
        QProcess::execute(QStringLiteral("umount"), {m_path});
}

} // namespace faultrun
