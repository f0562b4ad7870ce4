/*
 * Runs named actions on a recording target through FSOperationQueue and its managers, and checks
 * order, overlap, cancelling and release; two further tests cover BTSemaphore. Tasks find their
 * action by its name, so the recorder declares its methods invokable and the moc output is
 * included at the end. Actions log on the queue's side while the test thread waits and reads, so
 * the log is locked and the counters are atomic. Tests wait for the queue to drain before the
 * recorder goes out of scope, as tasks call into it.
 */
#include "foundation/BTReceiveFrameQueueManage.h"
#include "foundation/BTSemaphore.h"
#include "foundation/FSOperationQueue.h"
#include "foundation/FSOperationQueueManage.h"

#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QSemaphore>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// A task target that logs what ran and how many ran at once.
class QueueRecorder : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void step(const QString &name)
    {
        // Counts this call in before anything else, so two overlapping calls would see 2.
        const int now = ++mActive;
        int seen = mMaxActive.load();
        // Raises the maximum without a lock. A failed exchange reloads seen: with now at 2 and
        // another thread having just stored 3, seen becomes 3 and the loop ends without lowering
        // it.
        while (now > seen && !mMaxActive.compare_exchange_weak(seen, now)) {
        }
        // Stretches the step to 200 microseconds, so tasks running side by side would be likely to
        // overlap and be caught.
        QThread::usleep(200);
        append(name);
        --mActive;
    }
    // Typed parameters, so the queue has to convert the QVariant arguments it was given.
    Q_INVOKABLE void pair(int number, const QString &text) { append(QStringLiteral("%1-%2").arg(number).arg(text)); }
    Q_INVOKABLE void noArgs() { append(QStringLiteral("none")); }
    Q_INVOKABLE void fail(const QVariant &) { throw std::runtime_error("action failed"); }
    // Holds the queue at a known point. The test takes mBlocked to learn that the action has
    // begun, then releases mGate to let it go on; without that release the action does not return.
    Q_INVOKABLE void block(const QVariant &)
    {
        mBlocked.release();
        mGate.acquire();
        append(QStringLiteral("unblocked"));
    }
    // Called by name on a cancelled task's target, so the count tells how many cancels reached it.
    Q_INVOKABLE void cancel(const QVariant &) { ++mCancelled; }

    void append(const QString &entry)
    {
        QMutexLocker locker(&mLock);
        mLog.append(entry);
    }
    // Returns a copy made under the lock, so the caller can walk it while actions go on appending.
    QStringList log()
    {
        QMutexLocker locker(&mLock);
        return mLog;
    }

    std::atomic<int> mActive{0};
    std::atomic<int> mMaxActive{0};
    std::atomic<int> mCancelled{0};
    QSemaphore mBlocked;
    QSemaphore mGate;

private:
    QMutex mLock;
    QStringList mLog;
};

// A running task still counts as an operation, so an empty list means that the last one has ended
// and not just begun.
bool drained(const std::shared_ptr<FSOperationQueue> &queue, int timeoutMs = 5000)
{
    return test::waitUntil([&] { return queue->operations().isEmpty(); }, timeoutMs);
}

// Without an argument the task gets a null QVariant, which the operation leaves out of its list.
std::shared_ptr<FSOperation> task(QObject *target, const char *action, const QVariant &arg = {})
{
    return std::make_shared<FSOperation>(target, action, arg);
}

TEST(QueueFSOperationQueueTest, RunsTasksInOrderOneAtATime)
{
    QueueRecorder target;
    auto queue = std::make_shared<FSOperationQueue>();
    std::vector<std::shared_ptr<FSOperation>> ops;
    for (const char *name : {"a", "b", "c"}) {
        // Kept here as well, so the status can be read after the queue has let go of the
        // operations.
        ops.push_back(task(&target, "step", QString::fromLatin1(name)));
        queue->addOperation(ops.back());
    }
    ASSERT_TRUE(drained(queue));
    EXPECT_EQ(target.log(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(target.mMaxActive.load(), 1);
    for (const auto &op : ops)
        EXPECT_EQ(op->status(), FSOperation::Finished);
}

TEST(QueueFSOperationQueueTest, ConcurrentAddsFromManyThreadsAllRunSerially)
{
    QueueRecorder target;
    auto queue = std::make_shared<FSOperationQueue>();
    constexpr int kThreads = 8;
    constexpr int kPerThread = 40;
    std::vector<std::thread> adders;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, because the loop changes t while the threads
        // run.
        adders.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                queue->addOperation(task(&target, "step", QStringLiteral("%1:%2").arg(t).arg(i)));
        });
    }
    for (auto &adder : adders)
        adder.join();
    // 8 threads with 40 tasks each make 320 entries. The log is filled before a step returns, so
    // the queue may still list the last task here; the drain at the end covers that.
    ASSERT_TRUE(test::waitUntil([&] { return target.log().size() == kThreads * kPerThread; }, 30000))
        << "ran " << target.log().size();
    EXPECT_EQ(target.mMaxActive.load(), 1);
    // Each adder's tasks ran in the order it added them.
    std::vector<int> last(kThreads, -1);
    // An entry such as "3:17" must come right after "3:16". Starting from -1 makes 0 the first
    // number expected, and a lost, doubled or swapped task breaks the chain. Order between threads
    // is left open.
    for (const QString &entry : target.log()) {
        const int t = entry.section(':', 0, 0).toInt();
        const int i = entry.section(':', 1, 1).toInt();
        EXPECT_EQ(i, last[t] + 1) << entry.toStdString();
        last[t] = i;
    }
    EXPECT_TRUE(drained(queue));
}

