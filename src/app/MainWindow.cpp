#include "app/MainWindow.h"

#include "analysis/AnalysisPage.h"
#include "app/CoverPage.h"
#include "app/HelpPage.h"
#include "app/Pictures.h"
#include "backup/BackupRunner.h"
#include "backup/BackupWindow.h"
#include "backup/Backups.h"
#include "conflicts/ConflictNotice.h"
#include "conflicts/ConflictWindow.h"
#include "export/ExportText.h"
#include "export/Handouts.h"
#include "export/SettingsExportPage.h"
#include "export/SheetContent.h"
#include "notebook/DataPaths.h"
#include "notebook/DateText.h"
#include "notebook/PageCodes.h"
#include "platform/AccessibleRoles.h"
#include "platform/ChangeWatcher.h"
#include "platform/ClickableLabel.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/TextFile.h"
#include "platform/Twips.h"
#include "records/EntryPage.h"
#include "records/RecordFile.h"
#include "registry/PersonLine.h"
#include "registry/PersonRegistry.h"
#include "registry/RegistrationPage.h"
#include "search/SearchWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <utility>

namespace {

struct PageButton {
    const char* caption;
    const char* name; // what the button is called by a screen reader and in its tool tip
    QColor color;
    QRect box;
    QRect caption_rect;
};

// In the order of Page: Cover..End.
const std::array<PageButton, kPageButtonCount>& pageButtons()
{
    static const std::array<PageButton, kPageButtonCount> buttons = {{
        {"表紙", "表紙", QColor(192, 192, 255), twipsRect(4200, 0, 855, 495), twipsRect(4200, 120, 855, 375)},
        {"再訪問の記入", "再訪問の記入", QColor(219, 249, 233), twipsRect(4200, 480, 855, 1455),
         twipsRect(4260, 1035, 735, 615)},
        {" 登録 削除", "登録・削除", QColor(249, 208, 253), twipsRect(4200, 1920, 855, 1335),
         twipsRect(4245, 2400, 735, 615)},
        {"考察", "考察", QColor(236, 207, 237), twipsRect(4200, 3240, 855, 735), twipsRect(4200, 3480, 855, 375)},
        {" 設定 出力", "設定・出力", QColor(219, 253, 221), twipsRect(4200, 3960, 855, 735),
         twipsRect(4200, 4080, 855, 495)},
        {"ヘルプ", "ヘルプ", QColor(252, 240, 186), twipsRect(4200, 4680, 855, 735), twipsRect(4200, 4920, 855, 375)},
        {"終了", "終了", QColor(), twipsRect(4200, 5400, 855, 495), twipsRect(4200, 5520, 855, 375)},
    }};
    return buttons;
}

const PageButton& buttonOf(Page page)
{
    return pageButtons()[static_cast<std::size_t>(page)];
}

// Alt+1 to Alt+7 click the page buttons Cover to End, for keyboards without function keys.
std::optional<Page> pageButtonOfKey(const QKeyEvent* event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return std::nullopt;
    const int index = event->key() - Qt::Key_1;
    if (index < 0 || index >= kPageButtonCount)
        return std::nullopt;
    return static_cast<Page>(index);
}

QKeySequence pageButtonKey(Page page)
{
    return QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(Qt::Key_1 + static_cast<int>(page))));
}

// The digit of a page button's key, as its key tip shows it.
QString pageButtonDigit(Page page)
{
    return QString::number(static_cast<int>(page) + 1);
}

// The pages with a frame, Cover..Help.
std::array<Page, kPageCount> framedPages()
{
    return {Page::Cover, Page::Entry, Page::Registration, Page::Analysis, Page::SettingsExport, Page::Help};
}

// Every page button, Cover..End.
std::array<Page, kPageButtonCount> allPageButtons()
{
    return {Page::Cover, Page::Entry, Page::Registration, Page::Analysis, Page::SettingsExport, Page::Help, Page::End};
}

// Window edges in twips as the 16-bit settings hold them.
qint16 toTwipsSetting(int pixels)
{
    const double value = std::nearbyint(static_cast<double>(pixelsToTwips(pixels)));
    return static_cast<qint16>(std::clamp(value, -32768.0, 32767.0));
}

} // namespace

