#pragma once

#include "records/BackgroundWork.h"
#include "records/EntryAids.h"
#include "records/RecordFile.h"

#include <QWidget>

#include <array>
#include <memory>

class Clock;
class PrintButton;
class ClickableLabel;
class QLabel;
class QListWidget;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class Dialogs;
class MonthCalendar;
class TwipsCanvas;
struct AppState;

// The entry page: choose a person, write the visit, read and correct earlier records.
class EntryPage : public QWidget {
    Q_OBJECT
public:
    EntryPage(AppState& state, const Clock& clock, Dialogs& dialogs, QWidget* parent = nullptr);
    ~EntryPage() override;

    // The entry boxes in the order of their list buttons (Command1 0..4).
    enum class Box { Date, Time, Talk, Goal, Plan };
    // The text of an entry box (Text1 0..4).
    QString entryText(Box box) const { return boxText(static_cast<int>(box)); }

    // Showing the page in its selection state, with the record text sizes, the keyboard in the list.
    void enterPage();
    // Showing the page in the input state for a person just registered.
    void enterPageForPerson(const QString& personLine);
    // Leaving with an entry or the records open stores them; false when a store failed and the page stays.
    bool leavePage();
    // Hides the entry pick list when it shows.
    void hidePickList();
    // F7 back to selection with an entry or the records open, F8 the next step while choosing or writing.
    void keyReleased(int key);

    // Back to selection (Label4_Click 1) and the next step (Label4_Click 2); false when a store
    // failed and the state was kept.
    bool back();
    bool next();
    // The previous-records state straight from the analysis page; false when the file could not be read.
    bool openRecordsFromAnalysis(const QString& categoryLine);
    // Showing the page on the records opened from the analysis page, the keyboard in the editor.
    // Shows the opened records with the caret at the start of a line of the text (0 the first).
    void showOpenedRecords(int caretLine = 0);
    // A line of a person's records as the editor would show them now, to be found again once a
    // store has put a visit above it or written the edited records back.
    struct RecordLine {
        int line = 0;     // from the first line, 0 the first
        int fromEnd = -1; // how many lines follow it; -1 when the file has no such line
        QString text;
    };
    RecordLine recordLine(const QString& personLine, int line) const;
    // The same with the caret on that line of the text the editor shows now.
    void showOpenedRecords(const RecordLine& line);
    // The text size of the list or box of the current state: larger, standard, smaller
    // (Label6_Click 0, 1 and 2).
    void enlargeText();
    void standardTextSize();
    void shrinkText();

    // What the user entered that is not stored yet: the editor's text, or the visit when any of
    // it was typed; nullopt when there is nothing to lose.
    std::optional<QString> unsavedText() const;
    QString chosenPersonLine() const;

    // Fills the person list in display order.
    void setPersonList(const QStringList& lines);
    // The person list read again while it may be on show: the user's line stays where it is.
    void updatePersonList(const QStringList& lines);
    // The editor's file rewritten by another program or computer is announced above the editor,
    // the text and the focus left as they are; storing then asks what to keep.
    void lookForChanges();
    // Whether the last leave kept the page because the user declined to store over a change
    // made elsewhere, not because a store failed.
    bool storeDeclined() const { return m_storeDeclined; }

    // A box's list button (Command1_Click, the box as index): the calendar, the time-slot chart or
    // the box's pick list, shown or hidden again.
    void toggleAid(Box box) { Command1_Click(static_cast<int>(box)); }
    // The steps every list button runs first, on any page (indexes 0..6).
    void commonOpeningSteps(int index);

signals:
    // The person's records, printed (or saved as a PDF file when pdf).
    void recordsRequested(const QString& personLine, bool pdf);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The input state for a person line, as choosing it or registering it gives.
    void enterInputState(const QString& personLine);
    // Text size: 0 enlarge, 1 standard, 2 shrink.
    void Label6_Click(int index);
    // The list buttons 0..4 of this page.
    void Command1_Click(int index);
    void ApplyListChoice(qint16 target, int position);
    QLineEdit* dateBox() const;
    QPlainTextEdit* talkBox() const;
    QListWidget* m_personList;                   // List1: person list to choose from
    std::array<ClickableLabel*, 3> m_stepLabels; // Label4: 0 step heading, 1 back to selection, 2 next
    std::array<QLabel*, 5> m_entryCaptions;      // Label5: captions of the five entry boxes
    std::array<QWidget*, 5> m_entryBoxes;        // Text1: date, time, talk, goal and plan boxes
    std::array<QPushButton*, 5> m_listButtons;   // Command1: opens the calendar or a pick list for a box
    std::array<QScrollBar*, 5> m_scrollers;      // VScroll1..VScroll5: day, time, talk, goal, plan scrollers
    TwipsCanvas* m_calendarCanvas;               // Picture1: month calendar, hidden until asked for
    TwipsCanvas* m_timeChart;                    // Picture2: time-slot chart, hidden until asked for
    QListWidget* m_pickList;                     // List5: entry pick list, hidden until asked for
    QPlainTextEdit* m_recordEditor;              // Text2: previous-records editor
    QLabel* m_changedNote;      // ChangedNote: the editor's file was rewritten elsewhere, hidden until then
    PrintButton* m_printButton; // Print: the chosen person's records, printed or as a PDF file
    std::array<ClickableLabel*, 3> m_textSizeButtons; // Label6: text size: enlarge, standard, shrink

