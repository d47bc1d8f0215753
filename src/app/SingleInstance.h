#pragma once

#include "notebook/NotebookLock.h"

#include <QObject>
#include <QPointer>
#include <QString>

class Dialogs;
namespace localsocket {
class Server;
}
class QWidget;

// One program per notebook: the lock of the program folder, taken before anything is written and
// held for the program's life, and a local socket on which a second start asks this program to
// bring its window to the front.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Start {
        Open,      // this program holds the notebook
        ReadOnly,  // another holds it, and the user chose to look at it without writing
        Raised,    // the program that holds it brought its window to the front: end
        Cancelled, // the user chose to end rather than open it read-only
        NoAnswer,  // the program on this computer that holds it did not answer: end, touching nothing
    };

    // answerWait: how long a second start waits for the first to answer.
    SingleInstance(const QString& programFolder, Dialogs& dialogs, int answerWaitMs = 10000);
    ~SingleInstance() override;

    // Takes the lock, or asks the program that holds it to come to the front, or asks the user
    // whether to open the notebook read-only (and then makes every write refuse, process-wide).
    Start start();
    // The window brought to the front when a second start asks for it.
    void setWindow(QWidget* window);

    // The socket's path, named by the user and a hash of the program folder's canonical path, so
    // that two notebooks, or two users of one computer, never meet.
    static QString socketPath(const QString& programFolder);
    // What a second start sends, and what the first answers once its window is in front.
    static QByteArray raiseRequest();
    static QByteArray raisedAnswer();

private:
    void listen();
    bool askToRaise();
    void bringToFront();

    QString m_folder;
    Dialogs& m_dialogs;
    int m_answerWaitMs;
    NotebookLock m_lock;
    localsocket::Server* m_server = nullptr;
    QPointer<QWidget> m_window;
};
