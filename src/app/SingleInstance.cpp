#include "app/SingleInstance.h"

#include "platform/Dialogs.h"
#include "platform/LocalSocket.h"
#include "platform/TextFile.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QWidget>

#include <unistd.h>

// Silent unless asked for (QT_LOGGING_RULES="revisit.instance.info=true"): what a second start made
// this program do, for a test that watches two real programs from outside.
Q_LOGGING_CATEGORY(lcInstance, "revisit.instance", QtWarningMsg)

namespace {

const QString kTitle = QStringLiteral("ご確認");

} // namespace

SingleInstance::SingleInstance(const QString& programFolder, Dialogs& dialogs, int answerWaitMs)
    : m_folder(programFolder), m_dialogs(dialogs), m_answerWaitMs(answerWaitMs), m_lock(programFolder)
{
}

SingleInstance::~SingleInstance()
{
    delete m_server; // its socket goes before the lock does, so that the next holder finds neither
}

QString SingleInstance::socketPath(const QString& programFolder)
{
    const QFileInfo info(programFolder);
    const QString canonical = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return localsocket::pathFor(QStringLiteral("revisit-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash)));
}

QByteArray SingleInstance::raiseRequest()
{
    return QByteArrayLiteral("raise\n");
}

QByteArray SingleInstance::raisedAnswer()
{
    return QByteArrayLiteral("raised\n");
}

SingleInstance::Start SingleInstance::start()
{
    const QString folder = QDir::toNativeSeparators(m_folder);
    QString prompt;
    switch (m_lock.take()) {
    case NotebookLock::State::Taken: listen(); return Start::Open;
    case NotebookLock::State::HeldHere:
        if (askToRaise())
            return Start::Raised;
        m_dialogs.warning(QStringLiteral(
                              "このノートはこのパソコンの別の再訪問ノート（プロセス番号 %1）で開かれていますが、"
                              "応答がありません。\n%2\n何も変えずに終了します。")
                              .arg(m_lock.holderPid())
                              .arg(folder),
                          kTitle);
        return Start::NoAnswer;
    case NotebookLock::State::HeldElsewhere:
        prompt = QStringLiteral("このノートは別のパソコン「%1」の再訪問ノートで開かれています。\n%2\n"
                                "読み取り専用で開きますか（キャンセルで終了します）")
                     .arg(m_lock.holderHost(), folder);
        break;
    case NotebookLock::State::Free:
    case NotebookLock::State::Failed: {
        prompt = QStringLiteral("このノートを開いている印のファイルを作れませんでした：%1")
                     .arg(QDir::toNativeSeparators(m_lock.path()));
        if (const QString reason = failureReason(m_lock.error()); !reason.isEmpty())
            prompt += QLatin1Char('\n') + reason;
        prompt += QStringLiteral("\n読み取り専用で開きますか（キャンセルで終了します）");
        break;
    }
    }
    if (!m_dialogs.question(prompt, kTitle))
        return Start::Cancelled;
    textfile::setReadOnly(true);
    return Start::ReadOnly;
}

void SingleInstance::setWindow(QWidget* window)
{
    m_window = window;
}

void SingleInstance::listen()
{
    m_server = new localsocket::Server(
        [this](const QByteArray& line) {
            if (line != raiseRequest())
                return QByteArray();
            bringToFront();
            qCInfo(lcInstance) << "raised";
            return raisedAnswer();
        },
        this);
    // Only the holder of the lock listens: a socket left by a crash is replaced.
    if (!m_server->listen(socketPath(m_folder)))
        qWarning().noquote() << m_server->errorString();
}

void SingleInstance::bringToFront()
{
    if (!m_window)
        return;
    m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

bool SingleInstance::askToRaise()
{
    // The first program listens a moment after it takes the lock: the question waits for it.
    return localsocket::ask(socketPath(m_folder), raiseRequest(), m_answerWaitMs) == raisedAnswer();
}
