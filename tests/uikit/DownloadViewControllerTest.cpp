/*
 * Runs screens and plain download objects against an HTTP server inside the test process, then
 * checks the progress overlay and the network indicator. A recording screen overrides the request
 * hooks and callbacks: a test sets its fields, calls startURLRequest and waits until the screen
 * has logged an end. What was sent is then read from the server's received requests, and what the
 * screen was told from its log. The server answers only while the event loop runs, so no answer
 * arrives between a start and the first wait.
 */
#include "LocalHttpServer.h"
#include "UikitScreenFixture.h"

#include "foundation/net/DownloadObject.h"
#include "foundation/net/HttpDownloadCache.h"
#include "foundation/net/HttpRequest.h"
#include "foundation/net/VTMutableURLRequest.h"
#include "platform/Delayed.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"
#include "uikit/DownloadViewController.h"

using namespace platform;
using uikittest::LocalHttpServer;

namespace {

// A screen that records what its request base tells it.
class RecordingScreen : public DownloadViewController
{
public:
    // The callbacks log before they forward to the base, so the log keeps the order of arrival
    // whatever the base does next.
    void requestStarted(HttpRequest *request) override
    {
        mLog.append(QStringLiteral("started"));
        DownloadViewController::requestStarted(request);
    }
    void requestFinished(HttpRequest *request) override
    {
        mLog.append(QStringLiteral("finished"));
        // Read before the base handles the finish, so the test sees the answer as the screen has
        // it inside the callback.
        mBody = needResponseString();
        mMarkAtFinish = userReflushEvent();
        DownloadViewController::requestFinished(request);
    }
    void requestFailed(HttpRequest *request) override
    {
        mLog.append(QStringLiteral("failed"));
        DownloadViewController::requestFailed(request);
    }
    void requestCancel(HttpRequest *request) override
    {
        mLog.append(QStringLiteral("cancel"));
        DownloadViewController::requestCancel(request);
    }
    // These hooks answer from plain fields, so a test has to set the fields before it starts the
    // request that depends on them.
    bool isSetRequestAcceptEncodingSDCH() override { return mSdch; }
    QString customRequestUserAgent() override { return mAgent; }
    bool userPCUserAgent() override { return mUseAgent; }
    bool isPOSTRequest() override { return mPost; }
    void customConfig(HttpRequest *request, HttpHeaders &head) override
    {
        head.setValue("X-Screen", "list");
        DownloadViewController::customConfig(request, head);
    }

    // A cancel does not count as an end, so a wait on this is not met by releaseRequest.
    bool ended() const { return mLog.contains(QStringLiteral("finished")) || mLog.contains(QStringLiteral("failed")); }

    QStringList mLog;
    QString mBody;
    bool mMarkAtFinish = true;
    bool mSdch = false;
    QString mAgent;
    bool mUseAgent = true;
    bool mPost = false;
};

// Counts finishes and does not forward them to the base. It is a download object but no screen, so
// a test can run the two kinds side by side.
class RecordingHolder : public DownloadObject
{
public:
    void requestFinished(HttpRequest *) override { ++mFinished; }
    int mFinished = 0;
};

class UikitDownloadTest : public uikittest::ScreenFixture
{
protected:
    // Each test gets a new fixture, so hits and received requests start at zero.
    LocalHttpServer mServer;
};

TEST_F(UikitDownloadTest, ScreenRequestsFollowTheConventionThroughTheScreensHooks)
{
    mServer.setRoute("/list", "<html>list page</html>");
    RecordingScreen screen;
    screen.mSdch = true;
    screen.mAgent = QStringLiteral("ScreenAgent/1.0");
    // Sets the refresh mark first, so that the false after the finish means the mark was cleared
    // and not that it was never there.
    screen.startUserReflushEvent();
    ASSERT_TRUE(screen.startURLRequest(mServer.url(QStringLiteral("/list"))));
    EXPECT_TRUE(screen.isDownloading());
    ASSERT_TRUE(test::waitUntil([&] { return screen.ended(); }));

    EXPECT_EQ(screen.mLog, (QStringList{QStringLiteral("started"), QStringLiteral("finished")}));
    EXPECT_EQ(screen.mBody, QStringLiteral("<html>list page</html>"));
    EXPECT_FALSE(screen.userReflushEvent());
    ASSERT_EQ(mServer.received().size(), 1);
    const uikittest::ReceivedRequest &seen = mServer.received().first();
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.header("Accept-Encoding"), "sdch");
    EXPECT_EQ(seen.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen.header("User-Agent"), "ScreenAgent/1.0");
    EXPECT_EQ(seen.header("X-Screen"), "list");
    // The request carries its address in userInfo under "name".
    EXPECT_EQ(screen.mURLRequest()->userInfo().value(QStringLiteral("name")).toUrl(),
              mServer.url(QStringLiteral("/list")));
}

