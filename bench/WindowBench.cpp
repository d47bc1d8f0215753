// Times user actions in the real window as the user feels them: the key or click goes through the
// X server (XTest, on a connection of the bench's own) and the time runs to the last frame of the
// burst it causes, a frame being a window's flush to the display and the burst ending when no
// frame has come for 100 ms. Run on an X server (make bench starts Xvfb when there is no display).
//   revisit_window_bench <program folder> [--runs N] [--only TEXT] [--profile]
// Each row prints its median with, where one applies, the floor it cannot beat (reading and
// decoding the bytes it must touch), measured alternately with the action in the same run; and
// each timed sample, so that the figures can be checked against the X connection seen from outside.
// --profile, under valgrind --tool=callgrind --instr-atstart=no, counts the instructions of the
// timed bursts alone (the steps that set up an action are left out), one dump a row, named after it;
// the data watchers' timed look, which no action causes, is switched off then.
#include "Floors.h"
#include "XInput.h"

#include "app/CoverPage.h"
#include "app/MainWindow.h"
#include "backup/BackupWindow.h"
#include "platform/ChangeWatcher.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/QtTranslation.h"
#include "platform/TextFile.h"
#include "platform/WidgetStyle.h"
#include "search/SearchWindow.h"
#include "today/WhenAtHomeWindow.h"

#include <QAbstractAnimation>
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QSet>
#include <QStyleHints>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <X11/keysym.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else // without valgrind's headers --profile has nothing to talk to
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_DUMP_STATS_AT(name) static_cast<void>(name)
#endif

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// CLOCK_MONOTONIC: the time base of the events, the frames, the notices and of the X proxy that
// checks them from outside.
qint64 nowNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

class BenchClock final : public Clock {
public:
    QDate today() const override { return QDate(2026, 12, 24); }
    QDateTime now() const override { return QDateTime(today(), QTime(10, 30)); }
};

// Every question is answered OK, as a user exporting again and again would. A notice is shown as a
// box that does not wait for its OK, so that its frame ends the action's burst as the real box's
// does; the bench closes it.
class BenchDialogs final : public Dialogs {
public:
    bool question(const QString&, const QString&) override { return true; }
    void notice(const QString& prompt, const QString& title) override
    {
        lastBoxNs = nowNs();
        box = std::make_unique<QMessageBox>(QMessageBox::Information, title, prompt, QMessageBox::Ok);
        box->show();
    }
    void warning(const QString& prompt, const QString&) override
    {
        lastBoxNs = nowNs();
        std::fprintf(stderr, "warning: %s\n", qPrintable(prompt));
    }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    qint64 lastBoxNs = 0;
    std::unique_ptr<QMessageBox> box;
};

// Frames that come of no action of the user are switched off in this process: the text cursor's
// blinking, Qt's menu, combo box and tool tip effects, tool tips themselves (a pointer left on a
// box with a tip would open one), every animation that is a child of what it animates (the
// style's animations, QPropertyAnimation): each is run to its end the moment it starts; and the
// line edit's clear-button fade, whose animation Qt 6.4 makes without a parent: the line edit's
// own reaction to a text change is replaced by setting the button's end state at once. What was
// switched off is counted and printed.
class AnimationsOff : public QObject {
public:
    AnimationsOff()
    {
        QGuiApplication::styleHints()->setCursorFlashTime(0);
        QApplication::setEffectEnabled(Qt::UI_General, false);
        qApp->installEventFilter(this);
    }
    ~AnimationsOff() override { qApp->removeEventFilter(this); }