MainWindow::MainWindow(const QString& programFolder, const Clock& clock, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_dialogs(dialogs), m_copier(new BackupRunner(this)),
      m_watcher(new ChangeWatcher({datapaths::dataFolder(programFolder), datapaths::recordFolder(programFolder)}, this))
{
    m_state.programFolder = programFolder;
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(textfile::isReadOnly() ? QStringLiteral("再訪問ノート（読み取り専用）")
                                          : QStringLiteral("再訪問ノート"));
    setWindowIcon(pictures::appIcon());
    accessibleroles::exposeAsWindow(this);
    setFixedSize(twips(5055), twips(5895));

    m_coverPage = new CoverPage(programFolder, m_clock, this);
    m_coverPage->setObjectName(QStringLiteral("Frame1"));
    // A person chosen on the cover page's lists or table opens as a page switch would open them.
    connect(m_coverPage, &CoverPage::personChosen, this, &MainWindow::openPersonForEntry);
    connect(m_coverPage, &CoverPage::searchRequested, this, &MainWindow::openSearchWindow);
    connect(m_coverPage, &CoverPage::backupsRequested, this, &MainWindow::openBackupsWindow);
    connect(m_coverPage, &CoverPage::conflictsRequested, this, &MainWindow::openConflictWindow);
    connect(m_coverPage, &CoverPage::sheetRequested, this, &MainWindow::printSheet);
    connect(m_watcher, &ChangeWatcher::lookNow, this, &MainWindow::lookForChanges);

    for (const Page page : allPageButtons()) {
        const int i = static_cast<int>(page);
        const PageButton& b = buttonOf(page);
        const QString toolTip =
            QStringLiteral("%1（%2）")
                .arg(QString::fromUtf8(b.name), pageButtonKey(page).toString(QKeySequence::NativeText));
        ClickableLabel* box = new ClickableLabel(QString(), this);
        m_pageButtonBoxes[i] = box;
        box->setObjectName(QStringLiteral("Label3_%1").arg(i));
        box->setGeometry(b.box);
        box->setFrameShape(QFrame::Box);
        if (b.color.isValid())
            box->setBackgroundColor(b.color);
        box->setTextColor(QColor(0, 0, 255)); // the colour of its key tip
        box->setFocusPolicy(Qt::NoFocus);     // the box behind the caption: one button per page
        box->setToolTip(toolTip);
        ClickableLabel* button = new ClickableLabel(QString::fromUtf8(b.caption), this);
        m_pageButtons[i] = button;
        button->setObjectName(QStringLiteral("Label1_%1").arg(i));
        button->setGeometry(b.caption_rect);
        button->setTextColor(QColor(0, 0, 255));
        button->setAlignment(Qt::AlignCenter);
        button->setWordWrap(true);
        button->setLineBreakAtSpaces(true);
        button->setAccessibleName(QString::fromUtf8(b.name));
        button->setToolTip(toolTip);
        button->setShortcutKey(pageButtonKey(page));
        button->setClickedByEnter(false); // the window clicks it on Enter's release, after its own Enter rule
        connect(button, &ClickableLabel::clicked, this, [this, page] { Label1_Click(page); });
        connect(box, &ClickableLabel::clicked, this, [this, page] { Label1_Click(page); }); // Label3_Click
    }

    Form_Load();
}

bool MainWindow::event(QEvent* event)
{
    // The pages not on show are built once the cover page is on the screen, so that the window
    // appears as soon as it can: in the loop's pass after the one that finished the frame, so that
    // what was queued meanwhile comes first. Anything that needs them earlier builds them then.
    if (event->type() == QEvent::Paint && !m_pagesQueued && !pagesReady()) {
        m_pagesQueued = true;
        QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, [this] { ensurePages(); }); });
    }
    // Back to the front: what another program or computer changed meanwhile shows.
    if (event->type() == QEvent::WindowActivate)
        lookForChanges();
    // Alt let go in another window leaves no key tips behind.
    if (event->type() == QEvent::WindowDeactivate) {
        showKeyTips(false);
        m_enterOnPageButton.reset();
    }
    return QWidget::event(event);
}

void MainWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        updateWatching();
}

void MainWindow::updateWatching()
{
    if (!pagesReady()) {
        m_watcher->setActive(false);
        return;
    }
    const qint16 code = m_state.pageCode;
    const bool shown =
        m_coverPage->showsFigures() || m_registrationPage->isVisible() || m_analysisPage->isVisible()
        || (m_entryPage->isVisible() && (code == pagecode::EntryChoosing || code == pagecode::EntryRecords))
        || (m_search && m_search->isVisible());
    m_watcher->setActive(isVisible() && !isMinimized() && shown);
}

void MainWindow::lookForChanges()
{
    if (!pagesReady())
        return;
    refreshPersonRegistry();
    if (m_coverPage->showsFigures())
        m_coverPage->lookForChanges();
    if (m_analysisPage->isVisible())
        m_analysisPage->showChanges();
    if (m_search && m_search->isVisible())
        m_search->refresh();
    m_entryPage->lookForChanges();
}

void MainWindow::refreshPersonRegistry()
{
    if (m_registryLoaded
        && textfile::FileIdentity::of(registry::registryPath(m_state.programFolder)) == m_registryIdentity)
        return;
    const registry::LoadedRegistry loaded = loadRegistry();
    m_entryPage->updatePersonList(loaded.personList);
    m_registrationPage->showRegistryChanges(loaded.deletionList);
}

void MainWindow::ensurePages()
{
    if (pagesReady())
        return;
    m_entryPage = new EntryPage(m_state, m_clock, m_dialogs, this);
    m_registrationPage = new RegistrationPage(m_state, m_dialogs, this);
    m_analysisPage = new AnalysisPage(m_state, m_clock, m_dialogs, this);
    m_analysisPage->loadPersonRegistry = [this] { LoadPersonRegistry(); };
    m_settingsExportPage = new SettingsExportPage(m_state, m_clock, m_dialogs, this);
    m_settingsExportPage->categoryLines = [this](bool shown) {
        // The lines from the analysis core; the analysis page is left on the last category as if paged there.
        const QStringList listed = shown ? m_analysisPage->FillContactList() : m_analysisPage->contactLines();
        if (shown)
            m_analysisPage->selectLastExported(listed);
        return listed;
    };
    m_helpPage = new HelpPage(m_state, this);
    for (const Page page : framedPages()) {
        if (page == Page::Cover)
            continue;
        frame(page)->hide();
        frame(page)->stackUnder(pageButtonBox(Page::Cover)); // the page buttons stay on top, as when built first
    }

    connect(m_registrationPage, &RegistrationPage::registered, this, &MainWindow::enterInputStateForNewPerson);
    connect(m_registrationPage, &RegistrationPage::reshowRequested, this, [this] { ShowPage(Page::Registration); });
    connect(m_analysisPage, &AnalysisPage::sheetRequested, this, &MainWindow::printSheet);
    connect(m_entryPage, &EntryPage::recordsRequested, this, &MainWindow::printRecords);
    connect(m_analysisPage, &AnalysisPage::openRecordsRequested, this, [this](const QString& line) {
        // Straight to the editor, without the page switch: the text sizes stay as they are.
        if (m_entryPage->openRecordsFromAnalysis(line)) {
            m_analysisPage->leavePage();
            m_analysisPage->hide();
            m_entryPage->showOpenedRecords();
        }
    });
    // The list buttons of the other pages share the entry page's opening steps.
    connect(m_registrationPage, &RegistrationPage::listButtonClicked, m_entryPage, &EntryPage::commonOpeningSteps);
    connect(m_settingsExportPage, &SettingsExportPage::listButtonClicked, m_entryPage, &EntryPage::commonOpeningSteps);

    // Tab goes through the page's own controls, then down the page buttons.
    QWidget* last = previousInFocusChain();
    for (ClickableLabel* button : m_pageButtons) {
        if (button != last)
            setTabOrder(last, button);
        last = button;
    }

    m_settingsExportPage->startUp();
    updateWatching();
    m_coverPage->watchForConflicts();
    emit pagesBuilt();
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
}

