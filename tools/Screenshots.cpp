// Shows every page of the program offscreen on a small sample folder and saves each as PNG.
#include "app/CoverPage.h"
#include "app/MainWindow.h"
#include "backup/BackupWindow.h"
#include "conflicts/ConflictNotice.h"
#include "conflicts/ConflictWindow.h"
#include "export/SettingsExportPage.h"
#include "export/SheetContent.h"
#include "export/SheetPrinter.h"
#include "platform/ClickableLabel.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/QtDialogs.h"
#include "platform/QtTranslation.h"
#include "platform/TextFile.h"
#include "platform/WidgetStyle.h"
#include "records/EntryPage.h"
#include "registry/RegistrationPage.h"
#include "search/SearchWindow.h"
#include "today/PersonListWindow.h"
#include "today/WhenAtHomeWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include <cerrno>
#include <cstdio>

namespace {

class SampleClock final : public Clock {
public:
    QDate today() const override { return QDate(2001, 3, 2); }
    QDateTime now() const override { return QDateTime(today(), QTime(10, 30)); }
};

// Screens are taken without anybody to answer: every question is cancelled.
class SilentDialogs final : public Dialogs {
public:
    bool question(const QString&, const QString&) override { return false; }
    void notice(const QString&, const QString&) override {}
    void warning(const QString&, const QString&) override {}
    QString chooseFolder(const QString&, const QString&) override { return {}; }
};

// A few people with a visit or two, as a user's folder might hold them.
void writeSampleData(const QString& folder)
{
    QDir(folder).mkpath(QStringLiteral("data/hito2"));
    textfile::writeLines(QDir(folder).filePath(QStringLiteral("data/hito.kelo")),
                         {QStringLiteral("101  3-田中　花子"), QStringLiteral("102  12-青木　一郎"),
                          QStringLiteral("-103  5-山本　和子"), QStringLiteral("104  A-佐藤　健")});
    textfile::writeLines(QDir(folder).filePath(QStringLiteral("data/hito2/101")),
                         {QStringLiteral("●　　2001/02/23/金･･･10:00-11:00"),
                          QStringLiteral("　雑誌を配布：「目ざめよ」"), QStringLiteral("　目標―研究"),
                          QStringLiteral("　予定―１週間以内に行く"), QStringLiteral("●　　2001/02/09/金･･･13:00-14:00"),
                          QStringLiteral("　主婦・「忙しい」")});
    textfile::writeLines(QDir(folder).filePath(QStringLiteral("data/hito2/102")),
                         {QStringLiteral("●　　2001/02/26/月･･･15:00-16:00"),
                          QStringLiteral("　ﾒｻﾞﾒﾖ：庭の花の話から研究の話へ"), QStringLiteral("　目標―研究"),
                          QStringLiteral("●　　2001/01/19/金･･･10:00-11:00"), QStringLiteral("　留守"),
                          QStringLiteral("●　　2001/01/12/金･･･10時ごろ"), QStringLiteral("　雑誌を配布：「」"),
                          QStringLiteral("●　　2001/01/06/土･･･14:00-15:00"), QStringLiteral("　子供と話す")});
}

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

// The box that open() shows, saved once it is up, then closed as a cancel would.
bool saveBox(const QString& folder, const QString& name, const std::function<void()>& open)
{
    bool ok = false;
    QTimer::singleShot(0, qApp, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (box)
            ok = save(*box, folder, name);
        if (auto* dialog = qobject_cast<QDialog*>(box))
            dialog->reject();
    });
    open();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    qttranslation::installJapanese(app);
    widgetstyle::setUpApplication();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(out);

    QTemporaryDir programFolder;
    if (!programFolder.isValid())
        return 1;

    writeSampleData(programFolder.path());
    SampleClock clock;
    SilentDialogs dialogs;
    MainWindow window(programFolder.path(), clock, dialogs);
    window.show();

