/*
 * Makes a new root screen on each call, without a parent, and hands it to the caller after
 * titled() has applied the tab's title.
 */
#include "screens/browse/BrowseScreens.h"

#include "platform/ui/TabBarItem.h"
#include "screens/browse/FocusViewController.h"
#include "screens/browse/HotViewController.h"
#include "screens/browse/ListViewController_iPhone.h"

namespace {

platform::ViewController *titled(platform::ViewController *screen, const QString &title)
{
    // A null title leaves the screen's own in place, while an empty but non-null string is still
    // set.
    if (!title.isNull())
        screen->setTitle(title);
    return screen;
}

} // namespace

platform::ViewController *BrowseScreens::hotScreen(const QString &title)
{
    return titled(new HotViewController, title);
}

platform::ViewController *BrowseScreens::focusScreen(const QString &title)
{
    return titled(new FocusViewController, title);
}

platform::ViewController *BrowseScreens::boardDirectory(const QString &title)
{
    return titled(new ListViewController_iPhone, title);
}
