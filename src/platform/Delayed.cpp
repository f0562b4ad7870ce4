#include "platform/Delayed.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <limits>
#include <optional>

namespace platform {
namespace {

struct Call
{
    QPointer<QTimer> timer; // null until armed on the owner's thread
    const QObject *owner = nullptr;
    QString key; // null for calls without a key
};

struct Registry
{
    QMutex lock;
    quint64 nextId = 1;
    QHash<quint64, Call> calls;
    QHash<QPair<const QObject *, QString>, quint64> keyed;

    // Forgets a call; nullopt when it was not pending, else its timer (null
    // when not armed yet).
    std::optional<QPointer<QTimer>> take(quint64 id)
    {
        const auto it = calls.find(id);
        if (it == calls.end())
            return std::nullopt;
        if (!it->key.isNull())
            keyed.remove({it->owner, it->key});
        QPointer<QTimer> timer = it->timer;
        calls.erase(it);
        return timer;
    }
};

Registry &registry()
{
    static Registry r;
    return r;
}

std::atomic<double> &scale()
{
    static std::atomic<double> value = 1.0;
    return value;
}

void dropTimer(const std::optional<QPointer<QTimer>> &taken)
{
    if (taken && *taken)
        (*taken)->deleteLater();
}

// Forgets its call when it goes: a next-turn call dropped with its owner
// leaves nothing behind in the registry.
struct Forget
{
    explicit Forget(quint64 call) : id(call) {}
    Forget(const Forget &) = delete;
    Forget &operator=(const Forget &) = delete;
    const quint64 id;
    ~Forget()
    {
        QMutexLocker locker(&registry().lock);
        registry().take(id);
    }
};

// Starts a registered call; runs on the owner's thread. A next-turn call is
// a queued call on the owner (no timer to make, start and delete), run
// after the events already posted; a later one runs on a timer there.
void arm(quint64 id, QObject *owner, int ms, std::function<void()> call)
{
    if (ms <= 0) {
        auto forget = std::make_shared<Forget>(id);
        QMetaObject::invokeMethod(
            owner,
            [id, forget, call = std::move(call)] {
                bool pending = false;
                {
                    QMutexLocker locker(&registry().lock);
                    pending = registry().take(id).has_value();
                }
                if (pending)
                    call();
            },
            Qt::QueuedConnection);
        return;
    }
    auto *timer = new QTimer(owner);
    timer->setSingleShot(true);
    {
        QMutexLocker locker(&registry().lock);
        const auto it = registry().calls.find(id);
        if (it == registry().calls.end()) {
            delete timer; // cancelled before it was armed
            return;
        }
        it->timer = timer;
    }
    QObject::connect(timer, &QTimer::timeout, timer, [id, timer, call = std::move(call)] {
        {
            QMutexLocker locker(&registry().lock);
            if (!registry().take(id))
                return; // cancelled meanwhile
        }
        timer->deleteLater();
        call();
    });
    // The owner's death deletes the timer; forget the call with it.
    QObject::connect(timer, &QObject::destroyed, [id] {
        QMutexLocker locker(&registry().lock);
        registry().take(id);
    });
    timer->start(ms);
}

quint64 schedule(QObject *owner, const QString &key, int ms, std::function<void()> call)
{
    if (!owner)
        owner = QCoreApplication::instance();
    if (!owner || !call)
        return 0;

    Registry &r = registry();
    quint64 id = 0;
    std::optional<QPointer<QTimer>> replaced;
    {
        QMutexLocker locker(&r.lock);
        id = r.nextId++;
        if (!key.isNull()) {
            if (const auto previous = r.keyed.constFind({owner, key}); previous != r.keyed.constEnd())
                replaced = r.take(previous.value());
            r.keyed.insert({owner, key}, id);
        }
        r.calls.insert(id, Call{nullptr, owner, key});
    }
    dropTimer(replaced);

    if (owner->thread() == QThread::currentThread()) {
        arm(id, owner, ms, std::move(call));
        return id;
    }
    // Asked from another thread: arm it on the owner's thread, and forget it
    // if the owner dies before that happens.
    auto watch = std::make_shared<QMetaObject::Connection>();
    *watch = QObject::connect(owner, &QObject::destroyed, [id] {
        QMutexLocker locker(&registry().lock);
        registry().take(id);
    });
    QMetaObject::invokeMethod(
        owner,
        [id, owner, ms, call = std::move(call), watch] {
            QObject::disconnect(*watch);
            arm(id, owner, ms, call);
        },
        Qt::QueuedConnection);
    return id;
}

} // namespace

Delayed::Handle Delayed::after(QObject *owner, int ms, std::function<void()> call)
{
    return Handle(schedule(owner, QString(), scaled(ms), std::move(call)));
}

Delayed::Handle Delayed::after(QObject *owner, const QString &key, int ms, std::function<void()> call)
{
    // A keyed call needs a key that is not null, or it would not coalesce.
    const QString realKey = key.isNull() ? QStringLiteral("") : key;
    return Handle(schedule(owner, realKey, scaled(ms), std::move(call)));
}

Delayed::Handle Delayed::nextTurn(QObject *owner, std::function<void()> call)
{
    return Handle(schedule(owner, QString(), 0, std::move(call)));
}

bool Delayed::cancel(Handle handle)
{
    std::optional<QPointer<QTimer>> taken;
    {
        QMutexLocker locker(&registry().lock);
        taken = registry().take(handle.mId);
    }
    dropTimer(taken);
    return taken.has_value();
}

bool Delayed::cancel(const QObject *owner, const QString &key)
{
    if (!owner)
        owner = QCoreApplication::instance();
    const QString realKey = key.isNull() ? QStringLiteral("") : key;
    quint64 id = 0;
    {
        QMutexLocker locker(&registry().lock);
        id = registry().keyed.value({owner, realKey});
    }
    return id && cancel(Handle(id));
}

void Delayed::cancelAll(const QObject *owner)
{
    if (!owner)
        owner = QCoreApplication::instance();
    QList<std::optional<QPointer<QTimer>>> timers;
    {
        QMutexLocker locker(&registry().lock);
        QList<quint64> ids;
        for (auto it = registry().calls.cbegin(); it != registry().calls.cend(); ++it) {
            if (it->owner == owner)
                ids.append(it.key());
        }
        for (quint64 id : std::as_const(ids))
            timers.append(registry().take(id));
    }
    for (const auto &taken : std::as_const(timers))
        dropTimer(taken);
}

bool Delayed::isPending(Handle handle)
{
    QMutexLocker locker(&registry().lock);
    return registry().calls.contains(handle.mId);
}

void Delayed::setTimeScale(double value)
{
    scale() = value < 0 ? 0.0 : value;
}

double Delayed::timeScale()
{
    return scale();
}

int Delayed::scaled(int ms)
{
    if (ms <= 0)
        return 0;
    const double value = std::round(ms * timeScale());
    return value > double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(value);
}

ScopedTimeScale::ScopedTimeScale(double scale) : mPrevious(Delayed::timeScale())
{
    Delayed::setTimeScale(scale);
}

ScopedTimeScale::~ScopedTimeScale()
{
    Delayed::setTimeScale(mPrevious);
}

} // namespace platform
