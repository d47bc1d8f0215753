#pragma once

#include <QDate>
#include <QTime>

// Where "today" comes from; tests give a fixed day.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
    // The time of day; a clock that knows none gives an invalid time.
    virtual QTime timeOfDay() const { return QTime(); }
};

class SystemClock final : public Clock {
public:
    QDate today() const override;
    QTime timeOfDay() const override;
};