QWidget* MainWindow::frame(Page page) const
{
    switch (page) {
    case Page::Cover: return m_coverPage;
    case Page::Entry: return m_entryPage;
    case Page::Registration: return m_registrationPage;
    case Page::Analysis: return m_analysisPage;
    case Page::SettingsExport: return m_settingsExportPage;
    case Page::Help: return m_helpPage;
    case Page::End: break;
    }
    return nullptr;
}

ClickableLabel* MainWindow::pageButton(Page page) const
{
    return m_pageButtons[static_cast<std::size_t>(page)];
}

ClickableLabel* MainWindow::pageButtonBox(Page page) const
{
    return m_pageButtonBoxes[static_cast<std::size_t>(page)];
}

void MainWindow::Form_Load()
{
    m_coverPage->show();

    const QString& folder = m_state.programFolder;
    // Before anything looks at data/: a restore that a kill interrupted is finished or undone;
    // read-only, it may be the restore of the program that holds the notebook, and is left to it.
    if (!textfile::isReadOnly())
        backups::finishInterrupted(folder);
    datapaths::makeDataFolders(folder);

    const QDate today = m_clock.today();
    m_state.calendarDate = today;
    m_state.entryDate = datetext::format(today);

    m_state.pageCode = pagecode::StartUp;

    m_state.ownSettingsFile = settings::perComputerFile(settings::perComputerFolder(), folder);
    m_state.settingsRead = settings::load(folder, m_state.ownSettingsFile, m_state.settings);
    removeSaveLeftovers();
    move(twips(m_state.settings.i104), twips(m_state.settings.i105));

    choicelists::loadAtStartUp(folder, m_state.lists);
    applySettingDefaults();

    qApp->installEventFilter(this);
}

void MainWindow::applySettingDefaults()
{
    SettingsValues& s = m_state.settings;
    if (s.i110 == 0)
        s.i110 = 10;
    if (s.i111 == 0)
        s.i111 = 9;
    if (s.i112 == 0)
        s.i112 = 9;
    if (s.s113.isEmpty())
        s.s113 = exporttext::defaultExportPath();
    m_state.settingsRead.began = s; // a default is no change of the user's: nothing to write
}

void MainWindow::openBackupsWindow()
{
    if (!m_backups) {
        m_backups = new BackupWindow(m_state.programFolder, m_clock, m_dialogs, *m_copier, this);
        // What is open is stored first, into the data as they are, and so into the copy made before.
        m_backups->beforeRestore = [this] { return runLeaveAction(); };
        connect(m_backups, &BackupWindow::restored, this, &MainWindow::reloadAfterRestore);
    }
    m_backups->show();
    m_backups->raise();
    m_backups->activateWindow();
}

BackupWindow* MainWindow::backupsWindow() const
{
    return m_backups;
}

void MainWindow::printSheet(const QStringList& personLines, bool pdf)
{
    if (personLines.isEmpty())
        return;
    const sheetcontent::Document sheet = sheetcontent::visitSheet(m_state.programFolder, personLines, m_clock.today());
    if (pdf)
        handouts::savePdf(m_dialogs, sheet, m_settingsExportPage->exportPath(), m_clock.now());
    else
        handouts::print(sheet, this);
}

void MainWindow::printRecords(const QString& personLine, bool pdf)
{
    if (personLine.isEmpty())
        return;
    const sheetcontent::Document records = sheetcontent::personRecords(m_state.programFolder, personLine);
    if (pdf)
        handouts::savePdf(m_dialogs, records, m_settingsExportPage->exportPath(), m_clock.now());
    else
        handouts::print(records, this);
}

