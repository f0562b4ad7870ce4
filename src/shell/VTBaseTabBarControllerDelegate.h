#pragma once

#include <QPixmap>

class VTBaseTabBarController;

namespace platform {
class TabBarItem;
}

// Gives a themed tab bar controller the image of a tab. Not owned.
class VTBaseTabBarControllerDelegate
{
public:
    virtual ~VTBaseTabBarControllerDelegate() = default;

    // The tab's selected or normal image; a null pixmap leaves the tab
    // without one.
    virtual QPixmap VTBaseTabBarController(::VTBaseTabBarController *controller, platform::TabBarItem *item,
                                           int index, bool selected)
    {
        return QPixmap();
    }
};
