#pragma once

#include "registry/PersonRegistry.h"

#include <QWidget>

#include <array>

class ClickableLabel;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class Dialogs;
struct AppState;

// The registration page: new people above, deletion and re-registration below.
class RegistrationPage : public QWidget {
    Q_OBJECT
public:
    RegistrationPage(AppState& state, Dialogs& dialogs, QWidget* parent = nullptr);

    ClickableLabel* Label4_3;              // heading of the upper half
    ClickableLabel* Label4_4;              // heading of the lower half
    std::array<QLabel*, 2> Label7;         // captions of the number and name boxes
    std::array<QLineEdit*, 2> Text3;       // 0 automatic number (read-only), 1 name
    QPushButton* Command1_5;               // opens or closes the area pick list
    QListWidget* List4;                    // area pick list, hidden until opened
    ClickableLabel* Label8;                // register and go on to the entry page
    QListWidget* List2;                    // deletion list
    std::array<ClickableLabel*, 3> Label9; // temporary deletion, complete deletion, re-registration

    // Showing the page with its number and name boxes prepared.
    void enterPage();
    // Leaving with a typed name asks whether to register it; false when registering takes over.
    bool leavePage();
    // Hides the area pick list when it shows.
    void hideAreaList();

    // Number box, name box and the lines a registration keeps, from the registry file.
    void PrepareRegistrationPage();
    // Registers the typed name; false when nothing was registered.
    bool Label8_Click();
    // 0 temporary deletion, 1 complete deletion, 2 re-registration.
    void Label9_Click(int index);
    // Opens or closes the area pick list, filled afresh from the area file.
    void toggleAreaList();
    void setDeletionList(const QStringList& lines);
    // The registry changed elsewhere: the deletion list keeps the user's line and the number box
    // follows; the name box is left to the user.
    void showRegistryChanges(const QStringList& deletionLines);

signals:
    // A person line was written; the entry page takes over in its input state.
    void registered(const QString& personLine);
    // A deletion action changed the registry; the page is prepared and shown again.
    void reshowRequested();
    // The area list button was pressed; the steps every list button runs first come before its own.
    void listButtonClicked(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the name box holds a name the user typed (and could still register).
    bool hasTypedName() const;
    // Number and name boxes for a plan, which the page keeps for its registration.
    void showPlan(const registry::RegistrationPlan& plan);
    void List4_Click(const QString& entry);

    AppState& m_state;
    Dialogs& m_dialogs;
    registry::RegistrationPlan m_plan;
};
