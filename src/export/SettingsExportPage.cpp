#include "export/SettingsExportPage.h"

#include "analysis/ContactAnalysis.h"
#include "export/ExportText.h"
#include "export/Handouts.h"
#include "export/PeopleTable.h"
#include "notebook/AppState.h"
#include "notebook/DateText.h"
#include "notebook/PageCodes.h"
#include "notebook/Settings.h"
#include "platform/ClickableLabel.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/PrintButton.h"
#include "platform/Twips.h"
#include "platform/WidgetStyle.h"
#include "records/ChangedElsewhere.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
const QColor kPageColor(219, 253, 221);
const QColor kBlue(0, 0, 255);
} // namespace

SettingsExportPage::SettingsExportPage(AppState& state, const Clock& clock, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_state(state), m_clock(clock), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("Frame5"));
    widgetstyle::makePageFrame(this, kPageColor);

    const QStringList headings = {QStringLiteral("設定する項目"), QStringLiteral("テキスト出力")};
    for (int i = 0; i < 2; ++i) {
        m_headings[i] = new QLabel(headings[i], this);
        m_headings[i]->setObjectName(QStringLiteral("Label14_%1").arg(i));
    }
    m_headings[0]->setGeometry(twipsRect(120, 120, 1455, 255));

    m_listChooser = new QComboBox(this);
    m_listChooser->setObjectName(QStringLiteral("Combo1"));
    m_listChooser->addItems({QStringLiteral("区域設定"), QStringLiteral("話の内容設定"), QStringLiteral("目的設定"),
                             QStringLiteral("予定設定")});
    m_listChooser->setGeometry(twipsRect(1680, 90, 2415, 315));
    m_headings[0]->setBuddy(m_listChooser);
    m_listChooser->setAccessibleName(m_headings[0]->text());

    m_listEditor = new QPlainTextEdit(this);
    m_listEditor->setObjectName(QStringLiteral("Text5"));
    widgetstyle::letTabMoveOn(m_listEditor);
    m_listEditor->setGeometry(twipsRect(120, 480, 3975, 1935));
    m_listEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_listEditor->setAccessibleName(QStringLiteral("項目の内容"));

    m_saveListButton = new ClickableLabel(QStringLiteral("設定を保存"), this);
    m_saveListButton->setObjectName(QStringLiteral("Label15"));
    m_saveListButton->setGeometry(twipsRect(2640, 2460, 1455, 255));
    m_saveListButton->setTextColor(kBlue);
    m_saveListButton->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_headings[1]->setGeometry(twipsRect(120, 2880, 1935, 255));

    const QStringList captions = {QStringLiteral("1ヶ月以上会えていない人"),
                                  QStringLiteral("２から４週間前に会えた人"),
                                  QStringLiteral("１から２週間前に会えた人"),
                                  QStringLiteral("１週間以内に会えた人"),
                                  QStringLiteral("今日の曜日に会える確率の高い人"),
                                  QStringLiteral("個人の全データ―出力")};
    const QStringList tips = {QStringLiteral("29日以上会えてない人"),
                              QStringLiteral("15-28日前に会えた人"),
                              QStringLiteral("8-14日前に会えた人"),
                              QStringLiteral("6日以内に会えた人"),
                              QString(),
                              QString()};
    for (int i = 0; i < 6; ++i) {
        m_exportChoices[i] = new QCheckBox(captions[i], this);
        m_exportChoices[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        m_exportChoices[i]->setToolTip(tips[i]);
        m_exportChoices[i]->setGeometry(twipsRect(240, 3180 + 300 * i, 3855, 285));
    }

    m_personChooser = new QComboBox(this);
    m_personChooser->setObjectName(QStringLiteral("Combo2"));
    m_personChooser->setGeometry(twipsRect(480, 4980, 3615, 315));
    m_personChooser->setAccessibleName(QStringLiteral("出力する人"));
    // On screen the check box above says what it chooses; a screen reader on Linux names a
    // drop-down by its label alone, so it has one that is never drawn.
    auto* combo2Label = new QLabel(QStringLiteral("出力する人"), this);
    combo2Label->setObjectName(QStringLiteral("Combo2Label"));
    combo2Label->setBuddy(m_personChooser);
    combo2Label->hide();

    m_exportPathBox = new QLineEdit(this);
    m_exportPathBox->setObjectName(QStringLiteral("Text6"));
    m_exportPathBox->setGeometry(twipsRect(120, 5400, 3375, 270));
    m_exportPathBox->setAccessibleName(QStringLiteral("出力先"));

    m_folderButton = new QPushButton(QStringLiteral("・・・"), this);
    m_folderButton->setObjectName(QStringLiteral("Command1_6"));
    m_folderButton->setToolTip(QStringLiteral("出力先を選択します・・・"));
    m_folderButton->setGeometry(twipsRect(3600, 5400, 495, 270));
    m_folderButton->setAccessibleName(m_folderButton->toolTip()); // "・・・" says nothing read aloud

    m_exportButton = new ClickableLabel(QStringLiteral("テキスト出力"), this);
    m_exportButton->setObjectName(QStringLiteral("Label16"));
    m_exportButton->setGeometry(twipsRect(2640, 2880, 1455, 255));
    m_exportButton->setTextColor(kBlue);
    m_exportButton->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Beside the export's heading, where its caption leaves room.
    m_handoutsButton = new QToolButton(this);
    m_handoutsButton->setObjectName(QStringLiteral("handoutsButton"));
    m_handoutsButton->setText(QStringLiteral("書き出し"));
    m_handoutsButton->setAccessibleName(QStringLiteral("印刷と書き出し"));
    m_handoutsButton->setToolTip(QStringLiteral("印刷、PDF、表計算（CSV）、カレンダー（予定）"));
    m_handoutsButton->setPopupMode(QToolButton::InstantPopup);
    m_handoutsButton->setAutoRaise(true);
    m_handoutsButton->setGeometry(twipsRect(1290, 2850, 1290, 300));
    widgetstyle::setTextColor(m_handoutsButton, kBlue);
    auto* menu = new QMenu(m_handoutsButton);
    m_printAction = menu->addAction(PrintButton::printCaption());
    m_printAction->setObjectName(QStringLiteral("printAction"));
    m_pdfAction = menu->addAction(PrintButton::pdfCaption());
    m_pdfAction->setObjectName(QStringLiteral("pdfAction"));
    menu->addSeparator();
    m_spreadsheetAction = menu->addAction(handouts::spreadsheetCaption());
    m_spreadsheetAction->setObjectName(QStringLiteral("spreadsheetAction"));
    m_calendarAction = menu->addAction(handouts::calendarCaption());
    m_calendarAction->setObjectName(QStringLiteral("calendarAction"));
    m_handoutsButton->setMenu(menu);
    // Print and PDF only when the boxes choose someone.
    connect(menu, &QMenu::aboutToShow, this, [this] {
        const bool chosen = chosenSheet().has_value();
        m_printAction->setEnabled(chosen);
        m_pdfAction->setEnabled(chosen);
    });
    connect(m_printAction, &QAction::triggered, this, [this] {
        if (const std::optional<sheetcontent::Document> sheet = chosenSheet())
            handouts::print(*sheet, this);
    });
    connect(m_pdfAction, &QAction::triggered, this, [this] {
        if (const std::optional<sheetcontent::Document> sheet = chosenSheet())
            handouts::savePdf(m_dialogs, *sheet, m_exportPathBox->text(), m_clock.now());
    });
    connect(m_spreadsheetAction, &QAction::triggered, this, [this] {
        handouts::saveSpreadsheet(m_dialogs, m_state.programFolder, m_exportPathBox->text(), m_clock.today());
    });
    connect(m_calendarAction, &QAction::triggered, this, [this] {
        handouts::saveCalendar(m_dialogs, m_state.programFolder, m_exportPathBox->text(), m_clock.now());
    });

    // Left of "設定を保存", where the editor's row leaves room.
    m_textScaleLabel = new QLabel(QStringLiteral("文字の大きさ"), this);
    m_textScaleLabel->setObjectName(QStringLiteral("textScaleLabel"));
    m_textScaleLabel->setGeometry(twipsRect(120, 2460, 1095, 255));
    m_textScaleBox = new QComboBox(this);
    m_textScaleBox->setObjectName(QStringLiteral("textScaleBox"));
    for (const int percent : settings::textScales())
        m_textScaleBox->addItem(QStringLiteral("%1％").arg(percent), percent);
    m_textScaleBox->setGeometry(twipsRect(1260, 2430, 1005, 315));
    m_textScaleLabel->setBuddy(m_textScaleBox);
    m_textScaleBox->setAccessibleName(m_textScaleLabel->text());
    m_textScaleBox->setToolTip(QStringLiteral("画面全体の文字と表示の大きさ（次に起動したときから）"));

    updatePersonChooserState();

    connect(m_folderButton, &QPushButton::clicked, this, [this] {
        emit listButtonClicked(6);
        chooseExportFolder();
    });
    connect(m_listChooser, &QComboBox::currentIndexChanged, this, &SettingsExportPage::Combo1_Click);
    connect(m_saveListButton, &ClickableLabel::clicked, this, &SettingsExportPage::Label15_Click);
    connect(m_exportButton, &ClickableLabel::clicked, this, &SettingsExportPage::ExportText);
    for (QCheckBox* box : m_exportChoices)
        connect(box, &QCheckBox::clicked, this, &SettingsExportPage::Check1_Click);
    connect(m_textScaleBox, &QComboBox::activated, this, &SettingsExportPage::chooseTextScale);

    // Each half's boxes first, then what acts on them; the text size last, as it belongs to the
    // whole program rather than to this page's work.
    const QList<QWidget*> order = {m_listChooser,      m_listEditor,       m_saveListButton,   m_exportChoices[0],
                                   m_exportChoices[1], m_exportChoices[2], m_exportChoices[3], m_exportChoices[4],
                                   m_exportChoices[5], m_personChooser,    m_exportPathBox,    m_folderButton,
                                   m_exportButton,     m_handoutsButton,   m_textScaleBox};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    m_listEditor->installEventFilter(this);
    m_listEditor->viewport()->installEventFilter(this);
    m_folderButton->installEventFilter(this);
    m_handoutsButton->installEventFilter(this);
}

