/*
 * Drives the shared ad centre against a fake ad host, covering banners, native loaders,
 * interstitials and the splash. The centre is a singleton that the tests get, with an ad key set,
 * from center(); startAdRequest then asks the client for ads and the answers come in later, so a
 * test waits for isLoadAd, bannerStatus or isInterstitialReady before it looks at widgets.
 * Notifications report finished and removed ads, and the fake's request list shows what was really
 * asked for. Because the centre would outlive a test, it is released in TearDown, ahead of the
 * client and the service it uses.
 */
#include "AdsFixture.h"

#include "FakeSampleSite.h"
#include "forum/model/Settings.h"
#include "foundation/Utility.h"
#include "platform/Delayed.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/ViewController.h"
#include "shell/ads/AdCenter.h"
#include "shell/ads/AdItemObj.h"
#include "shell/ads/IMNativeExtended.h"
#include "support/TextContrast.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextDocument>
#include <QUrl>
#include <QWidget>

namespace {

class AdCenterTest : public AdsFixture
{
protected:
    void TearDown() override
    {
        // Comes before the base TearDown, which puts the previous client back and stops the fake
        // service, so the centre goes while both are still in place.
        AdCenter::releaseCenter();
        AdsFixture::TearDown();
    }

    // The key is set again on each call, so a test that cleared it must keep its own pointer, as a
    // further center() would bring the key back.
    AdCenter *center(const QString &key = u"ad-key"_s)
    {
        AdCenter *c = AdCenter::defaultCenter();
        c->setMGLicense(key);
        return c;
    }

