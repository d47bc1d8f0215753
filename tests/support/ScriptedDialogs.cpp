#include "ScriptedDialogs.h"

#include <QTest>

bool ScriptedDialogs::question(const QString& prompt, const QString& title)
{
    m_calls.append({Call::Question, prompt, title});
    if (whileOpen)
        whileOpen();
    if (m_answers.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected question: %1 / %2").arg(title, prompt)), __FILE__, __LINE__);
        return false;
    }
    return m_answers.dequeue();
}

void ScriptedDialogs::notice(const QString& prompt, const QString& title)
{
    m_calls.append({Call::Notice, prompt, title});
    if (whileOpen)
        whileOpen();
}

void ScriptedDialogs::warning(const QString& prompt, const QString& title)
{
    m_calls.append({Call::Warning, prompt, title});
    if (whileOpen)
        whileOpen();
}

QString ScriptedDialogs::chooseFolder(const QString& prompt, const QString& startFolder)
{
    m_calls.append({Call::Folder, prompt, QString(), startFolder});
    if (m_folders.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected folder chooser: %1").arg(prompt)), __FILE__, __LINE__);
        return QString();
    }
    return m_folders.dequeue();
}

QString ScriptedDialogs::chooseFileToSave(const QString& prompt, const QString& startPath, const QString& filter)
{
    m_calls.append({Call::SaveFile, prompt, QString(), startPath, {filter}});
    if (m_files.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected file chooser: %1").arg(prompt)), __FILE__, __LINE__);
        return QString();
    }
    return m_files.dequeue();
}

int ScriptedDialogs::choice(const QString& prompt, const QString& title, const QStringList& buttons)
{
    m_calls.append({Call::Choice, prompt, title, QString(), buttons});
    if (whileOpen)
        whileOpen();
    if (m_choices.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected choice: %1 / %2").arg(title, prompt)), __FILE__, __LINE__);
        return -1;
    }
    return m_choices.dequeue();
}

QList<ScriptedDialogs::Call> ScriptedDialogs::takeCalls()
{
    QList<Call> calls = m_calls;
    m_calls.clear();
    return calls;
}

char* toString(const ScriptedDialogs::Call& call)
{
    static const char* kinds[] = {"question", "notice", "warning", "folder", "choice", "save file"};
    return QTest::toString(
        QStringLiteral("%1(%2 / %3%4%5)")
            .arg(QLatin1String(kinds[call.kind]), call.title, call.prompt,
                 call.startFolder.isEmpty() ? QString() : QStringLiteral(" at ") + call.startFolder,
                 call.buttons.isEmpty() ? QString() : QStringLiteral(" [") + call.buttons.join(u'|') + u']'));
}