void MainWindow::openConflictWindow()
{
    if (!m_conflicts) {
        m_conflicts = new ConflictWindow(m_state.programFolder, m_clock, m_dialogs, this);
        connect(m_conflicts, &ConflictWindow::resolved, this, [this](conflicts::ConflictCopy::Kind kind) {
            m_coverPage->recountConflicts();
            // A record file is read afresh wherever it is shown; the files read once at start-up are read again.
            const QString& folder = m_state.programFolder;
            if (kind == conflicts::ConflictCopy::Kind::Registry)
                LoadPersonRegistry();
            else if (kind == conflicts::ConflictCopy::Kind::PickList) {
                m_state.lists = ChoiceLists();
                choicelists::loadAtStartUp(folder, m_state.lists);
            } else if (kind == conflicts::ConflictCopy::Kind::Settings) {
                // Else the close would write this computer's values over the side just kept.
                m_state.settings = SettingsValues();
                settings::LoadSettings(folder, m_state.settings);
                applySettingDefaults();
                if (pagesReady())
                    m_settingsExportPage->startUp(); // the export path box shows the kept path
            }
        });
    }
    m_conflicts->refresh();
    m_conflicts->show();
    m_conflicts->raise();
    m_conflicts->activateWindow();
    m_conflicts->focusCopyList(); // each opening starts at the list, as the first did
}

ConflictWindow* MainWindow::conflictWindow() const
{
    return m_conflicts;
}

void MainWindow::takeDailyBackup()
{
    if (textfile::isReadOnly())
        return; // a copy is written into the notebook; the program that holds it takes its own
    const QString folder = m_state.programFolder;
    const QDateTime now = m_clock.now();
    m_copier->run([folder, now] { return backups::dailyBackup(folder, now); }, this,
                  [this](const backups::TakeResult& r) {
                      reportCopy(m_dialogs, r);
                      if (m_backups)
                          m_backups->copyEnded(r);
                  });
}

bool MainWindow::copying() const
{
    return m_copier->busy();
}

void MainWindow::finishCopies()
{
    m_copier->finish();
}

void MainWindow::reloadAfterRestore()
{
    const QString& folder = m_state.programFolder;
    datapaths::makeDataFolders(folder);
    m_state.settings = SettingsValues();
    m_state.settingsRead = settings::load(folder, m_state.ownSettingsFile, m_state.settings);
    m_state.lists = ChoiceLists();
    choicelists::loadAtStartUp(folder, m_state.lists);
    m_state.choiceListEdited = false;
    applySettingDefaults();
    LoadPersonRegistry();
    m_settingsExportPage->startUp(); // the export path box shows the restored path
    m_state.pageCode = pagecode::StartUp;
    ShowPage(Page::Cover);
}

void MainWindow::removeSaveLeftovers()
{
    // The temporaries of saves killed before their rename, whole or not; the data files themselves are whole.
    const QString& folder = m_state.programFolder;
    const auto nameOf = [](const QString& path) { return QFileInfo(path).fileName(); };
    textfile::removeSaveLeftovers(folder,
                                  [&](const QString& name) { return name == nameOf(settings::filePath(folder)); });
    textfile::removeSaveLeftovers(datapaths::dataFolder(folder), [&](const QString& name) {
        if (name == nameOf(registry::registryPath(folder)))
            return true;
        for (const ChoiceList list : {ChoiceList::Area, ChoiceList::Talk, ChoiceList::Goal, ChoiceList::Plan})
            if (name == choicelists::fileName(list))
                return true;
        return false;
    });
    // The record files are the ones the registry names; it is read only when a copy is there.
    std::optional<QSet<QString>> recordNames;
    textfile::removeSaveLeftovers(datapaths::recordFolder(folder), [&](const QString& name) {
        if (!recordNames) {
            recordNames.emplace();
            for (const QString& line : textfile::readLines(registry::registryPath(folder)).value_or(QStringList()))
                if (const std::optional<QString> file =
                        records::RecordFileName(registry::PersonLine(line).withoutDeletionMark()))
                    recordNames->insert(*file);
        }
        return recordNames->contains(name);
    });
}

void MainWindow::Label1_Click(Page page)
{
    ensurePages();
    // Ending in the middle of an entry stores it on the way out, with the close box's safety net.
    if (page == Page::End && pagecode::entryOpen(m_state.pageCode)) {
        close();
        return;
    }
    if (!runLeaveAction())
        return;
    ShowPage(page);
}