    void serveBanner(const QByteArray &json)
    {
        mFake.route("GET", kAdHost, u"/banner"_s)->respond(FakeResponse::bytes(json, "application/json"));
    }
};

// The rows sit on both sides of the limits: at width 320 a height of 199 gives kind 1 and 200
// gives kind 4; widths 468 and 508 give 3 while 467 and 509 give 0; 701 gives 2 while 700 gives 0.
TEST(AdCenterKinds, BannerKindFollowsTheSize)
{
    const struct
    {
        QSizeF size;
        int kind;
    } cases[] = {
        {{300, 250}, 4}, {{320, 50}, 1}, {{320, 199}, 1}, {{320, 200}, 4}, {{702, 110}, 2},
        {{701, 90}, 2},  {{468, 60}, 3}, {{508, 60}, 3},  {{509, 60}, 0}, {{467, 60}, 0},
        {{700, 90}, 0},  {{0, 0}, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AdCenter::MGRequestViewType(c.size), c.kind) << c.size.width() << "x" << c.size.height();
}

TEST_F(AdCenterTest, PhoneAndPadContainers)
{
    EXPECT_EQ(center()->getContainerViewSize(), QSize(320, 50));
    // Released so that the tablet size is asked of a new centre and not of the one that has
    // already answered for the phone.
    AdCenter::releaseCenter();

    const DeviceProfile phone = Utility::deviceProfile();
    DeviceProfile pad = phone;
    pad.idiom = DeviceProfile::Idiom::Pad;
    pad.model = u"iPad"_s;
    Utility::setDeviceProfile(pad);
    EXPECT_EQ(center()->getContainerViewSize(), QSize(702, 110));
    // Ties the tablet container to the size table: 702 by 110 must come out as kind 2.
    EXPECT_EQ(AdCenter::MGRequestViewType(center()->MGSize()), 2);
    // The device profile is global, so it has to be put back for later tests. The checks above do
    // not end the test on failure, so this line is reached even when they fail.
    Utility::setDeviceProfile(phone);
}

TEST_F(AdCenterTest, BannerArrivesInTheContainerAndIsAnnouncedOnce)
{
    serveBanner(R"({"text":"样例广告","landing_url":"http://www.dravik.example/ad"})");
    AdCenter *c = center();
    QWidget page;
    page.resize(375, 600);
    c->getContainerView()->setParent(&page);
    int finishes = 0;
    QObject owner;
    platform::NotificationCenter::defaultCenter()->addObserver(
        &owner, QString::fromLatin1(AdCenter::kFinishNotification),
        [&finishes](const platform::Notification &) { ++finishes; });
    {
        // The banner's announcement waits (far off here) ...
        platform::ScopedTimeScale far(1000);
        c->startAdRequest();
        ASSERT_TRUE(waitUntil([&] { return c->isLoadAd(); }));
    }
    // ... and a second banner within its delay replaces it.
    ASSERT_TRUE(c->showAD(c->getContainerView()->findChild<QWidget *>(), 0));
    // The first announcement was scheduled under the stretched time scale, so the one seen here
    // belongs to the second banner.
    ASSERT_TRUE(waitUntil([&] { return finishes > 0; }));
    // A condition that is false throughout turns this into a plain wait of 100 ms, time for a
    // surplus announcement to show up before the count is checked.
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(AdCenter::bannerStatus(), 1);
    auto banner = c->getContainerView()->findChild<QWidget *>(u"adBanner"_s);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->geometry(), QRect(0, 0, 320, 50));
    const FakeRequest asked = mFake.requests().first();
    EXPECT_EQ(asked.queryValue("key"), u"ad-key"_s);
    // The phone container is 320 by 50, which the size table maps to kind 1.
    EXPECT_EQ(asked.queryValue("kind"), u"1"_s);

    // A second activation with the banner in place asks for nothing new.
    const int requests = c->requestCount();
    c->startAdRequest();
    EXPECT_EQ(c->requestCount(), requests);
    // The page is a local widget and deletes its children when it goes, which happens before
    // TearDown releases the centre. Taking the container out first keeps it from being deleted
    // with the page.
    c->getContainerView()->setParent(nullptr);
}

// The banner's strip is cream by day and takes the night palette at night,
// its text readable on it in both, as the theme changes under it.
TEST_F(AdCenterTest, TheBannerStripFollowsTheTheme)
{
    serveBanner(R"({"text":"样例广告","landing_url":"http://www.dravik.example/ad"})");
    AdCenter *c = center();
    QWidget page;
    page.resize(375, 600);
    c->getContainerView()->setParent(&page);
    page.show();
    c->startAdRequest();
    ASSERT_TRUE(waitUntil([&] { return c->isLoadAd(); }));
    auto *banner = c->getContainerView()->findChild<QLabel *>(u"adBanner"_s);
    ASSERT_NE(banner, nullptr);
    // Being loaded is not enough for this test: the contrast is measured on the label's text, so
    // it waits until there is some.
    ASSERT_TRUE(waitUntil([&] { return !banner->text().isEmpty(); }));
    Settings *settings = Settings::defaultSetting();
    // Night comes first and day second, so the same live banner is switched to the night colours
    // and back again, and the setting is left on day.
    for (const bool night : {true, false}) {
        SCOPED_TRACE(night);
        settings->setNight(night);
        const QColor strip = night ? settings->blockColor() : QColor(0xf3, 0xef, 0xe0);
        EXPECT_EQ(banner->palette().color(QPalette::Window), strip);
        const QList<test::TextContrast> texts =
            test::screenTexts(banner, night ? u"ad-banner-night"_s : u"ad-banner-day"_s);
        // Asserted because first() below needs an entry; exactly one is expected, the ad's own
        // text.
        ASSERT_EQ(texts.size(), 1);
        EXPECT_EQ(texts.first().background, strip);
        EXPECT_GE(texts.first().ratio, test::kBodyTextContrast);
    }
    c->getContainerView()->setParent(nullptr);
}

TEST_F(AdCenterTest, NothingIsAskedForWithoutAnAdHostOrAKey)
{
    platform::AdMediationClient::setShared(nullptr);
    AdCenter *c = center();
    c->startAdRequest();
    EXPECT_EQ(c->requestCount(), 0);
    c->setCellAdsID(u"cells"_s);
    // The placement has more than one character, so a loader is made even without an ad host; what
    // it lacks is an ad.
    EXPECT_EQ(c->getNativeAdsForType(0)->nativeAd(), nullptr);

    // Now the other half is missing: the host is back and the key is empty, so each condition is
    // shown to stop the request by itself.
    platform::AdMediationClient::setShared(std::make_shared<LocalAdMediationClient>(kAdHost));
    c->setMGLicense(QString());
    c->startAdRequest();
    EXPECT_EQ(c->requestCount(), 0);
    waitUntil([] { return false; }, 50);
    // Looks at the fake service and not just at the centre's counter, which also covers the native
    // loader asked for above.
    EXPECT_TRUE(mFake.requests().isEmpty());
}

// Type 0 takes its placement from the cell ID and type 1 from the web ID. The one-character "c"
// gives no loader, while "web" gives one that carries its type and placement.
TEST_F(AdCenterTest, NativeLoadersNeedAPlacementOfTwoCharacters)
{
    AdCenter *c = center();
    c->setCellAdsID(u"c"_s);
    c->setWebAdsID(u"web"_s);
    EXPECT_EQ(c->getNativeAdsForType(0), nullptr);
    const auto web = c->getNativeAdsForType(1);
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->type(), 1);
    EXPECT_EQ(web->appId(), u"web"_s);
}

TEST_F(AdCenterTest, ReleasingAContainerOutsideAViewPostsOnlyTheBannerRemoval)
{
    serveBanner(R"({"text":"ad"})");
    AdCenter *c = center();
    c->startAdRequest();
    ASSERT_TRUE(waitUntil([&] { return AdCenter::bannerStatus() == 1; }));
    QList<int> removals;
    QObject owner;
    platform::NotificationCenter::defaultCenter()->addObserver(
        &owner, QString::fromLatin1(AdCenter::kRemoveNotification),
        [&removals](const platform::Notification &n) { removals.append(n.object.toInt()); });
    // The removal notice carries a number, -2 for the banner and -1 for the container. The
    // container has no parent yet, so -2 is posted alone and the banner status stays at 1.
    c->releaseAd();
    EXPECT_EQ(removals, QList<int>{-2});
    EXPECT_EQ(AdCenter::bannerStatus(), 1);

    // In a view, the container's removal is announced too.
    QWidget page;
    c->getContainerView()->setParent(&page);
    c->releaseAd();
    // The second release adds just -1 to the list, and with the container gone from its view the
    // status drops to -1.
    EXPECT_EQ(removals, (QList<int>{-2, -1}));
    EXPECT_EQ(AdCenter::bannerStatus(), -1);
}

TEST_F(AdCenterTest, BannerClickOpensOnlyWebLandings)
{
    for (const auto &[landing, opens] : {std::pair{"http://www.dravik.example/ad", true},
                                         std::pair{"javascript:alert(1)", false},
                                         std::pair{"file:///etc/passwd", false}}) {
        // The landing is pasted into the JSON as it stands, between the two halves of the literal,
        // so a landing added here must not contain a quote or a backslash.
        serveBanner(QByteArray(R"({"text":"ad","landing_url":")") + landing + "\"}");
        // A fresh centre for each landing makes sure the banner clicked below was loaded from the
        // answer just set.
        AdCenter::releaseCenter();
        AdCenter *c = center();
        c->startAdRequest();
        ASSERT_TRUE(waitUntil([&] { return c->isLoadAd(); }));
        QWidget *banner = c->getContainerView()->findChild<QWidget *>(u"adBanner"_s);
        const QPoint middle = banner->rect().center();
        // A click is a press and a release at the same point. The release names the left button as
        // its cause but lists no button as still held, as Qt does for real clicks.
        QMouseEvent press(QEvent::MouseButtonPress, middle, banner->mapToGlobal(middle), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, middle, banner->mapToGlobal(middle), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers at once, without the event queue, so the opener's list can be read
        // right after the two calls.
        QCoreApplication::sendEvent(banner, &press);
        QCoreApplication::sendEvent(banner, &release);
        EXPECT_EQ(mOpener.opener().opened().size(), opens ? 1 : 0) << landing;
        // Emptied so that the next landing is counted from zero.
        mOpener.opener().clear();
    }
}

TEST_F(AdCenterTest, TheBannersToolTipShowsItsLandingAsItStands)
{
    // An address whose shown form Qt takes for markup (it holds an entity).
    const char *landing = "http://www.dravik.example/ad?q=&lt;b&gt;x";
    serveBanner(QByteArray(R"({"text":"ad","landing_url":")") + landing + "\"}");
    AdCenter *c = center();
    c->startAdRequest();
    ASSERT_TRUE(waitUntil([&] { return c->isLoadAd(); }));
    QWidget *banner = c->getContainerView()->findChild<QWidget *>(u"adBanner"_s);
    ASSERT_NE(banner, nullptr);
    const QString address = QUrl(QString::fromLatin1(landing)).toDisplayString();
    // Without this precondition the test would prove nothing, since an address Qt takes for plain
    // text is shown unchanged whether it was escaped or not.
    ASSERT_TRUE(Qt::mightBeRichText(address));
    // What the tool tip shows, read as Qt's tool tip reads it.
    const QString tip = banner->toolTip();
    QTextDocument shown;
    if (Qt::mightBeRichText(tip))
        shown.setHtml(tip);
    else
        shown.setPlainText(tip);
    // Had the address been set raw, the document would read it as HTML and turn &lt;b&gt; into
    // <b>, and the texts would differ.
    EXPECT_EQ(shown.toPlainText(), address);
}

// Codes 0 to 5 have titles of their own; 6 and -1, just outside that range, share the one for
// unknown.
TEST(AdItemObjTitles, EveryStatusHasItsTitle)
{
    const std::pair<int, QString> cases[] = {{0, u"轮换中"_s}, {1, u"等展示"_s}, {2, u"展示中"_s}, {3, u"等重启"_s},
                                             {4, u"已过期"_s}, {5, u"已销毁"_s}, {6, u"未知"_s},  {-1, u"未知"_s}};
    for (const auto &[status, title] : cases)
        EXPECT_EQ(AdItemObj::titleByStatusCode(status), title) << status;
}

TEST_F(AdCenterTest, InterstitialsStayOffUnlessSwitchedOn)
{
    FakeSampleSite(QStringLiteral(DRAVIK_SOURCE_DIR "/tools/fake-service/sample")).install(mFake);
    platform::ViewController root;
    root.view()->resize(375, 600);
    AdCenter *c = center();
    c->setAppRootViewController(&root);
    // Off, as this edition leaves it: nothing is made, asked for or shown.
    c->startAdRequest();
    ASSERT_TRUE(waitUntil([&] { return c->isLoadAd(); }));
    EXPECT_EQ(c->fullAd(), nullptr);
    EXPECT_FALSE(c->isInterstitialReady());
    EXPECT_FALSE(c->presentFullAd());
    const auto asked = [&](const QString &path) {
        return std::count_if(mFake.requests().cbegin(), mFake.requests().cend(),
                             [&](const FakeRequest &r) { return r.url().path() == path; });
    };
    EXPECT_EQ(asked(u"/interstitial"_s), 0);

    // Switched on: the sample ad host's interstitial, ready, then shown over
    // the root controller's window.
    c->enableMGFULLAD(true);
    c->startAdRequest();
    AdItemObj *full = c->fullAd();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->adkey(), u"ad-key"_s);
    EXPECT_EQ(full->viewControllerForPresentingInterstitialModalView(), &root);
    EXPECT_FALSE(full->isVideo());
    ASSERT_TRUE(waitUntil([&] { return c->isInterstitialReady(); }));
    EXPECT_EQ(AdItemObj::titleByStatusCode(full->statue()), u"等展示"_s);
    // Another key's status is not ours.
    platform::NotificationCenter::defaultCenter()->post(
        QString::fromLatin1(platform::AdMediationClient::kInterstitialStatusNotification),
        QVariantMap{{u"appKey"_s, u"other"_s}, {u"status"_s, 4}});
    // Status 4 means expired in the title table, but it was posted for the key "other", so the
    // interstitial under "ad-key" stays ready.
    EXPECT_TRUE(c->isInterstitialReady());
    c->startAdRequest();
    EXPECT_EQ(c->fullAd(), full) << "one interstitial at a time";

    ASSERT_TRUE(c->presentFullAd());
    QWidget *overlay = root.view()->findChild<QWidget *>(u"adInterstitial"_s);
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(full->isShow());
    EXPECT_EQ(full->statue(), int(platform::AdInterstitial::Showing));
    EXPECT_FALSE(c->presentFullAd()) << "shown already";
    saveScreenshot(root.view(), u"ad-interstitial"_s);

    // Closed: off screen, and it asks again for the next time.
    auto *close = overlay->findChild<QPushButton *>(u"adInterstitialClose"_s);
    ASSERT_NE(close, nullptr);
    // click() runs the connected slots before it returns, so the checks that the overlay is gone
    // need no wait; the reload after them does.
    close->click();
    EXPECT_FALSE(full->isShow());
    EXPECT_EQ(root.view()->findChild<QWidget *>(u"adInterstitial"_s), nullptr);
    ASSERT_TRUE(waitUntil([&] { return c->isInterstitialReady(); }));
    // One request came from switching interstitials on and one from closing the first. The extra
    // startAdRequest made while one was ready added none.
    EXPECT_EQ(asked(u"/interstitial"_s), 2);

    // Shown and then released: taken down with the centre's ads.
    ASSERT_TRUE(c->presentFullAd());
    c->releaseAd();
    EXPECT_EQ(c->fullAd(), nullptr);
    EXPECT_EQ(root.view()->findChild<QWidget *>(u"adInterstitial"_s), nullptr);
    EXPECT_FALSE(c->presentFullAd());
}

TEST_F(AdCenterTest, TheNullClientGivesNoInterstitialOrSplash)
{
    platform::AdMediationClient::setShared(nullptr);
    AdCenter *c = center();
    c->enableMGFULLAD(true);
    c->startAdRequest();
    // The ad object is still made, since interstitials are switched on; with the null client it
    // just does not become ready, so there is nothing to present.
    ASSERT_NE(c->fullAd(), nullptr);
    waitUntil([] { return false; }, 50);
    EXPECT_FALSE(c->isInterstitialReady());
    EXPECT_FALSE(c->presentFullAd());
    QWidget window;
    c->showSplashAd(&window);
    EXPECT_TRUE(window.findChildren<QWidget *>().isEmpty());
    EXPECT_TRUE(mFake.requests().isEmpty());
}

} // namespace
