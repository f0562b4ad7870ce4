#pragma once

#include <QDateTime>
#include <functional>

namespace platform {

// The one source of the current time. Code asks Clock::now(), never
// QDateTime::currentDateTime(), so that tests can set the time.
class Clock
{
public:
    using Source = std::function<QDateTime()>;

    static QDateTime now();
    static qint64 nowMSecs() { return now().toMSecsSinceEpoch(); }

    // Replaces the source (an empty function puts the system clock back).
    static void setSource(Source source);
};

// Sets a fixed, movable time for its lifetime (tests).
class ScopedClock
{
public:
    explicit ScopedClock(const QDateTime &start);
    ~ScopedClock();
    ScopedClock(const ScopedClock &) = delete;
    ScopedClock &operator=(const ScopedClock &) = delete;

    void set(const QDateTime &time) { mTime = time; }
    void advanceMSecs(qint64 ms) { mTime = mTime.addMSecs(ms); }
    QDateTime time() const { return mTime; }

private:
    QDateTime mTime;
};

} // namespace platform
