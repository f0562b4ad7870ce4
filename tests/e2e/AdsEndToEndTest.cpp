// The ad layer as a reader meets it on the sample service: with an ad
// network configured the hot list shows the native ad row above its
// threads; without one no ad is asked for and no row is kept for it.
#include "app/MainInterface.h"
#include "forum/model/Settings.h"
#include "platform/Animations.h"
#include "platform/UserDefaults.h"
#include "platform/ui/AdMediationClient.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "screens/NightPicture.h"
#include "screens/browse/BrowseScreens.h"
#include "screens/browse/HotViewController.h"
#include "shell/AppDelegate.h"
#include "shell/ApplicationLifecycle.h"
#include "shell/EditionConfig.h"
#include "shell/ads/AdCenter.h"
#include "shell/ads/VTAdsCell.h"
#include "support/TestSupport.h"

#include "FakeSampleSite.h"
#include "FakeService.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the whole application against a local fake service. Settings, the ad centre and the ad
// client outlive a single test, so TearDown() puts them back for the next one.
class AdsEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeSampleSite(QStringLiteral(FAKE_SERVICE_SAMPLE_DIR)).install(mFake);
        ASSERT_TRUE(mFake.start());
        // The proxy leads the application's requests to the fake service, so it can be set up only
        // once that service has started.
        mProxy.emplace(mFake.networkProxy());
        Settings::defaultSetting()->setFilterOption(0);
        MainInterface::setScreenFactory(MainInterface::Tab::Hot, &BrowseScreens::hotScreen);
    }

    void TearDown() override
    {
        // The ad centre is released so that the next test does not meet one made for another
        // edition.
        AdCenter::releaseCenter();
        platform::AdMediationClient::setShared(nullptr);
        // The ad row test ends in night mode, which would otherwise carry over.
        Settings::defaultSetting()->setNight(false);
        mProxy.reset();
        mFake.stop();
    }

    // The ad identifiers are set in either case; the host alone makes the difference between the
    // two tests.
    static EditionConfig edition(bool withAdHost)
    {
        EditionConfig config;
        config.setValue(EditionConfig::kAdCenterID, u"sample-ad-key"_s);
        config.setValue(EditionConfig::kNativeAdCellID, u"sample-cells"_s);
        config.setValue(EditionConfig::kNativeAdWebID, u"sample-pages"_s);
        if (withAdHost)
            config.setValue(EditionConfig::kAdHost, u"ads.dravik.example"_s);
        return config;
    }

    int adRequests() const
    {
        int count = 0;
        // The comparison adds 1 for a request to the ad host and 0 for another.
        for (const FakeRequest &r : mFake.requests())
            count += r.url().host() == u"ads.dravik.example"_s;
        return count;
    }

    test::ScopedHome mHome;
    platform::ScopedUserDefaults mDefaults;
    platform::ScopedInstantAnimations mInstant;
    FakeService mFake;
    std::optional<test::ScopedApplicationProxy> mProxy;
};

// The selected tab may hold a navigation controller or the screen itself; the result is null when
// the screen on top is not the hot list.
HotViewController *hotList(AppDelegate *delegate)
{
    auto *tabs = delegate->tabBarController();
    auto *nav = qobject_cast<platform::NavigationController *>(tabs->selectedViewController());
    return qobject_cast<HotViewController *>(nav ? nav->topViewController() : tabs->selectedViewController());
}

TEST_F(AdsEndToEnd, TheHotListShowsTheNativeAdRowAboveItsThreads)
{
    MainInterface interface{edition(true)};
    AppDelegate *delegate = interface.delegate();
    ApplicationLifecycle lifecycle(delegate);
    lifecycle.launch();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(delegate->window()));
    HotViewController *hot = hotList(delegate);
    ASSERT_NE(hot, nullptr);
    platform::TableView *table = hot->tableView();
    VTAdsCell *ad = nullptr;
    // The ad and the threads load independently, so the wait covers both: a visible cell with a
    // title, and a list that is not empty. The text after it is built only on failure and lists
    // the requests made, whether a cell existed and the row count.
    ASSERT_TRUE(test::waitUntil([&] {
        ad = table->findChild<VTAdsCell *>();
        return ad && ad->isVisible() && !ad->title()->text().isEmpty() && hot->items() && !hot->items()->isEmpty();
    }, 10000)) << [&] {
        QString log;
        for (const FakeRequest &r : mFake.requests())
            log += r.url().toString() + u' ';
        return log.toStdString() + " ad " + std::to_string(ad != nullptr) + " rows " + std::to_string(table->numberOfRows(0));
    }();
    EXPECT_EQ(ad->title()->text(), u"样例推广：读帖更顺手"_s);
    // rectForRow() counts from the top of the content and the cell's geometry from the top of the
    // view, so the scroll offset is subtracted: a first row at 0 under an offset of -64 stands at
    // 64.
    EXPECT_EQ(ad->geometry().top(), table->rectForRow({0, 0}).top() - table->contentOffset().y());
    for (const bool night : {false, true}) {
        Settings::defaultSetting()->setNight(night);
        // The condition is never true, so this is a plain pause of 300 ms for the new colours to
        // be drawn before the picture is taken.
        test::waitUntil([] { return false; }, 300);
        if (night)
            test::expectReadable(delegate->window(), u"ads-hot-list-night"_s);
        else
            test::saveScreenshot(delegate->window(), u"ads-hot-list-day"_s);
    }
    // Showing the ad must also be reported to the network; that request may come later than the
    // cell, hence the wait.
    EXPECT_TRUE(test::waitUntil([&] {
        for (const FakeRequest &r : mFake.requests()) {
            if (r.url().path() == u"/impression"_s)
                return true;
        }
        return false;
    }));
    lifecycle.terminate();
}

// Proves an absence, so it first waits for the threads: before they are loaded, a missing ad row
// would say nothing.
TEST_F(AdsEndToEnd, WithoutAnAdHostNothingIsAskedAndNoRowIsKept)
{
    MainInterface interface{edition(false)};
    AppDelegate *delegate = interface.delegate();
    ApplicationLifecycle lifecycle(delegate);
    lifecycle.launch();
    HotViewController *hot = hotList(delegate);
    ASSERT_NE(hot, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return hot->items() && !hot->items()->isEmpty(); }, 10000));
    // Another 200 ms give a late ad request time to arrive before the count is checked.
    test::waitUntil([] { return false; }, 200);
    EXPECT_EQ(adRequests(), 0);
    EXPECT_EQ(hot->tableView()->findChild<VTAdsCell *>(), nullptr);
    lifecycle.terminate();
}

} // namespace
