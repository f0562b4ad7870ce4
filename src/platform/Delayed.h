#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class QObject;

namespace platform {

// Delayed calls tied to an owner: a call runs on the owner's thread after a
// delay unless it was cancelled first, and is dropped when the owner is
// destroyed. A call may be keyed: a new request with the same owner and key
// replaces the pending one (a burst of changes does the work once).
//
// Delays go through timeScale(), so tests can shrink fixed delays (2 s, 45 s)
// to nothing; next-turn calls are not scaled. A call asked for from another
// thread still runs on the owner's thread. A null owner means the
// application object.
class Delayed
{
public:
    class Handle
    {
    public:
        Handle() = default;
        bool isValid() const { return mId != 0; }
        bool operator==(const Handle &) const = default;

    private:
        friend class Delayed;
        explicit Handle(quint64 id) : mId(id) {}
        quint64 mId = 0;
    };

    static Handle after(QObject *owner, int ms, std::function<void()> call);
    static Handle after(QObject *owner, const QString &key, int ms, std::function<void()> call);
    // Runs after the events already queued, in the next turn of the loop.
    static Handle nextTurn(QObject *owner, std::function<void()> call);

    // True when a pending call was dropped.
    static bool cancel(Handle handle);
    static bool cancel(const QObject *owner, const QString &key);
    static void cancelAll(const QObject *owner);
    static bool isPending(Handle handle);

    // Multiplies every delay (1 by default; 0 makes them all next-turn).
    static void setTimeScale(double scale);
    static double timeScale();
    static int scaled(int ms);
};

// Sets the time scale for its lifetime.
class ScopedTimeScale
{
public:
    explicit ScopedTimeScale(double scale);
    ~ScopedTimeScale();
    ScopedTimeScale(const ScopedTimeScale &) = delete;
    ScopedTimeScale &operator=(const ScopedTimeScale &) = delete;

private:
    double mPrevious;
};

} // namespace platform
