#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>

class QProgressBar;
class QThread;
class QTimer;
class QWidget;

// A long piece of work (a store into a huge file, its reading into the editor) on a thread of its own, while the
// window's event loop goes on: it repaints, its timers fire, and what the user types waits for the end. When the work
// lasts longer than kShowAfterMs, a box over the window, modal to it, says what is being done and how far it has come.
class BackgroundWork : public QObject {
    Q_OBJECT
public:
    static constexpr int kShowAfterMs = 500;
    using Work = std::function<void(std::atomic<qint64>& done)>;
    // What the work leaves to the window's thread (widgets take their text there only), done a piece per turn of
    // the window's loop so that it paints in between: next does the next piece and says how far it has come,
    // total once all is done.
    struct Pieces {
        qint64 total = 0;
        std::function<qint64()> next; // none when nothing is left
    };
    using Then = std::function<Pieces()>;
    // Starts work at once; done counts up to total as it goes. Once it is done, then (on the window's thread) gives
    // what is left, done under the same box, its bar counting again up to that total.
    BackgroundWork(QWidget* over, const QString& text, qint64 total, Work work, Then then = {});
    ~BackgroundWork() override; // waits for the thread: work never outlives what it was given
    // Runs the event loop, without user input, until the work and what it left are done; at once when they are.
    void waitForEnd();
    bool isDone() const { return m_done; }

signals:
    void ended();

private:
    void workDone();
    void nextPiece();
    void finish();
    void showBox();
    void showProgress();

    QWidget* m_over;
    QString m_text;
    qint64 m_total;
    std::atomic<qint64> m_progress{0};
    Work m_work;
    Then m_then;
    Pieces m_pieces;
    QThread* m_thread;
    QTimer* m_showTimer;
    QTimer* m_progressTimer;
    QTimer* m_pieceTimer;
    QPointer<QDialog> m_box; // the window owns it, and may go first
    QProgressBar* m_bar = nullptr;
    bool m_workDone = false;
    bool m_done = false;
};
