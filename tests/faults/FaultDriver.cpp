// Runs a scripted sequence of user actions through the real window, for the fault tests:
//   revisit_fault_driver <program folder> <report file> <step>...
// Steps: register=NAME, visit=LINE|TALK, records=LINE|TEXT, tempdelete=LINE, completedelete=LINE,
// reregister=LINE, listsave=INDEX|TEXT, folder=DIR, export=PATH, analysis, close, the copies
// daily (the day's copy), backupnow ("今すぐ控えを取る"), restore=ROW (the copy of that row of
// the 控え window put back, its question answered OK) and elsewhere=DIR ("別の場所にも保存…" into
// DIR), csv=PATH and ics=PATH (the spreadsheet and the planned visits written to PATH), each
// of the copies' steps followed by "LISTED <n>", the rows of the 控え window after it, conflict=ROW|HOW (the
// conflict copy of that row resolved: ours, theirs or merge, followed by "LISTED <n>", the copies
// listed after it), and the single clicks open=LINE (person
// chosen), next, back, talk=TEXT, editor=TEXT, registeragain ("登録して次へ＞＞" once more, on the
// registration page as it stands), peak ("PEAK <KiB>", the most memory held so far), bigger (the person list's text one
// size up), move=X,Y (the window moved), textscale=PERCENT (the text size chosen on the settings page) and
// peruser=DIR (this computer's settings kept under DIR, from the start on), watchstore (what the
// window does while the next store runs is reported) and watchstore=close (the window closed then).
// The report (notices shown, step results, the state after each step) lies outside the program
// folder, where no fault is injected, so it survives a failing write.
#include "analysis/AnalysisPage.h"
#include "app/CoverPage.h"
#include "app/MainWindow.h"
#include "backup/BackupWindow.h"
#include "conflicts/ConflictWindow.h"
#include "export/SettingsExportPage.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "records/EntryPage.h"
#include "registry/RegistrationPage.h"
#include <QAction>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <fcntl.h>
#include <unistd.h>

namespace {

class Report {
public:
    explicit Report(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644))
    {
    }
    ~Report()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    void line(const QString& text)
    {
        const QByteArray bytes = text.toUtf8() + '\n';
        if (m_fd >= 0 && ::pwrite(m_fd, bytes.constData(), size_t(bytes.size()), m_offset) == bytes.size())
            m_offset += bytes.size();
    }

private:
    int m_fd;
    off_t m_offset = 0;
};

// What the window does while a store runs, as the window's own loop sees it: "PROGRESS <title>"
// once the progress box is on show (a timer of the window's thread fired to see it), "PAINTED"
// once the window painted after it, "FULL" once its bar says every byte is written, and with close, "CLOSING" and
// "CLOSED <0|1>" around a close of the window made then.
class StoreWatcher : public QObject {
public:
    StoreWatcher(Report& report, QWidget* window, bool close)
        : QObject(window), m_report(report), m_window(window), m_close(close)
    {
        connect(&m_timer, &QTimer::timeout, this, &StoreWatcher::look);
        m_timer.start(10);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_seen && !m_painted) {
            m_painted = true;
            m_report.line(QStringLiteral("PAINTED"));
        }
        return false;
    }

private:
    void look()
    {
        if (!m_seen) {
            const auto* box = m_window->findChild<QDialog*>(QStringLiteral("progressBox"));
            if (!box || !box->isVisible())
                return;
            m_seen = true;
            m_report.line(QStringLiteral("PROGRESS ") + box->windowTitle()
                          + (box->isModal() ? QStringLiteral(" modal") : QString()));
            m_window->installEventFilter(this);
            m_window->update();
            return;
        }
        if (!m_full) {
            const auto* bar = m_window->findChild<QDialog*>(QStringLiteral("progressBox"))->findChild<QProgressBar*>();
            if (!bar || bar->value() < bar->maximum())
                return;
            m_full = true;
            m_report.line(QStringLiteral("FULL"));
        }
        if (m_painted && m_close) {
            m_timer.stop();
            m_report.line(QStringLiteral("CLOSING"));
            const bool closed = m_window->close();
            m_report.line(QStringLiteral("CLOSED %1").arg(int(closed)));
        }
    }

    Report& m_report;
    QWidget* m_window;
    bool m_close;
    QTimer m_timer;
    bool m_seen = false;
    bool m_painted = false;
    bool m_full = false;
};

