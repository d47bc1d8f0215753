#include "FaultRun.h"

#include "Bytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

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

bool straceAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty();
}

Run runDriver(const QString& folder, const QStringList& steps, const QString& inject, const QString& calls)
{
    QTemporaryDir work;
    const QString reportPath = work.filePath(QStringLiteral("report.txt"));
    const QString logPath = work.filePath(QStringLiteral("strace.log"));
    QStringList arguments{folder, reportPath};
    arguments << steps;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    if (inject.isEmpty() && calls.isEmpty()) {
        process.start(QStringLiteral(REVISIT_FAULT_DRIVER), arguments);
    } else {
        QStringList straceArgs{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-y"), QStringLiteral("-o"), logPath,
                               QStringLiteral("-e"), QStringLiteral("trace=") + (calls.isEmpty() ? kSaveCalls : calls)};
        if (!inject.isEmpty())
            straceArgs << QStringLiteral("-e") << QStringLiteral("inject=") + inject;
        straceArgs << QStringLiteral(REVISIT_FAULT_DRIVER) << arguments;
        process.start(QStringLiteral("strace"), straceArgs);
    }
    Run run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitCode();
    QFile report(reportPath);
    if (report.open(QIODevice::ReadOnly))
        run.report = QString::fromUtf8(report.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QFile log(logPath);
    if (log.open(QIODevice::ReadOnly))
        run.straceLog = QString::fromUtf8(log.readAll());
    // strace reports the tracee's death by a signal as "+++ killed by SIGKILL +++".
    run.killed = run.straceLog.contains(QLatin1String("+++ killed by")) ||
                 process.exitStatus() == QProcess::CrashExit;
    return run;
}

QMap<QString, int> countCalls(const QString& folder, const QStringList& steps, const QStringList& calls)
{
    const Run run = runDriver(folder, steps, QString(), calls.join(QLatin1Char(',')));
    // Lines look like "1234 write(3, ...) = 5" or "1234 <... write resumed>".
    QMap<QString, QMap<QString, int>> perThread;
    static const QRegularExpression call(QStringLiteral("^(\\d+)\\s+(\\w+)\\("));
    for (const QString& line : run.straceLog.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = call.match(line);
        if (m.hasMatch() && calls.contains(m.captured(2)))
            ++perThread[m.captured(1)][m.captured(2)];
    }
    QMap<QString, int> most;
    for (const auto& counts : perThread) {
        int total = 0;
        for (int n : counts)
            total += n;
        int mostTotal = 0;
        for (int n : most)
            mostTotal += n;
        if (total > mostTotal)
            most = counts;
    }
    return most;
}

QList<std::pair<QString, int>> savePoints(const QString& log, const QString& folder)
{
    static const QRegularExpression line(
        QStringLiteral("^(\\d+)\\s+(write|fsync|fdatasync|rename|renameat2|linkat)\\((.*)$"));
    QMap<QString, QMap<QString, int>> counts; // thread -> call -> count
    QMap<QString, QList<std::pair<QString, int>>> points;
    for (const QString& text : log.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch())
            continue;
        const int ordinal = ++counts[m.captured(1)][m.captured(2)];
        if (m.captured(3).contains(folder))
            points[m.captured(1)] << std::pair(m.captured(2), ordinal);
    }
    QList<std::pair<QString, int>> most;
    for (const auto& p : points)
        if (p.size() > most.size())
            most = p;
    return most;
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
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink() ? !QDir(path).removeRecursively() : !QFile::remove(path))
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
