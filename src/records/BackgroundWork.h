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
    // Starts work at once; done counts up to total as it goes.
    BackgroundWork(QWidget* over, const QString& text, qint64 total, Work work);
    ~BackgroundWork() override; // waits for the thread: work never outlives what it was given
    // Runs the event loop, without user input, until the work is done; at once when it is.
    void waitForEnd();
    bool isDone() const { return m_done; }

signals:
    void ended();

private:
    void finish();
    void showBox();
    void showProgress();

    QWidget* m_over;
    QString m_text;
    qint64 m_total;
    std::atomic<qint64> m_progress{0};
    Work m_work;
    QThread* m_thread;
    QTimer* m_showTimer;
    QTimer* m_progressTimer;
    QPointer<QDialog> m_box; // the window owns it, and may go first
    QProgressBar* m_bar = nullptr;
    bool m_done = false;
};
