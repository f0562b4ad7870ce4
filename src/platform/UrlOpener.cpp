/*
 * Keeps one process-wide opener behind a mutex, made at first use, with a scoped replacement that
 * puts the earlier one back.
 */
#include "platform/UrlOpener.h"

#include "platform/DesktopUrlOpener.h"
#include "platform/RecordingUrlOpener.h"

#include <QMutex>

namespace platform {
namespace {

QMutex &sharedLock()
{
    static QMutex lock;
    return lock;
}

std::shared_ptr<UrlOpener> &current()
{
    static std::shared_ptr<UrlOpener> opener;
    return opener;
}

} // namespace

UrlOpener::~UrlOpener() = default;

std::shared_ptr<UrlOpener> UrlOpener::shared()
{
    QMutexLocker locker(&sharedLock());
    if (!current())
        current() = std::make_shared<DesktopUrlOpener>();
    return current();
}

// A null opener is stored as it is, and the next shared() makes the desktop opener. The answer is
// null too when none was made yet.
std::shared_ptr<UrlOpener> UrlOpener::setShared(std::shared_ptr<UrlOpener> opener)
{
    QMutexLocker locker(&sharedLock());
    std::swap(current(), opener);
    return opener;
}

ScopedUrlOpener::ScopedUrlOpener() : mOpener(std::make_shared<RecordingUrlOpener>())
{
    mPrevious = UrlOpener::setShared(mOpener);
}

ScopedUrlOpener::~ScopedUrlOpener()
{
    UrlOpener::setShared(std::move(mPrevious));
}

} // namespace platform