TEST(QueueFSOperationQueueTest, TaskWithoutItsActionIsCancelledAndTheNextRuns)
{
    QueueRecorder target;
    auto queue = std::make_shared<FSOperationQueue>();
    // Two ways to lack an action: a live target without such a method, and no target at all. Both
    // end as Cancelled, but just the first has an object whose cancel can be called, hence the
    // count of 1.
    auto missing = task(&target, "noSuchAction", 1);
    auto gone = task(nullptr, "step", QStringLiteral("never"));
    queue->addOperation(missing);
    queue->addOperation(gone);
    queue->addOperation(task(&target, "step", QStringLiteral("after")));
    ASSERT_TRUE(drained(queue));
    EXPECT_EQ(missing->status(), FSOperation::Cancelled);
    EXPECT_EQ(gone->status(), FSOperation::Cancelled);
    EXPECT_EQ(target.mCancelled.load(), 1) << "the target's cancel is called";
    EXPECT_EQ(target.log(), QStringList({"after"}));
}

TEST(QueueFSOperationQueueTest, ArgumentsFollowTheirCount)
{
    QueueRecorder target;
    auto queue = std::make_shared<FSOperationQueue>();
    // The text "7" arrives as the int 7 that pair declares.
    queue->addOperation(std::make_shared<FSOperation>(&target, "pair", QStringLiteral("7"), QStringLiteral("x")));
    queue->addOperation(std::make_shared<FSOperation>(&target, "noArgs", QVariant()));
    // A nil first argument is left out, so the second takes its place.
    queue->addOperation(std::make_shared<FSOperation>(&target, "pair", QVariant(), 5));
    // The exception must not leave the queue, or the "end" step behind it would not run.
    auto throwing = task(&target, "fail", 1);
    queue->addOperation(throwing);
    queue->addOperation(task(&target, "step", QStringLiteral("end")));
    ASSERT_TRUE(drained(queue));
    EXPECT_EQ(target.log(), QStringList({"7-x", "none", "5-", "end"}));
    EXPECT_EQ(throwing->status(), FSOperation::Finished) << "a throwing action still ends the task";
    EXPECT_TRUE(std::make_shared<FSOperation>(&target, "pair", QVariant(), QVariant())->arguments().isEmpty());
}

TEST(QueueFSOperationQueueTest, CancelAllLeavesTheRunningTaskAndCancelsTheRest)
{
    QueueRecorder target;
    auto queue = std::make_shared<FSOperationQueue>();
    // Blocks the queue, so the two steps behind it are sure to be waiting when the cancel comes.
    auto running = task(&target, "block");
    auto waitingA = task(&target, "step", QStringLiteral("a"));
    auto waitingB = task(&target, "step", QStringLiteral("b"));
    queue->addOperation(running);
    queue->addOperation(waitingA);
    queue->addOperation(waitingB);
    // Without this wait the blocking task might not have begun, and would be cancelled along with
    // the others.
    ASSERT_TRUE(target.mBlocked.tryAcquire(1, 5000));

    queue->cancelAllOperations();
    EXPECT_EQ(waitingA->status(), FSOperation::Cancelled);
    EXPECT_EQ(waitingB->status(), FSOperation::Cancelled);
    EXPECT_EQ(running->status(), FSOperation::Running);
    // One call for each waiting task and none for the running one, which is left to finish by
    // itself.
    EXPECT_EQ(target.mCancelled.load(), 2);
    EXPECT_EQ(queue->operations().size(), 1);

    target.mGate.release();
    ASSERT_TRUE(drained(queue));
    EXPECT_EQ(running->status(), FSOperation::Finished);
    EXPECT_EQ(target.log(), QStringList({"unblocked"}));

    // The queue keeps working afterwards.
    queue->addOperation(task(&target, "step", QStringLiteral("later")));
    ASSERT_TRUE(drained(queue));
    EXPECT_EQ(target.log().last(), "later");
}

