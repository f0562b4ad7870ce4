#include "weather/ZWQueueManager.h"

#include "weather/ZWQManagerResultDelegate.h"

#include <QPointer>

namespace {

QPointer<ZWQueueManager> gQueue;

} // namespace

ZWQueueManager *ZWQueueManager::defaultCenter()
{
    if (!gQueue)
        gQueue = new ZWQueueManager();
    return gQueue;
}

void ZWQueueManager::ExistClear()
{
    if (!gQueue)
        return;
    ZWQueueManager *queue = gQueue;
    gQueue = nullptr;
    queue->mDelegate = nullptr;
    queue->reset();
    // A callback may be on the stack: the queue goes once it has returned.
    queue->deleteLater();
}

bool ZWQueueManager::exists()
{
    return !gQueue.isNull();
}

void ZWQueueManager::requestNetFailed(const std::shared_ptr<ZWQueueOption> &option, const HttpError &error)
{
    // A cancelled request is no answer: whoever cancelled it marks its city.
    if (error.isCancelled())
        return;
    if (mDelegate)
        mDelegate->WOptionResult(option, QByteArray(),
                                 WeatherError{QStringLiteral("network"), int(error.kind), error.message});
}

void ZWQueueManager::requestNetFinished(const std::shared_ptr<ZWQueueOption> &option, const QByteArray &data)
{
    if (mDelegate)
        mDelegate->WOptionResult(option, data, std::nullopt);
}

void ZWQueueManager::requestQueueStarted()
{
    if (mDelegate)
        mDelegate->AllWOptionFinish();
}