void watchStore(Report& report, QWidget* window, bool close)
{
    new StoreWatcher(report, window, close);
}

class DriverClock final : public Clock {
public:
    QDate today() const override { return QDate(2001, 3, 2); }
    QDateTime now() const override { return QDateTime(today(), QTime(9, 0)); }
};

class DriverDialogs final : public Dialogs {
public:
    explicit DriverDialogs(Report& report) : m_report(report) {}
    bool question(const QString& prompt, const QString&) override
    {
        m_report.line(QStringLiteral("QUESTION ") + prompt);
        return true;
    }
    void notice(const QString& prompt, const QString&) override { box(QStringLiteral("NOTICE "), prompt); }
    void warning(const QString& prompt, const QString&) override
    {
        ++warnings;
        box(QStringLiteral("WARNING "), prompt);
    }
    int warnings = 0;
    QString chooseFolder(const QString&, const QString&) override { return folder; }
    QString folder;
    QString chooseFileToSave(const QString&, const QString&, const QString&) override { return file; }
    QString file;

private:
    // One report line per box: a line break in the text is written as "\n", a backslash as "\\".
    void box(const QString& kind, const QString& prompt)
    {
        m_report.line(kind
                      + QString(prompt)
                            .replace(QLatin1Char('\\'), QLatin1String("\\\\"))
                            .replace(QLatin1Char('\n'), QLatin1String("\\n")));
    }

    Report& m_report;
};

