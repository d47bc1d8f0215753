#include "notebook/NotebookLock.h"

#include "Bytes.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTest>

#include <cerrno>

namespace {

// A lock file as QLockFile writes one: pid, program, host name, machine id, boot id.
QByteArray lockBytes(qint64 pid, const QByteArray& host, const QByteArray& machine, const QByteArray& boot)
{
    return QByteArray::number(pid) + "\nrevisit\n" + host + '\n' + machine + '\n' + boot + '\n';
}

// The pid of a process that has ended and been reaped.
qint64 deadPid()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    if (!process.waitForStarted(30000))
        return 0;
    const qint64 pid = process.processId();
    process.waitForFinished(30000);
    return pid;
}

// Dated long ago: no age makes a lock stale.
void age(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-30), QFileDevice::FileModificationTime));
}

} // namespace

class TestNotebookLock : public QObject {
    Q_OBJECT
private slots:
    void aLockLeftOnThisComputerIsTakenOver_data()
    {
        QTest::addColumn<QByteArray>("left");
        const QByteArray host = QSysInfo::machineHostName().toUtf8();
        QTest::newRow("its program died")
            << lockBytes(deadPid(), host, QSysInfo::machineUniqueId(), QSysInfo::bootUniqueId());
        // A pid alive now is another process's after a restart of the computer.
        QTest::newRow("the computer restarted since")
            << lockBytes(QCoreApplication::applicationPid(), host, QSysInfo::machineUniqueId(), "0123-earlier-boot");
        QTest::newRow("a crash cut its writing short") << QByteArray();
    }
    void aLockLeftOnThisComputerIsTakenOver()
    {
        QFETCH(QByteArray, left);
        QVERIFY(!left.startsWith("0\n"));
        TempProgramFolder folder;
        const QString name = NotebookLock::fileName();
        folder.write(name, left);
        age(folder.file(name));
        NotebookLock lock(folder.path());
        QCOMPARE(lock.take(), NotebookLock::State::Taken);
        QVERIFY(folder.read(name).startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
    }

    void aLiveLockIsNeverTaken()
    {
        TempProgramFolder folder;
        NotebookLock first(folder.path());
        QCOMPARE(first.take(), NotebookLock::State::Taken);
        const QString path = folder.file(NotebookLock::fileName());
        age(path);
        const QByteArray held = folder.read(NotebookLock::fileName());

        NotebookLock second(folder.path());
        QCOMPARE(second.take(), NotebookLock::State::HeldHere);
        QCOMPARE(second.holderPid(), QCoreApplication::applicationPid());
        QCOMPARE(folder.read(NotebookLock::fileName()), held);
    }

    void anotherComputersLockIsToldWithItsName()
    {
        // Its pid may be anything here, a live process of this computer among them.
        TempProgramFolder folder;
        const QByteArray held = lockBytes(QCoreApplication::applicationPid(), "desk-at-home",
                                          "ffffffffffffffffffffffffffffffff", "9999-their-boot");
        folder.write(NotebookLock::fileName(), held);
        age(folder.file(NotebookLock::fileName()));
        NotebookLock lock(folder.path());
        QCOMPARE(lock.take(), NotebookLock::State::HeldElsewhere);
        QCOMPARE(lock.holderHost(), QStringLiteral("desk-at-home"));
        QCOMPARE(folder.read(NotebookLock::fileName()), held);
    }

    void aLockThatCannotBeMadeFails()
    {
        TempProgramFolder folder;
        folder.write("file", "x");
        NotebookLock lock(folder.file("file")); // a "folder" that is a regular file
        QCOMPARE(lock.take(), NotebookLock::State::Failed);
        QCOMPARE(lock.error(), ENOTDIR);
    }

    void theLockGoesWithItsHolder()
    {
        TempProgramFolder folder;
        {
            NotebookLock lock(folder.path());
            QCOMPARE(lock.take(), NotebookLock::State::Taken);
            QVERIFY(folder.exists(NotebookLock::fileName()));
        }
        QVERIFY(!folder.exists(NotebookLock::fileName()));
    }
};

REVISIT_TEST(TestNotebookLock)
#include "tst_NotebookLock.moc"