bool SettingsExportPage::eventFilter(QObject* watched, QEvent* event)
{
    // Enter presses the page's buttons as Space does, as it does the captions; Qt's own take Space alone.
    if ((watched == m_folderButton || watched == m_handoutsButton) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat()) {
            if (watched == m_handoutsButton)
                m_handoutsButton->showMenu();
            else
                m_folderButton->click();
            return true;
        }
    }
    // Any click or key in the editor counts as an edit, whether or not the text changed; a key
    // counts when it was pressed there too, so that the release of the key that raised the
    // question or closed its box is not taken for an edit after it.
    // A Tab that moves on to the next control is no edit (Ctrl+Tab, which types one, is).
    if (watched == m_listEditor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool movesOn =
            (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !(key->modifiers() & Qt::ControlModifier);
        if (!movesOn)
            m_keysDown.insert(key->key());
    }
    if ((watched == m_listEditor && event->type() == QEvent::KeyRelease
         && m_keysDown.remove(static_cast<QKeyEvent*>(event)->key()))
        || (watched == m_listEditor->viewport() && event->type() == QEvent::MouseButtonRelease))
        m_state.choiceListEdited = true;
    return QWidget::eventFilter(watched, event);
}

namespace {
ChoiceList listOfIndex(int index)
{
    static const std::array<ChoiceList, 4> lists = {ChoiceList::Area, ChoiceList::Talk, ChoiceList::Goal,
                                                    ChoiceList::Plan};
    return lists[qBound(0, index, 3)];
}
} // namespace

