#pragma once

#include "conflicts/ConflictCopies.h"
#include "conflicts/ConflictResolution.h"

#include <QList>
#include <QWidget>

class Clock;
class Dialogs;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The conflict copies beside the notebook's files, each shown beside the file it belongs to, with
// the ways to end it: keep this side, keep theirs, or (for a record file) merge the visits.
class ConflictWindow : public QWidget {
    Q_OBJECT
public:
    ConflictWindow(const QString& programFolder, const Clock& clock, Dialogs& dialogs, QWidget* parent = nullptr);

    // The copies found afresh; the chosen one stays chosen while it is there.
    void refresh();
    // The keyboard to the list of copies, where each opening starts.
    void focusCopyList();

signals:
    // A data file was resolved: what was loaded from it is to be loaded again.
    void resolved(conflicts::ConflictCopy::Kind kind);

protected:
    bool event(QEvent* event) override;

private:
    void resolveChosen(conflicts::Resolution how);
    void showChosen();
    const conflicts::ConflictCopy* chosen() const;

    // Each control's object name is its member's name without the m_ ("copyList").
    QListWidget* m_copyList;         // the copies, by data file
    QLabel* m_oursCaption;           // which file this side is
    QLabel* m_theirsCaption;         // which copy the other side is, and whence
    QPlainTextEdit* m_oursText;      // the data file as it is
    QPlainTextEdit* m_theirsText;    // the copy
    QLabel* m_reasonLabel;           // why a way is closed for the chosen copy
    QLabel* m_outcomeLabel;          // what the last resolution did
    QPushButton* m_keepOursButton;   // "こちらを残す"
    QPushButton* m_keepTheirsButton; // "あちらを残す"
    QPushButton* m_mergeButton;      // "両方の記録をまとめる"
    QPushButton* m_closeButton;      // "閉じる"
    QString m_folder;
    const Clock& m_clock;
    Dialogs& m_dialogs;
    QList<conflicts::ConflictCopy> m_copies;
};
