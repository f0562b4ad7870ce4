#include "app/EmptyTabViewController.h"

#include "forum/model/Settings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/View.h"

EmptyTabViewController::EmptyTabViewController(const QString &title, QObject *parent) : platform::ViewController(parent)
{
    setTitle(title);
}

void EmptyTabViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    Settings::onLookChanged(this, [this] { updateBackground(); });
    updateBackground();
}

void EmptyTabViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // The navigation bar above the tab bar shows the tab bar controller's
    // item: it takes the title of the tab on screen.
    if (platform::TabBarController *tabs = tabBarController())
        tabs->navigationItem()->setTitle(title());
}

void EmptyTabViewController::updateBackground()
{
    platform::View::setBackgroundColor(view(), Settings::defaultSetting()->backgroundColor());
}
