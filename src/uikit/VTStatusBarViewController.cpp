#include "uikit/VTStatusBarViewController.h"

#include "platform/ui/View.h"

VTStatusBarViewController::VTStatusBarViewController(QObject *parent) : ViewController(parent)
{
}

void VTStatusBarViewController::setNight(bool night)
{
    if (mNight == night)
        return;
    mNight = night;
    setNeedsStatusBarAppearanceUpdate();
}

void VTStatusBarViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    platform::View::setBackgroundColor(view(), QColor(Qt::transparent));
}

platform::StatusBar::Style VTStatusBarViewController::preferredStatusBarStyle() const
{
    return mNight ? platform::StatusBar::Style::LightContent : platform::StatusBar::Style::Default;
}