bool MainWindow::runLeaveAction()
{
    const qint16 code = m_state.pageCode;
    if (pagecode::entryOpen(code))
        return m_entryPage->leavePage(); // a failed store keeps the page and the user's text
    if (code == pagecode::Registration)
        return m_registrationPage->leavePage();
    if (pagecode::isAnalysis(code))
        return m_analysisPage->leavePage();
    if (code == pagecode::SettingsExport)
        return m_settingsExportPage->leavePage();
    if (code >= pagecode::HelpFirst && code <= pagecode::HelpLast)
        return m_helpPage->leavePage();
    if (m_coverPage->isVisible()) // the cover page keeps the code of the page shown before it
        return m_coverPage->leavePage();
    return true;
}

void MainWindow::ShowPage(Page page)
{
    ensurePages();
    m_state.requestedPage = page;
    hidePages();

    switch (page) {
    case Page::Cover: m_coverPage->enterPage(); break;
    case Page::Entry:
        LoadPersonRegistry();
        m_entryPage->enterPage();
        break;
    case Page::Registration:
        LoadPersonRegistry();
        m_registrationPage->enterPage();
        break;
    case Page::Analysis:
        refreshPersonRegistry(); // its lists come from the person list as last loaded
        m_analysisPage->enterPage();
        break;
    case Page::SettingsExport:
        LoadPersonRegistry();
        m_settingsExportPage->enterPage();
        break;
    case Page::Help: m_helpPage->enterPage(); break;
    case Page::End: close(); break;
    }
}

void MainWindow::LoadPersonRegistry()
{
    ensurePages();
    const registry::LoadedRegistry loaded = loadRegistry();
    m_entryPage->setPersonList(loaded.personList);
    m_registrationPage->setDeletionList(loaded.deletionList);
}

registry::LoadedRegistry MainWindow::loadRegistry()
{
    // The identity before the read: a change while reading is read again at the next look.
    m_registryIdentity = textfile::FileIdentity::of(registry::registryPath(m_state.programFolder));
    m_registryLoaded = true;
    registry::LoadedRegistry loaded = registry::LoadPersonRegistry(m_state.programFolder);
    m_state.personList = loaded.personList;
    m_state.deletionList = loaded.deletionList;
    return loaded;
}

void MainWindow::enterInputStateForNewPerson(const QString& personLine)
{
    hidePages();
    m_entryPage->enterPageForPerson(personLine);
    LoadPersonRegistry();
}

bool MainWindow::openPersonForEntry(const QString& personLine)
{
    ensurePages();
    if (!runLeaveAction())
        return false;
    LoadPersonRegistry();
    hidePages();
    m_state.requestedPage = Page::Entry;
    m_entryPage->enterPageForPerson(personLine);
    activateWindow();
    return true;
}

bool MainWindow::openRecordsForPerson(const QString& personLine, int caretLine)
{
    ensurePages();
    // The line as the file holds it before the leave action stores what is open.
    const EntryPage::RecordLine line = m_entryPage->recordLine(personLine, caretLine);
    if (!runLeaveAction())
        return false;
    LoadPersonRegistry();
    if (!m_entryPage->openRecordsFromAnalysis(personLine)) {
        ShowPage(m_state.requestedPage); // the page just left is entered again
        return false;
    }
    hidePages();
    m_state.requestedPage = Page::Entry;
    m_entryPage->showOpenedRecords(line);
    activateWindow();
    return true;
}

void MainWindow::hidePages()
{
    ensurePages();
    for (const Page page : framedPages())
        frame(page)->hide();
    m_registrationPage->hideAreaList();
    m_entryPage->hidePickList();
}

void MainWindow::openSearchWindow()
{
    if (!m_search) {
        m_search = new SearchWindow(m_state.programFolder, this);
        connect(m_search, &SearchWindow::personChosen, this, &MainWindow::openPersonForEntry);
        connect(m_search, &SearchWindow::recordChosen, this, &MainWindow::openRecordsForPerson);
        connect(m_search, &SearchWindow::conflictChosen, this, &MainWindow::openConflictWindow);
    }
    m_search->show();
    m_search->raise();
    m_search->activateWindow();
}

SearchWindow* MainWindow::searchWindow() const
{
    return m_search;
}

