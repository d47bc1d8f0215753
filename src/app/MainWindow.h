#pragma once

#include "notebook/AppState.h"
#include "platform/TextFile.h"
#include "registry/PersonRegistry.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

class AnalysisPage;
class BackupRunner;
class BackupWindow;
class ChangeWatcher;
class ConflictWindow;
class ClickableLabel;
class Clock;
class CoverPage;
class Dialogs;
class EntryPage;
class HelpPage;
class RegistrationPage;
class SearchWindow;
class SettingsExportPage;

// The program's only window: six pages on top of each other and a column of page buttons.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(const QString& programFolder, const Clock& clock, Dialogs& dialogs, QWidget* parent = nullptr);
    ~MainWindow() override;

    AppState& state() { return m_state; }

    // The six pages. The pages from the entry page on are built right after the window's first
    // paint (pagesReady(), pagesBuilt()), or earlier by whatever needs them first; nullptr until then.
    CoverPage* coverPage() const { return m_coverPage; }
    EntryPage* entryPage() const { return m_entryPage; }
    RegistrationPage* registrationPage() const { return m_registrationPage; }
    AnalysisPage* analysisPage() const { return m_analysisPage; }
    SettingsExportPage* settingsExportPage() const { return m_settingsExportPage; }
    HelpPage* helpPage() const { return m_helpPage; }
    // A page button's caption (Label1) and the box behind it (Label3), which acts the same.
    ClickableLabel* pageButton(Page page) const;
    ClickableLabel* pageButtonBox(Page page) const;

    // A page button (Label1_Click, Label3_Click): the leave action for the page code, then the page switch.
    void Label1_Click(Page page);
    void ShowPage(Page page);
    // Window-level handling of a released key; true when the key is consumed.
    bool Form_KeyUp(int key);
    // Reads the registry afresh into the person list and the deletion list.
    void LoadPersonRegistry();
    // Files changed by another program or computer read afresh into what shows them without
    // being typed in: the lists, the counts, the analysis, the search and the table; a record
    // file open in the editor is announced. Nothing is read where nothing changed.
    void lookForChanges();
    // When to look: watched while something that shows the files is on show and the window is
    // not minimised.
    ChangeWatcher* changeWatcher() const { return m_watcher; }
    // A person chosen in a window of its own: the entry page in the input state for that person,
    // after the leave action of what is open, as a page switch runs it; false when that was refused.
    bool openPersonForEntry(const QString& personLine);
    // The same for a person's previous records, with the caret at the start of a line of them
    // (caretLine counts the lines of the file as it is before what is open is stored).
    bool openRecordsForPerson(const QString& personLine, int caretLine);
    bool pagesReady() const { return m_helpPage != nullptr; }
    // The search window, one at a time: made when none is open, else raised.
    void openSearchWindow();
    SearchWindow* searchWindow() const;
    // The frame of a page, Cover..Help; none for End.
    QWidget* frame(Page page) const;
    // The 控え window, one at a time: opened, or raised when it is open already.
    void openBackupsWindow();
    BackupWindow* backupsWindow() const;
    // The window of conflict copies from another computer (Ctrl+Shift+K, or the cover page's notice).
    void openConflictWindow();
    // The visit sheet of these people, or one person's records: printed, or saved as a PDF file.
    void printSheet(const QStringList& personLines, bool pdf);
    void printRecords(const QString& personLine, bool pdf);
    ConflictWindow* conflictWindow() const;
    // The copy of the day's first start, on the copies' thread; main starts it once the window has
    // been painted. A failure is reported once, on this thread; an open 控え window shows the copy.
    // None while the notebook is open read-only.
    void takeDailyBackup();
    // Whether a copy (the day's or one of the 控え window) is under way or its result not yet shown.
    bool copying() const;
    // Waits for a copy under way and shows its result now.
    void finishCopies();
    // After a restore: the person list, the choice lists and the settings values read afresh from
    // the restored files, and the cover page shown as at start-up.
    void reloadAfterRestore();

signals:
    void pagesBuilt();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void removeSaveLeftovers();
    void applySettingDefaults();
    void Form_Unload();
    // false when the leave action takes over and the requested page is not shown.
    bool runLeaveAction();
    bool endWithoutStoring();
    void hidePages();
    // The keyboard onto the page just shown when what held it is no longer on show.
    void keepKeyboardOnShow(QWidget* page);
    // Which page button this is, if it is one.
    std::optional<Page> pageButtonOf(const QObject* object) const;
    // The page keys' digits drawn on the page buttons, while Alt is held down.
    void showKeyTips(bool on);
    void ensurePages();
    void enterInputStateForNewPerson(const QString& personLine);
    // The registry read again only when its file is no longer the one last read.
    void refreshPersonRegistry();
    // Reads the registry into the state, keeping the identity of what was read.
    registry::LoadedRegistry loadRegistry();
    void updateWatching();

    AppState m_state;
    const Clock& m_clock;
    Dialogs& m_dialogs;
    CoverPage* m_coverPage;                             // Frame1: cover page
    EntryPage* m_entryPage = nullptr;                   // Frame2: entry page
    RegistrationPage* m_registrationPage = nullptr;     // Frame3: registration and deletion page
    AnalysisPage* m_analysisPage = nullptr;             // Frame4: analysis page
    SettingsExportPage* m_settingsExportPage = nullptr; // Frame5: settings and export page
    HelpPage* m_helpPage = nullptr;                     // Frame6: help pages
    const QEvent* m_release = nullptr;                  // the key release being delivered, once handled
    const QObject* m_releaseNext = nullptr;             // where that release goes next
    std::optional<Page> m_enterOnPageButton;            // the page button Enter was pressed on, clicked on the release
    int m_pageKeyDown = 0;                              // the digit of an Alt+digit taken, whose release goes nowhere
    bool m_pagesQueued = false;                         // the pages' build waits for the event loop
    std::array<ClickableLabel*, kPageButtonCount> m_pageButtons;     // Label1: the page buttons' captions
    std::array<ClickableLabel*, kPageButtonCount> m_pageButtonBoxes; // Label3: the boxes behind them
    BackupRunner* m_copier; // the copies' thread, waited for when the window goes
    QPointer<BackupWindow> m_backups;
    QPointer<ConflictWindow> m_conflicts;
    QPointer<SearchWindow> m_search; // the open search window, if any
    ChangeWatcher* m_watcher;
    std::optional<textfile::FileIdentity> m_registryIdentity; // of the registry last loaded
    bool m_registryLoaded = false;
    bool m_watchingQueued = false; // a look at what is on show waits for the event loop
};