    void draw_rutin(TwipsCanvas* area, int leftMargin);
    void Picture2_MouseDown(float y);
    void List5_Click(const QString& entry);
    void scrollerChanged(int scroller, int value);
    void scrollerGotFocus(int scroller);
    // Focus to the scroller, with the steps of its getting the focus even when it has it already.
    void focusScroller(int scroller);
    void setUnderlined(int label);
    bool enterPressedIn(QObject* watched);
    QLineEdit* lineBox(int index) const;
    void applyRecordTextSizes();
    bool openPreviousRecords();
    bool backToSelection();
    // The editor, its text filled in, set for the opened records, kept with the state of their file.
    void showInEditor(const records::OpenedRecords& opened);
    // A record file's text into the editor: a short one at once, the first piece of a long one, the rest left
    // for the work under way to put in a piece per turn.
    BackgroundWork::Pieces fillEditor(const QString& text);
    // Writes the editor's text back, unless the file changed since it was opened and the user
    // chooses otherwise; false when the editor is to stay open.
    bool storeEditedRecords();
    void showSelectionState();
    // The entry boxes, their captions, buttons and scrollers are on show only while neither the
    // person list nor the editor lies over them: covered, they would still take the keyboard.
    void showUncoveredInputs();
    // The Tab order of the page, the pick list after the list button that last filled it.
    void orderTabs(int listButton);
    records::VisitEntry visitEntry() const;
    QString boxText(int index) const; // entry box 0..4: date, time, talk, goal, plan
    // Stores the visit on a thread of its own, the window going on meanwhile (a progress box over it
    // when it lasts), and returns when it is done.
    textfile::WriteResult storeVisit();
    // Reads a record file into the editor on a thread of its own, a long text then filled in a piece per
    // turn, the window going on meanwhile (a progress box over it when it lasts), and returns when it is done.
    std::optional<records::OpenedRecords> readForEditor(const QString& path);
    // Runs work on a thread of its own, then what it leaves a piece per turn, and returns when all is done;
    // underWay names it meanwhile.
    void runOffThread(BackgroundWork*& underWay, const QString& text, qint64 total, BackgroundWork::Work work,
                      BackgroundWork::Then then = {});

    AppState& m_state;
    const Clock& m_clock; // names the file typed text is kept in
    Dialogs& m_dialogs;
    std::unique_ptr<MonthCalendar> m_calendar;
    QString m_personLine;            // the person written about, as the heading shows it; empty while choosing
    bool m_nextOpensRecords = false; // from the input state on, the next button opens the previous records
    qint16 m_target = 0;             // which list the aids act on
    int m_listCursor = 0;            // position of the time, goal or plan scroller in its list
    bool m_resetting = false;        // a scroller going back to neutral is not a step
    records::OpenedRecords m_opened; // the file the editor's records came from (its text is the editor's)
    QByteArray m_openedDigest;       // editorDigest() of the records as opened
    QByteArray editorDigest() const;
    bool m_storeDeclined = false;
    BackgroundWork* m_store = nullptr; // the store under way, while there is one
    BackgroundWork* m_read = nullptr;  // the editor's read under way, while there is one
    textfile::WriteResult m_stored;    // what the last store came to, for a leave that waited for it
    void showChangedNote(bool shown);
    // The note above the editor saying text; hidden when text is empty.
    void showNote(const QString& text);
};