TEST(QueueFSOperationQueueTest, ManagersQueueAndRelease)
{
    QueueRecorder target;
    {
        BTReceiveFrameQueueManage manager;
        EXPECT_FALSE(manager.isBusy());
        manager.addTaskFromDelegate(&target, "block", QVariant());
        manager.addTaskFromDelegate(&target, "pair", 1, QStringLiteral("y"));
        ASSERT_TRUE(target.mBlocked.tryAcquire(1, 5000));
        EXPECT_TRUE(manager.isBusy());

        // Taken before the release, after which the manager returns null; the test still needs the
        // queue to see it drain.
        auto queue = manager.defaultReceiveQueue();
        manager.releaseDeviceQueue();
        // Not busy even though the first action is still held at the gate: the manager has let go
        // of the queue, and the waiting pair task was cancelled.
        EXPECT_FALSE(manager.isBusy());
        EXPECT_EQ(manager.defaultReceiveQueue(), nullptr);
        // Dropped without effect once the queue is released, so "ignored" does not turn up in the
        // log.
        manager.addTaskFromDelegate(&target, "step", QStringLiteral("ignored"));
        target.mGate.release();
        ASSERT_TRUE(drained(queue));
    }
    EXPECT_EQ(target.log(), QStringList({"unblocked"}));
    EXPECT_EQ(target.mCancelled.load(), 1);

    FSOperationQueueManage *shared = FSOperationQueueManage::defaultCenter();
    EXPECT_EQ(shared, FSOperationQueueManage::defaultCenter());
    shared->addTaskFromDelegate(&target, "step", QStringLiteral("shared"));
    // The shared manager outlives this test's recorder, so its queue must be empty before the
    // recorder is destroyed.
    ASSERT_TRUE(drained(shared->defaultQueue()));
    EXPECT_EQ(target.log().last(), "shared");
}

TEST(QueueBTSemaphoreTest, CountsAndMirrors)
{
    BTSemaphore sem;
    // Before initialize both calls return at once with an error code instead of blocking.
    EXPECT_NE(sem.wait(), 0) << "no semaphore yet";
    EXPECT_EQ(sem.trywait(), BTSemaphore::kTimedOut);

    ASSERT_EQ(sem.initialize(1), 0);
    EXPECT_EQ(sem.mValue(), 1);
    // A probe that finds the count gives it back.
    EXPECT_EQ(sem.trywait(), 0);
    EXPECT_EQ(sem.mValue(), 1);
    // Unlike the probe, a wait keeps what it takes: the count drops from 1 to 0, and isWait
    // reports true at 0.
    EXPECT_EQ(sem.wait(), 0);
    EXPECT_EQ(sem.mValue(), 0);
    EXPECT_TRUE(sem.isWait());

    // With no count, a probe of 0 s returns at once.
    QElapsedTimer quick;
    quick.start();
    EXPECT_EQ(sem.trywait(), BTSemaphore::kTimedOut);
    EXPECT_LT(quick.elapsed(), 500);

    // Posts from another thread after 20 ms, as the count is 0 and the wait below would otherwise
    // not return. That wait uses up the post, so the later post brings the count to exactly 1.
    std::thread poster([&] {
        QThread::msleep(20);
        sem.post();
    });
    EXPECT_EQ(sem.wait(), 0) << "woken by the other thread";
    poster.join();
    EXPECT_EQ(sem.post(), 0);
    EXPECT_FALSE(sem.isWait());
    EXPECT_EQ(sem.mValue(), 1);
}

TEST(QueueBTSemaphoreTest, ProbeWaitsWholeSeconds)
{
    BTSemaphore sem;
    ASSERT_EQ(sem.initialize(0), 0);
    // Given in seconds despite the name. The fraction is dropped, so 1.7 waits 1 second: the lower
    // bound leaves 50 ms for timer slack, and the upper bound of 1600 ms rules out a full 1.7
    // seconds.
    sem.setMSeconds(1.7);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(sem.trywait(), BTSemaphore::kTimedOut);
    EXPECT_GE(timer.elapsed(), 950);
    EXPECT_LT(timer.elapsed(), 1600);
}

} // namespace

#include "FSOperationQueueTest.moc"
