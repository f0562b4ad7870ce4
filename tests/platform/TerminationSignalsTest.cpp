// The ends a desktop program is asked for by signals (Ctrl+C, a log-out,
// a lost terminal), told on the event loop.
#include "platform/TerminationSignals.h"

#include "support/TestSupport.h"

#include <QSignalSpy>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using Handler = void (*)(int);

Handler disposition(int signal)
{
    struct sigaction current = {};
    ::sigaction(signal, nullptr, &current);
    return current.sa_handler;
}

// Sets a signal's disposition for its lifetime.
class ScopedDisposition
{
public:
    ScopedDisposition(int signal, Handler handler) : mSignal(signal)
    {
        struct sigaction wanted = {};
        wanted.sa_handler = handler;
        sigemptyset(&wanted.sa_mask);
        ::sigaction(signal, &wanted, &mPrevious);
    }
    ~ScopedDisposition() { ::sigaction(mSignal, &mPrevious, nullptr); }

private:
    int mSignal;
    struct sigaction mPrevious = {};
};

TEST(TerminationSignals, EachSignalIsToldOnTheEventLoopOnceAndThenTakesItsDefaultAction)
{
    const ScopedDisposition ignoredHangUp(SIGHUP, SIG_IGN);
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const Handler before = disposition(signal);
        {
            platform::TerminationSignals termination;
            // A signal ignored when the object was made stays ignored.
            EXPECT_EQ(termination.handledSignals(), (QList<int>{SIGINT, SIGTERM}));
            EXPECT_EQ(disposition(SIGHUP), SIG_IGN);
            QSignalSpy requested(&termination, &platform::TerminationSignals::terminationRequested);
            ASSERT_EQ(std::raise(signal), 0);
            EXPECT_TRUE(requested.isEmpty()) << "told on the event loop, not in the handler";
            ASSERT_TRUE(requested.wait(5000));
            EXPECT_EQ(requested.first().first().toInt(), signal);
            // A second request would end the program at once (not raised
            // here: it would end the test).
            EXPECT_EQ(disposition(SIGINT), SIG_DFL);
            EXPECT_EQ(disposition(SIGTERM), SIG_DFL);
            EXPECT_TRUE(test::nextTurnPassed());
            EXPECT_EQ(requested.size(), 1);
        }
        // The dispositions found come back with the object's end.
        EXPECT_EQ(disposition(signal), before);
    }
}

TEST(TerminationSignals, ABurstOfSignalsIsOneRequest)
{
    platform::TerminationSignals termination;
    QSignalSpy requested(&termination, &platform::TerminationSignals::terminationRequested);
    // Blocked while they are raised, the three arrive together.
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGHUP);
    sigset_t previous;
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &previous), 0);
    std::raise(SIGTERM);
    std::raise(SIGINT);
    std::raise(SIGHUP);
    ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, &previous, nullptr), 0);
    ASSERT_TRUE(requested.wait(5000));
    EXPECT_TRUE(test::nextTurnPassed());
    EXPECT_EQ(requested.size(), 1);
}

} // namespace
