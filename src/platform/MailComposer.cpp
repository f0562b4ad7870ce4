/*
 * Keeps one mail composer for the process behind a lock, creating the default on first request.
 * Callers share ownership, so a composer in use survives its replacement.
 */
#include "platform/MailComposer.h"

#include "platform/UnavailableMailComposer.h"

#include <QMutex>

namespace platform {
namespace {

QMutex &sharedLock()
{
    static QMutex lock;
    return lock;
}

std::shared_ptr<MailComposer> &current()
{
    static std::shared_ptr<MailComposer> composer;
    return composer;
}

} // namespace

MailComposer::~MailComposer() = default;

std::shared_ptr<MailComposer> MailComposer::shared()
{
    QMutexLocker locker(&sharedLock());
    if (!current())
        current() = std::make_shared<UnavailableMailComposer>();
    return current();
}

std::shared_ptr<MailComposer> MailComposer::setShared(std::shared_ptr<MailComposer> composer)
{
    QMutexLocker locker(&sharedLock());
    // The parameter now holds the previous composer, null if none existed yet.
    std::swap(current(), composer);
    return composer;
}

} // namespace platform