TEST_F(UikitDownloadTest, ScriptRedirectIsFetchedOnceMoreBeforeTheScreenHearsOfIt)
{
    // Both fetches get this same page, mark included. The first answer causes a second fetch, and
    // the second answer is delivered although the mark is still there. A page that keeps
    // redirecting thus costs two hits and not an endless loop.
    mServer.setRoute("/redirect", "<script>" + DownloadObject::kScriptRedirectMark.toUtf8() + ")</script>");
    RecordingScreen screen;
    ASSERT_TRUE(screen.startURLRequest(mServer.url(QStringLiteral("/redirect"))));
    ASSERT_TRUE(test::waitUntil([&] { return screen.ended(); }));
    EXPECT_EQ(mServer.hits("/redirect"), 2);
    EXPECT_EQ(screen.mLog.count(QStringLiteral("finished")), 1);
}

TEST_F(UikitDownloadTest, ScreenAndHolderCountTheirRefetchesApart)
{
    mServer.setRoute("/redirect", "<script>" + DownloadObject::kScriptRedirectMark.toUtf8() + ")</script>");
    RecordingScreen screen;
    RecordingHolder holder;
    ASSERT_TRUE(screen.startURLRequest(mServer.url(QStringLiteral("/redirect"))));
    ASSERT_TRUE(holder.startURLRequest(mServer.url(QStringLiteral("/redirect"))));
    // Both must end before the hits are read. Two fetches each make 4; a single refetch shared
    // between them would make 3.
    ASSERT_TRUE(test::waitUntil([&] { return screen.ended() && holder.mFinished == 1; }));
    // Each fetched the page once more.
    EXPECT_EQ(mServer.hits("/redirect"), 4);
}

TEST_F(UikitDownloadTest, FormPostCarriesExactlyTheFourHeadersOfAFormPost)
{
    RecordingScreen screen;
    screen.mPost = true;
    screen.mAgent = QStringLiteral("ScreenAgent/1.0");
    // No route is set for /post, so the server gives its default answer, "ok" with status 200.
    ASSERT_TRUE(screen.startURLRequest(mServer.url(QStringLiteral("/post"))));
    ASSERT_TRUE(test::waitUntil([&] { return screen.ended(); }));
    ASSERT_EQ(mServer.received().size(), 1);
    const uikittest::ReceivedRequest &seen = mServer.received().first();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.header("X-Requested-With"), "XMLHttpRequest");
    EXPECT_EQ(seen.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen.header("Referer"), QByteArray("http://www.dravik.example/"));
    // mSdch is still false here, so the value belongs to the form post and does not come from the
    // screen's hook.
    EXPECT_EQ(seen.header("Accept-Encoding"), "sdch");
    EXPECT_EQ(seen.header("User-Agent"), "ScreenAgent/1.0");
    EXPECT_EQ(screen.mURLRequest()->requestHeaders().size(), 6); // the four, the screen's own and the agent
    EXPECT_TRUE(seen.body.isEmpty());

    screen.mPost = true;
    // An empty address gives no request object, even for a form post.
    EXPECT_EQ(screen.requestFrom(QUrl()), nullptr);
}

TEST_F(UikitDownloadTest, UserAgentStringFollowsTheAgentHooks)
{
    // The use flag outranks the custom agent: without it there is no agent, whatever custom holds.
    // With it a custom agent wins, and a null one falls back to PCUserAgent.
    struct Case
    {
        bool use;
        QString custom;
        QString expected;
    };
    const Case cases[] = {
        {false, QStringLiteral("Custom/2"), QString()},
        {true, QStringLiteral("Custom/2"), QStringLiteral("Custom/2")},
        {true, QString(), VTMutableURLRequest::PCUserAgent()},
    };
    for (const Case &c : cases) {
        RecordingScreen screen;
        screen.mUseAgent = c.use;
        screen.mAgent = c.custom;
        const QString agent = screen.currentRequestUserAgentString();
        EXPECT_EQ(agent, c.expected);
        // Qt treats a null string as equal to an empty one, so null needs a check of its own.
        EXPECT_EQ(agent.isNull(), c.expected.isNull());
        HttpRequest request(QUrl(QStringLiteral("http://bbs.dravik.example/")));
        screen.setRequestCurrentUserAgent(&request);
        // No agent means that the header is absent, not that it is sent empty.
        EXPECT_EQ(request.requestHeaders().contains("User-Agent"), c.use);
    }
}

