#include "TestRegistry.h"

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    // Whatever a window keeps in the per-user data folder stays inside the test run.
    QTemporaryDir perUser;
    qputenv("XDG_DATA_HOME", QFile::encodeName(perUser.path()));
    QApplication app(argc, argv);
    return testing::runTests(argc, argv);
}
