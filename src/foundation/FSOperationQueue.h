#pragma once

#include "foundation/FSOperation.h"

#include <QList>
#include <QMutex>

#include <atomic>
#include <memory>

// Runs its tasks strictly one after another, each on a new detached thread;
// the next task starts from the thread of the one that finished. Safe to use
// from any thread. Make it with std::make_shared: each listed task holds its
// queue.
class FSOperationQueue : public FSOperationDelegate, public std::enable_shared_from_this<FSOperationQueue>
{
public:
    FSOperationQueue();

    // Lists the task and starts it when it is the only one.
    void addOperation(const std::shared_ptr<FSOperation> &operation);
    // Cancels every waiting task; a running one finishes.
    void cancelAllOperations();
    // A copy of the list: the running task first, then the waiting ones.
    QList<std::shared_ptr<FSOperation>> operations() const;

    void onOperationDone(const std::shared_ptr<FSOperation> &operation) override;

    // Starts `run` of the task on a new detached thread.
    static void run(const std::shared_ptr<FSOperation> &operation);

private:
    QList<std::shared_ptr<FSOperation>> mOperationsList;
    mutable QMutex mOperationsListLock;
    std::atomic<bool> mNeedCancelAllOperatios{false};
};
