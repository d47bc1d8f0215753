#pragma once

#include <QWidget>

#include <array>

class ClickableLabel;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
struct AppState;

// The registration page: new people above, deletion and re-registration below.
class RegistrationPage : public QWidget {
    Q_OBJECT
public:
    explicit RegistrationPage(AppState& state, QWidget* parent = nullptr);

    ClickableLabel* Label4_3;               // heading of the upper half
    ClickableLabel* Label4_4;               // heading of the lower half
    std::array<QLabel*, 2> Label7;          // captions of the number and name boxes
    std::array<QLineEdit*, 2> Text3;        // 0 automatic number (read-only), 1 name
    QPushButton* Command1_5;                // opens or closes the area pick list
    QListWidget* List4;                     // area pick list, hidden until opened
    ClickableLabel* Label8;                 // register and go on to the entry page
    QListWidget* List2;                     // deletion list
    std::array<ClickableLabel*, 3> Label9;  // temporary deletion, complete deletion, re-registration

private:
    AppState& m_state;
};
