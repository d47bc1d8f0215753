#pragma once

#include <QWidget>

#include <array>

class ClickableLabel;
class QLabel;
struct AppState;

// The built-in manual of eleven pages; the page on show lives in the page code.
class HelpPage : public QWidget {
    Q_OBJECT
public:
    explicit HelpPage(AppState& state, QWidget* parent = nullptr);

    // Showing the first help page.
    void enterPage();
    // Nothing to store or ask: the page is left as it stands.
    bool leavePage() { return true; }
    // Fills the page for the current page code (501..511).
    void ShowHelpPage();
    // The previous and the next page (Label13_Click 1 and 2).
    void previousPage();
    void nextPage();
    // The arrows turn the pages; Enter turns pages 1 to 9 only.
    void keyReleased(int key);

private:
    void Image3_Click();
    void Image4_Click();
    // One control hidden and another shown in its place, which takes the keyboard if it had it.
    void showInstead(ClickableLabel* hidden, ClickableLabel* shown);

    AppState& m_state;
    ClickableLabel* m_title;          // Label13_0: the page's title
    ClickableLabel* m_previousButton; // Label13_1
    ClickableLabel* m_nextButton;     // Label13_2
    ClickableLabel* m_pageNumber;     // Label13_3
    QLabel* m_text;                   // Label12: the page's text
    ClickableLabel* m_picture;        // Image3: version picture; a click swaps it for Image4
    ClickableLabel* m_otherPicture;   // Image4: the alternative picture
    QLabel* m_leftDecoration;         // Image5: decoration of the version page
    QLabel* m_rightDecoration;        // Image6: decoration of the version page
};
