#include "Bytes.h"
#include "PaintCount.h"
#include "TestRegistry.h"
#include "WindowDriver.h"

#include "analysis/AnalysisPage.h"
#include "export/SettingsExportPage.h"
#include "platform/Cp932.h"
#include "platform/Landing.h"
#include "platform/WidgetStyle.h"
#include "records/EntryPage.h"
#include "registry/RegistrationPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <atomic>

#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

using Call = ScriptedDialogs::Call;

namespace {

// Runs one user action, with the painting it leads to, and prints how long it took.
template <typename Action>
qint64 timed(const char* what, Action action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    QCoreApplication::processEvents();
    const qint64 ms = timer.elapsed();
    qInfo("%s: %lld ms", what, ms);
    return ms;
}

// One user action with its time printed: the benchmark judges speed, a busy machine must not fail a test.
#define TIMED(what, ...) timed(what, [&] { __VA_ARGS__; })

QStringList figures(const AnalysisPage* page)
{
    QStringList texts;
    for (int i = 0; i < 7; ++i)
        texts << control<QLabel>(page, QStringLiteral("Label17_%1").arg(i))->text();
    return texts;
}

// Which of the watched files were opened, read, changed or removed, as inotify tells.
class FileWatch {
public:
    FileWatch() : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~FileWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool watch(const QString& file)
    {
        const QFileInfo info(file);
        const int wd = inotify_add_watch(m_fd, QFile::encodeName(info.absolutePath()).constData(),
                                         IN_OPEN | IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_DELETE | IN_MOVED_FROM);
        if (wd < 0)
            return false;
        m_watched.insert(wd, info.absolutePath());
        m_files << info.absoluteFilePath();
        return true;
    }

    // The watched files touched since the watch began; "overflow" when the kernel lost count.
    QStringList touched()
    {
        QStringList hits;
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_Q_OVERFLOW)
                    hits << QStringLiteral("overflow");
                if (event->len > 0) {
                    const QString path = m_watched.value(event->wd) + '/' + QFile::decodeName(event->name);
                    if (m_files.contains(path) && !hits.contains(path))
                        hits << path;
                }
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
        return hits;
    }

private:
    int m_fd;
    QMap<int, QString> m_watched;
    QStringList m_files;
};

// The window on a program folder of the test's choosing.
MainWindow& startIn(WindowDriver& d, const QString& programFolder)
{
    d.window = std::make_unique<MainWindow>(programFolder, d.clock, d.dialogs);
    return d.showWindow();
}

QByteArray repeated(const QByteArray& block, qsizetype times)
{
    QByteArray out;
    out.reserve(block.size() * times);
    for (qsizetype i = 0; i < times; ++i)
        out += block;
    return out;
}

// Eight visits a week back and further, two of them on a Friday; the goal and plan lines follow.
QByteArray weekOfRecords(bool withGoalAndPlan)
{
    static const char* weekdays[] = {"金", "木", "水", "火", "月", "日", "土", "金"};
    QString text;
    for (int i = 0; i < 8; ++i) {
        text += QStringLiteral("●　　2001/02/%1/%2･･･10:00-11:00\r\n").arg(23 - i).arg(QString::fromUtf8(weekdays[i]));
        text += QStringLiteral("　雑誌を配布：「」主婦・玄関で少し話した。次回は研究の続き。\r\n");
        if (withGoalAndPlan)
            text += QStringLiteral("　目標―研究\r\n　予定―１週間以内に行く\r\n");
    }
    return bytes::sjis(text);
}

// A name of five katakana from a number, so that many lines sort apart.
QString katakanaName(int n)
{
    QString name;
    for (int i = 0; i < 5; ++i) {
        name += QChar(0x30A2 + n % 40);
        n /= 40;
    }
    return name;
}

// The most memory the process has held so far.
qint64 peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

