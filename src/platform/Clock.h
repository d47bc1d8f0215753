#pragma once

#include <QDate>
#include <QDateTime>

// Where "today" comes from; tests give a fixed day.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
    // Today with the time of day, for what is named by the moment it was made (the copies).
    virtual QDateTime now() const { return QDateTime(today(), QTime::currentTime()); }
};

class SystemClock final : public Clock {
public:
    QDate today() const override;
    QDateTime now() const override;
};