TEST_F(UikitDownloadTest, ScreensPurgeTheSharedCacheOnTheirOwnFirstRequest)
{
    // The cache and the purge flag outlive a single test, so the flag is reset below before an
    // entry is stored.
    HttpDownloadCache *shared = HttpDownloadCache::sharedCache();
    const QUrl cached(QStringLiteral("http://bbs.dravik.example/cached"));
    // Whatever holders did before, the first screen request purges.
    DownloadViewController::screenCachePurgedFlag() = false;
    ASSERT_TRUE(shared->storeResponseForURL(cached, "kept", HttpDownloadCache::StoragePolicy::Permanently));
    RecordingScreen first;
    ASSERT_TRUE(first.startURLRequest(mServer.url(QStringLiteral("/a"))));
    // Checked without waiting, because the purge happens inside startURLRequest.
    EXPECT_EQ(shared->entryCount(HttpDownloadCache::StoragePolicy::Permanently), 0);
    EXPECT_TRUE(DownloadViewController::screenCachePurgedFlag());

    // Later screen requests leave it alone.
    ASSERT_TRUE(shared->storeResponseForURL(cached, "kept", HttpDownloadCache::StoragePolicy::Permanently));
    RecordingScreen second;
    ASSERT_TRUE(second.startURLRequest(mServer.url(QStringLiteral("/b"))));
    EXPECT_EQ(shared->entryCount(HttpDownloadCache::StoragePolicy::Permanently), 1);
    // Removes the kept entry again, since other tests use the same cache.
    shared->clearCachedResponsesForStoragePolicy(HttpDownloadCache::StoragePolicy::Permanently);
    // Lets both requests end before their screens go out of scope.
    ASSERT_TRUE(test::waitUntil([&] { return first.ended() && second.ended(); }));
}

TEST_F(UikitDownloadTest, ScreensKeepAnswersAsTheSettingsSay)
{
    RecordingScreen screen;
    Settings::defaultSetting()->setCacheModal(2);
    // The setting is looked up when asked for, so a change reaches a screen that already exists.
    EXPECT_EQ(screen.cacheModal(), 2);
    Settings::defaultSetting()->setCacheModal(0);
    EXPECT_EQ(screen.cacheModal(), 0);
}

TEST_F(UikitDownloadTest, ReleaseCancelsARunningRequestAndANewStartReplacesIt)
{
    // The server records a held request but does not answer it, which keeps the request running
    // for as long as the test needs.
    mServer.holdBack("/slow");
    RecordingScreen screen;
    ASSERT_TRUE(screen.startURLRequest(mServer.url(QStringLiteral("/slow"))));
    // Waiting for the hit makes sure that the cancel meets a request the server already has.
    ASSERT_TRUE(test::waitUntil([&] { return mServer.hits("/slow") == 1; }));
    screen.startUserReflushEvent();
    screen.releaseRequest();
    // The cancel is complete when releaseRequest returns, so these checks need no wait.
    EXPECT_EQ(screen.mLog.count(QStringLiteral("cancel")), 1);
    EXPECT_FALSE(screen.isDownloading());
    EXPECT_FALSE(screen.userReflushEvent());
    EXPECT_EQ(screen.mURLRequest(), nullptr);

    // No address, no request.
    EXPECT_FALSE(screen.startURLRequest(QUrl()));
    // The text is not an address, and the start turns down the result just as it does an empty
    // one.
    EXPECT_FALSE(screen.startURLRequest(screen.requestURLFormat(QStringLiteral("not a url"))));
}

TEST_F(UikitDownloadTest, FailureReachesTheScreenAndClearsTheRefreshMark)
{
    // A port nobody listens on.
    QTcpServer closed;
    // Port 0 lets the system pick a free port. Once the listener is closed, connecting to that
    // number fails without the need for an outside host.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    RecordingScreen screen;
    screen.startUserReflushEvent();
    ASSERT_TRUE(screen.startURLRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port))));
    ASSERT_TRUE(test::waitUntil([&] { return screen.ended(); }));
    EXPECT_EQ(screen.mLog.last(), QStringLiteral("failed"));
    EXPECT_FALSE(screen.userReflushEvent());
}

