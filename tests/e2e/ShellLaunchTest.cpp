// The application as it starts: the main interface with the real services
// over the local fake service, driven through its life cycle.

#include "FakeService.h"
#include "app/EmptyTabViewController.h"
#include "app/MainInterface.h"
#include "forum/model/Settings.h"
#include "platform/Animations.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "shell/ApplicationLifecycle.h"
#include "shell/ads/AppPromptCenter.h"
#include "shell/ads/AppUtils.h"
#include "support/TestSupport.h"
#include "weather/CalWeather.h"

#include <QLabel>
#include <gtest/gtest.h>

// Each test gets a fresh fake service and calls launch() itself, which leaves room to plug in
// factories or read stored values first. The interface owns the delegate that the life cycle
// drives.
class ShellLaunchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mFake.start());
        // The proxy is made from the running service, so start() has to come first.
        mProxy.emplace(mFake.networkProxy());
    }

    void TearDown() override
    {
        // Taken down against the order of building: the life cycle holds the interface's delegate,
        // and the interface may still use the network, so the proxy and the service go last.
        mLifecycle.reset();
        mInterface.reset();
        mProxy.reset();
        mFake.stop();
    }

    // Call once in a test: a second call would destroy the interface while the earlier life cycle
    // still points at its delegate. The reference returned is valid until TearDown().
    AppDelegate &launch()
    {
        EditionConfig edition;
        edition.setValue(EditionConfig::kAppID, QStringLiteral("123456789"));
        mInterface = std::make_unique<MainInterface>(edition);
        mLifecycle = std::make_unique<ApplicationLifecycle>(mInterface->delegate());
        mLifecycle->launch();
        return *mInterface->delegate();
    }

    platform::ScopedInstantAnimations mInstant;
    FakeService mFake;
    std::optional<test::ScopedApplicationProxy> mProxy;
    std::unique_ptr<MainInterface> mInterface;
    std::unique_ptr<ApplicationLifecycle> mLifecycle;
};

// Follows the nesting from the window to the navigation controller, the tab bar controller and its
// tabs, then checks the tabs in their order on screen.
TEST_F(ShellLaunchTest, TheWindowShowsTheTabSetWithItsIcons)
{
    AppDelegate &delegate = launch();
    EXPECT_EQ(AppDelegate::shareAppDelegate(), &delegate);
    ASSERT_TRUE(delegate.window());
    EXPECT_TRUE(delegate.window()->isVisible());
    EXPECT_EQ(delegate.window()->rootViewController(), delegate.navigationController());
    EXPECT_EQ(delegate.navigationController()->topViewController(), delegate.tabBarController());

    const QList<platform::ViewController *> tabs = delegate.tabBarController()->viewControllers();
    QStringList titles;
    for (platform::ViewController *tab : tabs) {
        titles << tab->tabBarItem()->title();
        EXPECT_FALSE(tab->tabBarItem()->image().isNull()) << tab->title().toStdString();
        EXPECT_FALSE(tab->tabBarItem()->selectedImage().isNull()) << tab->title().toStdString();
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("热帖"), QStringLiteral("聚焦"), QStringLiteral("版块"),
                                   QStringLiteral("书签"), QStringLiteral("设置")}));
    EXPECT_TRUE(delegate.tabBarController()->tabBar()->isVisible());
    // The browsing screens are the first three tabs' roots.
    EXPECT_STREQ(tabs.at(0)->metaObject()->className(), "HotViewController");
    // The class name is compared in full and names the object's most derived class, so a base such
    // as ListViewController would not match here.
    EXPECT_STREQ(tabs.at(1)->metaObject()->className(), "FocusViewController");
    EXPECT_STREQ(tabs.at(2)->metaObject()->className(), "ListViewController_iPhone");
    // The account screens are the last two.
    EXPECT_STREQ(tabs.at(3)->metaObject()->className(), "FavorViewController_iPhone");
    EXPECT_STREQ(tabs.at(4)->metaObject()->className(), "SettingViewController_iPhone");
    // Index 4 is the fifth tab. The bar's title comes from the selected screen and differs from
    // the short title under the tab's icon.
    delegate.tabBarController()->setSelectedIndex(4);
    EXPECT_EQ(delegate.navigationController()->navigationBar()->titleLabel()->text(), QStringLiteral("偏好设置"));
    delegate.tabBarController()->setSelectedIndex(0);

    // The message goes through the notification centre, as a service would send it; the check
    // follows at once, so delivery has to happen within post().
    platform::NotificationCenter::defaultCenter()->post(
        QString::fromLatin1(BBSDelegate::kStatusBarMessageNotification), QStringLiteral("登录成功"));
    EXPECT_TRUE(delegate.isMessageShown());
    test::saveScreenshot(delegate.window(), QStringLiteral("shell-launch"));
}

