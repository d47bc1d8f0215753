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

    QListWidget* copyList;         // the copies, by data file
    QLabel* oursCaption;           // which file this side is
    QLabel* theirsCaption;         // which copy the other side is, and whence
    QPlainTextEdit* oursText;      // the data file as it is
    QPlainTextEdit* theirsText;    // the copy
    QLabel* reasonLabel;           // why a way is closed for the chosen copy
    QLabel* outcomeLabel;          // what the last resolution did
    QPushButton* keepOursButton;   // "こちらを残す"
    QPushButton* keepTheirsButton; // "あちらを残す"
    QPushButton* mergeButton;      // "両方の記録をまとめる"
    QPushButton* closeButton;      // "閉じる"

    // The copies found afresh; the chosen one stays chosen while it is there.
    void refresh();
    void resolveChosen(conflicts::Resolution how);
    const QList<conflicts::ConflictCopy>& copies() const { return m_copies; }

signals:
    // A data file was resolved: what was loaded from it is to be loaded again.
    void resolved(conflicts::ConflictCopy::Kind kind);

protected:
    bool event(QEvent* event) override;

private:
    void showChosen();
    const conflicts::ConflictCopy* chosen() const;

    QString m_folder;
    const Clock& m_clock;
    Dialogs& m_dialogs;
    QList<conflicts::ConflictCopy> m_copies;
};
