#pragma once

#include "platform/ui/TabBarController.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QSize>

class VTBaseTabBarControllerDelegate;

namespace platform {
class TabBarItem;
}

// The themed tab bar controller: it repaints its bar, the tab titles and
// the tab images whenever the settings' night mode or reading theme
// changes. Each tab's images come from tabBarItem(), which asks the
// delegate in the base class.
class VTBaseTabBarController : public platform::TabBarController
{
    Q_OBJECT
public:
    explicit VTBaseTabBarController(QObject *parent = nullptr);

    // Not owned.
    VTBaseTabBarControllerDelegate *delegate() const { return mDelegate; }
    void setDelegate(VTBaseTabBarControllerDelegate *delegate) { mDelegate = delegate; }

    // Sets the tabs and paints them in the current theme.
    void setViewControllers(const QList<platform::ViewController *> &controllers);

    void loadView() override;
    void viewDidLoad() override;
    // Tab title colours and images, bar background, separator line.
    void updateBackground();

    // The image of a tab: selected or normal. The base asks the delegate;
    // null when there is none.
    virtual QPixmap tabBarItem(platform::TabBarItem *item, int index, bool selected);
    QPixmap tabBarItemImageIndex(int index, bool selected) { return tabBarItem(nullptr, index, selected); }

    // Tab title colours by mode and state.
    static QColor titleColor(bool night, bool selected);

    // The size shown in a popover on a tablet.
    static QSize contentSizeForViewInPopover() { return QSize(320, 660); }
    static QSize popPreferredContentSize() { return QSize(320, 660); }

    // The separator along the top of the tab bar.
    QWidget *lineView() const { return mLineView; }

private:
    VTBaseTabBarControllerDelegate *mDelegate = nullptr;
    QPointer<QWidget> mLineView;
};