bool MainWindow::Form_KeyUp(int key)
{
    switch (key) {
    case Qt::Key_F1: Label1_Click(Page::Cover); return false;
    case Qt::Key_F2: Label1_Click(Page::Entry); return false;
    case Qt::Key_F3: Label1_Click(Page::Registration); return false;
    case Qt::Key_F4: Label1_Click(Page::Analysis); return false;
    case Qt::Key_F5: Label1_Click(Page::Help); return false;
    case Qt::Key_F6: Label1_Click(Page::End); return false;
    default: break;
    }
    ensurePages();
    // Each page acts on the keys of its own steps; an arrow reaches the analysis page with the
    // code the help page left.
    m_entryPage->keyReleased(key);
    m_helpPage->keyReleased(key);
    m_analysisPage->keyReleased(key);
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

std::optional<Page> MainWindow::pageButtonOf(const QObject* object) const
{
    for (const Page page : allPageButtons())
        if (object == pageButton(page))
            return page;
    return std::nullopt;
}

void MainWindow::showKeyTips(bool on)
{
    for (const Page page : allPageButtons())
        pageButtonBox(page)->setKeyTip(on ? pageButtonDigit(page) : QString());
}

void MainWindow::keepKeyboardOnShow(QWidget* page)
{
    // Qt moves the focus off a control being hidden only onto one on show at that moment, and a
    // page switch hides every page first: the control of the page left would keep the keyboard.
    // A page button that switched the page hands the keyboard on to the page.
    const QWidget* focus = focusWidget();
    if (focus && focus != this && focus->isVisible() && !pageButtonOf(focus))
        return;
    // The keyboard lands where it did before the captions took it: on the first other control.
    for (const bool captions : {false, true}) {
        for (QWidget* w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain()) {
            if (page->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
                && (captions || !qobject_cast<ClickableLabel*>(w))) {
                w->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
    setFocus(Qt::OtherFocusReason); // a page without such a control leaves the keyboard to the window
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // What is on show decides whether to watch the files: looked at once the switch is over.
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched->isWidgetType()
        && !m_watchingQueued) {
        const auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() == this || widget->isWindow()) {
            m_watchingQueued = true;
            QTimer::singleShot(0, this, [this] {
                m_watchingQueued = false;
                updateWatching();
            });
        }
    }
    if (event->type() == QEvent::Show && watched->parent() == this) {
        for (const Page page : framedPages())
            if (QWidget* shown = frame(page); shown && watched == shown)
                keepKeyboardOnShow(shown);
        return QWidget::eventFilter(watched, event);
    }
    // A release travels up from the focus widget through its parents as one event, each step
    // coming straight after the last: act on its first delivery only, whatever the focus did.
    const bool onItsWay = event == m_release && event->type() == QEvent::KeyRelease && watched == m_releaseNext;
    if (!onItsWay)
        m_release = nullptr;
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (!key || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this)
        return QWidget::eventFilter(watched, event);
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    // The page buttons show their keys while Alt is held down, as the desktop shows mnemonics.
    if (keyEvent->key() == Qt::Key_Alt)
        showKeyTips(event->type() == QEvent::KeyPress);
    else if (event->type() == QEvent::KeyPress && !(keyEvent->modifiers() & Qt::AltModifier))
        showKeyTips(false);
    // Alt+digit is a click on a page button, on its press as mnemonics are; its release goes nowhere.
    if (const std::optional<Page> page = pageButtonOfKey(keyEvent);
        page || (m_pageKeyDown != 0 && keyEvent->key() == m_pageKeyDown)) {
        if (event->type() == QEvent::KeyPress && page) {
            if (!keyEvent->isAutoRepeat()) {
                m_pageKeyDown = keyEvent->key();
                Label1_Click(*page);
            }
            return true;
        }
        if (event->type() == QEvent::KeyRelease && keyEvent->key() == m_pageKeyDown) {
            if (!keyEvent->isAutoRepeat())
                m_pageKeyDown = 0;
            return true;
        }
    }
    // Ctrl+F on any page opens the search, and neither its press nor its release reaches a box.
    if (keyEvent->key() == Qt::Key_F && (keyEvent->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        if (event->type() == QEvent::KeyPress && !keyEvent->isAutoRepeat())
            openSearchWindow();
        return true;
    }
    // Ctrl+Shift+K opens the conflict copies' window, likewise.
    if (keyEvent->key() == Qt::Key_K
        && (keyEvent->modifiers() & ~Qt::KeypadModifier) == (Qt::ControlModifier | Qt::ShiftModifier)) {
        if (event->type() == QEvent::KeyPress && !keyEvent->isAutoRepeat())
            openConflictWindow();
        return true;
    }
    auto* widget = static_cast<QWidget*>(watched);
    const bool enter = keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter;
    // Enter on a page button clicks it on the release, once the window's Enter rule has run: else
    // "ヘルプ" would open help page 1 on the press and the release would turn it to page 2.
    if (enter && event->type() == QEvent::KeyPress && pageButtonOf(watched)) {
        if (!keyEvent->isAutoRepeat())
            m_enterOnPageButton = pageButtonOf(watched);
        return true;
    }
    if (event->type() != QEvent::KeyRelease) {
        m_enterOnPageButton.reset(); // another key came between Enter's press and its release
        // A control not on show takes no key, and the function keys are the window's, on their
        // release: a drop-down would open its list on F4 and keep the release from the window.
        const bool functionKey = keyEvent->key() >= Qt::Key_F1 && keyEvent->key() <= Qt::Key_F8;
        return (widget != this && (functionKey || !widget->isVisible())) || QWidget::eventFilter(watched, event);
    }
    bool consumed = enter;
    if (!onItsWay && !keyEvent->isAutoRepeat()) {
        const QPointer<QObject> alive(watched);
        consumed = Form_KeyUp(keyEvent->key());
        if (enter && m_enterOnPageButton)
            Label1_Click(*std::exchange(m_enterOnPageButton, std::nullopt));
        if (!alive)
            return true; // nothing left to deliver to
    }
    m_release = event;
    m_releaseNext = widget->parentWidget();
    // The release of a key that took the page away stops there: the control is no longer on show.
    return consumed || !widget->isVisible();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A close box in the middle of an entry stores it first, as going back to the list does.
    if (pagecode::entryOpen(m_state.pageCode) && !m_entryPage->leavePage() && !endWithoutStoring()) {
        event->ignore();
        return;
    }
    Form_Unload();
    if (m_search)
        m_search->close(); // the program ends with its window
    event->accept();
}

bool MainWindow::endWithoutStoring()
{
    // The store failed and was reported, or was declined: keep what was typed in a file of its
    // own, then let the user choose between ending and staying, so that a broken file never traps
    // the window.
    const std::optional<QString> unsaved = m_entryPage->unsavedText();
    if (!unsaved)
        return false;
    const std::optional<QString> kept =
        records::writeRecoveryFile(records::recoveryFolder(), m_clock.now(), m_entryPage->chosenPersonLine(), *unsaved);
    // Declined over a change made elsewhere, nothing failed: the question says so.
    const bool declined = m_entryPage->storeDeclined();
    const QString why = declined ? QStringLiteral("記録はほかで書き換えられていたため、保存していません。")
                                 : QStringLiteral("記録を保存できませんでした。");
    const QString prompt =
        kept ? why
                   + QStringLiteral("入力した内容は次のファイルに残しました：\n%1\n保存せずに終了しますか")
                         .arg(QDir::toNativeSeparators(*kept))
             : why
                   + (declined ? QStringLiteral("入力した内容をファイルに残すことができませんでした。\n")
                               : QStringLiteral("入力した内容をファイルに残すこともできませんでした。\n"))
                   + QStringLiteral("保存せずに終了しますか");
    return m_dialogs.question(prompt, QStringLiteral("ご確認"));
}

void MainWindow::Form_Unload()
{
    if (m_settingsExportPage) // a window closed before its pages were built still has the path it started with
        m_state.settings.s113 = m_settingsExportPage->exportPath();
    m_state.settings.i104 = toTwipsSetting(pos().x());
    m_state.settings.i105 = toTwipsSetting(pos().y());
    if (textfile::isReadOnly())
        return; // nothing to store, and no refusal to tell at every close
    // The one save of what the run changed: a failure is said, not swallowed.
    for (const textfile::WriteResult& failure :
         settings::save(m_state.programFolder, m_state.ownSettingsFile, m_state.settings, m_state.settingsRead))
        reportWriteResult(m_dialogs, failure);
}
