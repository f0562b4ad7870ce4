#pragma once

#include <QMutex>
#include <QPointer>

class PopoverView;

// The shared holder of the popover a tablet screen has open, so that another
// screen can close it.
class CPopoverManager
{
public:
    static CPopoverManager *instance();

    PopoverView *currentPopoverController() const;
    // Dismisses (animated) the popover held before, unless it is the same
    // one, and holds the new one (null clears).
    void setCurrentPopoverController(PopoverView *popover);

private:
    CPopoverManager() = default;

    mutable QMutex mLock;
    QPointer<PopoverView> mCurrentPopoverController;
};
