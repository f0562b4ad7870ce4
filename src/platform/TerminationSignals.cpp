#include "platform/TerminationSignals.h"

#include <QSocketNotifier>
#include <QtGlobal>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The end the handler writes to; -1 while no object listens.
std::atomic<int> gWriteFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

struct sigaction gPrevious[std::size(kSignals)];

// Only async-signal-safe calls here: the number goes down the socket, and
// errno is left as it was.
extern "C" void onTerminationSignal(int signal)
{
    const int saved = errno;
    const int fd = gWriteFd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const char number = char(signal);
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    if (gWriteFd.load() >= 0) {
        qWarning("TerminationSignals: another object already listens");
        return;
    }
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        qWarning("TerminationSignals: no socket pair (errno %d)", errno);
        return;
    }
    // A burst of signals must never block the handler.
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    mReadFd = ends[1];
    gWriteFd.store(ends[0]);
    mNotifier = new QSocketNotifier(mReadFd, QSocketNotifier::Read, this);
    connect(mNotifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);

    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction current = {};
        ::sigaction(kSignals[i], nullptr, &current);
        gPrevious[i] = current;
        if (current.sa_handler == SIG_IGN)
            continue;
        struct sigaction handler = {};
        handler.sa_handler = onTerminationSignal;
        sigemptyset(&handler.sa_mask);
        handler.sa_flags = SA_RESTART;
        if (::sigaction(kSignals[i], &handler, nullptr) == 0)
            mHandled.append(kSignals[i]);
    }
}

TerminationSignals::~TerminationSignals()
{
    const int writeFd = gWriteFd.load();
    if (writeFd < 0 || mReadFd < 0)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (mHandled.contains(kSignals[i]))
            ::sigaction(kSignals[i], &gPrevious[i], nullptr);
    }
    gWriteFd.store(-1);
    delete mNotifier;
    ::close(writeFd);
    ::close(mReadFd);
}

void TerminationSignals::readSignal()
{
    char numbers[16];
    const ssize_t count = ::read(mReadFd, numbers, sizeof numbers);
    if (count <= 0)
        return;
    if (!mRestored) {
        mRestored = true;
        restoreDispositions();
        Q_EMIT terminationRequested(int(numbers[0]));
    }
}

void TerminationSignals::restoreDispositions()
{
    for (const int signal : std::as_const(mHandled)) {
        struct sigaction standard = {};
        standard.sa_handler = SIG_DFL;
        sigemptyset(&standard.sa_mask);
        ::sigaction(signal, &standard, nullptr);
    }
}

} // namespace platform