void SettingsExportPage::startUp()
{
    m_exportPathBox->setText(m_state.settings.s113);
    m_exportChoices[4]->setToolTip(QStringLiteral("今日の曜日（%1曜日）に会える確率の高い人")
                                       .arg(datetext::weekdayCharacter(datetext::weekdayNumber(m_clock.today()))));
    m_textScaleBox->setCurrentIndex(
        int(settings::textScales().indexOf(settings::textScale(m_state.programFolder, m_state.ownSettingsFile))));
}

void SettingsExportPage::enterPage()
{
    m_state.pageCode = pagecode::SettingsExport;
    if (m_listChooser->currentIndex() == 0)
        Combo1_Click(); // selecting the first list again shows it afresh
    else
        m_listChooser->setCurrentIndex(0);
    m_personChooser->clear();
    m_personChooser->addItems(m_state.deletionList);
    updatePersonChooserState();
    m_exportPathBox->setText(m_state.settings.s113);
    show();
}

bool SettingsExportPage::leavePage()
{
    Label15_Click();
    return true;
}

QString SettingsExportPage::exportPath() const
{
    return m_exportPathBox->text();
}

void SettingsExportPage::Combo1_Click()
{
    const QList<textfile::WriteResult> failures =
        choicelists::ReloadChoiceLists(m_state.programFolder, m_state.lists, &m_listsRead);
    if (!failures.isEmpty())
        reportWriteResult(m_dialogs, failures.first());
    const ChoiceList list = listOfIndex(m_listChooser->currentIndex());
    widgetstyle::setEditorText(m_listEditor, m_state.lists[list].join(QStringLiteral("\r\n")));
    m_listShown = widgetstyle::editorText(m_listEditor);
}

