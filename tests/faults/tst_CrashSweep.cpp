#include "FaultRun.h"

#include "Bytes.h"
#include "TestRegistry.h"

#include "platform/TextFile.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using faultrun::Run;
using faultrun::Snapshot;

namespace {

Snapshot startingFolder()
{
    Snapshot files;
    files["data/hito.kelo"] = bytes::sjis(QStringLiteral("101  田中\r\n102  青木\r\n"));
    files["data/hito2/101"] = bytes::sjis(QStringLiteral("●　　2001/02/23/金･･･10:00-11:00\r\n　雑誌\r\n"));
    files["data/kuiki.txt"] = "1-\r\n";
    files["data/talk.txt"] = bytes::sjis(QStringLiteral("雑誌を配布：「」\r\n"));
    files["data/moku.txt"] = bytes::sjis(QStringLiteral("研究\r\n"));
    files["data/yotei.txt"] = bytes::sjis(QStringLiteral("一両日中に行く\r\n"));
    files["kelo設定.ini"] = bytes::sjis(QStringLiteral("s113=out.txt\r\n"));
    return files;
}

// Every kind of save, one after the other, as a working session makes them.
QStringList sequence(const QString& folder)
{
    return {QStringLiteral("register=佐藤"),
            QStringLiteral("visit=101  田中|雑誌を配布"),
            QStringLiteral("open=102  青木"),
            QStringLiteral("next"), // the empty visit is stored, the records open
            QStringLiteral("editor=●　　2001/02/01/木･･･\n　書き直し"),
            QStringLiteral("back"),
            QStringLiteral("tempdelete=101  田中"),
            QStringLiteral("listsave=2|研究\n訪問"),
            QStringLiteral("export=%1/out.txt").arg(folder),
            QStringLiteral("export=%1/out.txt").arg(folder),
            QStringLiteral("completedelete=-101  田中"),
            QStringLiteral("close")};
}

// A file a save was writing when the process died, under the name the program gives its temporaries.
bool isLeftoverTemporary(const QString& path, const Snapshot& known)
{
    return textfile::savedFileOf(QFile::encodeName(QFileInfo(path).fileName())) && !known.contains(path);
}

// A house with a fortnight of daily copies and one more: the day's copy makes the two oldest of
// February go in the rotation. Each copy holds ten files, as a small house's copy does.
Snapshot houseWithCopies()
{
    Snapshot files = startingFolder();
    for (int day = 0; day < 15; ++day) {
        const QString copy =
            QStringLiteral("控え/%1/").arg(QDate(2001, 2, 15).addDays(day).toString("yyyy-MM-dd_08-30-00"));
        for (int person = 101; person < 108; ++person)
            files[copy + QStringLiteral("data/hito2/%1").arg(person)] =
                bytes::sjis(QStringLiteral("●　　2001/02/0%1/木･･･\r\n").arg(day % 9 + 1));
        files[copy + QStringLiteral("data/hito.kelo")] = bytes::sjis(QStringLiteral("101  田中\r\n"));
        files[copy + QStringLiteral("kelo設定.ini")] = "i110= 9 \r\n";
        files[copy + QStringLiteral("控えの内容.txt")] =
            QStringLiteral("人数=1\r\n記録数=7\r\n大きさ=200\r\n").toUtf8();
    }
    return files;
}

// The files of one copy, by their paths inside it.
Snapshot copyIn(const Snapshot& files, const QString& name)
{
    Snapshot copy;
    const QString prefix = QStringLiteral("控え/") + name + QLatin1Char('/');
    for (auto it = files.begin(); it != files.end(); ++it)
        if (it.key().startsWith(prefix))
            copy.insert(it.key().mid(prefix.size()), it.value());
    return copy;
}

// Whether a new copy holds the notebook and its note.
bool holdsNotebook(Snapshot copy, const Snapshot& notebook)
{
    return copy.take(QStringLiteral("控えの内容.txt")).size() > 0 && copy == notebook;
}

Snapshot outsideCopies(const Snapshot& files)
{
    Snapshot rest;
    for (auto it = files.begin(); it != files.end(); ++it)
        if (!it.key().startsWith(QStringLiteral("控え/")))
            rest.insert(it.key(), it.value());
    return rest;
}

} // namespace

