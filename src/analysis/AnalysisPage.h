#pragma once

#include <QWidget>

#include <array>

class ClickableLabel;
class QLabel;
class QListWidget;
class QPlainTextEdit;
struct AppState;

// The analysis page: people by the time since their last visit, and weekday figures.
class AnalysisPage : public QWidget {
    Q_OBJECT
public:
    explicit AnalysisPage(AppState& state, QWidget* parent = nullptr);

    std::array<ClickableLabel*, 3> Label10; // 0 category title, 1 back, 2 next
    QListWidget* List3;                     // people of the category on show
    QLabel* Label11;                        // caption of the previous-record box
    QPlainTextEdit* Text4;                  // previous-record box
    std::array<QLabel*, 8> Label17;         // weekday figures Sunday..Saturday, then the unit sign

    // The title as it stands when the page is entered or left: first category, in red.
    void resetCategoryTitle();

private:
    AppState& m_state;
};
