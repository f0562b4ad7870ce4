#include "shell/VTBaseTabBarController.h"

#include "forum/model/Settings.h"
#include "foundation/Utility.h"
#include "platform/ui/Autoresizing.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"
#include "shell/VTBaseTabBarControllerDelegate.h"

#include <QIcon>

VTBaseTabBarController::VTBaseTabBarController(QObject *parent) : platform::TabBarController(parent)
{
}

void VTBaseTabBarController::setViewControllers(const QList<platform::ViewController *> &controllers)
{
    platform::TabBarController::setViewControllers(controllers);
    updateBackground();
}

void VTBaseTabBarController::loadView()
{
    platform::TabBarController::loadView();
    Settings::onLookChanged(this, [this] { updateBackground(); });
}

void VTBaseTabBarController::viewDidLoad()
{
    platform::TabBarController::viewDidLoad();
    updateBackground();
    navigationItem()->setTitle(QStringLiteral(""));

    platform::TabBar *bar = tabBar();
    auto *line = new QWidget(bar);
    line->setAutoFillBackground(true);
    line->setGeometry(0, 0, bar->width(), 1);
    platform::Autoresizing::setMask(line, platform::Autoresizing::FlexibleWidth);
    line->show();
    platform::View::setBackgroundColor(line, Settings::defaultSetting()->borderColor());
    mLineView = line;

    if (Utility::isiPad() && Utility::IOSVersion70Late())
        setPreferredContentSize(popPreferredContentSize());
}

QColor VTBaseTabBarController::titleColor(bool night, bool selected)
{
    // At night the selected title is a lighter blue, readable on the dark
    // bar.
    if (night)
        return selected ? QColor(61, 143, 224) : QColor(148, 148, 148);
    return selected ? QColor(0, 123, 255) : QColor(174, 180, 191);
}

void VTBaseTabBarController::updateBackground()
{
    if (!isViewLoaded())
        return;
    Settings *settings = Settings::defaultSetting();
    const bool night = settings->night();
    const QList<platform::ViewController *> tabs = viewControllers();
    for (int index = 0; index < tabs.size(); ++index) {
        platform::TabBarItem *item = tabs.at(index)->tabBarItem();
        item->setTitleColor(titleColor(night, false), false);
        item->setTitleColor(titleColor(night, true), true);
        const QPixmap selected = tabBarItem(item, index, true);
        const QPixmap normal = tabBarItem(item, index, false);
        item->setImages(selected.isNull() ? QIcon() : QIcon(selected), normal.isNull() ? QIcon() : QIcon(normal));
    }
    platform::TabBar *bar = tabBar();
    bar->setShadowHidden(true);
    bar->setBarTintColor(settings->backgroundColor());
    if (mLineView)
        platform::View::setBackgroundColor(mLineView, settings->borderColor());
}

QPixmap VTBaseTabBarController::tabBarItem(platform::TabBarItem *item, int index, bool selected)
{
    if (mDelegate)
        return mDelegate->VTBaseTabBarController(this, item, index, selected);
    return QPixmap();
}
