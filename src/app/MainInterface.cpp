#include "app/MainInterface.h"

#include "app/EmptyTabViewController.h"
#include "app/ScreenConnections.h"
#include "app/WeatherPlacement.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "screens/account/AccountScreens.h"
#include "screens/browse/AdsCellNativeAd.h"
#include "screens/browse/BrowseScreens.h"
#include "screens/posting/AppDelegatePosting.h"
#include "shell/AppDelegate.h"
#include "shell/VTBBSTabBarController.h"
#include "shell/VTNavigationController.h"

#include <QHash>
#include <QQuickWidget>

namespace {

QHash<MainInterface::Tab, MainInterface::ScreenFactory> &replacedFactories()
{
    static QHash<MainInterface::Tab, MainInterface::ScreenFactory> factories;
    return factories;
}

// The application's own root screen of a tab.
MainInterface::ScreenFactory ownFactory(MainInterface::Tab tab)
{
    switch (tab) {
    case MainInterface::Tab::Hot:
        return &BrowseScreens::hotScreen;
    case MainInterface::Tab::Focus:
        return &BrowseScreens::focusScreen;
    case MainInterface::Tab::Boards:
        return &BrowseScreens::boardDirectory;
    case MainInterface::Tab::Bookmarks:
        return &AccountScreens::favoritesScreen;
    case MainInterface::Tab::Settings:
        return &AccountScreens::settingsScreen;
    }
    return [](const QString &title) -> platform::ViewController * { return new EmptyTabViewController(title); };
}

} // namespace

QList<MainInterface::Tab> MainInterface::tabOrder()
{
    return {Tab::Hot, Tab::Focus, Tab::Boards, Tab::Bookmarks, Tab::Settings};
}

QString MainInterface::tabTitle(Tab tab)
{
    switch (tab) {
    case Tab::Hot:
        return QStringLiteral("热帖");
    case Tab::Focus:
        return QStringLiteral("聚焦");
    case Tab::Boards:
        return QStringLiteral("版块");
    case Tab::Bookmarks:
        return QStringLiteral("书签");
    case Tab::Settings:
        return QStringLiteral("设置");
    }
    return QString();
}

MainInterface::ScreenFactory MainInterface::screenFactory(Tab tab)
{
    const ScreenFactory replaced = replacedFactories().value(tab);
    return replaced ? replaced : ownFactory(tab);
}

void MainInterface::setScreenFactory(Tab tab, ScreenFactory factory)
{
    if (factory)
        replacedFactories().insert(tab, std::move(factory));
    else
        replacedFactories().remove(tab);
}

MainInterface::MainInterface(QObject *parent) : QObject(parent)
{
    build(new AppDelegate(EditionConfig::load(), this));
}

MainInterface::MainInterface(const EditionConfig &config, QObject *parent) : QObject(parent)
{
    build(new AppDelegate(config, this));
}

MainInterface::~MainInterface()
{
    // Without a launch nothing took the two controllers over.
    if (mDelegate) {
        if (platform::ViewController *navigation = mDelegate->navigationController(); navigation && !navigation->parent())
            delete navigation;
        if (platform::ViewController *tabs = mDelegate->tabBarController(); tabs && !tabs->parent())
            delete tabs;
    }
    if (BBSDelegate::applicationDelegate() == mDelegate)
        BBSDelegate::setApplicationDelegate(nullptr);
}

void MainInterface::build(AppDelegate *delegate)
{
    mDelegate = delegate;
    WeatherPlacement::install();
    ScreenConnections::install();
    // The lists' native ad row comes from the ad layer.
    AdsCellNativeAd::install();
    auto *window = new platform::Window();
    window->setWindowTitle(QStringLiteral("dravik"));
    // The window composes its widgets on the GPU from the start, as the
    // reader's web views need (their pages are drawn through Qt Quick).
    // Without this the first web view shown has the window made anew, and
    // a new window shows blank (white on most desktops) until it is painted:
    // a flash as the first thread slides in, at night too.
    auto *composition = new QQuickWidget(window);
    composition->setObjectName(QStringLiteral("windowComposition"));
    composition->hide();
    delegate->setWindow(window);

    // The window owns the navigation controller once it is its root, and
    // the navigation controller the tab bar controller.
    auto *tabs = new VTBBSTabBarController();
    QList<platform::ViewController *> screens;
    for (const Tab tab : tabOrder()) {
        const QString title = tabTitle(tab);
        platform::ViewController *screen = screenFactory(tab)(title);
        if (!screen)
            screen = new EmptyTabViewController(title);
        // The tab's title picks its icon, whatever the screen calls itself.
        screen->tabBarItem()->setTitle(title);
        screens.append(screen);
    }
    tabs->setViewControllers(screens);
    auto *navigation = new VTNavigationController();
    delegate->setNavigationController(navigation);
    delegate->setTabBarController(tabs);
    BBSDelegate::setApplicationDelegate(delegate);
    AccountScreens::installLoginScreen(navigation);
    AppDelegatePosting::install();
}