class TestHugeFiles : public QObject {
    Q_OBJECT
private slots:
    void aHundredMegabyteRecordFile()
    {
        WindowDriver d;
        const QByteArray week = weekOfRecords(true);
        const qsizetype weeks = 100'000'000 / week.size() + 1;
        const QByteArray records = repeated(week, weeks);
        d.folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n102  青木\r\n")));
        d.folder.write("data/hito2/101", records);
        d.folder.write("data/hito2/102", bytes::sjis(QStringLiteral("●　　2000/12/03/日･･･\r\n")));

        TIMED("start-up", d.start());
        MainWindow& w = *d.window;
        TIMED("analysis: category of the last week, the large file's weekdays", {
            d.key(Qt::Key_F4);
            for (int i = 0; i < 3; ++i)
                d.key(Qt::Key_Right);
        });
        QCOMPARE(itemsOf(control<QListWidget>(w.analysisPage(), "List3")), QStringList{"101  田中"});
        QCOMPARE(figures(w.analysisPage()), QStringList({"12", "12", "12", "12", "12", "25", "12"}));

        const QString exportPath = d.folder.file("export.txt");
        const QByteArray firstRecord = bytes::sjis(QStringLiteral(
            "●　　2001/02/23/金･･･10:00-11:00\r\n　雑誌を配布：「」主婦・玄関で少し話した。次回は研究の続き。\r\n"
            "　目標―研究\r\n　予定―１週間以内に行く"));
        d.click("Label1_4");
        SettingsExportPage* page = w.settingsExportPage();
        control<QLineEdit>(page, "Text6")->setText(exportPath);
        control<QCheckBox>(page, "Check1_3")->click();
        control<QCheckBox>(page, "Check1_4")->click(); // today is a Friday, 101's most frequent weekday
        TIMED("selection export", d.click("Label16"));
        QCOMPARE(bytes::readFile(exportPath), bytes::sjis(QStringLiteral("＜田中＞\r\n")) + firstRecord
                                                  + bytes::sjis(QStringLiteral("\r\n＜101  田中＞\r\n")) + firstRecord
                                                  + "\r\n");

        control<QCheckBox>(page, "Check1_5")->click();
        control<QComboBox>(page, "Combo2")->setCurrentText(QStringLiteral("101  田中"));
        d.dialogs.answerQuestion(true); // overwrite
        TIMED("single-person export", d.click("Label16"));
        QByteArray single = bytes::sjis(QStringLiteral("田中 の記録\r\n\r\n")) + repeated(weekOfRecords(false), weeks);
        QCOMPARE(bytes::readFile(exportPath), single);
        single.clear();
        QFile::remove(exportPath);

        EntryPage* entry = w.entryPage();
        d.click("Label1_1");
        selectIn(control<QListWidget>(entry, "List1"), QStringLiteral("101  田中"));
        d.click("Label4_2");
        control<QPlainTextEdit>(entry, "Text1_2")->setPlainText(QStringLiteral("今日"));
        TIMED("visit stored on top of the large file", d.key(Qt::Key_F7));
        const QByteArray stored = bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･\r\n　今日\r\n")) + records;
        QCOMPARE(d.folder.read("data/hito2/101"), stored);

        selectIn(control<QListWidget>(entry, "List1"), QStringLiteral("101  田中"));
        d.click("Label4_2");
        TIMED("previous records opened", d.click("Label4_2"));
        QCOMPARE(d.pageCode(), qint16(203));
        TIMED("previous records closed", d.key(Qt::Key_F7));
        QCOMPARE(d.pageCode(), qint16(201));
        QCOMPARE(d.folder.read("data/hito2/101"), stored);
        const QString title = QStringLiteral("ご確認");
        QCOMPARE(d.dialogs.takeCalls(),
                 QList<Call>({{Call::Notice, QStringLiteral("テキスト出力しました･･･"), title},
                              {Call::Question, QStringLiteral("同名ファイルがあります。上書きしますか。"), title}}));
    }