class TestCrashSweep : public QObject {
    Q_OBJECT
private slots:
    void everyCrashPointLeavesWholeFiles()
    {
        QTemporaryDir dir;
        const QString folder = dir.path();
        const QStringList steps = sequence(folder);

        // The folder after each step: the versions a crash may leave.
        QList<Snapshot> states;
        for (int i = 0; i <= steps.size(); ++i) {
            QVERIFY(faultrun::restore(folder, startingFolder()));
            faultrun::runDriver(folder, steps.mid(0, i));
            states << faultrun::snapshot(folder);
        }
        QVERIFY2(states.first() != states.last(), "the sequence saved nothing");

        QVERIFY(faultrun::restore(folder, startingFolder()));
        const Run clean = faultrun::runDriver(folder, steps);
        QCOMPARE(faultrun::snapshot(folder), states.last());
        // Every call that changes a file on the folder is a point to die at.
        QList<faultrun::Call> points;
        for (const faultrun::Call& c : clean.calls)
            if (faultrun::isKind(c.kind, QStringLiteral("write")) || faultrun::isKind(c.kind, QStringLiteral("sync"))
                || faultrun::isKind(c.kind, QStringLiteral("place")) || c.kind.startsWith(QLatin1String("unlink")))
                points << c;
        QVERIFY(points.size() >= steps.size());

        int survived = 0;
        int leftovers = 0; // kills between a temporary's creation and its rename
        QStringList lost;
        for (const faultrun::Call& c : points) {
            QVERIFY(faultrun::restore(folder, startingFolder()));
            const Run run = faultrun::runDriver(folder, steps, {QStringLiteral("any"), c.ordinal, {}, false, true});
            const QString point = QStringLiteral("%1 #%2 (%3)").arg(c.kind).arg(c.kindOrdinal).arg(c.path);
            const faultrun::Call at = run.injectedCall();
            if (!run.killed || !faultrun::sameCall(at, c)) {
                lost << point + QStringLiteral(": the process was not killed there");
                continue;
            }
            // Every file is as it stood before or after one and the same step.
            Snapshot left = faultrun::snapshot(folder);
            for (const QString& path : left.keys())
                if (isLeftoverTemporary(path, states.last()) && !states.first().contains(path))
                    left.remove(path);
            bool whole = false;
            for (int i = 0; i + 1 < states.size() && !whole; ++i) {
                whole = true;
                QSet<QString> paths(left.keyBegin(), left.keyEnd());
                for (const QString& p : states[i].keys())
                    paths.insert(p);
                for (const QString& p : states[i + 1].keys())
                    paths.insert(p);
                for (const QString& path : paths) {
                    const bool asBefore = left.value(path, "<none>") == states[i].value(path, "<none>");
                    const bool asAfter = left.value(path, "<none>") == states[i + 1].value(path, "<none>");
                    whole = whole && (asBefore || asAfter);
                }
            }
            // The next start reads the same files, removes what the killed save left beside
            // them, and changes nothing else.
            Snapshot beforeRestart = faultrun::snapshot(folder);
            // An export is the user's own file, wherever they chose: what its save left stays.
            for (const QString& path : beforeRestart.keys())
                if (isLeftoverTemporary(path, states.last()) && !states.first().contains(path)
                    && textfile::savedFileOf(QFile::encodeName(path)) != QByteArray("out.txt")) {
                    beforeRestart.remove(path);
                    ++leftovers;
                }
            const Run restart = faultrun::runDriver(folder, {QStringLiteral("analysis")});
            const bool normalStart = restart.exitCode == 0 && restart.report.contains(QStringLiteral("END"));
            Snapshot afterRestart = faultrun::snapshot(folder);
            for (const QString& path : afterRestart.keys())
                if (!beforeRestart.contains(path) && path.startsWith(QLatin1String("data/hito2/"))
                    && afterRestart[path] == "\r\n")
                    afterRestart.remove(path); // the analysis gives a person without records an empty file
            if (whole && normalStart && afterRestart == beforeRestart)
                ++survived;
            else
                lost << point
                            + (!whole         ? QStringLiteral(": a file was neither before nor after")
                               : !normalStart ? QStringLiteral(": the next start was not normal")
                                              : QStringLiteral(": the next start changed the files (or left a copy)"));
        }
        qInfo("crash points: %d survived of %d, %d left a copy that the next start removed", survived,
              int(points.size()), leftovers);
        QVERIFY2(leftovers > 0, "no kill fell between a temporary's creation and its rename");
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join('\n')));
    }
    void everyKillDuringTheDaysCopyAndRotationLeavesWholeCopies()
    {
        // Each listed copy is whole, as it was made, or it is not listed at all; the next start
        // leaves nothing half-made.
        QTemporaryDir dir;
        const QString folder = dir.path();
        const Snapshot start = houseWithCopies();
        QVERIFY(faultrun::restore(folder, start));
        const Run clean = faultrun::runDriver(folder, {QStringLiteral("daily")});
        QCOMPARE(clean.warnings(), QStringList());
        const QString today = QStringLiteral("2001-03-02_09-00-00");
        const QStringList rotated{"2001-02-15_08-30-00", "2001-02-16_08-30-00"};
        const QStringList listedAfter =
            QDir(QDir(folder).filePath("控え")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QVERIFY(listedAfter.contains(today));
        for (const QString& name : rotated)
            QVERIFY(!listedAfter.contains(name));
        const Snapshot notebook = outsideCopies(start);

        QList<faultrun::Call> points;
        for (const faultrun::Call& c : clean.calls)
            if (faultrun::isKind(c.kind, QStringLiteral("write")) || faultrun::isKind(c.kind, QStringLiteral("sync"))
                || faultrun::isKind(c.kind, QStringLiteral("place")) || c.kind.startsWith(QLatin1String("unlink"))
                || c.kind == QLatin1String("mkdir"))
                points << c;
        int inRotation = 0;
        for (const faultrun::Call& c : points)
            inRotation += c.path.contains(rotated.first()) ? 1 : 0;
        QVERIFY2(inRotation >= 10, "the sweep does not reach into the rotation");

        QStringList lost;
        for (const faultrun::Call& c : points) {
            QVERIFY(faultrun::restore(folder, start));
            const Run run = faultrun::runDriver(folder, {QStringLiteral("daily")},
                                                {QStringLiteral("any"), c.ordinal, {}, false, true});
            const QString point = QStringLiteral("%1 #%2 (%3)").arg(c.kind).arg(c.kindOrdinal).arg(c.path);
            if (!run.killed || !faultrun::sameCall(run.injectedCall(), c)) {
                lost << point + QStringLiteral(": the process was not killed there");
                continue;
            }
            const Run restart = faultrun::runDriver(folder, {});
            const Snapshot after = faultrun::snapshot(folder);
            const QStringList entries =
                QDir(QDir(folder).filePath("控え")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            QStringList wrong;
            for (const QString& name : entries) {
                if (name.startsWith(QLatin1Char('.')))
                    wrong << name + QStringLiteral(" left");
                else if (name == today ? !holdsNotebook(copyIn(after, name), notebook)
                                       : copyIn(after, name) != copyIn(start, name))
                    wrong << name + QStringLiteral(" listed but not whole");
            }
            if (restart.exitCode != 0 || !restart.warnings().isEmpty())
                wrong << QStringLiteral("the next start was not normal");
            if (outsideCopies(after) != notebook)
                wrong << QStringLiteral("the notebook changed");
            if (!wrong.isEmpty())
                lost << point + QStringLiteral(": ") + wrong.join(QStringLiteral(", "));
        }
        qInfo("crash points: the day's copy and its rotation, %d of them, %d in the rotation", int(points.size()),
              inRotation);
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join('\n')));
    }
};

REVISIT_TEST(TestCrashSweep)
#include "tst_CrashSweep.moc"
