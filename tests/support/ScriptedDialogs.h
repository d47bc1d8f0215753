#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>

// Dialogs answered from a script. Every call is recorded; a question or folder choice with
// no queued answer fails the running test (and answers Cancel).
class ScriptedDialogs final : public Dialogs {
public:
    struct Call {
        enum Kind { Question, Notice, Warning, Folder, Choice, SaveFile };
        Call(Kind kind, QString prompt, QString title, QString startFolder = {}, QStringList buttons = {})
            : kind(kind), prompt(std::move(prompt)), title(std::move(title)), startFolder(std::move(startFolder)),
              buttons(std::move(buttons))
        {
        }
        Kind kind;
        QString prompt;
        QString title;
        QString startFolder; // where a folder or file chooser opened
        QStringList buttons; // a choice's buttons, Cancel aside
        bool operator==(const Call&) const = default;
    };

    void answerQuestion(bool ok) { m_answers.enqueue(ok); }
    // Runs while each question or notice is open, as a real box would act on the window meanwhile.
    std::function<void()> whileOpen;
    void answerFolder(const QString& folder) { m_folders.enqueue(folder); }
    // The index of the button a choice answers with, -1 for Cancel.
    void answerChoice(int index) { m_choices.enqueue(index); }
    // The file a save chooser answers with, "" for Cancel.
    void answerFile(const QString& path) { m_files.enqueue(path); }

    bool question(const QString& prompt, const QString& title) override;
    void notice(const QString& prompt, const QString& title) override;
    void warning(const QString& prompt, const QString& title) override;
    QString chooseFolder(const QString& prompt, const QString& startFolder) override;
    int choice(const QString& prompt, const QString& title, const QStringList& buttons) override;
    // Recorded with the filter as its only button.
    QString chooseFileToSave(const QString& prompt, const QString& startPath, const QString& filter) override;

    const QList<Call>& calls() const { return m_calls; }
    // The calls so far, forgotten afterwards.
    QList<Call> takeCalls();
    bool allAnswersUsed() const
    {
        return m_answers.isEmpty() && m_folders.isEmpty() && m_choices.isEmpty() && m_files.isEmpty();
    }

private:
    QQueue<bool> m_answers;
    QQueue<QString> m_folders;
    QQueue<int> m_choices;
    QQueue<QString> m_files;
    QList<Call> m_calls;
};

char* toString(const ScriptedDialogs::Call& call);
