#include "TestRegistry.h"

#include "platform/WidgetStyle.h"

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    // Whatever a window keeps in the per-user data folder stays inside the test run.
    QTemporaryDir perUser;
    qputenv("XDG_DATA_HOME", QFile::encodeName(perUser.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(perUser.filePath(QStringLiteral("config"))));
    QApplication app(argc, argv);
    widgetstyle::setUpApplication(); // the pages are laid out and painted as in the program
    return testing::runTests(argc, argv);
}
