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

    std::array<ClickableLabel*, 4> Label13; // 0 title, 1 previous, 2 next, 3 page number
    QLabel* Label12;                        // page text
    ClickableLabel* Image3;                 // version picture; a click swaps it for Image4
    ClickableLabel* Image4;                 // the alternative picture
    QLabel* Image5;                         // decoration of the version page
    QLabel* Image6;                         // decoration of the version page

    // Showing the first help page.
    void enterPage();
    // Fills the page for the current page code (501..511).
    void ShowHelpPage();
    // 1 previous page, 2 next page.
    void Label13_Click(int index);
    // The arrows turn the pages; Enter turns pages 1 to 9 only.
    void keyReleased(int key);

private:
    void Image3_Click();
    void Image4_Click();
    // One control hidden and another shown in its place, which takes the keyboard if it had it.
    void showInstead(ClickableLabel* hidden, ClickableLabel* shown);

    AppState& m_state;
};
