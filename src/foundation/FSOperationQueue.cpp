#include "foundation/FSOperationQueue.h"

#include <QMutexLocker>

#include <thread>

FSOperationQueue::FSOperationQueue()
{
    mOperationsList.reserve(5);
}

void FSOperationQueue::addOperation(const std::shared_ptr<FSOperation> &operation)
{
    if (!operation)
        return;
    operation->setCallbackDelegate(shared_from_this());
    bool only = false;
    {
        // Decided under the lock: two adds racing can't both find a busy queue.
        QMutexLocker locker(&mOperationsListLock);
        mOperationsList.append(operation);
        only = mOperationsList.size() == 1;
    }
    if (only)
        run(operation);
}

void FSOperationQueue::run(const std::shared_ptr<FSOperation> &operation)
{
    std::thread([operation] { operation->run(); }).detach();
}

void FSOperationQueue::onOperationDone(const std::shared_ptr<FSOperation> &operation)
{
    std::shared_ptr<FSOperation> next;
    {
        QMutexLocker locker(&mOperationsListLock);
        mOperationsList.removeOne(operation);
        if (!mNeedCancelAllOperatios.load() && !mOperationsList.isEmpty())
            next = mOperationsList.first();
    }
    if (next)
        run(next);
}

void FSOperationQueue::cancelAllOperations()
{
    mNeedCancelAllOperatios.store(true);
    const QList<std::shared_ptr<FSOperation>> copy = operations();
    for (const auto &operation : copy)
        operation->cancel();
    mNeedCancelAllOperatios.store(false);

    // A task added meanwhile, or one left waiting because the running task
    // ended during the cancel, would otherwise wait for ever. Starting a task
    // twice is harmless: only one run gets past its Waiting status.
    std::shared_ptr<FSOperation> next;
    {
        QMutexLocker locker(&mOperationsListLock);
        if (!mOperationsList.isEmpty() && mOperationsList.first()->status() == FSOperation::Waiting)
            next = mOperationsList.first();
    }
    if (next)
        run(next);
}

QList<std::shared_ptr<FSOperation>> FSOperationQueue::operations() const
{
    QMutexLocker locker(&mOperationsListLock);
    return mOperationsList;
}
