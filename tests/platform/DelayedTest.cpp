#include "platform/Animations.h"
#include "platform/Delayed.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

using platform::Delayed;

TEST(DelayedTest, FixedDelaysFollowTheTimeScale)
{
    platform::ScopedTimeScale scale(0.001);
    QObject owner;
    QElapsedTimer clock;
    clock.start();
    bool fired = false;
    // A 45 s reload in the program takes 45 ms here.
    const auto handle = Delayed::after(&owner, 45000, [&] { fired = true; });
    EXPECT_TRUE(Delayed::isPending(handle));
    EXPECT_FALSE(fired) << "never synchronous";
    ASSERT_TRUE(test::waitUntil([&] { return fired; }, 2000));
    EXPECT_GE(clock.elapsed(), 40);
    EXPECT_FALSE(Delayed::isPending(handle));
    EXPECT_EQ(Delayed::scaled(2000), 2);
}

TEST(DelayedTest, CancelledAndOwnerlessCallsNeverRun)
{
    platform::ScopedTimeScale scale(0);
    int calls = 0;
    QObject owner;
    const auto cancelled = Delayed::after(&owner, 100, [&] { ++calls; });
    EXPECT_TRUE(Delayed::cancel(cancelled));
    EXPECT_FALSE(Delayed::cancel(cancelled));

    auto dying = std::make_unique<QObject>();
    const auto orphan = Delayed::after(dying.get(), 100, [&] { ++calls; });
    dying.reset();
    EXPECT_FALSE(Delayed::isPending(orphan));

    Delayed::after(&owner, QStringLiteral("a"), 100, [&] { ++calls; });
    Delayed::after(&owner, QStringLiteral("b"), 100, [&] { ++calls; });
    Delayed::cancelAll(&owner);

    bool done = false;
    Delayed::after(&owner, 10, [&] { done = true; });
    ASSERT_TRUE(test::waitUntil([&] { return done; }));
    EXPECT_EQ(calls, 0);
}

TEST(DelayedTest, KeyedCallsCoalescePerOwnerAndKey)
{
    platform::ScopedTimeScale scale(0.01);
    QObject first, second;
    QStringList ran;
    for (int i = 0; i < 3; ++i)
        Delayed::after(&first, QStringLiteral("brightness"), 100, [&ran, i] { ran.append(QStringLiteral("first%1").arg(i)); });
    Delayed::after(&second, QStringLiteral("brightness"), 100, [&] { ran.append(QStringLiteral("second")); });
    const auto other = Delayed::after(&first, QStringLiteral("night"), 100, [&] { ran.append(QStringLiteral("night")); });
    EXPECT_TRUE(Delayed::cancel(&first, QStringLiteral("night")));
    EXPECT_FALSE(Delayed::isPending(other));

    ASSERT_TRUE(test::waitUntil([&] { return ran.size() >= 2; }));
    QCoreApplication::processEvents();
    ran.sort();
    EXPECT_EQ(ran, QStringList({QStringLiteral("first2"), QStringLiteral("second")}));
}

TEST(DelayedTest, NextTurnRunsAfterTheCurrentCodeAndMayReschedule)
{
    platform::ScopedTimeScale scale(1000); // next-turn calls ignore the scale
    QObject owner;
    QStringList order;
    Delayed::nextTurn(&owner, [&] {
        order.append(QStringLiteral("turn1"));
        // A call may cancel another pending one and schedule more.
        Delayed::cancel(&owner, QStringLiteral("k"));
        Delayed::nextTurn(&owner, [&] { order.append(QStringLiteral("turn2")); });
    });
    Delayed::after(&owner, QStringLiteral("k"), 0, [&] { order.append(QStringLiteral("cancelled")); });
    order.append(QStringLiteral("now"));
    ASSERT_TRUE(test::waitUntil([&] { return order.size() >= 3; }, 1000));
    EXPECT_EQ(order, QStringList({QStringLiteral("now"), QStringLiteral("turn1"), QStringLiteral("turn2")}));
}

TEST(DelayedTest, CallsAskedForFromAnotherThreadRunOnTheOwnersThread)
{
    platform::ScopedTimeScale scale(0.01);
    QObject owner;
    auto dying = std::make_unique<QObject>();
    QThread *ranOn = nullptr;
    bool orphanRan = false;
    Delayed::Handle orphan;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        Delayed::after(&owner, 100, [&] { ranOn = QThread::currentThread(); });
        orphan = Delayed::after(dying.get(), 0, [&] { orphanRan = true; });
    }));
    worker->start();
    ASSERT_TRUE(worker->wait(5000));
    EXPECT_TRUE(Delayed::isPending(orphan));
    dying.reset(); // before the call could be armed
    EXPECT_FALSE(Delayed::isPending(orphan));

    ASSERT_TRUE(test::waitUntil([&] { return ranOn != nullptr; }));
    EXPECT_EQ(ranOn, owner.thread());
    EXPECT_FALSE(orphanRan);
}

TEST(DelayedTest, AnimationSwitchIsScoped)
{
    const bool before = platform::Animations::instant();
    {
        platform::ScopedInstantAnimations instant;
        EXPECT_TRUE(platform::Animations::instant());
        EXPECT_EQ(platform::Animations::duration(500), 0);
    }
    EXPECT_EQ(platform::Animations::instant(), before);
}
