#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

namespace platform {

// Work handed to the application's thread pool, its result handed back on
// the thread of a context object.
//
// The application object waits for the pool before it goes. So what runs
// there takes copies of what it needs on the interface thread (hosts,
// settings values, the time) and never reaches an object that can go away
// before the pool is drained: user defaults, the notification centre, a
// test's stand-ins. UserDefaults::standardUserDefaults() complains when
// pool work asks for it. Work still queued when the application object
// begins to go is dropped unrun; work that waits (a network look-up) ends
// early on quitting().
//
//   PoolWork::start(this, [bytes, host] { return read(bytes, host); },
//                   [this](const Reading &reading) { take(reading); });
class PoolWork : public QObject
{
    Q_OBJECT
public:
    // Runs `work` on the global pool; `done` gets its result on `context`'s
    // thread, unless `context` went first or the returned handle was
    // deleted. Deleting the handle drops the work: unrun when it has not
    // started, its result unseen when it has. The handle is a child of
    // `context` and goes by itself once `done` ran.
    template <typename Work, typename Done>
    static QObject *start(QObject *context, Work work, Done done);

    // True on a thread while it runs work started here.
    static bool isRunningWork();
    // True once the application object has begun to go.
    static bool isQuitting();
    // Emits quitting() on the interface thread when the application object
    // begins to go, before the pool is drained: a loop waiting inside pool
    // work connects its quit to it (the call is queued to the work's
    // thread), then checks isQuitting() once.
    static PoolWork *notifier();

Q_SIGNALS:
    void quitting();

private:
    PoolWork() = default;

    // Marks the calling thread as running pool work.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
    };

    // Makes the application object's destruction raise isQuitting().
    static void watchApplication();
    // Held while work is handed to the pool (see start()).
    static std::mutex &handOverLock();
};

template <typename Work, typename Done>
QObject *PoolWork::start(QObject *context, Work work, Done done)
{
    using Result = std::invoke_result_t<Work &>;
    watchApplication();
    auto promise = std::make_shared<QPromise<Result>>();
    auto *watcher = new QFutureWatcher<Result>(context);
    QFuture<Result> future = promise->future();
    // The watcher going (with its context, or deleted by the caller) drops
    // the work.
    QObject::connect(watcher, &QObject::destroyed, [future]() mutable { future.cancel(); });
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done = std::move(done)]() mutable {
        const QFuture<Result> ended = watcher->future();
        watcher->deleteLater();
        if (ended.isCanceled())
            return;
        if constexpr (std::is_void_v<Result>) {
            done();
        } else {
            if (ended.resultCount() > 0)
                done(ended.result());
        }
    });
    watcher->setFuture(future);
    promise->start();
    // Qt's pool hands the work over under locks of its own, which a thread
    // sanitizer does not see (Qt is not built with it): this lock, held
    // while the work is handed over and taken by the worker before it reads
    // anything of the work, shows the order.
    const std::lock_guard<std::mutex> handing(handOverLock());
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        handOverLock().lock();
        handOverLock().unlock();
        if (promise->isCanceled() || isQuitting()) {
            promise->future().cancel();
        } else {
            const Scope scope;
            if constexpr (std::is_void_v<Result>)
                work();
            else
                promise->addResult(work());
        }
        promise->finish();
    });
    return watcher;
}

} // namespace platform
