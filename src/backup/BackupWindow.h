#pragma once

#include "backup/Backups.h"

#include <QWidget>

#include <functional>

class Clock;
class Dialogs;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// The 控え window: the copies, a new copy now, a copy to another place, and a restore that first
// shows what it would change.
class BackupWindow : public QWidget {
    Q_OBJECT
public:
    BackupWindow(const QString& programFolder, const Clock& clock, Dialogs& dialogs, QWidget* parent = nullptr);

    // Run before a restore touches anything; false stops it (what is open could not be stored).
    std::function<bool()> beforeRestore;

    QTreeWidget* copyList;      // the copies, newest first: date and time, people, records, size
    QPushButton* takeNowButton; // "今すぐ控えを取る"
    QPushButton* saveElsewhere; // "別の場所にも保存…"
    QPushButton* restoreButton; // "この控えに戻す"
    QLabel* previewLabel;       // what restoring the chosen copy would change, in counts
    QListWidget* changeList;    // the people it would change
    QPlainTextEdit* nowText;    // a person's records now
    QPlainTextEdit* copyText;   // the same person's records in the copy

    void refresh();
    void takeNow();
    void saveNewestElsewhere();
    void restoreChosen();

signals:
    // The copy's files are in place: everything loaded from them must be loaded again.
    void restored();

private:
    void showPreview();
    void showRecords();
    const backups::BackupInfo* chosen() const;

    QString m_folder;
    const Clock& m_clock;
    Dialogs& m_dialogs;
    QList<backups::BackupInfo> m_copies;
};
