#include "app/MainWindow.h"
#include "app/SingleInstance.h"
#include "notebook/DataLocation.h"
#include "notebook/Settings.h"
#include "platform/Clock.h"
#include "platform/FontsReadAhead.h"
#include "platform/QtDialogs.h"
#include "platform/QtTranslation.h"
#include "platform/WidgetStyle.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <functional>

namespace {

// Runs an action once the watched window has been painted: queued, so that the rest of this
// paint (the child widgets) still reaches the screen first.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(std::function<void()> action) : m_action(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, this, m_action);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
    bool m_seen = false;
};

// The folder of the running executable, as QCoreApplication::applicationDirPath() finds it on
// Linux, but before there is an application: the text size must be known before it exists.
QString programFolder(const char* argv0)
{
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    QString program = self.isSymLink() ? self.canonicalFilePath() : QString();
    if (program.isEmpty()) { // no /proc: the name it was started by
        const QString name = QFile::decodeName(argv0);
        program = QFileInfo(name.contains(QLatin1Char('/')) ? name : QStandardPaths::findExecutable(name))
                      .canonicalFilePath();
    }
    return QFileInfo(program).path();
}

// The moment the first frame is done, on the clock every process shares, for the start-up
// measurement: what the user waits for, without the ending that follows.
void sayFirstFrame()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("first frame %.3f\n", double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // Named first: the per-user folders below are named after it.
    QCoreApplication::setApplicationName(QStringLiteral("revisit"));
    // Data and settings live beside the program, wherever it was started from; an installed
    // program, whose folder the user cannot write, keeps them in the per-user data folder.
    const QString folder =
        datalocation::chooseDataFolder(programFolder(argv[0]),
                                       QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));

    // The text size chosen on the settings page scales the whole window, over the user's own factor;
    // Qt reads it once, as the application is made, so what this program starts sees the user's own.
    const char* const scaleVariable = "QT_SCALE_FACTOR";
    const std::optional<QByteArray> ownFactor =
        qEnvironmentVariableIsSet(scaleVariable) ? std::optional<QByteArray>(qgetenv(scaleVariable)) : std::nullopt;
    const std::optional<QByteArray> factor = settings::scaleFactorFor(
        settings::textScale(folder, settings::perComputerFile(settings::perComputerFolder(), folder)), ownFactor);
    if (factor)
        qputenv(scaleVariable, *factor);
    QApplication app(argc, argv);
    if (factor && ownFactor)
        qputenv(scaleVariable, *ownFactor);
    else if (factor)
        qunsetenv(scaleVariable);

    FontsReadAhead fonts;
    qttranslation::installJapanese(app); // without it the boxes still work, in English
    widgetstyle::setUpApplication();
    // No display name: on X11 Qt appends it to every window title, and the boxes are titled "ご確認" alone.
    // Scanned by hand: Qt's own options have already been taken out of the list, anything else is left alone.
    const bool quitAfterFirstPaint = QApplication::arguments().contains(QStringLiteral("--quit-after-first-paint"));

    SystemClock clock;
    QtDialogs dialogs;
    // Before anything is written: the notebook's lock, or the program that holds it brought to the front.
    SingleInstance instance(folder, dialogs);
    switch (instance.start()) {
    case SingleInstance::Start::Open:
    case SingleInstance::Start::ReadOnly: break;
    case SingleInstance::Start::Raised:
    case SingleInstance::Start::Cancelled: return 0;
    case SingleInstance::Start::NoAnswer: return 1;
    }
    MainWindow window(folder, clock, dialogs);
    dialogs.setOwner(&window);
    instance.setWindow(&window);
    // Ending after the first paint (timing a start-up from outside) or, normally, the day's copy.
    AfterFirstPaint afterPaint(quitAfterFirstPaint ? std::function<void()>([] {
        sayFirstFrame();
        QApplication::quit();
    })
                                                   : std::function<void()>([&window] { window.takeDailyBackup(); }));
    window.installEventFilter(&afterPaint);
    fonts.wait(); // the window lays its text out as it is shown
    window.show();
    return app.exec();
}
