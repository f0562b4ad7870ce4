/*
 * Pairs each successful take or post with an update of the mirrored count, which is separate from
 * the kernel's own.
 */
#include "foundation/BTSemaphore.h"

#include <cerrno>
#include <cmath>
#include <ctime>

BTSemaphore::BTSemaphore() = default;

BTSemaphore::~BTSemaphore()
{
    if (mCreated)
        sem_destroy(&mSem);
    mValueMirror.store(-1);
}

int BTSemaphore::initialize(int count)
{
    // The old semaphore goes first, so a negative count leaves none at all. No thread may be
    // blocked on it then.
    if (mCreated) {
        sem_destroy(&mSem);
        mCreated = false;
    }
    if (count < 0)
        return EINVAL;
    // POSIX semaphores have no first-in-first-out policy to ask for; waiters
    // wake in the kernel's order.
    if (sem_init(&mSem, 0, unsigned(count)) != 0)
        return errno;
    mCreated = true;
    mValueMirror.store(count);
    return 0;
}

int BTSemaphore::wait()
{
    if (!mCreated)
        return EINVAL;
    int rc;
    while ((rc = sem_wait(&mSem)) != 0 && errno == EINTR) {
    }
    if (rc != 0)
        return errno;
    --mValueMirror;
    // Set after a count is taken, not while the thread blocks.
    mIsWait.store(true);
    return 0;
}

int BTSemaphore::post()
{
    if (!mCreated)
        return EINVAL;
    if (sem_post(&mSem) != 0)
        return errno;
    ++mValueMirror;
    mIsWait.store(false);
    return 0;
}

int BTSemaphore::trywait()
{
    if (!mCreated)
        return kTimedOut;
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    // Whole seconds only: 2.7 waits 2, and -1 waits 0.
    const double seconds = std::max(0.0, std::floor(mSecondsValue.load()));
    deadline.tv_sec += time_t(seconds);
    deadline.tv_nsec += 1000;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_nsec -= 1000000000L;
        ++deadline.tv_sec;
    }
    int rc;
    // The deadline is absolute, so retrying after a signal does not lengthen the wait.
    while ((rc = sem_clockwait(&mSem, CLOCK_MONOTONIC, &deadline)) != 0 && errno == EINTR) {
    }
    if (rc != 0)
        return kTimedOut;
    --mValueMirror;
    post();
    return 0;
}
