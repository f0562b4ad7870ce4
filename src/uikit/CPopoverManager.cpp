/*
 * Keeps one weak reference to the open popover behind a mutex; replacing it swaps the pointer
 * under the lock first and then dismisses the old popover.
 */
#include "uikit/CPopoverManager.h"

#include "uikit/PopoverView.h"

#include <QMutexLocker>

CPopoverManager *CPopoverManager::instance()
{
    static CPopoverManager *manager = new CPopoverManager;
    return manager;
}

PopoverView *CPopoverManager::currentPopoverController() const
{
    QMutexLocker locker(&mLock);
    return mCurrentPopoverController;
}

void CPopoverManager::setCurrentPopoverController(PopoverView *popover)
{
    // Weak as well, so a popover already destroyed reads as null and is not dismissed.
    QPointer<PopoverView> old;
    {
        QMutexLocker locker(&mLock);
        if (mCurrentPopoverController == popover)
            return;
        old = mCurrentPopoverController;
        mCurrentPopoverController = popover;
    }
    // Outside the lock: a dismissal may call back into the manager.
    if (old)
        old->dismiss(true);
}
