#include "platform/Clock.h"

#include <QMutex>

namespace platform {
namespace {

QMutex &sourceLock()
{
    static QMutex lock;
    return lock;
}

Clock::Source &source()
{
    static Clock::Source s;
    return s;
}

} // namespace

QDateTime Clock::now()
{
    QMutexLocker locker(&sourceLock());
    if (source())
        return source()();
    return QDateTime::currentDateTime();
}

void Clock::setSource(Source s)
{
    QMutexLocker locker(&sourceLock());
    source() = std::move(s);
}

ScopedClock::ScopedClock(const QDateTime &start) : mTime(start)
{
    Clock::setSource([this] { return mTime; });
}

ScopedClock::~ScopedClock()
{
    Clock::setSource({});
}

} // namespace platform
