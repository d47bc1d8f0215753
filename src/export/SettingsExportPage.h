#pragma once

#include "export/SheetContent.h"
#include "notebook/ChoiceLists.h"
#include "records/RecordFile.h"

#include <QSet>
#include <QWidget>

#include <array>
#include <functional>

class ClickableLabel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QAction;
class Clock;
class Dialogs;
struct AppState;

// The settings and export page: the choice-list editor above, the text export below.
class SettingsExportPage : public QWidget {
    Q_OBJECT
public:
    SettingsExportPage(AppState& state, const Clock& clock, Dialogs& dialogs, QWidget* parent = nullptr);

    // Start-up: the export path from the settings, today's weekday in the weekday tip.
    void startUp();
    // Showing the page on the first list, with the people of the registry to choose from.
    void enterPage();
    // Leaving offers to save an edited list; the page switch goes on whatever the answer.
    bool leavePage();
    // The export path as the path box holds it.
    QString exportPath() const;

    // The person chooser (Combo2) is usable only for the single-person export.
    void updatePersonChooserState();

    // Shows the chosen list in the editor, every list reloaded from its file first.
    void Combo1_Click();
    // Saves the editor's list after asking, when the editor was touched since the last question.
    void Label15_Click();
    void Check1_Click();
    // Keeps the text size of the box's entry for the next start, and says so.
    void chooseTextScale(int index);
    // The folder button: "再訪問.txt" in the chosen folder becomes the export path at once.
    void chooseExportFolder();
    // Builds the export text and writes it to the path in the path box.
    void ExportText();
    void WriteExportFile(const QString& text);

    // What the print and the PDF show: the one person's records when the single-person export is
    // ticked, else the sheet of the people the ticked categories and today's weekday choose (no
    // block when nobody is chosen). Reads only.
    std::optional<sheetcontent::Document> chosenSheet() const;

    // The listed lines of the category of the page code; with shown, the analysis page is left
    // filled with them, as if paged there (only the last block's filling would be seen).
    std::function<QStringList(bool shown)> categoryLines;

signals:
    // The folder button was pressed; the steps every list button runs first come before its own.
    void listButtonClicked(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppState& m_state;
    const Clock& m_clock;
    Dialogs& m_dialogs;
    std::array<QLabel*, 2> m_headings;         // Label14: editor, export
    QComboBox* m_listChooser;                  // Combo1: which choice list the editor shows
    QPlainTextEdit* m_listEditor;              // Text5: the chosen list, one entry per line
    ClickableLabel* m_saveListButton;          // Label15: saves the edited list
    std::array<QCheckBox*, 6> m_exportChoices; // Check1: four categories, today's weekday, one person
    QComboBox* m_personChooser;                // Combo2: person for the single-person export
    QLineEdit* m_exportPathBox;                // Text6: export file path
    QPushButton* m_folderButton;               // Command1_6: opens the folder chooser
    ClickableLabel* m_exportButton;            // Label16: starts the export
    QToolButton* m_handoutsButton;             // the printed sheet and the files for other programs
    QAction* m_printAction;                    // the sheet of the people ticked, or the one person's records
    QAction* m_pdfAction;                      // the same as a PDF file
    QAction* m_spreadsheetAction;              // everyone registered, for a spreadsheet
    QAction* m_calendarAction;                 // the visits planned ahead, for a calendar
    QLabel* m_textScaleLabel;                  // names the text-size box
    QComboBox* m_textScaleBox;                 // the whole program's text size, from the next start
    // Writes the edited list, unless its file changed since it was shown and the user chooses
    // otherwise; false when nothing reached the list's file or a file beside it.
    bool storeEditedList(ChoiceList list, const QString& edited);
    // The list's entries into the editor, as its file holds them now.
    void showList(ChoiceList list);
    choicelists::ListIdentities m_listsRead; // the state of each list's file when it was last shown
    QString m_listShown;                     // the editor's text as it was shown
    QSet<int> m_keysDown;                    // keys pressed in the editor since the last question, not yet released
};
