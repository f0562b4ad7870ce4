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

    void set(const QDateTime &time) { m_time = time; }
    void advanceMSecs(qint64 ms) { m_time = m_time.addMSecs(ms); }
    QDateTime time() const { return m_time; }

private:
    QDateTime m_time;
};

} // namespace platform
