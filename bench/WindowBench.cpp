// Times user actions in the real window as the user feels them: from the input event to the
// frame handed to the display, event processing, layout and painting included. Run on an X
// server (make bench starts Xvfb when there is no display).
//   revisit_window_bench <program folder> [--runs N]
// Each row prints its median with, where one applies, the floor it cannot beat (reading and
// decoding the bytes it must touch), measured alternately with the action in the same run.
#include "Floors.h"

#include "app/CoverPage.h"
#include "app/MainWindow.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/TextFile.h"
#include "search/SearchWindow.h"
#include "today/WhenAtHomeWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QElapsedTimer g_clock; // one time base for the events, the frames and the notices

class BenchClock final : public Clock {
public:
    QDate today() const override { return QDate(2026, 12, 24); }
    QDateTime now() const override { return QDateTime(today(), QTime(10, 30)); }
};

// Every question is answered OK, as a user exporting again and again would; a notice's time is kept.
class BenchDialogs final : public Dialogs {
public:
    bool question(const QString&, const QString&) override { return true; }
    void notice(const QString&, const QString&) override { lastBoxNs = g_clock.nsecsElapsed(); }
    void warning(const QString& prompt, const QString&) override
    {
        lastBoxNs = g_clock.nsecsElapsed();
        std::fprintf(stderr, "warning: %s\n", qPrintable(prompt));
    }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    qint64 lastBoxNs = 0;
};

// Sees the window's frames: the repaint of an update request, or of the expose of a window just
// shown, ends in the flush to the display, so the time right after it is handled is the time the
// frame was handed over. Only a pass that painted the window counts: one before the window is
// exposed paints nothing. A window just shown is painted on its expose, then once more when the
// window system makes it the active one: its opening is timed to the first.
class FrameWatch : public QObject {
public:
    explicit FrameWatch(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~FrameWatch() override { qApp->removeEventFilter(this); }
    qint64 lastFrameNs = 0;
    int frames = 0;
    qint64 lastExposedNs = 0; // the frames painted on an expose
    int exposedFrames = 0;

    // Runs the event loop until a frame after the count `before` is out (one painted on an expose
    // when asked) and gives the milliseconds from `startNs` to it. No frame within 5 s fails the
    // row: the time then runs to the moment of giving up, never to an older frame.
    double msToFrameAfter(int before, qint64 startNs, bool exposed = false)
    {
        const int& counted = exposed ? exposedFrames : frames;
        QElapsedTimer ceiling;
        ceiling.start();
        while (counted == before && ceiling.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        if (counted == before) {
            std::fprintf(stderr, "window bench: no frame came within 5 s\n");
            return static_cast<double>(g_clock.nsecsElapsed() - startNs) / 1e6;
        }
        return static_cast<double>((exposed ? lastExposedNs : lastFrameNs) - startNs) / 1e6;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_window)
            return false;
        if (m_inside) {
            // A child's repaint sends its paint event to the child alone, not to the window.
            if (event->type() == QEvent::Paint)
                m_painted = true;
            return false;
        }
        const bool update = watched == m_window && event->type() == QEvent::UpdateRequest;
        const bool expose = event->type() == QEvent::Expose && watched == m_window->windowHandle();
        if (!update && !expose)
            return false;
        m_inside = true;
        m_painted = false;
        watched->event(event); // paints and flushes
        m_inside = false;
        if (m_painted) {
            lastFrameNs = g_clock.nsecsElapsed();
            ++frames;
            if (expose) {
                lastExposedNs = lastFrameNs;
                ++exposedFrames;
            }
        }
        return true;
    }

private:
    QPointer<QWidget> m_window;
    bool m_inside = false;
    bool m_painted = false;
};

// Drops the files' pages from the cache, so the next read comes from the disk.
void dropFromCache(const QStringList& files)
{
    for (const QString& path : files) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::fdatasync(fd);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    }
}

// Gives the files new times, as an edit outside the program would: every cache reads them again.
void touch(const QStringList& files)
{
    for (const QString& path : files)
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, 0);
}

// The peak resident memory of this process so far, in KiB (VmHWM).
long peakRssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

