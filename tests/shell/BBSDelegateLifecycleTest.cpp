// The order in which the application delegate drives the services at
// launch, activation, foreground, background, termination and network
// changes.

#include "ShellFixture.h"

#include "foundation/Utility.h"
#include "platform/LocalShareClient.h"
#include "platform/NotificationCenter.h"
#include "platform/ShareClient.h"
#include "platform/ui/NavigationController.h"

namespace {

const QString kApp = QStringLiteral("123456789");

QStringList launchCalls(bool gps, const QStringList &adCalls)
{
    QStringList calls{
        QStringLiteral("weather.init"),
        gps ? QStringLiteral("weather.gps(on)") : QStringLiteral("weather.gps(off)"),
        QStringLiteral("weather.start"),
        QStringLiteral("net.register"),
        QStringLiteral("net.delegate(set)"),
        QStringLiteral("downloads.delegate(set)"),
        QStringLiteral("rating.count(123456789)"),
    };
    calls << adCalls;
    calls << QStringLiteral("prompt.start(VTNavigationController,123456789)") << QStringLiteral("review.ask")
          << QStringLiteral("rules.refresh");
    return calls;
}

} // namespace

using ShellLifecycleTest = ShellFixture;

TEST_F(ShellLifecycleTest, LaunchOrderFollowsTheWeatherSwitches)
{
    struct Case
    {
        bool weather;
        bool gps;
        bool expectGps;
    };
    for (const Case &c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        Settings::defaultSetting()->setHasWeather(c.weather);
        Settings::defaultSetting()->setUseGPSToLocalCity(c.gps);
        AppDelegate &delegate = makeDelegate();
        EXPECT_TRUE(delegate.didFinishLaunchingWithOptions({}));
        // Weather off still prepares and starts the controller, without the
        // position lookup; no ad key leaves the ad centre alone.
        EXPECT_EQ(takeCalls(), launchCalls(c.expectGps, {})) << c.weather << c.gps;
        mDelegate.reset();
    }
}

TEST_F(ShellLifecycleTest, LaunchWithAnAdKeyConfiguresTheAdCentreBeforeThePrompts)
{
    AppDelegate &delegate = makeDelegate(config(true));
    delegate.didFinishLaunchingWithOptions({});
    EXPECT_EQ(takeCalls(), launchCalls(true, {QStringLiteral("ad.license(ad-key)"), QStringLiteral("ad.cell(cell-id)"),
                                              QStringLiteral("ad.web(web-id)"),
                                              QStringLiteral("ad.root(VTNavigationController)")}));
}

TEST_F(ShellLifecycleTest, LaunchJoinsTheOutletsAndShowsTheWindow)
{
    AppDelegate &delegate = makeDelegate();
    delegate.didFinishLaunchingWithOptions({});
    ASSERT_TRUE(delegate.window());
    EXPECT_TRUE(delegate.window()->isVisible());
    EXPECT_EQ(delegate.rootViewController(), delegate.navigationController());
    EXPECT_EQ(delegate.navigationController()->viewControllers(),
              QList<platform::ViewController *>{delegate.tabBarController()});
    EXPECT_EQ(platform::View::backgroundColor(delegate.window()), Settings::defaultSetting()->backgroundColor());
}

TEST_F(ShellLifecycleTest, LaunchWithoutOutletsMakesAWindowOfItsOwn)
{
    AppDelegate &delegate = makeDelegate(config(), false);
    delegate.didFinishLaunchingWithOptions({});
    ASSERT_TRUE(delegate.window());
    EXPECT_EQ(delegate.window()->size(), platform::Window::defaultSize());
    EXPECT_TRUE(delegate.window()->isVisible());
    // No navigation controller: the prompts present on nothing.
    EXPECT_TRUE(mServices->calls.contains(QStringLiteral("prompt.start(null,123456789)")));
}

TEST_F(ShellLifecycleTest, ActivationAsksForABanner)
{
    AppDelegate &delegate = makeDelegate();
    delegate.didFinishLaunchingWithOptions({});
    takeCalls();
    delegate.applicationDidBecomeActive();
    EXPECT_EQ(takeCalls(), QStringList{QStringLiteral("ad.request")});
}

TEST_F(ShellLifecycleTest, ForegroundOrderFollowsWeatherAndNetwork)
{
    struct Case
    {
        bool weather;
        bool network;
        QStringList head;
    };
    const QStringList tail{QStringLiteral("prompt.start(VTNavigationController,123456789)"),
                           QStringLiteral("rating.count(123456789)"), QStringLiteral("review.ask"),
                           QStringLiteral("rules.refresh")};
    const QList<Case> cases{
        {true, true, {QStringLiteral("weather.start"), QStringLiteral("weather.update"), QStringLiteral("login.check")}},
        {true, false, {QStringLiteral("weather.start")}},
        {false, true, {QStringLiteral("login.check")}},
        {false, false, {}},
    };
    for (const Case &c : cases) {
        Settings::defaultSetting()->setHasWeather(c.weather);
        AppDelegate &delegate = makeDelegate();
        delegate.didFinishLaunchingWithOptions({});
        mServices->networkUp = c.network;
        takeCalls();
        delegate.applicationWillEnterForeground();
        EXPECT_EQ(takeCalls(), c.head + tail) << "weather " << c.weather << " network " << c.network;
        mDelegate.reset();
    }
}

