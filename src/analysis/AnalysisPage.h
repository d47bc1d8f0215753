#pragma once

#include "analysis/ContactAnalysis.h"

#include <QWidget>

#include <array>
#include <functional>

class ClickableLabel;
class PrintButton;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class Clock;
class Dialogs;
struct AppState;

// The analysis page: people by the time since their last visit, and weekday figures.
class AnalysisPage : public QWidget {
    Q_OBJECT
public:
    AnalysisPage(AppState& state, const Clock& clock, Dialogs& dialogs, QWidget* parent = nullptr);

    // Showing the page on the first category, its list filled, the keyboard in the list.
    void enterPage();
    // Leaving the page, by a page switch or for the editor: nothing listed, the first title back.
    bool leavePage();

    // Lists the people of the category named by the page code; gives them as listed.
    QStringList FillContactList();
    // The same people, as FillContactList would list them, with its reading's effects (the dates
    // back on today, a failure told once) but the list left as it is.
    QStringList contactLines();
    // Files changed elsewhere: the list and the person on show read again, the user's line kept.
    void showChanges();
    // The previous and the next category (Label10_Click 1 and 2).
    void previousCategory();
    void nextCategory();
    // The arrows page through the categories.
    void keyReleased(int key);
    // The list as an export of these listed lines leaves it: the last person exported selected.
    void selectLastExported(const QStringList& listed);
    void clearFigures();
    // The exact text of the previous-record box, line ends as CR LF.
    const QString& recordBoxText() const { return m_recordBoxText; }

    // How the page reloads the registry when the person list is still empty.
    std::function<void()> loadPersonRegistry;

signals:
    // The sheet of these people, printed (or saved as a PDF file when pdf).
    void sheetRequested(const QStringList& personLines, bool pdf);
    // A double click on the previous-record box: open the person's records on the entry page.
    void openRecordsRequested(const QString& categoryLine);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One category back (step -1) or on (step 1); the page is cleared either way.
    void turnCategory(int step);
    void List3_Click();
    void ShowWeekdayLikelihood(const analysis::WeekdayCounts& counts);
    void setRecordBox(const QString& text);
    void setTitle(qint16 category);
    // The list and the paging buttons named by the category on show and its neighbours.
    void nameByCategory(analysis::Category shown);
    void setFigure(int weekday, const QString& figure);
    // The title as it stands when the page is entered or left: first category, in red.
    void resetCategoryTitle();

    AppState& m_state;
    const Clock& m_clock;
    Dialogs& m_dialogs;
    ClickableLabel* m_categoryTitle;         // Label10_0
    ClickableLabel* m_previousButton;        // Label10_1
    ClickableLabel* m_nextButton;            // Label10_2
    QListWidget* m_categoryList;             // List3: people of the category on show
    QLabel* m_recordCaption;                 // Label11: caption of the previous-record box
    PrintButton* m_printButton;              // Print: the category's people, printed or as a PDF file
    QPlainTextEdit* m_recordBox;             // Text4: previous-record box
    std::array<QLabel*, 8> m_weekdayFigures; // Label17: Sunday..Saturday, then the unit sign
    QString m_recordBoxText;
    std::array<QString, 7> m_weekdayNames;
    std::optional<textfile::FileIdentity> m_shownFile; // the file the record box and figures come from
    bool m_createFailureShown = false;                 // a record file that cannot be made is told once per showing
    textfile::FirstLineCache m_firstLines; // every record file's first line, read afresh when the file changed
};
