// Shows every page of the program offscreen on a small sample folder and saves each as PNG.
#include "app/MainWindow.h"
#include "platform/ClickableLabel.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace {

class SampleClock final : public Clock {
public:
    QDate today() const override { return QDate(2001, 3, 2); }
};

// Screens are taken without anybody to answer: every question is cancelled.
class SilentDialogs final : public Dialogs {
public:
    bool question(const QString&, const QString&) override { return false; }
    void notice(const QString&, const QString&) override {}
    QString chooseFolder(const QString&) override { return {}; }
};

bool save(QWidget& window, const QString& folder, const QString& name)
{
    QApplication::processEvents();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(out);

    QTemporaryDir programFolder;
    if (!programFolder.isValid())
        return 1;

    SampleClock clock;
    SilentDialogs dialogs;
    MainWindow window(programFolder.path(), clock, dialogs);
    window.show();

    bool ok = save(window, out, QStringLiteral("0-cover"));
    const char* names[] = {"1-entry", "2-registration", "3-analysis", "4-settings-export", "5-help"};
    for (int page = 1; page <= 5; ++page) {
        window.Label1_Click(page);
        ok = save(window, out, QString::fromLatin1(names[page - 1])) && ok;
    }
    for (int i = 0; i < 10; ++i)
        window.Form_KeyUp(Qt::Key_Right);
    ok = save(window, out, QStringLiteral("5-help-11")) && ok;
    return ok ? 0 : 1;
}
