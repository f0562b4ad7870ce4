/*
 * Lets the status bar follow the theme: the style is read from the settings whenever it is asked
 * for, and nothing is cached here.
 */
#include "uikit/VTStatusBarViewController.h"

#include "forum/model/Settings.h"
#include "platform/ui/View.h"

VTStatusBarViewController::VTStatusBarViewController(QObject *parent) : ViewController(parent)
{
    // Passing this as the context ends the connection with the controller, so the lambda cannot
    // outlive it.
    connect(Settings::defaultSetting(), &Settings::changed, this, [this](const QString &key) {
        if (key == QLatin1String("night"))
            setNeedsStatusBarAppearanceUpdate();
    });
}

void VTStatusBarViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    platform::View::setBackgroundColor(view(), QColor(Qt::transparent));
}

platform::StatusBar::Style VTStatusBarViewController::preferredStatusBarStyle() const
{
    return Settings::defaultSetting()->night() ? platform::StatusBar::Style::LightContent
                                               : platform::StatusBar::Style::Default;
}
