#pragma once

#include <semaphore.h>

#include <atomic>

// A counting semaphore over the kernel's (POSIX) semaphores, with a mirror of
// its count. Result codes: 0 success, an errno value on failure, and
// kTimedOut from trywait.
class BTSemaphore
{
public:
    static constexpr int kTimedOut = 258;

    BTSemaphore();
    ~BTSemaphore();
    BTSemaphore(const BTSemaphore &) = delete;
    BTSemaphore &operator=(const BTSemaphore &) = delete;

    // Creates the semaphore with the count (replacing one made before).
    int initialize(int count);
    int wait();
    int post();
    // Waits at most mSeconds whole seconds (plus 1000 ns) for the count and
    // gives it straight back: 0 when it was available, kTimedOut otherwise.
    int trywait();

    bool isWait() const { return mIsWait.load(); }
    int mValue() const { return mValueMirror.load(); }
    void setMValue(int value) { mValueMirror.store(value); }
    double mSeconds() const { return mSecondsValue.load(); }
    void setMSeconds(double seconds) { mSecondsValue.store(seconds); }

private:
    sem_t mSem;
    bool mCreated = false;
    std::atomic<int> mValueMirror{0};
    std::atomic<double> mSecondsValue{0};
    std::atomic<bool> mIsWait{false};
};
