#pragma once

#include "foundation/FSOperationQueue.h"

#include <QMutex>

#include <memory>

// A front end that turns a delegate, an action and up to two parameters into
// a task on its own serial queue. defaultCenter() is the shared one.
class FSOperationQueueManage
{
public:
    FSOperationQueueManage();
    virtual ~FSOperationQueueManage();
    FSOperationQueueManage(const FSOperationQueueManage &) = delete;
    FSOperationQueueManage &operator=(const FSOperationQueueManage &) = delete;

    static FSOperationQueueManage *defaultCenter();

    // Nothing once the queue has been released.
    void addTaskFromDelegate(QObject *delegate, const QByteArray &action, const QVariant &param);
    void addTaskFromDelegate(QObject *delegate, const QByteArray &action, const QVariant &paramA, const QVariant &paramB);
    void cancelAllTasks();
    // Cancels the waiting tasks and lets the queue go.
    void releaseDeviceQueue();
    // True while the queue exists and holds any task.
    bool isBusy() const;

    std::shared_ptr<FSOperationQueue> defaultQueue() const;

private:
    void add(const std::shared_ptr<FSOperation> &operation);

    mutable QMutex mQueueLock;
    std::shared_ptr<FSOperationQueue> mDefaultQueue;
};
