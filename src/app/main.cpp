#include "app/MainWindow.h"
#include "platform/Clock.h"
#include "platform/QtDialogs.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("revisit"));
    QApplication::setApplicationDisplayName(QStringLiteral("再訪問ノート"));

    SystemClock clock;
    QtDialogs dialogs;
    // Data and settings live beside the program, wherever it was started from.
    MainWindow window(QCoreApplication::applicationDirPath(), clock, dialogs);
    dialogs.setOwner(&window);
    window.show();
    return app.exec();
}
