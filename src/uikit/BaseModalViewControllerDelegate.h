#pragma once

namespace platform {
class ViewController;
}

// The presenter that closes a screen for it: the screen tells it before and
// after, and the presenter does the dismissing. Not owned by the screen.
class BaseModalViewControllerDelegate
{
public:
    virtual ~BaseModalViewControllerDelegate() = default;

    virtual void willDissModalViewController(platform::ViewController *controller) {}
    virtual void DidDissModalViewController(platform::ViewController *controller) {}
};
