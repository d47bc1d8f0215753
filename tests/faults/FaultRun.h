#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// Running the program's driver from outside, under strace, and looking at what it left.
namespace faultrun {

struct Run {
    int exitCode = -1;
    bool killed = false;     // ended by a signal
    QStringList report;      // lines the driver reported, "NOTICE ...", "STEP ...", "END"
    QString straceLog;       // strace's output, when it ran under strace
    QStringList notices() const;  // the texts of the notices shown, in order
    QStringList warnings() const; // the same of the warnings
    bool injected() const { return straceLog.contains(QLatin1String("(INJECTED)")); }
};

// The calls a save makes and the fault injection aims at.
inline const QString kSaveCalls = QStringLiteral("write,fsync,fdatasync,rename,renameat2,linkat");

// Runs the driver on folder with the steps: plainly, or under strace -e trace=<calls>
// (the save calls when empty) -e inject=<inject> when inject or calls are given.
Run runDriver(const QString& folder, const QStringList& steps, const QString& inject = QString(),
              const QString& calls = QString());

// How often the driver's threads make each of these calls for the steps, counted on the
// thread that makes the most of them (the user-interface thread).
QMap<QString, int> countCalls(const QString& folder, const QStringList& steps, const QStringList& calls);

// The save's calls in a strace log of kSaveCalls, each as its kind and its ordinal among the
// user-interface thread's calls of that kind, for the calls aimed at folder: the event loop's own
// wake-up writes are left out, being no file writes.
QList<std::pair<QString, int>> savePoints(const QString& log, const QString& folder);

// Every file under root, by relative path, with its bytes.
using Snapshot = QMap<QString, QByteArray>;
Snapshot snapshot(const QString& root);

// Copies every file of a snapshot into root, which is emptied first.
bool restore(const QString& root, const Snapshot& files);

// A small tmpfs mounted at path for the life of the object (root only).
class TmpfsMount {
public:
    TmpfsMount(const QString& path, int kibibytes);
    ~TmpfsMount();
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }

private:
    QString m_path;
    bool m_ok = false;
    QString m_error;
};

bool straceAvailable();

} // namespace faultrun
