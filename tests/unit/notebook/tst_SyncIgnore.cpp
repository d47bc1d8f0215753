#include "backup/Backups.h"
#include "notebook/ChoiceLists.h"
#include "notebook/DataLocation.h"
#include "notebook/DataPaths.h"
#include "notebook/NotebookLock.h"
#include "notebook/Settings.h"
#include "platform/TextFile.h"
#include "records/RecordFile.h"
#include "registry/PersonRegistry.h"

#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

namespace {

// The shipped patterns as Syncthing reads them: "//" starts a comment, "(?d)" and "(?i)" are
// prefixes, a leading "/" anchors at the folder's top, otherwise the pattern matches at any depth;
// "*" is any run of characters but "/", "**" any run, "?" one character but "/". A folder that
// matches takes everything inside it along.
QList<QRegularExpression> shippedPatterns()
{
    QFile file(QStringLiteral(REVISIT_STIGNORE));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QRegularExpression> patterns;
    for (QString line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("//")))
            continue;
        while (line.startsWith(QLatin1String("(?d)")) || line.startsWith(QLatin1String("(?i)")))
            line = line.mid(4);
        if (line.startsWith(QLatin1Char('!')) || line.startsWith(QLatin1String("#include")))
            return {}; // not used here: the reading below would not follow it
        QString regex = line.startsWith(QLatin1Char('/')) ? QStringLiteral("^") : QStringLiteral("^(?:.*/)?");
        if (line.startsWith(QLatin1Char('/')))
            line = line.mid(1);
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (c == QLatin1Char('*') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('*')) {
                regex += QStringLiteral(".*");
                ++i;
            } else if (c == QLatin1Char('*')) {
                regex += QStringLiteral("[^/]*");
            } else if (c == QLatin1Char('?')) {
                regex += QStringLiteral("[^/]");
            } else if (c == QLatin1Char('[') || c == QLatin1Char('{') || c == QLatin1Char('\\')) {
                return {}; // not used here either
            } else {
                regex += QRegularExpression::escape(QString(c));
            }
        }
        patterns << QRegularExpression(regex + QLatin1Char('$'));
    }
    return patterns;
}

// Whether Syncthing leaves the path (relative to the shared folder) out: it or a folder above it matches.
bool ignored(const QString& relative, const QList<QRegularExpression>& patterns)
{
    for (QString path = relative; !path.isEmpty(); path = path.section(QLatin1Char('/'), 0, -2))
        for (const QRegularExpression& pattern : patterns)
            if (pattern.match(path).hasMatch())
                return true;
    return false;
}

QString relativeTo(const QString& folder, const QString& path)
{
    return QDir(folder).relativeFilePath(path);
}

QString temporaryOf(const QString& folder, const QString& path)
{
    const QFileInfo file(path);
    const QByteArray name = textfile::saveTemporaryName(QFile::encodeName(file.fileName()), "aZ09qX");
    return relativeTo(folder, file.dir().filePath(QFile::decodeName(name)));
}

} // namespace

class TestSyncIgnore : public QObject {
    Q_OBJECT
private slots:
    void everyNameOfTheProgramsOwnIsLeftOut_data()
    {
        QTest::addColumn<QString>("relative");
        const QString f = QStringLiteral("/notebook");
        QTest::newRow("the program") << QStringLiteral("revisit");
        QTest::newRow("the lock") << NotebookLock::fileName();
        QTest::newRow("QLockFile's mark while it clears a stale lock") << NotebookLock::fileName() + ".rmlock";
        QTest::newRow("a save of the registry") << temporaryOf(f, registry::registryPath(f));
        QTest::newRow("a save of a record file")
            << temporaryOf(f, records::RecordFilePath(f, QStringLiteral("101  田中")).value_or(QString()));
        QTest::newRow("a save of a pick list") << temporaryOf(f, choicelists::filePath(f, ChoiceList::Talk));
        QTest::newRow("a save of the settings") << temporaryOf(f, settings::filePath(f));
        QTest::newRow("the copies") << relativeTo(f, backups::backupsFolder(f));
        QTest::newRow("a copy's file") << relativeTo(
            f, QDir(backups::backupsFolder(f)).filePath(QStringLiteral("2001-03-02_10-00-00/data/hito.kelo")));
        QTest::newRow("a restore under way")
            << relativeTo(f, QDir(backups::backupsFolder(f)).filePath(QStringLiteral(".戻す")));
    }
    void everyNameOfTheProgramsOwnIsLeftOut()
    {
        QFETCH(QString, relative);
        const QList<QRegularExpression> patterns = shippedPatterns();
        QVERIFY2(!patterns.isEmpty(), "the shipped .stignore cannot be read as plain patterns");
        QVERIFY2(!relative.isEmpty() && !relative.startsWith(QLatin1String("..")), qPrintable(relative));
        QVERIFY2(ignored(relative, patterns), qPrintable(relative));
    }

    void theWriteTestsFileIsLeftOut()
    {
        QTemporaryDir folder;
        QTemporaryFile probe(QDir(folder.path()).filePath(datalocation::writeProbeTemplate()));
        QVERIFY(probe.open());
        QVERIFY2(ignored(relativeTo(folder.path(), probe.fileName()), shippedPatterns()), qPrintable(probe.fileName()));
    }

    void theNotebooksFilesTravel_data()
    {
        QTest::addColumn<QString>("relative");
        const QString f = QStringLiteral("/notebook");
        QTest::newRow("the registry") << relativeTo(f, registry::registryPath(f));
        QTest::newRow("a record file") << relativeTo(
            f, records::RecordFilePath(f, QStringLiteral("101  田中")).value_or(QString()));
        for (const ChoiceList list : {ChoiceList::Area, ChoiceList::Talk, ChoiceList::Goal, ChoiceList::Plan})
            QTest::newRow(qPrintable(choicelists::fileName(list))) << relativeTo(f, choicelists::filePath(f, list));
        QTest::newRow("the settings") << relativeTo(f, settings::filePath(f));
        QTest::newRow("the record folder") << relativeTo(f, datapaths::recordFolder(f));
        QTest::newRow("a conflict copy") << QStringLiteral("data/hito2/101.sync-conflict-20010302-100000-ABCDEFG");
        QTest::newRow("a conflict copy of the registry")
            << QStringLiteral("data/hito.sync-conflict-20010302-100000-ABCDEFG.kelo");
        QTest::newRow("a conflict copy of the settings")
            << QStringLiteral("kelo設定.sync-conflict-20010302-100000-ABCDEFG.ini");
        QTest::newRow("a file a person named so") << QStringLiteral("data/hito2/.101.保存中");
    }
    void theNotebooksFilesTravel()
    {
        QFETCH(QString, relative);
        const QList<QRegularExpression> patterns = shippedPatterns();
        QVERIFY(!patterns.isEmpty());
        QVERIFY2(!ignored(relative, patterns), qPrintable(relative));
    }
};

REVISIT_TEST(TestSyncIgnore)
#include "tst_SyncIgnore.moc"
