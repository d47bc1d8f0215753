#pragma once

#include "platform/Landing.h"

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

// Holds the work windows start off their thread until opened: it waits where it would begin.
class HeldWork {
public:
    HeldWork()
        : m_previous(landing::setHold([gate = m_gate] {
              gate->acquire();
              gate->release();
          }))
    {
    }
    ~HeldWork()
    {
        open();
        landing::setHold(m_previous);
        QThreadPool::globalInstance()->waitForDone(20000);
    }
    HeldWork(const HeldWork&) = delete;
    HeldWork& operator=(const HeldWork&) = delete;
    void open() { m_gate->release(); }

private:
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>(0);
    landing::Hold m_previous;
};
