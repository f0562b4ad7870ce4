#include "platform/Analytics.h"

#include "platform/LocalAnalytics.h"

#include <QMutex>

namespace platform {
namespace {

QMutex &sharedLock()
{
    static QMutex lock;
    return lock;
}

std::shared_ptr<Analytics> &current()
{
    static std::shared_ptr<Analytics> analytics;
    return analytics;
}

} // namespace

AnalyticsTracker::~AnalyticsTracker() = default;
Analytics::~Analytics() = default;

std::shared_ptr<Analytics> Analytics::shared()
{
    QMutexLocker locker(&sharedLock());
    if (!current())
        current() = std::make_shared<LocalAnalytics>();
    return current();
}

std::shared_ptr<Analytics> Analytics::setShared(std::shared_ptr<Analytics> analytics)
{
    QMutexLocker locker(&sharedLock());
    std::swap(current(), analytics);
    return analytics;
}

} // namespace platform