    // The summary is counted once the first frame is out.
    while (window.coverPage()->summaryCount() == 0)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    window.takeDailyBackup(); // the copy the 控え window compares with at the end
    window.finishCopies();
    bool ok = save(window, out, QStringLiteral("0-cover"));
    window.coverPage()->openTable();
    ok = save(*window.coverPage()->tableWindow(), out, QStringLiteral("0-when-at-home")) && ok;
    window.coverPage()->tableWindow()->close();
    window.coverPage()->openList(0);
    ok = save(*window.coverPage()->listWindow(), out, QStringLiteral("0-long-unmet")) && ok;
    window.coverPage()->listWindow()->close();
    const std::pair<Page, const char*> pages[] = {{Page::Entry, "1-entry"},
                                                  {Page::Registration, "2-registration"},
                                                  {Page::Analysis, "3-analysis"},
                                                  {Page::SettingsExport, "4-settings-export"},
                                                  {Page::Help, "5-help"}};
    for (const auto& [page, name] : pages) {
        window.Label1_Click(page);
        ok = save(window, out, QString::fromLatin1(name)) && ok;
    }
    for (int page = 2; page <= 11; ++page) { // every help page, to read each one whole
        window.Form_KeyUp(Qt::Key_Right);
        ok = save(window, out, QStringLiteral("5-help-%1").arg(page)) && ok;
    }

    // The keyboard on a caption and on a page button, and the page keys shown while Alt is held.
    QApplication::setActiveWindow(&window);
    window.Label1_Click(Page::Help);
    ok = save(window, out, QStringLiteral("5-help-focus")) && ok; // on 次のページ＞＞
    window.pageButton(Page::Analysis)->setFocus(Qt::TabFocusReason);
    ok = save(window, out, QStringLiteral("5-help-page-button-focus")) && ok;
    QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(window.pageButton(Page::Analysis), &altDown);
    ok = save(window, out, QStringLiteral("5-help-page-keys")) && ok;
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(window.pageButton(Page::Analysis), &altUp);

    window.Label1_Click(Page::SettingsExport);
    const char* lists[] = {"4-settings-area", "4-settings-talk", "4-settings-goal", "4-settings-plan"};
    for (int i = 0; i < 4; ++i) {
        window.settingsExportPage()->findChild<QComboBox*>(QStringLiteral("Combo1"))->setCurrentIndex(i);
        ok = save(window, out, QString::fromLatin1(lists[i])) && ok;
    }
    window.settingsExportPage()->findChild<QCheckBox*>(QStringLiteral("Check1_5"))->click();
    ok = save(window, out, QStringLiteral("4-export-person")) && ok;
    window.settingsExportPage()->findChild<QCheckBox*>(QStringLiteral("Check1_5"))->click();

    window.Label1_Click(Page::Analysis);
    for (int i = 0; i < 3; ++i)
        window.Form_KeyUp(Qt::Key_Right);
    ok = save(window, out, QStringLiteral("3-analysis-week")) && ok;

    window.Label1_Click(Page::Entry);
    window.entryPage()->findChild<QListWidget*>(QStringLiteral("List1"))->setCurrentRow(0);
    window.entryPage()->next();
    window.entryPage()->findChild<QLineEdit*>(QStringLiteral("Text1_1"))->setText(QStringLiteral("10:00-11:00"));
    window.entryPage()
        ->findChild<QPlainTextEdit*>(QStringLiteral("Text1_2"))
        ->setPlainText(QStringLiteral("雑誌を配布：「」"));
    ok = save(window, out, QStringLiteral("1-entry-input")) && ok;
    const std::pair<EntryPage::Box, const char*> aids[] = {{EntryPage::Box::Date, "1-entry-calendar"},
                                                           {EntryPage::Box::Time, "1-entry-chart"},
                                                           {EntryPage::Box::Talk, "1-entry-talk-list"},
                                                           {EntryPage::Box::Goal, "1-entry-goal-list"},
                                                           {EntryPage::Box::Plan, "1-entry-plan-list"}};
    for (const auto& [box, name] : aids) {
        window.entryPage()->toggleAid(box);
        ok = save(window, out, QString::fromLatin1(name)) && ok;
        window.entryPage()->toggleAid(box);
    }
    window.entryPage()->findChild<QPlainTextEdit*>(QStringLiteral("Text1_2"))->clear();
    window.entryPage()->findChild<QLineEdit*>(QStringLiteral("Text1_1"))->clear();
    window.entryPage()->next();
    ok = save(window, out, QStringLiteral("1-entry-records")) && ok;
    window.entryPage()->back();

