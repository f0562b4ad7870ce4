#pragma once

#include "platform/ui/NavigationController.h"

class BaseModalViewControllerDelegate;

// A navigation controller that tells a dismiss delegate when it is being
// closed; the delegate does the closing.
class VTModalNavigationController : public platform::NavigationController
{
    Q_OBJECT
public:
    explicit VTModalNavigationController(platform::ViewController *root = nullptr, QObject *parent = nullptr);

    // Not owned.
    BaseModalViewControllerDelegate *dissDelegate() const { return mDissDelegate; }
    void setDissDelegate(BaseModalViewControllerDelegate *delegate) { mDissDelegate = delegate; }

    // Whether the status bar lies along a long side of the screen.
    bool isLandscapeMode() const;

    // Tells the dismiss delegate willDissModalViewController and then
    // DidDissModalViewController with this controller; dismisses nothing
    // itself.
    void ZCDismissModalViewControllerAnimated(bool animated);

private:
    BaseModalViewControllerDelegate *mDissDelegate = nullptr;
};
