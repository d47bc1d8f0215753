#pragma once

#include "platform/Clock.h"

// A clock that always says the same moment; Friday 2001-03-02, 10:30, unless told otherwise.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDate day = QDate(2001, 3, 2)) : m_day(day) {}
    QDate today() const override { return m_day; }
    // Always the same moment of that day, so that what is named by the time is named alike in every run.
    QDateTime now() const override { return QDateTime(m_day, m_time); }
    void setToday(QDate day) { m_day = day; }
    void setTimeOfDay(QTime time) { m_time = time; }

private:
    QDate m_day;
    QTime m_time = QTime(10, 30);
};
