/*
 * Runs work on the global thread pool through PoolWork and checks which thread the work and its
 * result run on, and when either is skipped. A context object decides whether a result is still
 * wanted: destroying it drops the work or its answer. The tests that expect silence first wait for
 * the pool to drain and then for a turn of the event loop, so that a result still on its way would
 * have shown up before the counts are read. The last test searches the program's sources instead
 * of running anything.
 */
#include "platform/PoolWork.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>

using platform::PoolWork;

TEST(PoolWork, TheResultComesBackOnTheContextsThread)
{
    QObject context;
    bool ranOnPool = false;
    bool flaggedThere = false;
    std::optional<int> result;
    QThread *doneOn = nullptr;
    PoolWork::start(
        &context,
        [&ranOnPool, &flaggedThere, main = QThread::currentThread()] {
            // The captured main was evaluated on the test's thread when the lambda was made; here
            // currentThread() gives the worker.
            ranOnPool = QThread::currentThread() != main;
            flaggedThere = PoolWork::isRunningWork();
            return 42;
        },
        [&](int value) {
            result = value;
            doneOn = QThread::currentThread();
        });
    // ranOnPool and flaggedThere are plain bools written by the worker, so they are read after the
    // result has arrived, when the work is over.
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, 42);
    EXPECT_EQ(doneOn, QThread::currentThread());
    EXPECT_TRUE(ranOnPool);
    EXPECT_TRUE(flaggedThere);
    EXPECT_FALSE(PoolWork::isRunningWork());
}

TEST(PoolWork, DroppedWorkThatHasNotStartedNeverRuns)
{
    // Captured by value, the counter stays alive for work that might run later than expected.
    auto ran = std::make_shared<std::atomic<int>>(0);
    int done = 0;
    QObject context;
    {
        test::HeldPool held;
        // Its handle deleted, and its context gone, while both wait behind the
        // held threads.
        delete PoolWork::start(&context, [ran] { return ++*ran; }, [&done](int) { ++done; });
        auto gone = std::make_unique<QObject>();
        PoolWork::start(gone.get(), [ran] { return ++*ran; }, [&done](int) { ++done; });
        gone.reset();
    }
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(test::nextTurnPassed());
    EXPECT_EQ(ran->load(), 0);
    EXPECT_EQ(done, 0);
}

TEST(PoolWork, AResultWhoseContextWentIsDropped)
{
    auto context = std::make_unique<QObject>();
    int done = 0;
    std::atomic<bool> started{false};
    QSemaphore finish;
    PoolWork::start(
        context.get(),
        [&started, &finish] {
            started = true;
            finish.acquire();
            return 1;
        },
        [&done](int) { ++done; });
    ASSERT_TRUE(test::waitUntil([&] { return started.load(); }));
    // started shows that the work is running and finish keeps it from returning, so the context
    // goes in between: too late to cancel the work, early enough to drop its result.
    context.reset();
    finish.release();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(test::nextTurnPassed());
    EXPECT_EQ(done, 0);
}

// Work reaches the pool through PoolWork alone, so that every piece of it is
// dropped when the application goes and is held to taking copies.
TEST(PoolWork, NothingElseOfTheProgramStartsWorkOnThePool)
{
    const QRegularExpression started(QStringLiteral(R"(QThreadPool::globalInstance\(\)\s*->\s*start|QtConcurrent::)"));
    const QStringList offenders = test::sourcesMatching(started, {QStringLiteral("/platform/PoolWork.")});
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}
