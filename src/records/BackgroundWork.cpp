#include "records/BackgroundWork.h"

#include "platform/Landing.h"

#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The box cannot be sent away while the work goes on: the window waits for it.
class ProgressBox final : public QDialog {
public:
    using QDialog::QDialog;
    void reject() override {}
};

constexpr int kSteps = 1000; // the bar's range, whatever the size

} // namespace

BackgroundWork::BackgroundWork(QWidget* over, const QString& text, qint64 total, Work work, Then then)
    : m_over(over), m_text(text), m_total(total), m_work(std::move(work)), m_then(std::move(then)),
      m_thread(QThread::create([this, before = landing::hold()] {
          if (before)
              before();
          m_work(m_progress);
      })),
      m_showTimer(new QTimer(this)), m_progressTimer(new QTimer(this)), m_pieceTimer(new QTimer(this))
{
    connect(m_thread, &QThread::finished, this, &BackgroundWork::workDone);
    m_showTimer->setSingleShot(true);
    connect(m_showTimer, &QTimer::timeout, this, &BackgroundWork::showBox);
    m_progressTimer->setInterval(100);
    connect(m_progressTimer, &QTimer::timeout, this, &BackgroundWork::showProgress);
    m_pieceTimer->setInterval(0); // a piece at each turn of the loop
    connect(m_pieceTimer, &QTimer::timeout, this, [this, held = landing::pieceHold()] {
        if (!held || held())
            nextPiece();
    });
    m_showTimer->start(kShowAfterMs);
    m_thread->start();
}

BackgroundWork::~BackgroundWork()
{
    m_thread->wait();
    delete m_thread;
    delete m_box;
}

void BackgroundWork::workDone()
{
    if (m_workDone)
        return;
    m_workDone = true;
    if (m_then)
        m_pieces = m_then();
    if (!m_pieces.next) {
        finish();
        return;
    }
    m_total = m_pieces.total;
    m_progress = 0;
    showProgress();
    m_pieceTimer->start();
}

void BackgroundWork::nextPiece()
{
    m_progress = m_pieces.next();
    if (m_progress >= m_pieces.total)
        finish();
}

void BackgroundWork::finish()
{
    if (m_done)
        return;
    m_done = true;
    m_showTimer->stop();
    m_progressTimer->stop();
    m_pieceTimer->stop();
    m_pieces = {};
    if (m_box)
        m_box->hide();
    emit ended();
}

void BackgroundWork::waitForEnd()
{
    if (m_done)
        return;
    QEventLoop loop;
    connect(this, &BackgroundWork::ended, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The program asked to end meanwhile stops every loop at once: what the work gives is read only
    // once it is done, and what it left is done at once.
    if (!m_done) {
        m_thread->wait();
        workDone();
        while (!m_done)
            nextPiece();
    }
}

void BackgroundWork::showBox()
{
    m_box = new ProgressBox(m_over ? m_over->window() : nullptr);
    m_box->setObjectName(QStringLiteral("progressBox"));
    m_box->setWindowTitle(m_text);
    m_box->setWindowModality(Qt::WindowModal);
    m_box->setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* layout = new QVBoxLayout(m_box);
    auto* label = new QLabel(m_text, m_box);
    m_bar = new QProgressBar(m_box);
    m_bar->setRange(0, kSteps);
    m_bar->setAccessibleName(m_text);
    layout->addWidget(label);
    layout->addWidget(m_bar);
    showProgress();
    m_box->show();
    m_progressTimer->start();
}

void BackgroundWork::showProgress()
{
    if (!m_box || !m_bar)
        return;
    const qint64 done = m_progress.load(std::memory_order_relaxed);
    m_bar->setValue(m_total > 0 ? int(std::min<qint64>(done, m_total) * kSteps / m_total) : 0);
}