bool selectIn(QListWidget* list, const QString& text)
{
    const auto items = list->findItems(text, Qt::MatchExactly);
    if (items.isEmpty())
        return false;
    list->setCurrentItem(items.first());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3)
        return 2;
    Report report(args[2]);
    DriverClock clock;
    DriverDialogs dialogs(report);
    // This computer's settings in a folder of the run's choice, where a fault can reach them.
    for (int i = 3; i < args.size(); ++i)
        if (args[i].startsWith(QLatin1String("peruser=")))
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(args[i].section(QLatin1Char('='), 1)));
    auto* window = new MainWindow(args[1], clock, dialogs);
    window->show();
    QApplication::processEvents();
    // The steps start where a user's would: every page built and the cover page's summary counted,
    // so that no reading of the start-up falls among them.
    QDeadlineTimer deadline(300000); // a house with a file of a gigabyte is counted in some seconds
    while (!(window->pagesReady() && window->coverPage()->summaryCount() > 0)) {
        if (deadline.hasExpired())
            return 3;
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    bool closed = false;

    for (int i = 3; i < args.size() && !closed; ++i) {
        const QString step = args[i];
        const QString name = step.section(QLatin1Char('='), 0, 0);
        const QString value = step.section(QLatin1Char('='), 1);
        const QString first = value.section(QLatin1Char('|'), 0, 0);
        const QString second = value.section(QLatin1Char('|'), 1);
        bool ok = true;
        if (name == QLatin1String("register")) {
            window->Label1_Click(Page::Registration);
            window->registrationPage()->findChild<QLineEdit*>(QStringLiteral("Text3_1"))->setText(value);
            ok = window->registrationPage()->Label8_Click();
        } else if (name == QLatin1String("registeragain")) {
            ok = window->registrationPage()->Label8_Click();
        } else if (name == QLatin1String("visit") || name == QLatin1String("records")) {
            window->Label1_Click(Page::Entry);
            ok = selectIn(window->entryPage()->findChild<QListWidget*>(QStringLiteral("List1")), first)
                 && window->entryPage()->next();
            if (ok && name == QLatin1String("visit")) {
                window->entryPage()->findChild<QPlainTextEdit*>(QStringLiteral("Text1_2"))->setPlainText(second);
                ok = window->entryPage()->back();
            } else if (ok) {
                ok = window->entryPage()->next(); // stores the empty visit, opens the editor
                if (ok) {
                    window->entryPage()->findChild<QPlainTextEdit*>(QStringLiteral("Text2"))->setPlainText(second);
                    ok = window->entryPage()->back();
                }
            }
        } else if (name == QLatin1String("open")) { // the input state for a person
            window->Label1_Click(Page::Entry);
            ok = selectIn(window->entryPage()->findChild<QListWidget*>(QStringLiteral("List1")), value)
                 && window->entryPage()->next();
        } else if (name == QLatin1String("next")) {
            ok = window->entryPage()->next();
        } else if (name == QLatin1String("back")) {
            ok = window->entryPage()->back();
        } else if (name == QLatin1String("talk")) {
            window->entryPage()->findChild<QPlainTextEdit*>(QStringLiteral("Text1_2"))->setPlainText(value);
        } else if (name == QLatin1String("editor")) {
            window->entryPage()->findChild<QPlainTextEdit*>(QStringLiteral("Text2"))->setPlainText(value);
        } else if (name == QLatin1String("tempdelete") || name == QLatin1String("completedelete")
                   || name == QLatin1String("reregister")) {
            window->Label1_Click(Page::Registration);
            ok = selectIn(window->registrationPage()->findChild<QListWidget*>(QStringLiteral("List2")), value);
            if (ok && name == QLatin1String("tempdelete"))
                window->registrationPage()->temporarilyDelete();
            else if (ok && name == QLatin1String("completedelete"))
                window->registrationPage()->deleteCompletely();
            else if (ok)
                window->registrationPage()->reRegister();
        } else if (name == QLatin1String("listsave")) {
            window->Label1_Click(Page::SettingsExport);
            window->settingsExportPage()
                ->findChild<QComboBox*>(QStringLiteral("Combo1"))
                ->setCurrentIndex(first.toInt());
            window->state().choiceListEdited = true; // as a click into the editor does
            window->settingsExportPage()->findChild<QPlainTextEdit*>(QStringLiteral("Text5"))->setPlainText(second);
            window->settingsExportPage()->Label15_Click();
            ok = !window->state().choiceListEdited;
        } else if (name == QLatin1String("folder")) {
            window->Label1_Click(Page::SettingsExport);
            dialogs.folder = value;
            window->settingsExportPage()->chooseExportFolder();
        } else if (name == QLatin1String("export")) {
            window->Label1_Click(Page::SettingsExport);
            window->settingsExportPage()->findChild<QCheckBox*>(QStringLiteral("Check1_5"))->setChecked(true);
            window->settingsExportPage()->Check1_Click();
            window->settingsExportPage()->findChild<QComboBox*>(QStringLiteral("Combo2"))->setCurrentIndex(0);
            window->settingsExportPage()->findChild<QLineEdit*>(QStringLiteral("Text6"))->setText(value);
            window->settingsExportPage()->ExportText();
        } else if (name == QLatin1String("csv") || name == QLatin1String("ics")) {
            // As the text export's step: what became of the write shows in the files and the boxes.
            window->Label1_Click(Page::SettingsExport);
            dialogs.file = value;
            (name == QLatin1String("csv")
                 ? window->settingsExportPage()->findChild<QAction*>(QStringLiteral("spreadsheetAction"))
                 : window->settingsExportPage()->findChild<QAction*>(QStringLiteral("calendarAction")))
                ->trigger();
        } else if (name == QLatin1String("daily")) {
            const int before = dialogs.warnings;
            window->takeDailyBackup();
            window->finishCopies(); // the next step, and the counted calls, come after the copy
            ok = dialogs.warnings == before;
        } else if (name == QLatin1String("backupnow") || name == QLatin1String("restore")
                   || name == QLatin1String("elsewhere")) {
            const int before = dialogs.warnings;
            window->openBackupsWindow();
            BackupWindow* backups = window->backupsWindow();
            while (backups->filling()) // what it lists is read off the window's thread
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (name == QLatin1String("backupnow")) {
                backups->findChild<QPushButton*>(QStringLiteral("takeNowButton"))->click();
                window->finishCopies();
            } else if (name == QLatin1String("restore")) {
                backups->findChild<QTreeWidget*>(QStringLiteral("copyList"))
                    ->setCurrentItem(
                        backups->findChild<QTreeWidget*>(QStringLiteral("copyList"))->topLevelItem(value.toInt()));
                backups->findChild<QPushButton*>(QStringLiteral("restoreButton"))->click();
            } else {
                dialogs.folder = value;
                backups->findChild<QPushButton*>(QStringLiteral("saveElsewhere"))->click();
            }
            ok = dialogs.warnings == before;
            report.line(QStringLiteral("LISTED %1")
                            .arg(backups->findChild<QTreeWidget*>(QStringLiteral("copyList"))->topLevelItemCount()));
        } else if (name == QLatin1String("peak")) { // the most memory the run has held, in KiB
            QFile status(QStringLiteral("/proc/self/status"));
            ok = status.open(QIODevice::ReadOnly);
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("VmHWM:"))
                    report.line(QStringLiteral("PEAK ")
                                + QString::fromLatin1(line.mid(6).trimmed().split(' ').value(0)));
        } else if (name == QLatin1String("conflict")) { // conflict=ROW|ours, theirs or merge
            const int before = dialogs.warnings;
            window->openConflictWindow();
            ConflictWindow* conflicts = window->conflictWindow();
            conflicts->findChild<QListWidget*>(QStringLiteral("copyList"))->setCurrentRow(first.toInt());
            conflicts
                ->findChild<QPushButton*>(second == QLatin1String("theirs")  ? QStringLiteral("keepTheirsButton")
                                          : second == QLatin1String("merge") ? QStringLiteral("mergeButton")
                                                                             : QStringLiteral("keepOursButton"))
                ->click();
            ok = dialogs.warnings == before;
            // The rows of the list as shown, one line each.
            const QListWidget* listed = conflicts->findChild<QListWidget*>(QStringLiteral("copyList"));
            for (int row = 0; row < listed->count(); ++row)
                report.line(QStringLiteral("LISTED ") + listed->item(row)->text());
        } else if (name == QLatin1String("analysis")) {
            window->Label1_Click(Page::Analysis);
        } else if (name == QLatin1String("peruser")) { // taken before the window was made
        } else if (name == QLatin1String("move")) {
            window->move(first.section(QLatin1Char(','), 0, 0).toInt(), value.section(QLatin1Char(','), 1).toInt());
        } else if (name == QLatin1String("textscale")) { // kept when the box still shows it after the choice
            window->Label1_Click(Page::SettingsExport);
            QComboBox* box = window->settingsExportPage()->findChild<QComboBox*>(QStringLiteral("textScaleBox"));
            box->setCurrentIndex(box->findData(value.toInt()));
            window->settingsExportPage()->chooseTextScale(box->currentIndex());
            ok = box->currentData().toInt() == value.toInt();
        } else if (name == QLatin1String("bigger")) { // a larger person list
            window->Label1_Click(Page::Entry);
            window->entryPage()->enlargeText();
        } else if (name == QLatin1String("watchstore")) { // reports what the window does during the next store
            watchStore(report, window, value == QLatin1String("close"));
        } else if (name == QLatin1String("close")) {
            closed = window->close();
            ok = closed;
        } else {
            report.line(QStringLiteral("UNKNOWN ") + step);
            return 2;
        }
        report.line(QStringLiteral("STEP %1 %2 %3 page=%4")
                        .arg(i - 2)
                        .arg(name, ok ? QStringLiteral("OK") : QStringLiteral("FAILED"))
                        .arg(window->state().pageCode));
    }
    report.line(QStringLiteral("END"));
    if (!closed)
        delete window; // leaves without the close-time save, as a test of one action needs
    return 0;
}