void SettingsExportPage::showList(ChoiceList list)
{
    const QString path = choicelists::filePath(m_state.programFolder, list);
    m_listsRead[size_t(list)] = textfile::FileIdentity::of(path);
    m_state.lists[list] = choicelists::readEntries(m_state.programFolder, list);
    widgetstyle::setEditorText(m_listEditor, m_state.lists[list].join(QStringLiteral("\r\n")));
    m_listShown = widgetstyle::editorText(m_listEditor);
}

bool SettingsExportPage::storeEditedList(ChoiceList list, const QString& edited)
{
    const QString path = choicelists::filePath(m_state.programFolder, list);
    // Each line of the text is one entry; a final line break gives an empty last entry.
    // Over the file as it was shown, unless the user chose to overwrite another program's change.
    const auto write = [&](bool overwrite) {
        const QStringList lines = edited.split(QStringLiteral("\r\n"));
        if (!reportWriteResult(m_dialogs,
                               overwrite
                                   ? textfile::writeLines(path, lines)
                                   : textfile::writeLines(path, lines, textfile::ReadFrom{m_listsRead[size_t(list)]})))
            return false;
        m_listsRead[size_t(list)] = textfile::FileIdentity::of(path);
        m_state.lists[list] = choicelists::readEntries(m_state.programFolder, list);
        m_listShown = edited;
        return true;
    };
    if (textfile::FileIdentity::of(path) == m_listsRead[size_t(list)])
        return write(false);
    // Another program or computer wrote the list's file while it was shown here.
    if (edited == m_listShown) {
        showList(list); // nothing was typed: writing back would only undo the other change
        return true;
    }
    switch (records::resolveChangedElsewhere(m_dialogs, QStringLiteral("この項目は、表示したあと"),
                                             QStringLiteral("項目"), QStringLiteral("項目は保存していません。"),
                                             m_clock.now(), m_listChooser->currentText(), edited,
                                             QStringLiteral("未保存の項目"))) {
    case records::ChangedElsewhere::Overwrite: return write(true);
    case records::ChangedElsewhere::Cancelled: return false;
    case records::ChangedElsewhere::KeptTheirs: break;
    }
    showList(list);
    return true;
}

void SettingsExportPage::Label15_Click()
{
    m_keysDown.clear(); // what is pressed now belongs to the leave action or its question
    if (!m_state.choiceListEdited)
        return;
    m_state.choiceListEdited = false;
    if (!m_dialogs.question(QStringLiteral("項目を保存します。よろしいですか"), QStringLiteral("ご確認")))
        return;
    if (!storeEditedList(listOfIndex(m_listChooser->currentIndex()), widgetstyle::editorText(m_listEditor)))
        m_state.choiceListEdited = true; // nothing was saved: ask again when the page is left
}

void SettingsExportPage::Check1_Click()
{
    const bool single = m_exportChoices[5]->isChecked();
    for (int i = 0; i < 5; ++i)
        m_exportChoices[i]->setEnabled(!single);
    m_personChooser->setEnabled(single);
}

void SettingsExportPage::chooseExportFolder()
{
    m_exportPathBox->setText(m_dialogs.chooseFolder(QStringLiteral("フォルダーを指定してください。"),
                                                    exporttext::chooserStartFolder(m_exportPathBox->text())));
    m_exportPathBox->setText(exporttext::exportPathInFolder(m_exportPathBox->text()));
    m_state.settings.s113 = m_exportPathBox->text();
    for (const textfile::WriteResult& failure :
         settings::save(m_state.programFolder, m_state.ownSettingsFile, m_state.settings, m_state.settingsRead))
        reportWriteResult(m_dialogs, failure);
}

