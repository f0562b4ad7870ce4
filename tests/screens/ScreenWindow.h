#pragma once

// The window the screen tests show their screens in.

#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QPoint>
#include <QTest>
#include <QWindow>
#include <memory>
#include <optional>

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

// Clicks `widget` at `at` (its middle when null) the way the user's mouse
// does: through the window, which sends the click to whatever widget takes
// the mouse there (one over `widget`, or beneath it when `widget` lets the
// mouse through). False when the window shows nowhere.
inline bool clickThroughWindow(QWidget *widget, std::optional<QPoint> at = std::nullopt,
                               Qt::MouseButton button = Qt::LeftButton)
{
    QWidget *top = widget ? widget->window() : nullptr;
    QWindow *window = top ? top->windowHandle() : nullptr;
    if (!window || !window->isVisible())
        return false;
    QTest::mouseClick(window, button, {}, widget->mapTo(top, at.value_or(widget->rect().center())));
    return true;
}

// Presses `key` in `widget`'s window as the keyboard does: the window gives
// it to its focus widget.
inline bool keyThroughWindow(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QWindow *window = widget && widget->window() ? widget->window()->windowHandle() : nullptr;
    if (!window || !window->isVisible())
        return false;
    QTest::keyClick(window, key, modifiers);
    return true;
}

} // namespace test
