#pragma once

#include <QWidget>

#include <array>

class ClickableLabel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct AppState;

// The settings and export page: the choice-list editor above, the text export below.
class SettingsExportPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsExportPage(AppState& state, QWidget* parent = nullptr);

    std::array<QLabel*, 2> Label14;        // headings: editor, export
    QComboBox* Combo1;                     // which choice list the editor shows
    QPlainTextEdit* Text5;                 // the chosen list, one entry per line
    ClickableLabel* Label15;               // saves the edited list
    std::array<QCheckBox*, 6> Check1;      // what to export: four categories, today's weekday, one person
    QComboBox* Combo2;                     // person for the single-person export
    QLineEdit* Text6;                      // export file path
    QPushButton* Command1_6;               // opens the folder chooser
    ClickableLabel* Label16;               // starts the export

    // Combo2 is usable only for the single-person export.
    void updatePersonChooserState();

private:
    AppState& m_state;
};
