#include "platform/ShareClient.h"

#include "platform/LocalShareClient.h"

#include <QMutex>

namespace platform {
namespace {

QMutex &sharedLock()
{
    static QMutex lock;
    return lock;
}

std::shared_ptr<ShareClient> &current()
{
    static std::shared_ptr<ShareClient> client;
    return client;
}

} // namespace

ShareClient::~ShareClient() = default;

std::shared_ptr<ShareClient> ShareClient::shared()
{
    QMutexLocker locker(&sharedLock());
    if (!current())
        current() = std::make_shared<LocalShareClient>();
    return current();
}

std::shared_ptr<ShareClient> ShareClient::setShared(std::shared_ptr<ShareClient> client)
{
    QMutexLocker locker(&sharedLock());
    std::swap(current(), client);
    return client;
}

} // namespace platform
