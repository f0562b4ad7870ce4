/*
 * Keeps one process-wide callback behind a mutex and passes each reported name to it on the
 * reporting thread.
 */
#include "foundation/ScreenTracker.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex gLock;
ScreenTracker::Handler &handler()
{
    static ScreenTracker::Handler h;
    return h;
}

} // namespace

void ScreenTracker::setHandler(Handler h)
{
    QMutexLocker locker(&gLock);
    handler() = std::move(h);
}

bool ScreenTracker::hasHandler()
{
    QMutexLocker locker(&gLock);
    return bool(handler());
}

void ScreenTracker::track(const QString &category)
{
    // A local copy keeps the callable alive if another thread replaces it mid-call.
    Handler h;
    {
        QMutexLocker locker(&gLock);
        h = handler();
    }
    // Called outside the lock, so the handler may replace itself.
    if (h)
        h(category);
}
