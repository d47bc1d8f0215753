#include "notebook/DataLocation.h"

#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A folder made read-only by a bind mount: a refusal even root meets.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path) : m_path(path)
    {
        m_ok = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("--bind"), path, path}) == 0;
        m_ok = m_ok
               && QProcess::execute(QStringLiteral("mount"),
                                    {QStringLiteral("-o"), QStringLiteral("remount,ro,bind"), path})
                      == 0;
    }
    ~ReadOnlyFolder() { QProcess::execute(QStringLiteral("umount"), {m_path}); }
    bool ok() const { return m_ok; }

private:
    QString m_path;
    bool m_ok = false;
};

// Where no mount can be made (not root, no user namespace), the rows that need one are skipped.
#define REQUIRE_MOUNT(folder)                                                                                          \
    do {                                                                                                               \
        if (!(folder).ok()) {                                                                                          \
            if (!qEnvironmentVariableIsEmpty("REVISIT_NO_MOUNTS"))                                                     \
                QSKIP(qPrintable(qEnvironmentVariable("REVISIT_NO_MOUNTS")));                                          \
            QFAIL("cannot make a read-only bind mount");                                                               \
        }                                                                                                              \
    } while (0)

bool canCreateFileIn(const QString& folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("probe")));
    const bool created = file.open(QIODevice::WriteOnly);
    file.remove();
    return created;
}

} // namespace

class TestDataLocation : public QObject {
    Q_OBJECT
private slots:
    void aWritableProgramFolderKeepsTheData()
    {
        QTemporaryDir program;
        QTemporaryDir home;
        const QString perUser = home.filePath(QStringLiteral("revisit"));
        QCOMPARE(datalocation::chooseDataFolder(program.path(), perUser), program.path());
        QVERIFY(!QFileInfo::exists(perUser));
        QCOMPARE(QDir(program.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    void aReadOnlyProgramFolderSendsTheDataToThePerUserFolder()
    {
        QTemporaryDir program;
        QTemporaryDir home;
        ReadOnlyFolder readOnly(program.path());
        REQUIRE_MOUNT(readOnly);
        QVERIFY2(!canCreateFileIn(program.path()), "the folder is still writable");
        const QString perUser = home.filePath(QStringLiteral("share/revisit"));
        QCOMPARE(datalocation::chooseDataFolder(program.path(), perUser), perUser);
        QVERIFY(QFileInfo(perUser).isDir());
    }

    void anInstalledProgramNeverWritesBesideItself()
    {
        // Writable, as a prefix of root's or of the user's own is, but laid out as an install.
        QTemporaryDir prefix;
        QDir(prefix.path()).mkpath(QStringLiteral("bin"));
        QDir(prefix.path()).mkpath(QStringLiteral("share/metainfo"));
        QTemporaryDir home;
        const QString bin = prefix.filePath(QStringLiteral("bin"));
        QVERIFY(canCreateFileIn(bin));
        QCOMPARE(datalocation::chooseDataFolder(bin, home.path()), bin); // no metainfo yet: a portable folder
        QFile metainfo(prefix.filePath(QStringLiteral("share/metainfo/net.revisitnote.RevisitNote.metainfo.xml")));
        QVERIFY(metainfo.open(QIODevice::WriteOnly));
        metainfo.close();
        QCOMPARE(datalocation::chooseDataFolder(bin, home.filePath(QStringLiteral("revisit"))),
                 home.filePath(QStringLiteral("revisit")));
    }

    void theInstalledProgramStartsWithItsDataInTheUsersFolder()
    {
        // The real program, copied into a folder it cannot write, with a home of its own.
        QTemporaryDir program;
        QTemporaryDir home;
        const QString copy = program.filePath(QStringLiteral("revisit"));
        QVERIFY(QFile::copy(QStringLiteral(REVISIT_PROGRAM), copy));
        QVERIFY(QFile::setPermissions(copy, QFile::permissions(QStringLiteral(REVISIT_PROGRAM))));
        ReadOnlyFolder readOnly(program.path());
        REQUIRE_MOUNT(readOnly);
        QVERIFY(!canCreateFileIn(program.path()));

        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data-home")));
        run.setProcessEnvironment(env);
        run.start(copy, {QStringLiteral("--quit-after-first-paint")});
        QVERIFY(run.waitForFinished(120000));
        QCOMPARE(run.exitCode(), 0);

        const QDir data(home.filePath(QStringLiteral("data-home/revisit")));
        QVERIFY(QFileInfo(data.filePath(QStringLiteral("data/hito2"))).isDir());
        QVERIFY(QFileInfo::exists(data.filePath(QStringLiteral("data/kuiki.txt"))));
        QVERIFY(QFileInfo::exists(data.filePath(QStringLiteral("kelo設定.ini"))));
        QCOMPARE(QDir(program.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"revisit"});
    }
};

REVISIT_TEST(TestDataLocation)
#include "tst_DataLocation.moc"
