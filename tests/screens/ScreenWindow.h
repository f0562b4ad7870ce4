#pragma once

// The window the screen tests show their screens in.

#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <memory>

namespace test {

// Shows `window` with every other window of the program hidden: windows
// earlier tests left open must not cover it, since the web engine stops
// painting a page it can't see.
inline void showAlone(QWidget *window)
{
    for (QWidget *other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible())
            other->hide();
    }
    window->show();
}

// Makes `window` a phone-sized window with a navigation stack over an empty
// root screen, shows it alone and answers the stack (the window owns it).
inline platform::NavigationController *showNavigationWindow(std::unique_ptr<platform::Window> &window)
{
    window = std::make_unique<platform::Window>();
    window->resize(375, 667);
    auto *navigation = new platform::NavigationController(new platform::ViewController());
    window->setRootViewController(navigation);
    showAlone(window.get());
    return navigation;
}

} // namespace test