// --- The progress base ---

class UikitProgressTest : public uikittest::ScreenFixture
{
};

TEST_F(UikitProgressTest, OverlayShowsOnceAndHidesOnlyWhenThere)
{
    struct Screen : DownloadViewController
    {
    };
    auto *screen = new Screen;
    showWithRoot(screen);
    screen->hideMBActive(); // nothing to hide
    EXPECT_EQ(screen->mShowView(), nullptr);

    screen->showMBActive();
    ProgressHUD *hud = screen->mShowView();
    ASSERT_NE(hud, nullptr);
    // A second show while the overlay is up must reuse it and not stack another on top.
    screen->showMBActive();
    EXPECT_EQ(screen->mShowView(), hud);
    EXPECT_EQ(screen->view()->findChildren<ProgressHUD *>().size(), 1);
    EXPECT_TRUE(hud->isShowing());
    EXPECT_EQ(hud->geometry(), screen->view()->rect());

    // Shown again while it fades out: the same overlay comes back, and no
    // second one fades beside it. With delays of nothing, the removal the
    // hide asked for would run in the next turn, before the marker.
    {
        const platform::ScopedTimeScale now(0);
        screen->hideMBActive();
        // The screen lets go of the overlay at once, while the widget itself is still in the view.
        // That is why the next show can pick it up again.
        EXPECT_EQ(screen->mShowView(), nullptr);
        screen->showMBActive();
        EXPECT_EQ(screen->mShowView(), hud);
        EXPECT_TRUE(hud->isShowing());
        bool turned = false;
        platform::Delayed::nextTurn(nullptr, [&turned] { turned = true; });
        ASSERT_TRUE(test::waitUntil([&] { return turned; }));
        // deleteLater only posts an event. It is delivered here by hand, or an overlay already
        // marked for deletion would still be found among the children below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(screen->view()->findChildren<ProgressHUD *>(), QList<ProgressHUD *>{hud});
    EXPECT_TRUE(hud->isVisible());

    screen->hideMBActive();
    EXPECT_EQ(screen->mShowView(), nullptr);
    // The pointer is cleared immediately, but the widget leaves the view only after its fade, so
    // this check has to wait.
    EXPECT_TRUE(test::waitUntil([&] { return screen->view()->findChildren<ProgressHUD *>().isEmpty(); }));
}

TEST_F(UikitProgressTest, NetworkIndicatorIsTurnedOffOnlyByTheScreenThatTurnedItOn)
{
    // The indicator is one shared switch, while each screen remembers whether it turned it on. The
    // other screen tries to hide it twice, once while it is off and once while the owner has it
    // on, and changes nothing either time.
    DownloadViewController owner;
    DownloadViewController other;
    other.hideApplicationNetworkStatus();
    EXPECT_FALSE(StatusBar::shared().isNetworkActivityIndicatorVisible());
    owner.showApplicationNetworkStatus();
    other.hideApplicationNetworkStatus();
    EXPECT_TRUE(StatusBar::shared().isNetworkActivityIndicatorVisible());
    owner.hideApplicationNetworkStatus();
    EXPECT_FALSE(StatusBar::shared().isNetworkActivityIndicatorVisible());
    // The owner's own mark goes with the switch, so it no longer counts as the screen that turned
    // it on.
    EXPECT_FALSE(owner.isNetworkStatus());
}

TEST_F(UikitProgressTest, ProgressScreenScreenshots)
{
    for (const bool night : {false, true}) {
        // Comes before the screen is made, so that the background colour read below belongs to
        // this round.
        Settings::defaultSetting()->setNight(night);
        auto *screen = new DownloadViewController;
        screen->setTitle(QStringLiteral("载入中"));
        showWithRoot(screen);
        View::setBackgroundColor(screen->view(), Settings::defaultSetting()->backgroundColor2());
        screen->showMBActive();
        screenshot(QStringLiteral("uikit-progress"));
        // Takes the screen off the window and lets things settle before the next round puts up a
        // new one.
        mWindow->setRootViewController(nullptr);
        settle();
    }
}

} // namespace
