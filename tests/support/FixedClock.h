#pragma once

#include "platform/Clock.h"

// A clock that always says the same day, 09:00; Friday 2001-03-02 unless told otherwise.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDate day = QDate(2001, 3, 2)) : m_day(day) {}
    QDate today() const override { return m_day; }
    // Always the same moment of that day, so that what is named by the time is named alike in every run.
    QDateTime now() const override { return QDateTime(m_day, QTime(9, 0)); }
    void setToday(QDate day) { m_day = day; }

private:
    QDate m_day;
};
