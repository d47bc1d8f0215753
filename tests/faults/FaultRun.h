#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

// Running the program's driver from outside, with the fault library preloaded, and looking at
// what it left.
namespace faultrun {

// One file call on the program folder, as the fault library counted it.
struct Call {
    int ordinal = 0;     // among every counted call of the run, from 1
    int kindOrdinal = 0; // among the counted calls of its kind, from 1
    QString kind;        // write, fdatasync, renameat2, linkat, ...
    QString path;        // the descriptor's or the target path; "/dir/#123 (deleted)" when unnamed
    QString from;        // what a link or rename took its file from, when it names one
    bool hit = false;    // failed or killed here
};

// A fault: the kindOrdinal-th call of kind fails with error (and every later one with later),
// or the process is killed before the ordinal-th call of every kind (kind "any"). With a path,
// only the calls of that kind on that path (absolute; one ending in "*" for every path that
// begins with the rest) are counted. With stop, the process stops itself before the call instead
// and makes it once continued.
struct Fault {
    QString kind;
    int when = 0;
    QString error;
    bool later = false;
    bool kill = false;
    QString path = QString();
    bool stop = false;
    bool hold = false; // only the calling thread waits at the call, until Driver::release
};

struct Run {
    int exitCode = -1;
    bool killed = false;          // ended by a signal
    QStringList report;           // lines the driver reported, "NOTICE ...", "STEP ...", "END"
    QList<Call> calls;            // the counted calls, in order
    QStringList notices() const;  // the texts of the notices shown, in order
    QStringList warnings() const; // the same of the warnings
    bool injected() const;
    Call injectedCall() const;
};

// Runs the driver on folder with the steps, with the fault when one is given.
Run runDriver(const QString& folder, const QStringList& steps, const Fault& fault = {});

// The driver started and left running beside the test, for a run that another meets halfway:
// with a stop fault it halts at the aimed call until resumed.
class Driver {
public:
    Driver(const QString& folder, const QStringList& steps, const Fault& fault = {});
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Waits until every thread of the driver is stopped (true), or it ended or the ceiling passed.
    bool waitUntilStopped(int milliseconds = 120000);
    void resume();
    // With a hold fault: waits until the aimed call is reached and held (true), or it ended or the
    // ceiling passed; release lets it go on.
    bool waitUntilHeld(int milliseconds = 120000);
    void release();
    // Waits until the driver has reported line (true), or it ended or the ceiling passed.
    bool waitForReport(const QString& line, int milliseconds = 120000);
    // Waits for the end and tells what the run did.
    Run finish();

private:
    struct Process;
    std::unique_ptr<Process> m_process;
};

// The calls on one file (an absolute path): the file itself, its save temporaries
// (".name.保存中-XXXXXX"), the unnamed temporaries that are later linked to either, and syncs of its folder.
QList<Call> callsOn(const QList<Call>& calls, const QString& file);

// Whether a call of another run, where unnamed temporaries have other numbers, is on file.
bool isOn(const Call& call, const QString& file);

// Whether two runs' calls are the same call: unnamed temporaries and the random letters of save
// temporaries differ from run to run.
bool sameCall(const Call& a, const Call& b);

// The kinds a named fault stands for: "write" any write, "sync" any sync, "place" a rename
// or a link that puts a file in place.
bool isKind(const QString& kind, const QString& fault);

// Every file under root, by relative path, with its bytes.
using Snapshot = QMap<QString, QByteArray>;
Snapshot snapshot(const QString& root);

// Copies every file of a snapshot into root, which is emptied first.
bool restore(const QString& root, const Snapshot& files);

// A small tmpfs mounted at path for the life of the object: as root, or inside the user and
// mount namespace that the test runs in when it is not.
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

} // namespace faultrun
