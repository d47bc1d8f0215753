// The least a Qt Widgets program can do at start-up: one label in a window, gone after its first paint.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

// Same ending as the real program's --quit-after-first-paint, so both are timed to the same moment.
class QuitAfterFirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, qApp, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("first frame %.3f\n", double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6);
                std::fflush(stdout);
                QApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("再訪問ノート"));
    label.setWindowTitle(QStringLiteral("再訪問ノート"));
    QuitAfterFirstPaint quitter;
    label.installEventFilter(&quitter);
    label.show();
    return app.exec();
}