    void aHundredMegabyteFileInTheEditor()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's shadow memory would be measured with the program's");
#endif
        // The previous records of a person with 100 MB of them: the editor holds them all, in at
        // most three times their decoded size over what the window held once started.
        WindowDriver d;
        const QByteArray week = weekOfRecords(true);
        const qsizetype weeks = 100'000'000 / week.size() + 1;
        d.folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n")));
        d.folder.write("data/hito2/101", QByteArray());
        {
            QFile file(d.folder.file("data/hito2/101"));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
            for (qsizetype i = 0; i < weeks; ++i)
                QCOMPARE(file.write(week), week.size());
        }
        d.start();
        const qint64 started = peakKiB();
        EntryPage* entry = d.window->entryPage();
        d.click("Label1_1");
        selectIn(control<QListWidget>(entry, "List1"), QStringLiteral("101  田中"));
        d.click("Label4_2");
        TIMED("previous records opened", d.click("Label4_2"));
        QTRY_COMPARE_WITH_TIMEOUT(d.pageCode(), qint16(203), 300000);
        const qint64 grown = peakKiB() - started;
        qInfo("peak memory: %lld KiB once started, %lld KiB more with the records open", started, grown);
        const qint64 decodedKiB = 2 * qint64(cp932::decode(week).size()) * weeks / 1024;
        QVERIFY2(grown <= 3 * decodedKiB,
                 qPrintable(QStringLiteral("%1 KiB more, %2 KiB allowed").arg(grown).arg(3 * decodedKiB)));

