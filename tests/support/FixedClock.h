#pragma once

#include "platform/Clock.h"

// A clock that always says the same day and time; Friday 2001-03-02, 10:30, unless told otherwise.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDate day = QDate(2001, 3, 2)) : m_day(day) {}
    QDate today() const override { return m_day; }
    QTime timeOfDay() const override { return m_time; }
    void setToday(QDate day) { m_day = day; }
    void setTimeOfDay(QTime time) { m_time = time; }

private:
    QDate m_day;
    QTime m_time = QTime(10, 30);
};
