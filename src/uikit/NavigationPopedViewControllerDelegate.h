#pragma once

namespace platform {
class ViewController;
}

// Told before and after a screen pops itself from its navigation stack; the
// status forms carry what the popping screen passes on (such as whether an
// edit was saved). Not owned by the screen.
class NavigationPopedViewControllerDelegate
{
public:
    virtual ~NavigationPopedViewControllerDelegate() = default;

    virtual void willPopNavViewController(platform::ViewController *controller) {}
    virtual void DidPopNavViewController(platform::ViewController *controller) {}
    virtual void willPopNavViewController(platform::ViewController *controller, bool popStatus) {}
    virtual void DidPopNavViewController(platform::ViewController *controller, bool popStatus) {}
};
