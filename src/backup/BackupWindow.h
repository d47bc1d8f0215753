#pragma once

#include "backup/BackupComparison.h"
#include "backup/Backups.h"
#include "platform/Landing.h"

#include <QWidget>

#include <functional>
#include <optional>

class BackupRunner;
class Clock;
class Dialogs;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QColor;

// Shows lines in a read-only editor, those that differ from the other side in a colour of their own.
void markDifferingLines(QPlainTextEdit* editor, const QStringList& lines, const QList<bool>& differs,
                        const QColor& colour);

// The one report of a copy's end: a failed copy as a failed write; a copy taken whose folder's
// sync failed as such a write; a copy taken without the entries it cannot hold, each named with
// its cause. Nothing for the rest.
void reportCopy(Dialogs& dialogs, const backups::TakeResult& result);

// The 控え window: the copies, a new copy now, a copy to another place, and a restore that first
// shows what it would change.
class BackupWindow : public QWidget {
    Q_OBJECT
public:
    // The copies are taken by runner, the one the day's copy uses too, so that one runs at a time.
    BackupWindow(const QString& programFolder, const Clock& clock, Dialogs& dialogs, BackupRunner& runner,
                 QWidget* parent = nullptr);

    // Run before a restore touches anything; false stops it (what is open could not be stored).
    std::function<bool()> beforeRestore;

    // Whether the list and the newest copy's changes are still being read, off this window's thread,
    // as they are when it first opens.
    bool filling() const { return m_landing.underWay(); }
    // A copy of the runner ended (this window's or the day's): the list shows it, the button is back.
    void copyEnded(const backups::TakeResult& result);

signals:
    // The copy's files are in place: everything loaded from them must be loaded again.
    void restored();

private:
    // The list read afresh; the chosen copy stays chosen while it is there.
    void refresh();
    // A copy started, on the runner's thread; the window stays usable and shows it when it lands.
    void takeNow();
    void saveNewestElsewhere();
    void restoreChosen();
    // What the first opening reads: the copies, and what restoring the newest would change.
    struct Filled {
        QList<backups::BackupInfo> copies;
        std::optional<backupcomparison::Comparison> newest;
    };
    static Filled readFill(const QString& programFolder);
    void fill(Filled& filled);
    void showCopies(const QString& chosenName);
    void showPreview();
    void showRecords();
    const backups::BackupInfo* chosen() const;

    // Each control's object name is its member's name without the m_ ("copyList").
    QTreeWidget* m_copyList;      // the copies, newest first: date and time, people, records, size
    QPushButton* m_takeNowButton; // "今すぐ控えを取る"
    QPushButton* m_saveElsewhere; // "別の場所にも保存…"
    QPushButton* m_restoreButton; // "この控えに戻す"
    QLabel* m_statusLabel;        // how the last copy went, or that one is under way
    QLabel* m_previewLabel;       // what restoring the chosen copy would change, in counts
    QListWidget* m_changeList;    // the people it would change
    QPlainTextEdit* m_nowText;    // a person's records now
    QPlainTextEdit* m_copyText;   // the same person's records in the copy
    QString m_folder;
    const Clock& m_clock;
    Dialogs& m_dialogs;
    BackupRunner& m_runner;
    QList<backups::BackupInfo> m_copies;
    bool m_listed = false; // the list shows what was read, not yet nothing
    // What the first opening read of the copy now chosen, shown instead of reading it again.
    std::optional<std::pair<QString, backupcomparison::Comparison>> m_compared;
    landing::Landing m_landing{this}; // the first opening's reading
};