    QString report() const
    {
        QStringList parts{QStringLiteral("cursor blinking off"), QStringLiteral("UI effects off"),
                          QStringLiteral("tool tips off (%1 held back)").arg(m_toolTips)};
        for (auto it = m_finished.cbegin(); it != m_finished.cend(); ++it)
            parts << QStringLiteral("%1 run to its end %2x").arg(it.key()).arg(it.value());
        if (m_finished.isEmpty())
            parts << QStringLiteral("no animation started");
        parts << QStringLiteral("clear-button fades replaced by their end: %1 (in %2 line edits)")
                     .arg(m_fades)
                     .arg(m_editsAdopted);
        return parts.join(QStringLiteral("; "));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip) {
            ++m_toolTips;
            return true;
        }
        // An animation is a child of what it animates; it is only a QObject yet when it is added,
        // so it is looked at once its constructor and the start after it have run.
        if (event->type() == QEvent::ChildAdded) {
            QPointer<QObject> child = static_cast<QChildEvent*>(event)->child();
            QTimer::singleShot(0, this, [this, child] {
                if (auto* animation = qobject_cast<QAbstractAnimation*>(child.data()))
                    adopt(animation);
                else if (child && child->isWidgetType() && isClearButton(child))
                    adoptClearButton(static_cast<QWidget*>(child.data()));
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void adopt(QAbstractAnimation* animation)
    {
        QString name = QString::fromLatin1(animation->metaObject()->className());
        if (auto* property = qobject_cast<QPropertyAnimation*>(animation))
            name += QStringLiteral(" of %1.%2")
                        .arg(QString::fromLatin1(
                                 property->targetObject() ? property->targetObject()->metaObject()->className() : "?"),
                             QString::fromLatin1(property->propertyName()));
        else if (animation->parent())
            name += QStringLiteral(" on %1").arg(QString::fromLatin1(animation->parent()->metaObject()->className()));
        const auto finish = [this, animation, name] {
            ++m_finished[name];
            if (animation->totalDuration() >= 0)
                animation->setCurrentTime(animation->totalDuration());
            else
                animation->stop();
        };
        connect(animation, &QAbstractAnimation::stateChanged, this,
                [animation, finish](QAbstractAnimation::State now, QAbstractAnimation::State) {
                    if (now == QAbstractAnimation::Running)
                        QTimer::singleShot(0, animation, finish);
                });
        if (animation->state() == QAbstractAnimation::Running)
            finish();
    }

    static bool isClearButton(QObject* o)
    {
        auto* button = qobject_cast<QToolButton*>(o);
        return button && qstrcmp(button->metaObject()->className(), "QLineEditIconButton") == 0
               && button->defaultAction()
               && button->defaultAction()->objectName() == QLatin1String("_q_qlineeditclearaction");
    }

    void adoptClearButton(QWidget* button)
    {
        auto* edit = qobject_cast<QLineEdit*>(button->parentWidget());
        if (!edit || m_edits.contains(edit))
            return;
        // Where Qt reacts otherwise (a newer Qt parents the animation), the animation is caught above.
        if (!QObject::disconnect(edit, SIGNAL(textChanged(QString)), edit, SLOT(_q_textChanged(QString))))
            return;
        m_edits.insert(edit);
        ++m_editsAdopted;
        connect(edit, &QObject::destroyed, this, [this, edit] { m_edits.remove(edit); });
        connect(edit, &QLineEdit::textChanged, this, [this, edit](const QString& text) {
            const qreal opacity = text.isEmpty() ? 0.0 : 1.0;
            for (QObject* child : edit->children())
                if (isClearButton(child) && child->property("opacity").toReal() != opacity) {
                    child->setProperty("opacity", opacity);
                    ++m_fades;
                }
        });
    }

    QMap<QString, int> m_finished;
    QSet<QLineEdit*> m_edits; // those alive
    int m_editsAdopted = 0;
    int m_fades = 0;
    int m_toolTips = 0;
};

// The frames of every window of the program: the repaint of an update request, or of the expose
// of a window just shown, ends in the flush to the display, so the time right after it is handled
// is the time the frame was handed over. Only a pass that painted something counts, and not one
// that painted nothing but a line edit's clear button: should its 160 ms fade still run (it is
// switched off above), its frames are recognised, left out and counted. A widget repainted at once
// (QWidget::repaint) outside such a pass is flushed before the event loop next waits, and counts
// as a frame then. It also counts the key and button releases that reached a window, so that the
// steps that set up an action can wait for their input to have arrived.
class FrameWatch : public QObject {
public:
    FrameWatch()
    {
        qApp->installEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (m_strayPaint) {
                m_strayPaint = false;
                frame();
            }
        });
    }
    ~FrameWatch() override { qApp->removeEventFilter(this); }

    int frames = 0;
    qint64 lastFrameNs = 0;
    QPointer<QWidget> lastFrameWindow; // null when the frame's window is not known
    // When set, the window an opening starts from: a burst's first frame is then the first of
    // another window, since a window opened by a click comes after the button's own repaint.
    QPointer<QWidget> openedFrom;
    int fadeFramesLeftOut = 0;
    int keyReleases = 0;
    int buttonReleases = 0;

    struct Burst {
        qint64 firstFrameNs = 0; // 0: no frame came
        qint64 lastFrameNs = 0;  // 0: no frame came
        qint64 endNs = 0;        // when the quiet had lasted long enough
        int frames = 0;
    };

    // Runs the event loop until no frame has come for quietMs, the first frame awaited for at most
    // 20 s when needFrame; gives the frames after the count `before`.
    Burst waitQuiet(int before, bool needFrame, int quietMs = 100)
    {
        QEventLoop loop;
        QTimer quiet;
        quiet.setSingleShot(true);
        quiet.setTimerType(Qt::PreciseTimer);
        quiet.setInterval(quietMs);
        QTimer ceiling;
        ceiling.setSingleShot(true);
        bool timedOut = false;
        connect(&quiet, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(&ceiling, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        qint64 first = 0;
        m_onFrame = [&] {
            if (first == 0 && (!openedFrom || (lastFrameWindow && lastFrameWindow != openedFrom)))
                first = lastFrameNs;
            quiet.start();
        };
        if (!needFrame || frames > before)
            quiet.start();
        ceiling.start(needFrame ? 20000 : 10000);
        loop.exec();
        m_onFrame = nullptr;
        if (timedOut)
            std::fprintf(stderr, "window bench: %s\n",
                         frames == before ? "no frame came within 20 s" : "frames kept coming for 10 s");
        Burst b;
        b.endNs = nowNs();
        b.frames = frames - before;
        b.lastFrameNs = b.frames > 0 ? lastFrameNs : 0;
        b.firstFrameNs = first;
        return b;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched->isWindowType()) {
            if (type == QEvent::KeyRelease)
                ++keyReleases;
            else if (type == QEvent::MouseButtonRelease)
                ++buttonReleases;
        }
        // A window's own paint event (Qt sends one to the QWindow on an expose) paints no widget.
        if (type == QEvent::Paint && watched->isWidgetType()) {
            if (m_inside) {
                // A child's repaint sends its paint event to the child alone.
                auto* w = static_cast<QWidget*>(watched);
                m_paintedRegion +=
                    static_cast<QPaintEvent*>(event)->region().translated(w->mapTo(w->window(), QPoint()));
            } else {
                m_strayPaint = true;
            }
            return false;
        }
        if (m_inside)
            return false;
        const bool update =
            type == QEvent::UpdateRequest && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow();
        const bool expose = type == QEvent::Expose && watched->isWindowType();
        if (!update && !expose)
            return false;
        m_inside = true;
        m_paintedRegion = QRegion();
        watched->event(event); // paints and flushes
        // Taken before the bench looks at what was painted: that look is no work of the program's.
        const qint64 flushed = nowNs();
        m_inside = false;
        if (m_paintedRegion.isEmpty())
            return true;
        QWidget* window = watched->isWidgetType() ? static_cast<QWidget*>(watched)
                                                  : QWidget::find(static_cast<QWindow*>(watched)->winId());
        if (window && onlyClearButtons(window))
            ++fadeFramesLeftOut;
        else
            frame(window, flushed);
        return true;
    }

private:
    bool onlyClearButtons(QWidget* window) const
    {
        QRegion buttons;
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->isVisible() && qstrcmp(w->metaObject()->className(), "QLineEditIconButton") == 0)
                buttons += QRect(w->mapTo(window, QPoint()), w->size());
        return !buttons.isEmpty() && m_paintedRegion.subtracted(buttons).isEmpty();
    }

    void frame(QWidget* window = nullptr, qint64 at = 0)
    {
        lastFrameNs = at > 0 ? at : nowNs();
        lastFrameWindow = window;
        ++frames;
        if (m_onFrame)
            m_onFrame();
    }

    bool m_inside = false;
    QRegion m_paintedRegion; // in the window's coordinates
    bool m_strayPaint = false;
    std::function<void()> m_onFrame;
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
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The application as the program sets it up: its fonts and texts are what the rows paint.
    qttranslation::installJapanese(app);
    widgetstyle::setUpApplication();
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: revisit_window_bench <program folder> [--runs N] [--only TEXT] [--profile]\n"
                             "  --only TEXT  the rows whose name holds TEXT, each action repeated --runs times\n"
                             "  --profile    under valgrind --tool=callgrind --instr-atstart=no: only the timed\n"
                             "               bursts are counted, one dump a row (callgrind.out.<pid>.<n>)\n");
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
    const bool profile = args.contains(QLatin1String("--profile"));
    if (profile && !RUNNING_ON_VALGRIND)
        std::fprintf(stderr, "window bench: --profile outside valgrind counts nothing\n");
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "window bench: platform %s: the input goes through an X server, run it on one\n",
                     qPrintable(QGuiApplication::platformName()));
        return 1;
    }
    XInput xin;
    if (!xin.isOpen()) {
        std::fprintf(stderr, "window bench: no X server with XTest\n");
        return 1;
    }
    const QString characters = QStringLiteral("の話庭研雑目予花おとにはを");
    xin.bindCharacters(characters); // long before the first timed key: the program rereads its keymap
    AnimationsOff animationsOff;
    FrameWatch watch;

    const QStringList recordFiles = floors::recordFiles(folder);
    const QDir records(QDir(folder).filePath(QStringLiteral("data/hito2")));
    QStringList dataFiles = recordFiles;
    dataFiles << QDir(folder).filePath(QStringLiteral("data/hito.kelo"));

    BenchClock clock;
    BenchDialogs dialogs;
    // Under --profile the set-up runs slower too, and its late frames are kept out of the next burst.
    const auto settle = [&](int quietMs = 100) {
        watch.waitQuiet(watch.frames, false, profile && quietMs == 100 ? 1000 : quietMs);
    };
    // The window the keys go to, as the window system makes it the active one.
    const auto activate = [&](QWidget* window) {
        if (QApplication::activeWindow() == window)
            return;
        xin.focus(window->winId());
        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 10000))
            std::fprintf(stderr, "window bench: %s never became the active window\n",
                         qPrintable(window->metaObject()->className()));
    };
    // A window of its own for each cold start; the rest share one, as a user's session does.
    std::unique_ptr<MainWindow> windowPtr;
    const auto openWindow = [&] {
        windowPtr = std::make_unique<MainWindow>(folder, clock, dialogs);
        windowPtr->show();
        if (!QTest::qWaitForWindowExposed(windowPtr.get(), 20000)) {
            std::fprintf(stderr, "window bench: the window was never shown\n");
            std::exit(1);
        }
        activate(windowPtr.get());
        // A user's first key comes after the pages not on show have been built.
        if (!QTest::qWaitFor([&] { return windowPtr->pagesReady(); }, 20000)) {
            std::fprintf(stderr, "window bench: the window never built its pages\n");
            std::exit(1);
        }
    };
    openWindow();

    const auto widget = [&](const char* name) { return windowPtr->findChild<QWidget*>(QString::fromLatin1(name)); };
    // A key of the steps before an action, to the main window: it waits until the key has arrived.
    const auto key = [&](KeySym sym) {
        activate(windowPtr.get());
        const int before = watch.keyReleases;
        xin.key(sym);
        if (!QTest::qWaitFor([&] { return watch.keyReleases > before; }, 10000))
            std::fprintf(stderr, "window bench: a key never arrived\n");
    };
    // The pointer brought onto a widget, where the timed click will find it.
    const auto aim = [&](QWidget* w) {
        if (!w) {
            std::fprintf(stderr, "window bench: nothing to aim at\n");
            return;
        }
        xin.moveTo(w->mapToGlobal(w->rect().center()));
        if (!QTest::qWaitFor([&] { return w->underMouse(); }, 10000))
            std::fprintf(stderr, "window bench: the pointer never reached %s\n", qPrintable(w->objectName()));
    };
    const auto click = [&](QWidget* w) {
        aim(w);
        const int before = watch.buttonReleases;
        xin.click();
        if (!QTest::qWaitFor([&] { return watch.buttonReleases > before; }, 10000))
            std::fprintf(stderr, "window bench: a click never arrived\n");
    };

    // Every timed sample, for the check from outside: row, just before the input was sent, the end
    // of the quiet after it, ms, frames.
    QStringList sampleLines;
    // Under --profile, the row whose bursts the counts since the last dump belong to.
    QString profiledRow;
    const auto dumpProfile = [&] {
        if (!profiledRow.isEmpty())
            CALLGRIND_DUMP_STATS_AT(profiledRow.toUtf8().constData());
        profiledRow.clear();
    };
    // From the input sent (written to the X server; nothing of it is handled before the event loop
    // turns again) to the last frame of its burst.
    // A window's opening that fills in: to its first frame as well, the window shown.
    double shownMs = 0;
    const auto timed = [&](const QString& name, const std::function<void()>& send) {
        if (profile && name != profiledRow) {
            dumpProfile();
            profiledRow = name;
        }
        const int before = watch.frames;
        const qint64 sending = nowNs();
        if (profile) {
            // The watchers' look every few seconds comes of no action, and the long quiet would catch it.
            for (QWidget* w : QApplication::topLevelWidgets())
                for (ChangeWatcher* watcher : w->findChildren<ChangeWatcher*>())
                    watcher->setFallbackInterval(0);
            CALLGRIND_START_INSTRUMENTATION;
        }
        send();
        const qint64 start = nowNs();
        // Under valgrind a burst's frames come far apart: a long quiet keeps its late work in the count.
        const FrameWatch::Burst b = watch.waitQuiet(before, true, profile ? 3000 : 100);
        if (profile)
            CALLGRIND_STOP_INSTRUMENTATION;
        shownMs = static_cast<double>((b.firstFrameNs > 0 ? b.firstFrameNs : b.endNs) - start) / 1e6;
        const qint64 last = b.lastFrameNs > 0 ? b.lastFrameNs : b.endNs;
        sampleLines << QStringLiteral("sample\t%1\t%2\t%3\t%4\t%5")
                           .arg(name)
                           .arg(sending)
                           .arg(b.endNs)
                           .arg(static_cast<double>(last - start) / 1e6, 0, 'f', 3)
                           .arg(b.frames);
        return static_cast<double>(last - start) / 1e6;
    };
    const auto timedFloor = [&](const std::function<void()>& floor) {
        QElapsedTimer t;
        t.start();
        floor();
        return static_cast<double>(t.nsecsElapsed()) / 1e6;
    };

    std::vector<Row> rows;
    // setup reaches the state the action starts from (the right window active, the pointer where
    // a click goes); floor (when given) runs alternately with it.
    const auto measure = [&](const QString& name, const std::function<void()>& setup, const std::function<void()>& send,
                             const QString& floorName = {}, const std::function<void()>& floor = {}) {
        if (!name.contains(only))
            return;
        std::vector<double> samples, floors;
        for (int i = 0; i < runs; ++i) {
            setup();
            if (floor)
                floors.push_back(timedFloor(floor));
            settle();
            samples.push_back(timed(name, send));
        }
        rows.push_back({name, floors::median(samples), floorName, floors.empty() ? 0 : floors::median(floors)});
        std::fprintf(stderr, "  %s\n", qPrintable(name));
    };
    const auto press = [&](KeySym sym) { return [&xin, sym] { xin.key(sym); }; };
    const auto clickHere = [&] { xin.click(); };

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
    const auto cover = [&] { key(XK_F1); };

    measure(QStringLiteral("F2, entry page"), cover, press(XK_F2));
    measure(QStringLiteral("F3, registration page"), cover, press(XK_F3));
    measure(QStringLiteral("F4, analysis page"), cover, press(XK_F4), QStringLiteral("first lines"), firstLines);
    measure(QStringLiteral("F5, help page"), cover, press(XK_F5));
    measure(
        QStringLiteral("page button 設定 出力"),
        [&] {
            cover();
            aim(widget("Label1_4"));
        },
        clickHere);
    // The cover page counts today again at each showing, from the files it knows unless they changed.
    measure(
        QStringLiteral("F1, cover page (today counted again)"), [&] { key(XK_F4); }, press(XK_F1));
    measure(
        QStringLiteral("F1, cover page, one file changed outside"),
        [&] {
            key(XK_F4);
            touch({personFile});
        },
        press(XK_F1), QStringLiteral("one file"), oneFile);
    for (int from = 1; from <= 3; ++from)
        measure(
            QStringLiteral("analysis paging 40%1 to 40%2").arg(from).arg(from + 1),
            [&, from] {
                cover();
                key(XK_F4);
                for (int i = 1; i < from; ++i)
                    key(XK_Right);
            },
            press(XK_Right), QStringLiteral("first lines"), firstLines);
    measure(
        QStringLiteral("analysis selection (Down)"),
        [&] {
            cover();
            key(XK_F4);
        },
        press(XK_Down), QStringLiteral("one file"), oneFile);
    measure(
        QStringLiteral("entry: choosing a person (Down)"),
        [&] {
            cover();
            key(XK_F2);
        },
        press(XK_Down));
    const auto chosen = [&] {
        restorePerson();
        cover();
        key(XK_F2);
        key(XK_Down);
    };
    measure(QStringLiteral("entry: Next (F8)"), chosen, press(XK_F8));
    const auto input = [&] {
        chosen();
        key(XK_F8);
    };
    measure(
        QStringLiteral("entry: typing in the talk box"),
        [&] {
            input();
            widget("Text1_2")->setFocus();
        },
        press(XK_a));
    measure(
        QStringLiteral("entry: visit stored, back (F7)"),
        [&] {
            input();
            static_cast<QPlainTextEdit*>(widget("Text1_2"))->setPlainText(QStringLiteral("雑誌を配布"));
        },
        press(XK_F7), QStringLiteral("one file"), oneFile);
    measure(QStringLiteral("entry: previous records (F8)"), input, press(XK_F8), QStringLiteral("one file"), oneFile);
    const auto editor = [&] {
        input();
        key(XK_F8);
    };
    measure(
        QStringLiteral("editor: typing"),
        [&] {
            editor();
            widget("Text2")->setFocus();
        },
        press(XK_a));
    measure(QStringLiteral("editor: stored, back (F7)"), editor, press(XK_F7), QStringLiteral("one file"), oneFile);
    restorePerson();

    const auto exportPage = [&] {
        cover();
        click(widget("Label1_4"));
    };
    measure(
        QStringLiteral("export page: ticking a box"),
        [&] {
            exportPage();
            aim(widget("Check1_0"));
        },
        clickHere);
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
        const QString openName = QStringLiteral("search: open (Ctrl+F), index built");
        std::vector<double> opening, shown;
        for (int i = 0; i < runs; ++i) {
            if (SearchWindow* old = windowPtr->searchWindow())
                old->close();
            // The closed window goes when the event loop next turns, long before a user's next Ctrl+F.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            activate(windowPtr.get());
            settle();
            opening.push_back(timed(openName, [&] { xin.key(XK_f, true); }));
            shown.push_back(shownMs);
            if (!windowPtr->searchWindow()) {
                std::fprintf(stderr, "window bench: no search window\n");
                std::exit(1);
            }
            if (!QTest::qWaitFor([&] { return !windowPtr->searchWindow()->preparing(); }, 20000))
                std::fprintf(stderr, "window bench: the search index never landed\n");
        }
        rows.push_back({QStringLiteral("window shown: search (Ctrl+F)"), floors::median(shown), QString(), 0});
        std::vector<double> allFloor;
        for (int i = 0; i < runs; ++i)
            allFloor.push_back(timedFloor(allFiles));
        rows.push_back({openName, floors::median(opening), QStringLiteral("all files"), floors::median(allFloor)});
        SearchWindow* search = windowPtr->searchWindow();
        const QString keyName = QStringLiteral("search: keystroke, hits redrawn");
        std::vector<double> samples;
        for (int i = 0; i < runs; ++i) {
            search->findChild<QLineEdit*>(QStringLiteral("searchBox"))->clear();
            activate(search);
            search->findChild<QLineEdit*>(QStringLiteral("searchBox"))->setFocus();
            settle();
            const QChar c = characters.at(i % characters.size());
            samples.push_back(timed(keyName, [&] { xin.character(c); }));
            if (search->findChild<QLineEdit*>(QStringLiteral("searchBox"))->text() != QString(c))
                std::fprintf(stderr, "window bench: the search box holds \"%s\", not \"%s\"\n",
                             qPrintable(search->findChild<QLineEdit*>(QStringLiteral("searchBox"))->text()),
                             qPrintable(QString(c)));
        }
        rows.push_back({keyName, floors::median(samples), QString(), 0});
        peakWithSearchKiB = peakRssKiB();
        search->close();
        std::fprintf(stderr, "  search\n");
    }
    // The 控え window's opening, each time a new window: it appears, then fills in with the copies
    // counted and what restoring the newest would change.
    if (QStringLiteral("控え: first opening").contains(only)) {
        const QString name = QStringLiteral("控え: first opening, filled in");
        const QString copies = QDir(folder).filePath(QStringLiteral("控え"));
        windowPtr->takeDailyBackup();
        windowPtr->finishCopies();
        std::vector<double> filled, shown;
        for (int i = 0; i < runs; ++i) {
            if (BackupWindow* old = windowPtr->backupsWindow())
                old->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            cover();
            aim(widget("BackupsButton"));
            settle();
            watch.openedFrom = windowPtr.get();
            filled.push_back(timed(name, clickHere));
            watch.openedFrom = nullptr;
            shown.push_back(shownMs);
            if (!windowPtr->backupsWindow() || windowPtr->backupsWindow()->filling())
                std::fprintf(stderr, "window bench: the 控え window was not filled in within its burst\n");
        }
        rows.push_back({QStringLiteral("window shown: 控え"), floors::median(shown), QString(), 0});
        rows.push_back({name, floors::median(filled), QString(), 0});
        if (BackupWindow* old = windowPtr->backupsWindow())
            old->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir(copies).removeRecursively();
        std::fprintf(stderr, "  控え\n");
    }
    // The selection export of a new file, from the click until its notice is painted.
    if (QStringLiteral("selection export, click to notice").contains(only)) {
        const QString name = QStringLiteral("selection export, click to notice");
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
            aim(widget("Label16"));
            settle();
            dialogs.lastBoxNs = 0;
            samples.push_back(timed(name, clickHere));
            if (dialogs.lastBoxNs == 0)
                std::fprintf(stderr, "window bench: the export gave no notice within its burst\n");
            dialogs.box.reset();
        }
        rows.push_back({name, floors::median(samples), QStringLiteral("all files"), floors::median(floors)});
    }

    // The when-at-home table, a window of its own.
    {
        cover();
        windowPtr->coverPage()->openTable();
        WhenAtHomeWindow* table = windowPtr->coverPage()->tableWindow();
        const auto tableOpen = [&] {
            if (!table->isVisible()) {
                windowPtr->coverPage()->openTable();
                if (!QTest::qWaitForWindowExposed(table, 20000))
                    std::fprintf(stderr, "window bench: the table was never shown\n");
            }
            activate(table);
            table->findChild<QTableWidget*>(QStringLiteral("Table"))->setFocus();
        };
        const auto closedTable = [&] {
            table->close();
            cover();
            aim(widget("TableButton"));
        };
        // Opening it when every record file has changed since it was last counted: each is read again.
        measure(
            QStringLiteral("table: first opening, every file read"),
            [&] {
                closedTable();
                touch(recordFiles);
            },
            clickHere, QStringLiteral("all files"), allFiles);
        measure(QStringLiteral("table: opening again"), closedTable, clickHere);
        measure(
            QStringLiteral("table: next cell (Down)"),
            [&] {
                tableOpen();
                table->findChild<QTableWidget*>(QStringLiteral("Table"))->setCurrentCell(2, 3);
            },
            press(XK_Down));
        measure(
            QStringLiteral("table: two-week switch"),
            [&] {
                tableOpen();
                aim(table->findChild<QCheckBox*>(QStringLiteral("LongUnmetOnly")));
            },
            clickHere);
        table->close();
    }

    // The first F4 with nothing in the file cache, against reading the first lines from the disk.
    if (QStringLiteral("first F4, cold file cache").contains(only)) {
        const QString name = QStringLiteral("first F4, cold file cache");
        std::vector<double> samples, floors;
        for (int i = 0; i < std::min(runs, 5); ++i) {
            dropFromCache(dataFiles);
            floors.push_back(timedFloor(firstLines));
            openWindow(); // a cold start: nothing of the files is known yet
            settle();
            dropFromCache(dataFiles);
            samples.push_back(timed(name, [&] { xin.key(XK_F4); }));
        }
        rows.push_back({name, floors::median(samples), QStringLiteral("cold lines"), floors::median(floors)});
    }

    // A start on a day without a copy: the day's copy begins right after the first paint, as main
    // starts it, and the user's first key comes while it runs on its own thread.
    if (QStringLiteral("F2 right after start-up, the day's copy running").contains(only)) {
        const QString name = QStringLiteral("F2 right after start-up, the day's copy running");
        const QString copies = QDir(folder).filePath(QStringLiteral("控え"));
        std::vector<double> samples;
        int stillCopying = 0;
        for (int i = 0; i < runs; ++i) {
            QDir(copies).removeRecursively();
            openWindow();
            windowPtr->takeDailyBackup();
            settle(30); // the activation's repaint out of the way, the copy barely begun
            samples.push_back(timed(name, [&] { xin.key(XK_F2); }));
            stillCopying += windowPtr->copying() ? 1 : 0;
            windowPtr->finishCopies();
        }
        QDir(copies).removeRecursively();
        std::fprintf(stderr, "  the day's copy was still running at the frame in %d of %d runs\n", stillCopying, runs);
        rows.push_back({name, floors::median(samples), QString(), 0});
    }

    // A start with every record file new to the cover page: its first count reads them on the
    // reader's thread, and the user's first key comes while it runs.
    if (QStringLiteral("F2 right after start-up, the first count running").contains(only)) {
        const QString name = QStringLiteral("F2 right after start-up, the first count running");
        std::vector<double> samples;
        int stillCounting = 0;
        for (int i = 0; i < runs; ++i) {
            openWindow(); // a short quiet only: a long one would wait out the count
            settle(30);
            const bool countRunning = windowPtr->coverPage()->counting();
            samples.push_back(timed(name, [&] { xin.key(XK_F2); }));
            stillCounting += countRunning && windowPtr->coverPage()->counting() ? 1 : 0;
        }
        std::fprintf(stderr, "  the first count was still running at the frame in %d of %d runs\n", stillCounting,
                     runs);
        rows.push_back({name, floors::median(samples), QString(), 0});
    }

    if (profile)
        dumpProfile();
    // One line a row, for the benchmark that runs this one: name, median, floor name, floor.
    for (const Row& r : rows)
        std::printf("row\t%s\t%.3f\t%s\t%.3f\n", qPrintable(r.name), r.medianMs, qPrintable(r.floorName), r.floorMs);
    for (const QString& line : sampleLines)
        std::printf("%s\n", qPrintable(line));
    // And the search window's memory: peak without it, peak with it open, decoded size of the records (KiB).
    if (peakWithSearchKiB > 0)
        std::printf("memory\t%ld\t%ld\t%lld\n", peakWithoutSearchKiB, peakWithSearchKiB,
                    static_cast<long long>(decodedBytes / 1024));
    std::printf("animations\t%s; frames of the clear-button fade left out: %d\n", qPrintable(animationsOff.report()),
                watch.fadeFramesLeftOut);
    return 0;
}