void SettingsExportPage::chooseTextScale(int index)
{
    const int chosen = m_textScaleBox->itemData(index).toInt();
    const int kept = settings::textScale(m_state.programFolder, m_state.ownSettingsFile);
    if (chosen == kept)
        return;
    if (!reportWriteResult(m_dialogs,
                           settings::saveTextScale(m_state.programFolder, m_state.ownSettingsFile, chosen))) {
        m_textScaleBox->setCurrentIndex(int(settings::textScales().indexOf(kept))); // as the file still says
        return;
    }
    m_dialogs.notice(QStringLiteral("文字の大きさは、次に起動したときから変わります。"), QStringLiteral("ご確認"));
}

std::optional<sheetcontent::Document> SettingsExportPage::chosenSheet() const
{
    if (m_exportChoices[5]->isChecked()) {
        const QString person = m_personChooser->currentText();
        if (person.isEmpty())
            return std::nullopt;
        return sheetcontent::personRecords(m_state.programFolder, person);
    }
    // The people the ticked boxes choose, as the text export would list them: by their category,
    // or by today being their usual weekday; read from the files without writing any.
    const QDate today = m_clock.today();
    QStringList chosen;
    for (const QString& line : m_state.personList) {
        const peopletable::PersonRow row = peopletable::personRow(m_state.programFolder, line, today);
        bool wanted = m_exportChoices[4]->isChecked() && row.usualWeekday == datetext::weekdayNumber(today);
        for (int i = 0; i < 4 && !wanted; ++i)
            wanted = m_exportChoices[i]->isChecked()
                     && row.category == analysis::categoryTitle(static_cast<analysis::Category>(i));
        if (wanted)
            chosen << line;
    }
    if (chosen.isEmpty())
        return std::nullopt;
    return sheetcontent::visitSheet(m_state.programFolder, chosen, today);
}

void SettingsExportPage::ExportText()
{
    if (m_exportChoices[5]->isChecked()) {
        const QString person = m_personChooser->currentText();
        if (person.isEmpty())
            return;
        WriteExportFile(exporttext::singlePersonText(m_state.programFolder, person));
        return;
    }
    // Filling each category on the analysis page and taking its lines, as the analysis shows them;
    // the analysis is left on the last category used.
    int last = -1;
    for (int i = 0; i < 4; ++i)
        if (m_exportChoices[i]->isChecked())
            last = i;
    QList<QStringList> categoryLists;
    for (int i = 0; i < 4; ++i) {
        if (!m_exportChoices[i]->isChecked() || !categoryLines)
            continue;
        m_state.pageCode =
            static_cast<qint16>(pagecode::AnalysisOver28Days + i); // the analysis page showing category i
        categoryLists << categoryLines(i == last);
    }
    const bool weekday = m_exportChoices[4]->isChecked();
    records::SummaryMemo memo; // a record file in several blocks is read for the first only
    analysis::readBlocksAhead(m_state.programFolder, categoryLists, weekday ? m_state.personList : QStringList(), memo);
    QStringList categoryBlocks;
    for (const QStringList& listed : categoryLists)
        categoryBlocks << analysis::BuildCategoryText(m_state.programFolder, listed, &memo);
    std::optional<QString> weekdayBlock;
    if (weekday) {
        const int today = datetext::weekdayNumber(m_clock.today());
        weekdayBlock = analysis::BuildTodayWeekdayText(m_state.programFolder, m_state.personList, today, &memo);
    }
    if (const std::optional<QString> text = exporttext::selectionText(categoryBlocks, weekdayBlock))
        WriteExportFile(*text);
}

void SettingsExportPage::WriteExportFile(const QString& text)
{
    const QString path = m_exportPathBox->text();
    const QString title = QStringLiteral("ご確認");
    const bool exists = QFileInfo::exists(path);
    if (exists && !m_dialogs.question(QStringLiteral("同名ファイルがあります。上書きしますか。"), title))
        return;
    if (!reportWriteResult(m_dialogs, textfile::writeText(path, text + QStringLiteral("\r\n"),
                                                          textfile::Destination::UsersChoice)))
        return;
    if (!exists)
        m_dialogs.notice(QStringLiteral("テキスト出力しました･･･"), title);
}

void SettingsExportPage::updatePersonChooserState()
{
    m_personChooser->setEnabled(m_exportChoices[5]->isChecked());
}
