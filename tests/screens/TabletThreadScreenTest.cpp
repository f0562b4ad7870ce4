// The tablet thread screen's hooks: the load path, the top bar, the status
// bar and the screens it presents.

#include "ReaderServedThread.h"
#include "forum/model/Settings.h"
#include "foundation/ScreenTracker.h"
#include "foundation/Utility.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "screens/thread/ChoosePageViewController.h"
#include "screens/thread/HDThreadViewController.h"
#include "shell/BBSDelegate.h"
#include "shell/VTSheetNavigationController.h"
#include "shell/ads/AdCenter.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace readertest;

namespace {

using TabletScreen = RecordingScreen<HDThreadViewController>;

class TabletThreadScreenHooks : public ServedThreadFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ServedThreadFixture::SetUp());
        ThreadPage page;
        page.threadId = 8101;
        page.total = 3;
        page.floors = {floor(1)};
        mItem = serve(page);
        BBSDelegate::setApplicationDelegate(&mApplication);
        ScreenTracker::setHandler([this](const QString &name) { tracked << name; });
        AdCenter::releaseCenter();
        platform::StatusBar::shared().setHidden(false);
    }

    void TearDown() override
    {
        ScreenTracker::setHandler({});
        BBSDelegate::setApplicationDelegate(nullptr);
        Utility::setDeviceProfile(mProfile);
        Settings::defaultSetting()->setNight(false);
        ServedThreadFixture::TearDown();
    }

    BBSItemPtr mItem;
    BBSDelegate mApplication;
    QStringList tracked;
    const DeviceProfile mProfile = Utility::deviceProfile();
};

TEST_F(TabletThreadScreenHooks, TheTemplatesLoadStartsTheThreadWithItsBannerItemAndAnalytics)
{
    TabletScreen screen;
    screen.open(mItem, {768, 1024});
    EXPECT_FALSE(screen.pageLoad());
    ASSERT_TRUE(screen.waitShown());
    ASSERT_EQ(screen.shown, 1);
    EXPECT_TRUE(screen.pageLoad());
    EXPECT_EQ(mApplication.bbsObject(), mItem);
    // Once when the view loaded, once when the load started.
    EXPECT_EQ(tracked.count(QStringLiteral("看帖")), 2);
    // No banner was on show: one was asked for (its container made).
    ASSERT_TRUE(AdCenter::hasCenter());
    EXPECT_TRUE(AdCenter::defaultCenter()->getContainerView());
    // The top bar shows the screen's title.
    EXPECT_EQ(screen.topToolbar()->findChild<QLabel *>()->text(), screen.title());
    EXPECT_FALSE(screen.title().isEmpty());
    // The page lies below the top bar.
    EXPECT_EQ(screen.topToolbar()->geometry(), QRect(0, 0, 768, HDThreadViewController::kTopBarHeight));
    EXPECT_EQ(screen.webView()->view()->geometry(),
              QRect(0, HDThreadViewController::kTopBarHeight, 768, 1024 - HDThreadViewController::kTopBarHeight));
}

TEST_F(TabletThreadScreenHooks, TopBarStatusBarAndTheTopViewsPlace)
{
    TabletScreen screen;
    screen.view()->resize(768, 1024);
    screen.view()->show();
    // The status bar stays whatever the bottom bar does.
    screen.hideNav();
    EXPECT_FALSE(platform::StatusBar::shared().isHidden());
    screen.setStatusBarHidden(true, false);
    EXPECT_FALSE(platform::StatusBar::shared().isHidden());

    // The top bar takes the look after the page.
    for (const bool night : {true, false}) {
        Settings::defaultSetting()->setNight(night);
        ASSERT_TRUE(test::waitUntil([&] {
            return platform::View::backgroundColor(screen.topToolbar()) == Settings::defaultSetting()->backgroundColor();
        }));
        test::saveScreenshot(screen.view(), night ? QStringLiteral("reader-tablet-night")
                                                  : QStringLiteral("reader-tablet-day"));
    }

    // Presented full screen: the bar and the page go below the status bar,
    // once.
    screen.handleCustomTopViewAtViewDidLoad();
    screen.handleCustomTopViewAtViewDidLoad();
    EXPECT_EQ(screen.topBarOffset(), BaseModalViewController::kStatusBarHeight);
    EXPECT_EQ(screen.topToolbar()->y(), BaseModalViewController::kStatusBarHeight);
    const int top = BaseModalViewController::kStatusBarHeight + HDThreadViewController::kTopBarHeight;
    EXPECT_EQ(screen.webView()->view()->geometry(), QRect(0, top, 768, 1024 - top));
    screen.view()->resize(1024, 768);
    EXPECT_EQ(screen.webView()->view()->geometry(), QRect(0, top, 1024, 768 - top));
    EXPECT_EQ(screen.topToolbar()->width(), 1024);
}

TEST_F(TabletThreadScreenHooks, TheOlderPageChooserLoadsThePageItNames)
{
    TabletScreen screen;
    screen.open(mItem, {768, 1024});
    ASSERT_TRUE(screen.waitShown());
    ASSERT_EQ(screen.shown, 1);
    ChoosePageViewController chooser;
    chooser.view();
    chooser.setLinks(screen.nextLinks());
    chooser.setLinkDelegate(&screen);
    EXPECT_EQ(chooser.rowCount(), 3);
    // A number that is no page loads nothing.
    chooser.pageField()->setText(QStringLiteral("9"));
    chooser.goToPage();
    EXPECT_EQ(screen.loadingPage(), 1);
    chooser.selectRow(2);
    EXPECT_EQ(screen.loadingPage(), 3);
    EXPECT_TRUE(test::waitUntil([&] {
        return mFake.requests(QStringLiteral("bbs.dravik.example"), path(QStringLiteral("free"), 8101, 3).toLatin1())
                   .size() == 1;
    }));
}

TEST_F(TabletThreadScreenHooks, PresentedScreensComeInASheetThatOnlyATabletDismisses)
{
    platform::Window window;
    auto *screen = new TabletScreen;
    window.setRootViewController(screen);
    window.show();
    for (const bool tablet : {true, false}) {
        SCOPED_TRACE(tablet);
        DeviceProfile profile = mProfile;
        profile.idiom = tablet ? DeviceProfile::Idiom::Pad : DeviceProfile::Idiom::Phone;
        Utility::setDeviceProfile(profile);
        auto *settings = new platform::ViewController;
        screen->presentSetViewController(settings, false);
        ASSERT_TRUE(test::waitUntil([&] { return screen->presentedViewController() != nullptr; }));
        auto *sheet = qobject_cast<VTSheetNavigationController *>(screen->presentedViewController());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->topViewController(), settings);
        EXPECT_EQ(sheet->modalPresentationStyle(), platform::ViewController::PresentationStyle::FormSheet);
        screen->dismissCurrentModalViewController();
        if (tablet) {
            EXPECT_TRUE(test::waitUntil([&] { return screen->presentedViewController() == nullptr; }));
        } else {
            test::waitUntil([] { return false; }, 50);
            EXPECT_EQ(screen->presentedViewController(), sheet);
            screen->dismissViewController(false);
            ASSERT_TRUE(test::waitUntil([&] { return screen->presentedViewController() == nullptr; }));
        }
    }
}

} // namespace
