#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>

#include <functional>

// Dialogs answered from a script. Every call is recorded; a question or folder choice with
// no queued answer fails the running test (and answers Cancel).
class ScriptedDialogs final : public Dialogs {
public:
    struct Call {
        enum Kind { Question, Notice, Warning, Folder };
        Call(Kind kind, QString prompt, QString title, QString startFolder = {})
            : kind(kind), prompt(std::move(prompt)), title(std::move(title)), startFolder(std::move(startFolder))
        {
        }
        Kind kind;
        QString prompt;
        QString title;
        QString startFolder; // where a folder chooser opened
        bool operator==(const Call&) const = default;
    };

    void answerQuestion(bool ok) { m_answers.enqueue(ok); }
    // Runs while each question or notice is open, as a real box would act on the window meanwhile.
    std::function<void()> whileOpen;
    void answerFolder(const QString& folder) { m_folders.enqueue(folder); }

    bool question(const QString& prompt, const QString& title) override;
    void notice(const QString& prompt, const QString& title) override;
    void warning(const QString& prompt, const QString& title) override;
    QString chooseFolder(const QString& prompt, const QString& startFolder) override;

    const QList<Call>& calls() const { return m_calls; }
    // The calls so far, forgotten afterwards.
    QList<Call> takeCalls();
    bool allAnswersUsed() const { return m_answers.isEmpty() && m_folders.isEmpty(); }

private:
    QQueue<bool> m_answers;
    QQueue<QString> m_folders;
    QList<Call> m_calls;
};

char* toString(const ScriptedDialogs::Call& call);