struct Row {
    QString name;
    double medianMs = 0;
    QString floorName;
    double floorMs = 0;
    bool singleAction = true; // one key or click of the user, bound to one frame
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: revisit_window_bench <program folder> [--runs N]\n");
        return 2;
    }
    const QString folder = args[1];
    int runs = 9;
    QString only; // rows whose name holds this text, for profiling one action
    for (int i = 2; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs"))
            runs = qMax(1, args[i + 1].toInt());
        if (args[i] == QLatin1String("--only"))
            only = args[i + 1];
    }
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        std::fprintf(stderr, "window bench: platform %s, not an X server: the figures are not the real window's\n",
                     qPrintable(QGuiApplication::platformName()));
    g_clock.start();

    const QStringList recordFiles = floors::recordFiles(folder);
    const QDir records(QDir(folder).filePath(QStringLiteral("data/hito2")));
    QStringList dataFiles = recordFiles;
    dataFiles << QDir(folder).filePath(QStringLiteral("data/hito.kelo"));

    BenchClock clock;
    BenchDialogs dialogs;
    // A window of its own for each cold start; the rest share one, as a user's session does.
    std::unique_ptr<MainWindow> windowPtr;
    std::unique_ptr<FrameWatch> watchPtr;
    const auto openWindow = [&] {
        watchPtr.reset();
        windowPtr = std::make_unique<MainWindow>(folder, clock, dialogs);
        windowPtr->show();
        if (!QTest::qWaitForWindowExposed(windowPtr.get(), 20000)) {
            std::fprintf(stderr, "window bench: the window was never shown\n");
            std::exit(1);
        }
        QApplication::setActiveWindow(windowPtr.get());
        // A user's first key comes after the pages not on show have been built.
        if (!QTest::qWaitFor([&] { return windowPtr->pagesReady(); }, 20000)) {
            std::fprintf(stderr, "window bench: the window never built its pages\n");
            std::exit(1);
        }
        watchPtr = std::make_unique<FrameWatch>(windowPtr.get());
    };
    openWindow();

    // Lets the window settle: every posted event handled and the last frame on screen.
    const auto settle = [&] {
        for (int quiet = 0, i = 0; quiet < 3 && i < 1000; ++i) {
            const int before = watchPtr->frames;
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            quiet = watchPtr->frames == before ? quiet + 1 : 0;
        }
    };
    const auto widget = [&](const char* name) { return windowPtr->findChild<QWidget*>(QString::fromLatin1(name)); };
    const auto key = [&](Qt::Key k) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : windowPtr.get();
        QTest::keyClick(target, k);
    };
    const auto click = [&](const char* name) {
        if (QWidget* w = widget(name))
            QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    };
    // From just before the input event to the first frame after it, the event loop running.
    const auto timedAction = [&](const std::function<void()>& action) {
        settle();
        const int before = watchPtr->frames;
        const qint64 start = g_clock.nsecsElapsed();
        action();
        return watchPtr->msToFrameAfter(before, start);
    };
    const auto timedFloor = [&](const std::function<void()>& floor) {
        QElapsedTimer t;
        t.start();
        floor();
        return static_cast<double>(t.nsecsElapsed()) / 1e6;
    };

    std::vector<Row> rows;
    // setup reaches the state the action starts from; floor (when given) runs alternately with it.
    const auto measure = [&](const QString& name, const std::function<void()>& setup,
                             const std::function<void()>& action, const QString& floorName = {},
                             const std::function<void()>& floor = {}, bool single = true) {
        if (!name.contains(only))
            return;
        std::vector<double> samples, floors;
        for (int i = 0; i < runs; ++i) {
            setup();
            if (floor)
                floors.push_back(timedFloor(floor));
            samples.push_back(timedAction(action));
        }
        rows.push_back({name, floors::median(samples), floorName, floors.empty() ? 0 : floors::median(floors), single});
        std::fprintf(stderr, "  %s\n", qPrintable(name));
    };

    const auto firstLines = [&] {
        for (const QString& f : recordFiles)
            floors::readFirstLine(f);
    };
    const auto allFiles = [&] {
        for (const QString& f : recordFiles)
            floors::readAndDecode(f);
    };
    const QString personFile = records.filePath(QStringLiteral("101"));
    const auto oneFile = [&] { floors::readAndDecode(personFile); };
    const QByteArray original = textfile::readBytes(personFile).value_or(QByteArray());
    const auto restorePerson = [&] { textfile::writeBytes(personFile, original); };
    const auto cover = [&] {
        key(Qt::Key_F1);
        settle();
    };

    measure(QStringLiteral("F2, entry page"), cover, [&] { key(Qt::Key_F2); });
    measure(QStringLiteral("F3, registration page"), cover, [&] { key(Qt::Key_F3); });
    measure(
        QStringLiteral("F4, analysis page"), cover, [&] { key(Qt::Key_F4); }, QStringLiteral("first lines"),
        firstLines);
    measure(QStringLiteral("F5, help page"), cover, [&] { key(Qt::Key_F5); });
    measure(QStringLiteral("page button 設定 出力"), cover, [&] { click("Label1_4"); });
    // The cover page counts today again at each showing, from the files it knows unless they changed.
    measure(
        QStringLiteral("F1, cover page (today counted again)"),
        [&] {
            key(Qt::Key_F4);
            settle();
        },
        [&] { key(Qt::Key_F1); });
    measure(
        QStringLiteral("F1, cover page, one file changed outside"),
        [&] {
            key(Qt::Key_F4);
            settle();
            touch({personFile});
        },
        [&] { key(Qt::Key_F1); }, QStringLiteral("one file"), oneFile);
    for (int from = 1; from <= 3; ++from)
        measure(
            QStringLiteral("analysis paging 40%1 to 40%2").arg(from).arg(from + 1),
            [&] {
                cover();
                key(Qt::Key_F4);
                for (int i = 1; i < from; ++i)
                    key(Qt::Key_Right);
                settle();
            },
            [&] { key(Qt::Key_Right); }, QStringLiteral("first lines"), firstLines);
    measure(
        QStringLiteral("analysis selection (Down)"),
        [&] {
            cover();
            key(Qt::Key_F4);
            settle();
        },
        [&] { key(Qt::Key_Down); }, QStringLiteral("one file"), oneFile);
    measure(
        QStringLiteral("entry: choosing a person (Down)"),
        [&] {
            cover();
            key(Qt::Key_F2);
            settle();
        },
        [&] { key(Qt::Key_Down); });
    const auto chosen = [&] {
        restorePerson();
        cover();
        key(Qt::Key_F2);
        key(Qt::Key_Down);
        settle();
    };
    measure(QStringLiteral("entry: Next (F8)"), chosen, [&] { key(Qt::Key_F8); });
    const auto input = [&] {
        chosen();
        key(Qt::Key_F8);
        settle();
    };
    measure(
        QStringLiteral("entry: typing in the talk box"),
        [&] {
            input();
            widget("Text1_2")->setFocus();
            settle();
        },
        [&] { QTest::keyClick(widget("Text1_2"), Qt::Key_A); });
    measure(
        QStringLiteral("entry: visit stored, back (F7)"),
        [&] {
            input();
            static_cast<QPlainTextEdit*>(widget("Text1_2"))->setPlainText(QStringLiteral("雑誌を配布"));
            settle();
        },
        [&] { key(Qt::Key_F7); }, QStringLiteral("one file"), oneFile);
    measure(
        QStringLiteral("entry: previous records (F8)"), input, [&] { key(Qt::Key_F8); }, QStringLiteral("one file"),
        oneFile);
    const auto editor = [&] {
        input();
        key(Qt::Key_F8);
        settle();
    };
    measure(QStringLiteral("editor: typing"), editor, [&] { QTest::keyClick(widget("Text2"), Qt::Key_A); });
    measure(
        QStringLiteral("editor: stored, back (F7)"), editor, [&] { key(Qt::Key_F7); }, QStringLiteral("one file"),
        oneFile);
    restorePerson();

    const auto exportPage = [&] {
        cover();
        click("Label1_4");
        settle();
    };
    measure(QStringLiteral("export page: ticking a box"), exportPage, [&] { click("Check1_0"); });
    // The search window: opening it (the index is built), then one character typed into an empty
    // box, each run another one so that no earlier answer is reused, until its hits are redrawn.
    // Peak memory: the program's peak before the search window was ever open, then with it open.
    long peakWithoutSearchKiB = 0;
    long peakWithSearchKiB = 0;
    qint64 decodedBytes = 0;
    if (QStringLiteral("search: open (Ctrl+F), search: keystroke").contains(only)) {
        for (const QString& f : recordFiles)
            decodedBytes += 2 * cp932::decode(textfile::readBytes(f).value_or(QByteArray())).size();
        cover();
        settle();
        peakWithoutSearchKiB = peakRssKiB();
        std::vector<double> opening;
        for (int i = 0; i < runs; ++i) {
            if (SearchWindow* old = windowPtr->searchWindow())
                old->close();
            // The closed window goes when the event loop next turns, long before a user's next Ctrl+F.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            settle();
            const qint64 start = g_clock.nsecsElapsed();
            QTest::keyClick(windowPtr.get(), Qt::Key_F, Qt::ControlModifier);
            SearchWindow* search = windowPtr->searchWindow();
            if (!search || !QTest::qWaitForWindowExposed(search, 20000)) {
                std::fprintf(stderr, "window bench: no search window\n");
                std::exit(1);
            }
            opening.push_back(static_cast<double>(g_clock.nsecsElapsed() - start) / 1e6);
        }
        std::vector<double> allFloor;
        for (int i = 0; i < runs; ++i)
            allFloor.push_back(timedFloor(allFiles));
        rows.push_back({QStringLiteral("search: open (Ctrl+F), index built"), floors::median(opening),
                        QStringLiteral("all files"), floors::median(allFloor), false});
        SearchWindow* search = windowPtr->searchWindow();
        FrameWatch searchFrames(search);
        const QString characters = QStringLiteral("の話庭研雑目予花おとにはを");
        std::vector<double> samples;
        for (int i = 0; i < runs; ++i) {
            search->searchBox->clear();
            for (int quiet = 0, k = 0; quiet < 3 && k < 1000; ++k) {
                const int before = searchFrames.frames;
                QApplication::processEvents(QEventLoop::AllEvents, 5);
                quiet = searchFrames.frames == before ? quiet + 1 : 0;
            }
            const int before = searchFrames.frames;
            const qint64 start = g_clock.nsecsElapsed();
            QTest::sendKeyEvent(QTest::Click, search->searchBox, Qt::Key_unknown,
                                QString(characters.at(i % characters.size())), Qt::NoModifier);
            samples.push_back(searchFrames.msToFrameAfter(before, start));
        }
        rows.push_back(
            {QStringLiteral("search: keystroke, hits redrawn"), floors::median(samples), QString(), 0, true});
        peakWithSearchKiB = peakRssKiB();
        search->close();
        std::fprintf(stderr, "  search\n");
    }
    // The selection export of a new file, from the click until its notice shows.
    if (QStringLiteral("selection export, click to notice").contains(only)) {
        QTemporaryDir out;
        const QString exported = out.filePath(QStringLiteral("再訪問.txt"));
        exportPage();
        if (auto* path = windowPtr->findChild<QLineEdit*>(QStringLiteral("Text6")))
            path->setText(exported);
        for (int i = 0; i < 5; ++i)
            if (auto* box = windowPtr->findChild<QCheckBox*>(QStringLiteral("Check1_%1").arg(i)))
                box->setChecked(true);
        std::vector<double> samples, floors;
        for (int i = 0; i < runs; ++i) {
            QFile::remove(exported);
            floors.push_back(timedFloor(allFiles));
            settle();
            const qint64 start = g_clock.nsecsElapsed();
            dialogs.lastBoxNs = 0;
            click("Label16");
            samples.push_back(static_cast<double>(dialogs.lastBoxNs - start) / 1e6);
        }
        rows.push_back({QStringLiteral("selection export, click to notice"), floors::median(samples),
                        QStringLiteral("all files"), floors::median(floors), false});
    }

    // The when-at-home table, a window of its own: timed to its own frames.
    {
        cover();
        windowPtr->Frame1->openTable();
        WhenAtHomeWindow* table = windowPtr->Frame1->tableWindow();
        FrameWatch tableFrames(table);
        // An opening is timed to the window's first frame, anything else to the frame it caused.
        const auto timedInTable = [&](const std::function<void()>& action, bool opening) {
            settle();
            QApplication::processEvents();
            const int before = opening ? tableFrames.exposedFrames : tableFrames.frames;
            const qint64 start = g_clock.nsecsElapsed();
            action();
            return tableFrames.msToFrameAfter(before, start, opening);
        };
        const auto tableRow = [&](const QString& name, const std::function<void()>& setup,
                                  const std::function<void()>& action, const QString& floorName = {},
                                  const std::function<void()>& floor = {}, bool single = true) {
            const bool opening = name.contains(QStringLiteral("opening"));
            if (!name.contains(only))
                return;
            std::vector<double> samples, floorSamples;
            for (int i = 0; i < runs; ++i) {
                setup();
                if (floor)
                    floorSamples.push_back(timedFloor(floor));
                samples.push_back(timedInTable(action, opening));
            }
            rows.push_back({name, floors::median(samples), floorName,
                            floorSamples.empty() ? 0 : floors::median(floorSamples), single});
            std::fprintf(stderr, "  %s\n", qPrintable(name));
        };
        const auto tableOpen = [&] {
            if (!table->isVisible())
                windowPtr->Frame1->openTable();
            QApplication::setActiveWindow(table);
            table->Table->setFocus();
            settle();
        };
        // Opening it when every record file has changed since it was last counted: each is read again.
        tableRow(
            QStringLiteral("table: first opening, every file read"),
            [&] {
                table->close();
                cover();
                touch(recordFiles);
            },
            [&] { click("TableButton"); }, QStringLiteral("all files"), allFiles, false);
        tableRow(
            QStringLiteral("table: opening again"),
            [&] {
                table->close();
                cover();
            },
            [&] { click("TableButton"); });
        tableRow(
            QStringLiteral("table: next cell (Down)"),
            [&] {
                tableOpen();
                table->Table->setCurrentCell(2, 3);
                settle();
            },
            [&] { QTest::keyClick(table->Table, Qt::Key_Down); });
        tableRow(QStringLiteral("table: two-week switch"), tableOpen,
                 [&] { QTest::mouseClick(table->LongUnmetOnly, Qt::LeftButton); });
        table->close();
        QApplication::setActiveWindow(windowPtr.get());
    }

    // The first F4 with nothing in the file cache, against reading the first lines from the disk.
    if (QStringLiteral("first F4, cold file cache").contains(only)) {
        std::vector<double> samples, floors;
        for (int i = 0; i < std::min(runs, 5); ++i) {
            dropFromCache(dataFiles);
            floors.push_back(timedFloor(firstLines));
            openWindow(); // a cold start: nothing of the files is known yet
            settle();
            dropFromCache(dataFiles);
            samples.push_back(timedAction([&] { key(Qt::Key_F4); }));
        }
        rows.push_back({QStringLiteral("first F4, cold file cache"), floors::median(samples),
                        QStringLiteral("cold lines"), floors::median(floors), false});
    }

    // A start on a day without a copy: the day's copy begins right after the first paint, as main
    // starts it, and the user's first key comes while it runs on its own thread.
    if (QStringLiteral("F2 right after start-up, the day's copy running").contains(only)) {
        const QString copies = QDir(folder).filePath(QStringLiteral("控え"));
        std::vector<double> samples;
        int stillCopying = 0;
        for (int i = 0; i < runs; ++i) {
            QDir(copies).removeRecursively();
            openWindow();
            windowPtr->takeDailyBackup();
            samples.push_back(timedAction([&] { key(Qt::Key_F2); }));
            stillCopying += windowPtr->copying() ? 1 : 0;
            windowPtr->finishCopies();
        }
        QDir(copies).removeRecursively();
        std::fprintf(stderr, "  the day's copy was still running at the frame in %d of %d runs\n", stillCopying, runs);
        rows.push_back({QStringLiteral("F2 right after start-up, the day's copy running"), floors::median(samples),
                        QString(), 0, true});
    }

    // A start with every record file new to the cover page: its first count reads them on the
    // reader's thread, and the user's first key comes while it runs.
    if (QStringLiteral("F2 right after start-up, the first count running").contains(only)) {
        std::vector<double> samples;
        int stillCounting = 0;
        for (int i = 0; i < runs; ++i) {
            openWindow(); // no settling: that would wait out the count
            const int before = watchPtr->frames;
            const qint64 start = g_clock.nsecsElapsed();
            const bool countRunning = windowPtr->Frame1->counting();
            key(Qt::Key_F2);
            QElapsedTimer ceiling;
            ceiling.start();
            while (watchPtr->frames == before && ceiling.elapsed() < 5000)
                QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
            samples.push_back(static_cast<double>(watchPtr->lastFrameNs - start) / 1e6);
            stillCounting += countRunning && windowPtr->Frame1->counting() ? 1 : 0;
        }
        std::fprintf(stderr, "  the first count was still running at the frame in %d of %d runs\n", stillCounting,
                     runs);
        rows.push_back({QStringLiteral("F2 right after start-up, the first count running"), floors::median(samples),
                        QString(), 0, true});
    }

    // One line a row, for the benchmark that runs this one: name, median, floor name, floor.
    for (const Row& r : rows)
        std::printf("row\t%s\t%.3f\t%s\t%.3f\n", qPrintable(r.name), r.medianMs, qPrintable(r.floorName), r.floorMs);
    // And the search window's memory: peak without it, peak with it open, decoded size of the records (KiB).
    if (peakWithSearchKiB > 0)
        std::printf("memory\t%ld\t%ld\t%lld\n", peakWithoutSearchKiB, peakWithSearchKiB,
                    static_cast<long long>(decodedBytes / 1024));
    return 0;
}