TEST_F(ShellLifecycleTest, BackgroundResetsReviewEndsPromptsAndSavesInOrder)
{
    AppDelegate &delegate = makeDelegate();
    delegate.didFinishLaunchingWithOptions({});
    takeCalls();
    delegate.applicationDidEnterBackground();
    EXPECT_EQ(takeCalls(), (QStringList{QStringLiteral("review.reset"), QStringLiteral("prompt.end"),
                                        QStringLiteral("settings.save"), QStringLiteral("weather.exit"),
                                        QStringLiteral("favorites.save"), QStringLiteral("history.save")}));
}

TEST_F(ShellLifecycleTest, BackgroundHidesAndDropsTheTipWindow)
{
    AppDelegate &delegate = makeDelegate();
    delegate.didFinishLaunchingWithOptions({});
    auto *tips = new VTStatusBar(delegate.window());
    tips->showTips(QStringLiteral("提示"));
    delegate.setStatusBarWindow(tips);
    QPointer<VTStatusBar> watch(tips);
    delegate.applicationDidEnterBackground();
    EXPECT_FALSE(delegate.statusBarWindow());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

TEST_F(ShellLifecycleTest, TerminationSavesAndReleasesEverything)
{
    AppDelegate &delegate = makeDelegate();
    delegate.didFinishLaunchingWithOptions({});
    takeCalls();
    delegate.applicationWillTerminate();
    EXPECT_EQ(takeCalls(),
              (QStringList{QStringLiteral("prompt.end"), QStringLiteral("settings.save"), QStringLiteral("weather.exit"),
                           QStringLiteral("favorites.save"), QStringLiteral("history.save"),
                           QStringLiteral("weather.release"), QStringLiteral("downloads.delegate(clear)"),
                           QStringLiteral("downloads.clear"), QStringLiteral("net.delegate(clear)"),
                           QStringLiteral("net.unsubscribe"), QStringLiteral("rules.cancel"),
                           QStringLiteral("settings.save"),
                           QStringLiteral("ad.release")}));
}

TEST_F(ShellLifecycleTest, NetworkChangeChecksTheLoginAndRefreshesTheWeather)
{
    struct Case
    {
        bool wifi;
        bool wwan;
        bool weather;
        QStringList calls;
    };
    const QList<Case> cases{
        {false, false, true, {}},
        {true, false, true, {QStringLiteral("login.check"), QStringLiteral("weather.update")}},
        {false, true, true, {QStringLiteral("login.check"), QStringLiteral("weather.update")}},
        {true, true, false, {QStringLiteral("login.check")}},
    };
    AppDelegate &delegate = makeDelegate();
    delegate.didFinishLaunchingWithOptions({});
    for (const Case &c : cases) {
        Settings::defaultSetting()->setHasWeather(c.weather);
        takeCalls();
        delegate.netWorkChangedVialidWifi(c.wifi, c.wwan);
        EXPECT_EQ(takeCalls(), c.calls) << c.wifi << c.wwan << c.weather;
    }
}

TEST_F(ShellLifecycleTest, IsHaveNetWorkAsksEachPathInTurn)
{
    AppDelegate &delegate = makeDelegate();
    mServices->networkUp = true;
    EXPECT_TRUE(delegate.isHaveNetWork());
    mServices->networkUp = false;
    EXPECT_FALSE(delegate.isHaveNetWork());
}

TEST_F(ShellLifecycleTest, OrientationsOfPhoneAndPad)
{
    const DeviceProfile saved = Utility::deviceProfile();
    AppDelegate &delegate = makeDelegate(config(), false);
    EXPECT_EQ(delegate.supportedInterfaceOrientationsForWindow(nullptr), 26);
    DeviceProfile pad = saved;
    pad.idiom = DeviceProfile::Idiom::Pad;
    Utility::setDeviceProfile(pad);
    EXPECT_EQ(delegate.supportedInterfaceOrientationsForWindow(nullptr), 30);
    Utility::setDeviceProfile(saved);
}

TEST_F(ShellLifecycleTest, OpenedUrlsNeedASharingKeyAndTheClientsOwnScheme)
{
    auto local = std::make_shared<platform::LocalShareClient>();
    std::shared_ptr<platform::ShareClient> previous = platform::ShareClient::setShared(local);

    AppDelegate &withoutKey = makeDelegate(config(), false);
    withoutKey.didFinishLaunchingWithOptions({});
    EXPECT_FALSE(withoutKey.handleOpenURL(QUrl(QStringLiteral("share0123abcd4567://auth?code=1"))));
    EXPECT_FALSE(withoutKey.openURL(QUrl(QStringLiteral("share0123abcd4567://auth?code=1")), QStringLiteral("x"), {}));
    mDelegate.reset();

    EditionConfig edition = config();
    edition.setValue(EditionConfig::kShareAppKey, QStringLiteral("0123ABCD4567"));
    AppDelegate &withKey = makeDelegate(edition, false);
    withKey.didFinishLaunchingWithOptions({});
    EXPECT_EQ(local->callbackScheme(), QStringLiteral("share0123abcd4567"));
    EXPECT_TRUE(withKey.handleOpenURL(QUrl(QStringLiteral("share0123abcd4567://auth?code=1"))));
    EXPECT_TRUE(withKey.openURL(QUrl(QStringLiteral("SHARE0123ABCD4567://auth")), QStringLiteral("x"), {}));
    EXPECT_FALSE(withKey.handleOpenURL(QUrl(QStringLiteral("https://evil.example/share0123abcd4567"))));
    EXPECT_FALSE(withKey.handleOpenURL(QUrl(QStringLiteral("share0123abcd4568://auth"))));
    EXPECT_FALSE(withKey.openURL(QUrl(QStringLiteral("file:///etc/passwd")), QString(), {}));

    platform::ShareClient::setShared(previous);
}
