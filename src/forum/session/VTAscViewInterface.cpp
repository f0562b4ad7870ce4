/*
 * Keeps one process-wide panel maker behind a mutex, so the account code needs no widget class.
 */
#include "forum/session/VTAscViewInterface.h"

#include <QMutex>

namespace {

QMutex gFactoryLock;

VTAscViewInterface::Factory &factory()
{
    static VTAscViewInterface::Factory f;
    return f;
}

} // namespace

VTAscViewInterface::~VTAscViewInterface() = default;

void VTAscViewInterface::setFactory(Factory f)
{
    QMutexLocker locker(&gFactoryLock);
    factory() = std::move(f);
}

bool VTAscViewInterface::hasFactory()
{
    QMutexLocker locker(&gFactoryLock);
    return bool(factory());
}

VTAscViewInterface *VTAscViewInterface::create()
{
    Factory f;
    {
        QMutexLocker locker(&gFactoryLock);
        // Copied under the lock but called after it is released, so a factory may call these
        // functions without deadlock.
        f = factory();
    }
    return f ? f() : nullptr;
}
