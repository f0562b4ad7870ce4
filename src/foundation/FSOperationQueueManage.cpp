/*
 * Passes tasks to one serial queue that can be given up for good. Every method that needs the
 * queue takes its own shared_ptr through defaultQueue(), so a release on another thread can't
 * destroy it in mid-call. Once it is released, adds and cancels do nothing and isBusy() is false.
 */
#include "foundation/FSOperationQueueManage.h"

#include <QMutexLocker>

FSOperationQueueManage::FSOperationQueueManage() : mDefaultQueue(std::make_shared<FSOperationQueue>())
{
}

FSOperationQueueManage::~FSOperationQueueManage()
{
    releaseDeviceQueue();
}

FSOperationQueueManage *FSOperationQueueManage::defaultCenter()
{
    // Created once, on the first call, and not deleted here, so its destructor doesn't cancel
    // tasks at program exit.
    static FSOperationQueueManage *center = new FSOperationQueueManage;
    return center;
}

void FSOperationQueueManage::add(const std::shared_ptr<FSOperation> &operation)
{
    if (const auto queue = defaultQueue())
        queue->addOperation(operation);
}

void FSOperationQueueManage::addTaskFromDelegate(QObject *delegate, const QByteArray &action, const QVariant &param)
{
    add(std::make_shared<FSOperation>(delegate, action, param));
}

void FSOperationQueueManage::addTaskFromDelegate(QObject *delegate, const QByteArray &action, const QVariant &paramA,
                                                 const QVariant &paramB)
{
    add(std::make_shared<FSOperation>(delegate, action, paramA, paramB));
}

void FSOperationQueueManage::cancelAllTasks()
{
    if (const auto queue = defaultQueue())
        queue->cancelAllOperations();
}

void FSOperationQueueManage::releaseDeviceQueue()
{
    std::shared_ptr<FSOperationQueue> queue;
    {
        // Only the swap happens under the lock: cancelling calls into task targets, and one that
        // asked isBusy() would deadlock on this non-recursive mutex.
        QMutexLocker locker(&mQueueLock);
        queue.swap(mDefaultQueue);
    }
    if (queue)
        queue->cancelAllOperations();
}

bool FSOperationQueueManage::isBusy() const
{
    const auto queue = defaultQueue();
    return queue && !queue->operations().isEmpty();
}

std::shared_ptr<FSOperationQueue> FSOperationQueueManage::defaultQueue() const
{
    QMutexLocker locker(&mQueueLock);
    return mDefaultQueue;
}