    // The 控え window after a day's work: a person more, a visit more for another.
    textfile::writeLines(QDir(programFolder.path()).filePath(QStringLiteral("data/hito.kelo")),
                         {QStringLiteral("101  3-田中　花子"), QStringLiteral("102  12-青木　一郎"),
                          QStringLiteral("-103  5-山本　和子"), QStringLiteral("104  A-佐藤　健"),
                          QStringLiteral("105  7-中村　真理")});
    textfile::writeLines(QDir(programFolder.path()).filePath(QStringLiteral("data/hito2/101")),
                         {QStringLiteral("●　　2001/03/02/金･･･10:00-11:00"), QStringLiteral("　雑誌を配布：「」"),
                          QStringLiteral("●　　2001/02/23/金･･･10:00-11:00"),
                          QStringLiteral("　雑誌を配布：「目ざめよ」"), QStringLiteral("　目標―研究"),
                          QStringLiteral("　予定―１週間以内に行く"), QStringLiteral("●　　2001/02/09/金･･･13:00-14:00"),
                          QStringLiteral("　主婦・「忙しい」")});
    // The new person's first visit: a record file the copy does not have.
    textfile::writeLines(QDir(programFolder.path()).filePath(QStringLiteral("data/hito2/105")),
                         {QStringLiteral("●　　2001/03/02/金･･･"), QStringLiteral("　初回")});
    window.openBackupsWindow();
    BackupWindow* backups = window.backupsWindow();
    while (backups->filling()) // what it lists is read off the window's thread
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    for (int row = backups->findChild<QListWidget*>(QStringLiteral("changeList"))->count() - 1; row >= 0; --row)
        if (backups->findChild<QListWidget*>(QStringLiteral("changeList"))
                ->item(row)
                ->text()
                .startsWith(QStringLiteral("記録")))
            backups->findChild<QListWidget*>(QStringLiteral("changeList"))->setCurrentRow(row); // the first of them

    ok = save(*backups, out, QStringLiteral("7-backups")) && ok;
    backups->close();
    // The search window on a query with hits in a record and in a person line.
    window.openSearchWindow();
    if (SearchWindow* search = window.searchWindow()) {
        while (search->preparing()) // its index is built off the window's thread
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        search->findChild<QLineEdit*>(QStringLiteral("searchBox"))->setText(QStringLiteral("研究"));
        ok = save(*search, out, QStringLiteral("7-search")) && ok;
        search->findChild<QLineEdit*>(QStringLiteral("searchBox"))->setText(QStringLiteral("ざめよ　研究"));
        ok = save(*search, out, QStringLiteral("7-search-words")) && ok;
        search->close();
    }

    // The print preview of a visit sheet, as 印刷… opens it (a PDF printer: none is installed here).
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const sheetcontent::Document sheet =
            sheetcontent::visitSheet(programFolder.path(), window.state().personList, clock.today());
        QPrintPreviewDialog preview(&printer, &window);
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [&](QPrinter* target) { sheetprinter::paint(sheet, *target); });
        preview.resize(900, 1000);
        preview.show();
        QApplication::processEvents();
        ok = save(preview, out, QStringLiteral("8-print-preview")) && ok;
        preview.close();
    }

    // A conflict copy from another computer: the cover page's notice and the window it opens.
    textfile::writeLines(
        QDir(programFolder.path()).filePath(QStringLiteral("data/hito2/101.sync-conflict-20010302-101000-ABCDEFG")),
        {QStringLiteral("●　　2001/03/02/金･･･10:00"), QStringLiteral("　留守。ポストに雑誌を入れた"),
         QStringLiteral("●　　2001/02/23/金･･･10:00-11:00"), QStringLiteral("　雑誌を配布：「目ざめよ！」")});
    window.ShowPage(Page::Cover);
    while (window.coverPage()->findChild<ConflictNotice*>(QStringLiteral("ConflictNotice"))->isHidden())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    ok = save(window, out, QStringLiteral("0-cover-conflict")) && ok;
    window.openConflictWindow();
    if (ConflictWindow* conflicts = window.conflictWindow()) {
        ok = save(*conflicts, out, QStringLiteral("7-conflicts")) && ok;
        conflicts->close();
    }

    // The boxes of the desktop, as they look with Qt's own texts in Japanese.
    QtDialogs boxes(&window);
    ok = saveBox(out, QStringLiteral("6-box-question"),
                 [&] { boxes.question(QStringLiteral("新しい人を保存しますか"), QStringLiteral("ご確認")); })
         && ok;
    ok = saveBox(out, QStringLiteral("6-box-write-failure"),
                 [&] {
                     textfile::WriteResult failed;
                     failed.status = textfile::WriteResult::IoError;
                     failed.path = QDir(programFolder.path()).filePath(QStringLiteral("data/hito2/101"));
                     failed.error = ENOSPC;
                     reportWriteResult(boxes, failed);
                 })
         && ok;
    ok = saveBox(out, QStringLiteral("6-box-folder"),
                 [&] { boxes.chooseFolder(QStringLiteral("フォルダーを指定してください。"), programFolder.path()); })
         && ok;
    return ok ? 0 : 1;
}
