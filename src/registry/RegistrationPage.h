#pragma once

#include "registry/PersonRegistry.h"

#include <QWidget>

class ClickableLabel;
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

    // Showing the page with its number and name boxes prepared.
    void enterPage();
    // Leaving with a typed name asks whether to register it; false when registering takes over.
    bool leavePage();
    // Hides the area pick list when it shows.
    void hideAreaList();

    // Registers the typed name; false when nothing was registered.
    bool Label8_Click();
    // The selected line temporarily deleted, completely deleted or registered again (Label9_Click
    // 0, 1 and 2); the two deletions ask first.
    void temporarilyDelete();
    void deleteCompletely();
    void reRegister();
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
    // Number box, name box and the lines a registration keeps, from the registry file.
    void PrepareRegistrationPage();
    // Opens or closes the area pick list, filled afresh from the area file.
    void toggleAreaList();
    // The deletion list's selected line rewritten by the action, where the line allows it and
    // the user agrees.
    void changeSelectedLine(registry::LineAction action);
    // Whether the name box holds a name the user typed (and could still register).
    bool hasTypedName() const;
    // Number and name boxes for a plan, which the page keeps for its registration.
    void showPlan(const registry::RegistrationPlan& plan);
    void List4_Click(const QString& entry);

    AppState& m_state;
    Dialogs& m_dialogs;
    registry::RegistrationPlan m_plan;
    QLineEdit* m_numberBox;           // Text3_0: automatic number, read-only
    QLineEdit* m_nameBox;             // Text3_1
    QPushButton* m_areaButton;        // Command1_5: opens or closes the area pick list
    QListWidget* m_areaList;          // List4: area pick list, hidden until opened
    ClickableLabel* m_registerButton; // Label8: register and go on to the entry page
    QListWidget* m_deletionList;      // List2
};
