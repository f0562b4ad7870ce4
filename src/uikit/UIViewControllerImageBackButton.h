#pragma once

#include <QString>

namespace platform {
class ViewController;
}

// Back and right buttons that any screen can put on its navigation bar.
namespace UIViewControllerImageBackButton {

// A 32 x 32 image button ("nav_btn_back_nt.png" at night, else
// "nav_btn_back.png", as night mode is when it is made) as the left bar
// item in place of the system back button; a tap pops the screen
// (popCurrentViewController).
void setUpImageBackButton(platform::ViewController *controller);
// Without a navigation controller the screen dismisses itself; with one that
// holds only this screen the navigation controller is dismissed; otherwise
// the navigation controller pops.
void popCurrentViewController(platform::ViewController *controller);
// Clears the title and the left item and hides the back button.
void setUpEmptyBackButton(platform::ViewController *controller);
// A 64 x 32 text button (system font 15, the settings' text colour) as the
// right bar item; a tap calls the screen's rightBtnAction() when it is a
// BaseModalViewController.
void setUpImageRightButton(platform::ViewController *controller, const QString &title);

} // namespace UIViewControllerImageBackButton
