#include "platform/PoolWork.h"

#include <QCoreApplication>
#include <QMutex>

#include <atomic>

namespace platform {
namespace {

thread_local int tRunning = 0;
std::atomic<bool> gQuitting{false};

QMutex &watchLock()
{
    static QMutex lock;
    return lock;
}

// The application object whose destruction raises isQuitting().
QCoreApplication *gWatched = nullptr;

// Called by the application object's destructor before it drains the pool.
void applicationGoes()
{
    {
        QMutexLocker locker(&watchLock());
        gWatched = nullptr;
    }
    gQuitting.store(true);
    Q_EMIT PoolWork::notifier()->quitting();
}

} // namespace

PoolWork::Scope::Scope()
{
    ++tRunning;
}

PoolWork::Scope::~Scope()
{
    --tRunning;
}

bool PoolWork::isRunningWork()
{
    return tRunning > 0;
}

bool PoolWork::isQuitting()
{
    return gQuitting.load();
}

PoolWork *PoolWork::notifier()
{
    static PoolWork *const object = [] {
        auto *made = new PoolWork;
        if (QCoreApplication *app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return object;
}

std::mutex &PoolWork::handOverLock()
{
    static std::mutex lock;
    return lock;
}

void PoolWork::watchApplication()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    notifier();
    QMutexLocker locker(&watchLock());
    if (gWatched == app)
        return;
    gWatched = app;
    gQuitting.store(false);
    qAddPostRoutine(applicationGoes);
}

} // namespace platform