        // The newest lines are shown for reading only, and said so; leaving writes nothing.
        const QTextDocument* shown = control<QPlainTextEdit>(entry, "Text2")->document();
        QCOMPARE(shown->blockCount(), int(records::kEditorLines));
        QCOMPARE(shown->findBlockByNumber(0).text(), QStringLiteral("●　　2001/02/23/金･･･10:00-11:00"));
        QVERIFY(control<QPlainTextEdit>(entry, "Text2")->isReadOnly());
        QVERIFY(control<QLabel>(entry, "ChangedNote")->isVisible());
        QCOMPARE(control<QLabel>(entry, "ChangedNote")->text(),
                 QStringLiteral("この人の記録は大きすぎるため、新しい方から 200,000 行だけを表示しています。"
                                "ここでは読むだけで、直すことはできません（ファイルはそのまま残ります）。"));
        const QDateTime before = QFileInfo(d.folder.file("data/hito2/101")).lastModified();
        const qint64 size = QFileInfo(d.folder.file("data/hito2/101")).size();
        d.key(Qt::Key_F7);
        QCOMPARE(d.pageCode(), qint16(201));
        QCOMPARE(QFileInfo(d.folder.file("data/hito2/101")).size(), size);
        QCOMPARE(QFileInfo(d.folder.file("data/hito2/101")).lastModified(), before);
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>());
    }

    void theEditorsRecordsAreReadOffTheWindowsThread_data()
    {
        QTest::addColumn<QString>("meanwhile"); // what comes while the read is held
        QTest::newRow("nothing") << QString();
        QTest::newRow("the window closed") << QStringLiteral("close");
        QTest::newRow("the program told to end") << QStringLiteral("end");
    }

    // The previous records read off the window's thread, held at their start: the window's timers
    // fire, the box "記録を読んでいます…" shows over the window, modal to it, and the window paints.
    // Closed then, the window waits for the read and asks and writes nothing; told to end, the
    // read is still waited for and shown whole.
    void theEditorsRecordsAreReadOffTheWindowsThread()
    {
        QFETCH(QString, meanwhile);
        WindowDriver d;
        const QByteArray records = bytes::sjis(QStringLiteral("●　　2001/02/23/金･･･10:00-11:00\r\n　雑誌を配布\r\n"));
        d.folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n")));
        d.folder.write("data/hito2/101", records);
        d.start();
        d.click("Label1_1");
        selectIn(d.find<QListWidget>("List1"), QStringLiteral("101  田中"));
        d.click("Label4_2");
        QCOMPARE(d.pageCode(), qint16(202));

        // The (empty) visit's store goes by; the read after it waits at the gate.
        QSemaphore gate;
        std::atomic<int> works{0};
        const landing::Hold previous = landing::setHold([&] {
            if (++works == 2)
                gate.acquire();
        });
        QString seen;
        PaintCount paints;
        bool closed = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const auto* box = d.window->findChild<QDialog*>(QStringLiteral("progressBox"));
            if (seen.isEmpty()) {
                if (!box || !box->isVisible())
                    return;
                seen = box->windowTitle() + (box->isModal() ? QStringLiteral(" modal") : QString());
                d.window->installEventFilter(&paints);
                d.window->update();
                return;
            }
            if (paints.paints == 0)
                return;
            watch.stop();
            if (meanwhile == QLatin1String("close")) {
                QTimer::singleShot(0, [&] { gate.release(); }); // in the close's own wait
                closed = d.window->close();
            } else {
                if (meanwhile == QLatin1String("end"))
                    QCoreApplication::exit(0); // every loop running stops at once
                gate.release();
            }
        });
        watch.start(10);
        QTimer ceiling; // a read that never shows its box still ends, and the test fails below
        ceiling.setSingleShot(true);
        QObject::connect(&ceiling, &QTimer::timeout, [&] { gate.release(); });
        ceiling.start(60000);
        d.click("Label4_2");
        landing::setHold(previous);
        if (meanwhile == QLatin1String("end")) {
            // The stop flag of the thread's loops goes down again only in the application's own loop.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            QCoreApplication::exec();
        }

        QCOMPARE(seen, QStringLiteral("記録を読んでいます… modal"));
        QVERIFY(paints.paints > 0);
        const auto* box = d.window->findChild<QDialog*>(QStringLiteral("progressBox"));
        QVERIFY(!box || !box->isVisible());
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>());
        QCOMPARE(bytes::snapshot(d.folder.path()).value(QStringLiteral("data/hito2/101")), records);
        if (meanwhile == QLatin1String("close")) {
            QVERIFY(closed);
            QVERIFY(!d.window->isVisible());
            return;
        }
        QCOMPARE(d.pageCode(), qint16(203));
        QCOMPARE(d.find<QPlainTextEdit>("Text2")->toPlainText(),
                 QStringLiteral("●　　2001/02/23/金･･･10:00-11:00\n　雑誌を配布"));
    }

    void longRecordsGoIntoTheEditorAPieceATurn_data()
    {
        QTest::addColumn<bool>("fromAnalysis"); // opened from the analysis page, not from the visit
        QTest::addColumn<QString>("meanwhile"); // what comes while the filling is held
        QTest::newRow("nothing") << false << QString();
        QTest::newRow("the window closed") << false << QStringLiteral("close");
        QTest::newRow("the program told to end") << false << QStringLiteral("end");
        QTest::newRow("from the analysis page") << true << QString();
        QTest::newRow("rewritten elsewhere once filled") << false << QStringLiteral("elsewhere");
    }

    // Records of more lines than go into the editor in one turn: the first piece goes in with the read's end,
    // the rest a piece per turn of the window's loop, each after a paint, under the box "記録を読んでいます…";
    // the editor then holds the file's text, nothing to undo. Closed during the filling, the window waits for it
    // and asks and writes nothing; told to end, the rest goes in at once.
    void longRecordsGoIntoTheEditorAPieceATurn()
    {
        QFETCH(bool, fromAnalysis);
        QFETCH(QString, meanwhile);
        WindowDriver d;
        QStringList lines;
        for (int i = 0; i < 2 * widgetstyle::kFillLines + 1; ++i)
            lines << (i % 2 ? QStringLiteral("　雑誌を配布%1").arg(i)
                            : QStringLiteral("●　　2001/02/23/金･･･10:00-11:00"));
        const QByteArray records = bytes::sjisLines(lines);
        d.folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n")));
        d.folder.write("data/hito2/101", records);
        MainWindow& w = d.start();
        if (fromAnalysis) {
            d.key(Qt::Key_F4);
            for (int i = 0; i < 3; ++i)
                d.key(Qt::Key_Right); // the category of last week's visits
            QCOMPARE(itemsOf(d.find<QListWidget>("List3")), QStringList{"101  田中"});
        } else {
            d.click("Label1_1");
            selectIn(d.find<QListWidget>("List1"), QStringLiteral("101  田中"));
            d.click("Label4_2");
            QCOMPARE(d.pageCode(), qint16(202));
        }

        auto* editor = d.find<QPlainTextEdit>("Text2");
        PaintCount paints;
        d.window->installEventFilter(&paints);
        bool held = true;
        int linesWhenHeld = -1;
        QList<int> paintsAtPieces; // the window's paints so far as each piece after the first goes in
        const landing::PieceHold previous = landing::setPieceHold([&] {
            if (linesWhenHeld < 0)
                linesWhenHeld = editor->blockCount();
            if (held)
                return false;
            paintsAtPieces << paints.paints;
            d.window->update(); // painted before the next piece, if that comes in a turn of its own
            return true;
        });
        QString seen;
        int paintsWhenSeen = -1;
        bool closed = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const auto* box = d.window->findChild<QDialog*>(QStringLiteral("progressBox"));
            if (seen.isEmpty()) {
                if (linesWhenHeld < 0 || !box || !box->isVisible())
                    return;
                seen = box->windowTitle() + (box->isModal() ? QStringLiteral(" modal") : QString());
                paintsWhenSeen = paints.paints;
                d.window->update();
                return;
            }
            if (paints.paints == paintsWhenSeen)
                return;
            watch.stop();
            held = false;
            if (meanwhile == QLatin1String("close"))
                closed = d.window->close();
            else if (meanwhile == QLatin1String("end"))
                QCoreApplication::exit(0); // every loop running stops at once
        });
        watch.start(10);
        QTimer ceiling; // a filling that never shows its box still ends, and the test fails below
        ceiling.setSingleShot(true);
        QObject::connect(&ceiling, &QTimer::timeout, [&] { held = false; });
        ceiling.start(60000);
        if (fromAnalysis)
            QTest::mouseDClick(control<QPlainTextEdit>(w.analysisPage(), "Text4")->viewport(), Qt::LeftButton);
        else
            d.click("Label4_2");
        landing::setPieceHold(previous);
        if (meanwhile == QLatin1String("end")) {
            // The stop flag of the thread's loops goes down again only in the application's own loop.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            QCoreApplication::exec();
        }

        QCOMPARE(linesWhenHeld, widgetstyle::kFillLines + 1); // the first piece's lines and the next one's start
        QCOMPARE(seen, QStringLiteral("記録を読んでいます… modal"));
        if (meanwhile == QLatin1String("end")) {
            QCOMPARE(paintsAtPieces, QList<int>()); // the rest went in at once
        } else {
            QCOMPARE(paintsAtPieces.size(), 2);
            QVERIFY(paintsAtPieces[0] > paintsWhenSeen);
            QVERIFY2(paintsAtPieces[1] > paintsAtPieces[0], "two pieces went in without a paint between them");
        }
        const auto* box = d.window->findChild<QDialog*>(QStringLiteral("progressBox"));
        QVERIFY(!box || !box->isVisible());
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>());
        QCOMPARE(bytes::snapshot(d.folder.path()).value(QStringLiteral("data/hito2/101")), records);
        QCOMPARE(editor->toPlainText(), lines.join('\n'));
        QVERIFY(!editor->document()->isUndoAvailable());
        QVERIFY(!editor->document()->isModified());
        if (meanwhile == QLatin1String("close")) {
            QVERIFY(closed);
            QVERIFY(!d.window->isVisible());
            return;
        }
        QCOMPARE(d.pageCode(), qint16(203));
        QCOMPARE(editor->textCursor().position(), 0);
        QCOMPARE(editor->verticalScrollBar()->value(), 0);
        QCOMPARE(d.window->focusWidget(), editor); // the window's keyboard, once it is active again
        QVERIFY(!editor->isReadOnly());
        if (meanwhile == QLatin1String("elsewhere")) {
            // Nothing was typed, filling is no typing: the other program's file stays, and nothing is asked.
            const QByteArray theirs = bytes::sjis(QStringLiteral("●　　2001/03/01/木･･･\r\n　別の所で\r\n")) + records;
            d.folder.write("data/hito2/101", theirs);
            d.key(Qt::Key_F7);
            QCOMPARE(d.pageCode(), qint16(201));
            QCOMPARE(d.folder.read("data/hito2/101"), theirs);
            QCOMPARE(d.dialogs.takeCalls(), QList<Call>());
            return;
        }
        QTest::keyClicks(editor, "ok");
        d.key(Qt::Key_F7); // the editor's text is what is stored
        QCOMPARE(d.pageCode(), qint16(201));
        lines.first().prepend(QStringLiteral("ok"));
        QCOMPARE(d.folder.read("data/hito2/101"), bytes::sjisLines(lines));
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>());
    }

    void registriesBeyondASixteenBitCount_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("32 000 lines") << 32000;
        QTest::newRow("40 000 lines") << 40000;
    }

    void registriesBeyondASixteenBitCount()
    {
        QFETCH(int, lines);
        WindowDriver d;
        // Hand-edited: numbers repeat, and deleted people, freed numbers and empty lines are mixed in.
        // The freed numbers are from 900 on, which nobody else holds, so that they can be given out.
        QStringList registry;
        for (int i = 0; i < lines; ++i) {
            const bool freed = i % 13 == 12 && i % 10 != 9;
            const QString line =
                QString::number(freed ? 900 + i % 100 : 101 + i % 799) + QStringLiteral("  ") + katakanaName(i * 7919);
            registry << (i % 10 == 9    ? QStringLiteral("-") + line
                         : freed        ? QStringLiteral("*") + line
                         : i % 17 == 16 ? QString()
                                        : line);
        }
        d.folder.write("data/hito.kelo", bytes::sjisLines(registry));
        const QString deleted = registry.at(lines - 2); // near the end, beyond 32 767
        QVERIFY(!deleted.startsWith('-') && !deleted.startsWith('*') && !deleted.isEmpty());

        MainWindow& w = d.start();
        TIMED("entry page listing", d.key(Qt::Key_F2));
        TIMED("registration page", d.key(Qt::Key_F3));
        QCOMPARE(control<QListWidget>(w.registrationPage(), "List2")->count(),
                 lines - registry.filter(QRegularExpression("^\\*")).size());

        selectIn(control<QListWidget>(w.registrationPage(), "List2"), deleted);
        d.dialogs.answerQuestion(true);
        TIMED("temporary deletion", d.click("Label9_0"));
        QStringList expected = registry;
        expected[lines - 2] = QStringLiteral("-") + deleted;
        QCOMPARE(d.folder.read("data/hito.kelo"), bytes::sjisLines(expected));

        // The first freed number is handed out again, its line gives way, empty lines are dropped.
        const qsizetype freed = expected.indexOf(QRegularExpression("\\*.*")); // a whole-line match
        const QString number = expected.at(freed).mid(1, 3);
        QCOMPARE(control<QLineEdit>(w.registrationPage(), "Text3_0")->text(), number);
        control<QLineEdit>(w.registrationPage(), "Text3_1")->setText(QStringLiteral("新人"));
        TIMED("registration", d.click("Label8"));
        expected.removeAt(freed);
        expected.removeAll(QString());
        expected << number + QStringLiteral("  新人");
        QCOMPARE(d.folder.read("data/hito.kelo"), bytes::sjisLines(expected));
        QCOMPARE(d.pageCode(), qint16(202));
    }

    void aTenMegabyteLineInARecordFile()
    {
        WindowDriver d;
        const QByteArray header = bytes::sjis(QStringLiteral("●　　2001/02/23/金･･･10:00-11:00\r\n"));
        const QByteArray line =
            bytes::sjis(QStringLiteral("　")) + repeated(bytes::sjis(QStringLiteral("長い話")), 10'000'000 / 6);
        d.folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n")));
        d.folder.write("data/hito2/101", header + line + "\r\n");
        MainWindow& w = d.start();
        TIMED("analysis showing the long line", {
            d.key(Qt::Key_F4);
            for (int i = 0; i < 3; ++i)
                d.key(Qt::Key_Right);
        });
        QVERIFY(control<QPlainTextEdit>(w.analysisPage(), "Text4")
                    ->toPlainText()
                    .startsWith(QStringLiteral("＜101  田中＞\n●　　2001/02/23/金･･･10:00-11:00\n　長い話")));

        EntryPage* entry = w.entryPage();
        d.click("Label1_1");
        selectIn(control<QListWidget>(entry, "List1"), QStringLiteral("101  田中"));
        d.click("Label4_2");
        control<QLineEdit>(entry, "Text1_1")->setText(QStringLiteral("9:00-10:00"));
        TIMED("visit stored", d.key(Qt::Key_F7));
        const QByteArray stored =
            bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･9:00-10:00\r\n　\r\n")) + header + line + "\r\n";
        QCOMPARE(d.folder.read("data/hito2/101"), stored);

        selectIn(control<QListWidget>(entry, "List1"), QStringLiteral("101  田中"));
        d.click("Label4_2");
        TIMED("previous records opened", d.click("Label4_2"));
        // Qt lays out all five million characters of the one line before the editor shows.
        TIMED("previous records closed", d.key(Qt::Key_F7));
        QCOMPARE(d.folder.read("data/hito2/101"), stored);
        QVERIFY(d.dialogs.calls().isEmpty());
    }

    void aTenMegabyteLineInTheRegistry()
    {
        WindowDriver d;
        const QByteArray name = repeated(bytes::sjis(QStringLiteral("長い名前")), 10'000'000 / 8);
        const QByteArray registry = "101  " + name + bytes::sjis(QStringLiteral("\r\n102  青木\r\n"));
        d.folder.write("data/hito.kelo", registry);
        MainWindow& w = d.start();
        TIMED("entry page listing", d.key(Qt::Key_F2));
        QCOMPARE(control<QListWidget>(w.entryPage(), "List1")->count(), 2);
        control<QListWidget>(w.entryPage(), "List1")->setCurrentRow(1);
        TIMED("input state for the long name", d.click("Label4_2"));
        QCOMPARE(d.pageCode(), qint16(202));
        control<QPlainTextEdit>(w.entryPage(), "Text1_2")->setPlainText(QStringLiteral("話"));
        TIMED("visit stored", d.key(Qt::Key_F7));
        QCOMPARE(d.folder.read("data/hito2/101"), bytes::sjis(QStringLiteral("●　　2001/03/02/金･･･\r\n　話\r\n")));
        TIMED("registration page", d.key(Qt::Key_F3));
        selectIn(control<QListWidget>(w.registrationPage(), "List2"), QStringLiteral("102  青木"));
        d.dialogs.answerQuestion(true);
        TIMED("temporary deletion", d.click("Label9_0"));
        QCOMPARE(d.folder.read("data/hito.kelo"), "101  " + name + bytes::sjis(QStringLiteral("\r\n-102  青木\r\n")));
        TIMED("analysis", {
            d.key(Qt::Key_F4);
            for (int i = 0; i < 3; ++i)
                d.key(Qt::Key_Right);
        });
        QCOMPARE(control<QListWidget>(w.analysisPage(), "List3")->count(), 1); // the long name, met today
        TIMED("settings and export page", d.click("Label1_4"));
        QCOMPARE(control<QComboBox>(w.settingsExportPage(), "Combo2")->count(), 2);
    }

    void numberFieldsThatAreNoNumber_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("../") << "../  x";
        QTest::newRow("a/b") << "a/b  x";
        QTest::newRow("..") << "..";
        QTest::newRow("/et") << "/et  x";
    }

    void numberFieldsThatAreNoNumber()
    {
        QFETCH(QString, line);
        // The program folder one level down, so that its parent can hold a file of its own.
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString program = root.filePath("program");
        const QString exportPath = root.filePath("export.txt");
        const QStringList sentinels = {root.filePath("secret"), program + "/data/secret", program + "/data/hito2/a/b",
                                       program + "/data/hito2/secret"};
        for (const QString& file : sentinels)
            bytes::writeFile(file, "not a record\r\n");
        const QByteArray record = bytes::sjis(QStringLiteral("●　　2001/02/23/金･･･10:00-11:00\r\n　話\r\n"));
        bytes::writeFile(program + "/data/hito2/101", record);
        bytes::writeFile(program + "/data/hito2/102", record);
        bytes::writeFile(program + "/data/hito.kelo",
                         bytes::sjis(QStringLiteral("101  田中\r\n") + line + "\r\n102  青木\r\n"));

        WindowDriver d;
        TIMED("start-up", startIn(d, program));
        MainWindow& w = *d.window;
        d.dialogs.takeCalls();
        QMap<QString, QByteArray> expected = bytes::snapshot(root.path());
        FileWatch watch;
        for (const QString& file : sentinels)
            QVERIFY2(watch.watch(file), qPrintable(file));

        // No visit of such a person could be kept: choosing it is refused, and the list stays.
        EntryPage* entry = w.entryPage();
        TIMED("entry page", d.key(Qt::Key_F2));
        selectIn(control<QListWidget>(entry, "List1"), line);
        TIMED("person chosen", d.click("Label4_2"));
        QCOMPARE(d.pageCode(), qint16(201));
        QCOMPARE(d.dialogs.takeCalls().size(), 1);

        TIMED("analysis, every category", {
            d.key(Qt::Key_F4);
            for (int i = 0; i < 3; ++i)
                d.key(Qt::Key_Right);
        });
        TIMED("settings and export page", d.click("Label1_4"));
        SettingsExportPage* page = w.settingsExportPage();
        control<QLineEdit>(page, "Text6")->setText(exportPath);
        for (int i = 0; i < 5; ++i)
            control<QCheckBox>(page, QStringLiteral("Check1_%1").arg(i))->click();
        TIMED("selection export", d.click("Label16"));
        control<QCheckBox>(page, "Check1_5")->click();
        control<QComboBox>(page, "Combo2")->setCurrentText(line);
        QCOMPARE(control<QComboBox>(page, "Combo2")->currentText(), line);
        d.dialogs.answerQuestion(true); // overwrite
        TIMED("single-person export", d.click("Label16"));
        QCOMPARE(bytes::readFile(exportPath), bytes::sjis(line.mid(5) + QStringLiteral(" の記録\r\n\r\n")));

        d.key(Qt::Key_F3);
        selectIn(control<QListWidget>(w.registrationPage(), "List2"), line);
        d.dialogs.answerQuestion(true);
        TIMED("temporary deletion", d.click("Label9_0"));
        selectIn(control<QListWidget>(w.registrationPage(), "List2"), QStringLiteral("-") + line);
        d.dialogs.answerQuestion(true);
        TIMED("complete deletion", d.click("Label9_1"));
        QVERIFY(d.dialogs.allAnswersUsed());

        QCOMPARE(watch.touched(), QStringList());
        expected.insert("program/data/hito.kelo",
                        bytes::sjis(QStringLiteral("101  田中\r\n*") + line + "\r\n102  青木\r\n"));
        expected.insert("export.txt", bytes::readFile(exportPath));
        QCOMPARE(bytes::snapshot(root.path()), expected);
    }
};

REVISIT_TEST(TestHugeFiles)
#include "tst_HugeFiles.moc"
