/*
 * Reports a close request to the dismiss delegate in two steps, will and then did, and leaves the
 * closing to it.
 */
#include "shell/VTModalNavigationController.h"

#include "platform/ui/StatusBar.h"
#include "uikit/BaseModalViewControllerDelegate.h"

VTModalNavigationController::VTModalNavigationController(platform::ViewController *root, QObject *parent)
    : platform::NavigationController(root, parent)
{
}

bool VTModalNavigationController::isLandscapeMode() const
{
    return platform::StatusBar::shared().isLandscape();
}

void VTModalNavigationController::ZCDismissModalViewControllerAnimated(bool animated)
{
    Q_UNUSED(animated);
    if (mDissDelegate)
        mDissDelegate->willDissModalViewController(this);
    // Tested again because the first call may have cleared the delegate through setDissDelegate().
    if (mDissDelegate)
        mDissDelegate->DidDissModalViewController(this);
}
