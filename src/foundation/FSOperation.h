#pragma once

#include <QByteArray>
#include <QMutex>
#include <QPointer>
#include <QVariantList>

#include <atomic>
#include <memory>

class FSOperation;

// Told when a task has ended (finished or cancelled).
class FSOperationDelegate
{
public:
    virtual ~FSOperationDelegate() = default;
    virtual void onOperationDone(const std::shared_ptr<FSOperation> &operation) {}
};

// One task: an action of a target object, named like a selector and called
// through Qt's meta-object system (a slot or Q_INVOKABLE method of that name
// with at most two parameters), with up to two arguments. Arguments are
// converted to the method's parameter types; a missing one is passed as a
// default-constructed value, an invalid QVariant as nil.
//
// Tasks are shared: make them with std::make_shared.
class FSOperation : public std::enable_shared_from_this<FSOperation>
{
public:
    enum Status { Waiting = 0, Running = 1, Finished = 2, Cancelled = 3 };

    FSOperation(QObject *target, const QByteArray &selector, const QVariant &argument);
    FSOperation(QObject *target, const QByteArray &selector, const QVariant &argumentA, const QVariant &argumentB);

    // Only while waiting: runs the action (status Running, then Finished,
    // also when the action throws) and reports the end. A target that is
    // gone or has no such action cancels the task instead.
    void run();
    // Only while waiting: status Cancelled; a target with a `cancel` method
    // gets it called with nil; then the end is reported.
    void cancel();
    // Reports the end to the callback delegate, which is then let go.
    void onOperationDone(const std::shared_ptr<FSOperation> &operation);

    int status() const { return mStatus.load(); }
    void setCallbackDelegate(std::shared_ptr<FSOperationDelegate> delegate);
    void setFirstOperation(bool first) { mIsFirstOperation = first; }

    QByteArray selector() const { return mStrSelector; }
    QVariantList arguments() const { return mArguments; }

private:
    QByteArray mStrSelector;
    QPointer<QObject> mTarget;
    QVariantList mArguments;
    QMutex mDelegateLock;
    std::shared_ptr<FSOperationDelegate> mCallbackDelegate;
    std::atomic<int> mStatus{Waiting};
    bool mIsFirstOperation = false;
};
