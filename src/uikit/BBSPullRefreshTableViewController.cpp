/*
 * Prepares the navigation bar each time a list screen appears, then reloads the table. The bar
 * item may be shared by several tabs, so viewWillAppear() first clears what the last screen left
 * there and then adds this screen's own parts.
 */
#include "uikit/BBSPullRefreshTableViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "uikit/ChannelScrollView.h"

BBSPullRefreshTableViewController::BBSPullRefreshTableViewController(QObject *parent)
    : PullRefreshTableViewController(parent)
{
}

platform::NavigationItem *BBSPullRefreshTableViewController::activeNavigationItem()
{
    if (platform::TabBarController *tabs = tabBarController())
        return tabs->navigationItem();
    return navigationItem();
}

void BBSPullRefreshTableViewController::did_viewWillAppear()
{
    platform::NavigationItem *item = activeNavigationItem();
    item->setRightBarButtonItem(nullptr);
    item->setLeftBarButtonItem(nullptr);
    item->setTitle(navTitleViewText());
}

void BBSPullRefreshTableViewController::viewWillAppear(bool animated)
{
    PullRefreshTableViewController::viewWillAppear(animated);
    did_viewWillAppear();
    // Has to follow did_viewWillAppear(), which clears the left bar item and would remove the back
    // button again.
    if (needAddImagBackButton())
        setUpImageBackButton();
    if (ChannelScrollView *bar = topSectionScrollView()) {
        activeNavigationItem()->setTitleView(bar);
        bar->update();
    } else {
        // Another tab's bar must not stay in the shared item's title.
        platform::NavigationItem *item = activeNavigationItem();
        // Only the shared item is cleared; a screen outside a tab bar keeps the title view of its
        // own item.
        if (item->titleView() && tabBarController())
            item->setTitleView(nullptr);
    }
    reloadData();
}
