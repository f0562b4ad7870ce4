#pragma once

#include "weather/ZASIQueueManager.h"

class ZWQManagerResultDelegate;

// The weather download queue, one per process until ExistClear(); forwards
// each answer and the end of the queue to its result delegate.
class ZWQueueManager : public ZASIQueueManager
{
    Q_OBJECT
public:
    static ZWQueueManager *defaultCenter();
    // Clears the delegate and releases the queue; the next defaultCenter()
    // makes a fresh one.
    static void ExistClear();
    // Whether a queue exists now (without making one).
    static bool exists();

    ZWQManagerResultDelegate *delegate() const { return mDelegate; }
    void setDelegate(ZWQManagerResultDelegate *delegate) { mDelegate = delegate; }

protected:
    void requestNetFailed(const std::shared_ptr<ZWQueueOption> &option, const HttpError &error) override;
    void requestNetFinished(const std::shared_ptr<ZWQueueOption> &option, const QByteArray &data) override;
    void requestQueueStarted() override;

private:
    using ZASIQueueManager::ZASIQueueManager;
    ZWQManagerResultDelegate *mDelegate = nullptr;
};
