#pragma once

#include "uikit/PullRefreshTableViewController.h"

namespace platform {
class NavigationItem;
}

// The list base of the board-list, favourites and settings screens: on
// every appearance it titles the navigation bar (the tab-bar controller's
// item when the screen is a tab, else its own), optionally puts the image
// back button, shows the top bar as the title view and reloads the table.
class BBSPullRefreshTableViewController : public PullRefreshTableViewController
{
    Q_OBJECT
public:
    explicit BBSPullRefreshTableViewController(QObject *parent = nullptr);

    // True puts the image back button on every appearance.
    virtual bool needAddImagBackButton() { return false; }
    // The navigation title; the screen's own title in the base.
    virtual QString navTitleViewText() { return title(); }
    // Clears the bar items and sets the title on the navigation item in use.
    virtual void did_viewWillAppear();

    // The item the screen shows its title on: the tab-bar controller's when
    // there is one, else its own.
    platform::NavigationItem *activeNavigationItem();

    void viewWillAppear(bool animated) override;
};
