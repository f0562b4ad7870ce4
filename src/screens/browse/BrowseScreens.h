#pragma once

#include <QString>

namespace platform {
class ViewController;
}

// The browsing screens that are roots of the application's tabs, made for a
// tab of the given title (the tab's own; the screens keep their bar
// titles): the hot list ("热帖"), the focus list ("聚焦") and the board
// directory ("版块"). The caller owns the screen.
class BrowseScreens
{
public:
    static platform::ViewController *hotScreen(const QString &title);
    static platform::ViewController *focusScreen(const QString &title);
    static platform::ViewController *boardDirectory(const QString &title);
};