TEST_F(ShellLaunchTest, APluggedScreenFactoryMakesTheTabsRoot)
{
    platform::ViewController *made = nullptr;
    // The lambda writes to a local of this test, so it must not outlive it; the factory is removed
    // right after the launch that uses it. The added "!" tells the screen's own title from the
    // tab's.
    MainInterface::setScreenFactory(MainInterface::Tab::Focus, [&made](const QString &title) {
        made = new EmptyTabViewController(title + QStringLiteral("!"));
        return made;
    });
    AppDelegate &delegate = launch();
    MainInterface::setScreenFactory(MainInterface::Tab::Focus, {});
    ASSERT_TRUE(made);
    const QList<platform::ViewController *> tabs = delegate.tabBarController()->viewControllers();
    ASSERT_EQ(tabs.size(), 5);
    // The very object the factory returned is the tab's screen, not a wrapper around it.
    EXPECT_EQ(tabs.at(1), made);
    // The tab keeps its own title, and with it its icon.
    EXPECT_EQ(made->tabBarItem()->title(), QStringLiteral("聚焦"));
    EXPECT_FALSE(made->tabBarItem()->image().isNull());
}

TEST_F(ShellLaunchTest, BackgroundAndForegroundDriveTheServices)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    // The count of starts may already be above zero, so the checks are relative: with 5 stored,
    // launching gives 6 and returning to the foreground gives 7.
    const int starts = defaults.value(QLatin1String(AppUtils::kStartupKey)).toInt();
    AppDelegate &delegate = launch();
    EXPECT_EQ(defaults.value(QLatin1String(AppUtils::kStartupKey)).toInt(), starts + 1);
    EXPECT_EQ(CalWeather::sharedCalWeather()->state(), CalWeather::State::Started);
    EXPECT_TRUE(AppPromptCenter::sharedAppPromptCenter()->isRunning());
    EXPECT_EQ(AppPromptCenter::sharedAppPromptCenter()->rootViewController(), delegate.navigationController());

    // A change in memory reaches the stored record when the window goes.
    Settings *settings = Settings::defaultSetting();
    const int font = settings->fontType();
    // Picks a value that differs from the present one, 2 becoming 0 and 0 or 1 becoming 2, so that
    // the stored record has a change to show.
    settings->setFontType(font == 2 ? 0 : 2);
    // Minimizing the window, not calling the life cycle, is what sends the application to the
    // background here.
    delegate.window()->showMinimized();
    EXPECT_EQ(mLifecycle->state(), ApplicationLifecycle::State::Background);
    EXPECT_EQ(CalWeather::sharedCalWeather()->state(), CalWeather::State::Stopped);
    EXPECT_FALSE(AppPromptCenter::sharedAppPromptCenter()->isRunning());
    // Reads a new Settings from the stored record; the shared object would show the new value even
    // if nothing had been saved.
    EXPECT_EQ(Settings::loadFromDefaults()->fontType(), settings->fontType());

    delegate.window()->showNormal();
    EXPECT_EQ(mLifecycle->state(), ApplicationLifecycle::State::Active);
    // The weather comes back only if the setting asks for it, while the prompt centre is expected
    // to run again either way.
    EXPECT_EQ(CalWeather::sharedCalWeather()->state(), settings->hasWeather() ? CalWeather::State::Started
                                                                              : CalWeather::State::Stopped);
    EXPECT_TRUE(AppPromptCenter::sharedAppPromptCenter()->isRunning());
    EXPECT_EQ(defaults.value(QLatin1String(AppUtils::kStartupKey)).toInt(), starts + 2);
    settings->setFontType(font);
}
