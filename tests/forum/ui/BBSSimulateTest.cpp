/*
 * Loads pages from a fake forum service through the shared BBSSimulate and checks which cookies go
 * out with a visit and which come back. A test sets the fake answers, starts a visit and runs the
 * event loop until the result block has been called. The simulator, the cookie store and the fake
 * service are shared by the tests, so the fixture clears routes, requests and cookies before each
 * one and cancels a running visit after it.
 */
#include "forum/ui/BBSSimulate.h"

#include "ForumUiEnvironment.h"
#include "forum/session/BBSCookieStorage.h"
#include "forum/session/BBSCookies.h"
#include "forum/session/dravikBBSUser.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

#include <QWebEnginePage>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kForum = u"bbs.dravik.example"_s;
const QString kFront = u"http://bbs.dravik.example/"_s;

// The default domain with its leading dot covers bbs.dravik.example as well, so such a cookie is
// sent to the forum host.
QNetworkCookie cookie(const char *name, const char *value, const char *domain = ".dravik.example")
{
    QNetworkCookie c(name, value);
    c.setDomain(QString::fromLatin1(domain));
    c.setPath(u"/"_s);
    return c;
}

QStringList names(const QList<QNetworkCookie> &cookies)
{
    QStringList out;
    for (const QNetworkCookie &c : cookies)
        out.append(QString::fromUtf8(c.name()));
    return out;
}

// The forum's front page: one cookie by header, one by script, a picture,
// and a script from a host outside the service.
QString frontPage(const QString &extra = QString())
{
    return u"<html><head><script>document.cookie = 'wl_user_js=js; path=/; domain=.dravik.example';</script>"
           "<script src=\"http://tracker.other.example/t.js\"></script></head>"
           "<body><img src=\"/logo.png\"><p>首页</p>"_s
           + extra + u"</body></html>"_s;
}

// Records what a visit reports. An empty optional means either a failed visit or no report yet, so
// calls has to be looked at before cookies. The count also shows a block that was called twice or
// not at all.
struct Visit
{
    int calls = 0;
    std::optional<QList<QNetworkCookie>> cookies;

    BBSSimulateInterface::ResultBlock block()
    {
        // The block keeps a pointer to this Visit, so the object must stay in place for as long as
        // the visit can still report.
        return [this](const std::optional<QList<QNetworkCookie>> &result) {
            ++calls;
            cookies = result;
        };
    }
};

class SessionHiddenVisit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake().clearRoutes();
        fake().clearRequests();
        // The route is kept so that a test can give the front page another answer before its
        // visit, or even while one is running.
        mFront = fake().route("GET", kForum, u"/"_s);
        mFront->respond(FakeResponse::html(frontPage(), "gbk").withCookie("_visit=h1; path=/; domain=.dravik.example"));
        fake().route("GET", kForum, u"/logo.png"_s)->respond(FakeResponse(200, "png", "image/png"));
        BBSCookieStorage::sharedHTTPCookieStorage().deleteAllCookies();
        mSimulate = BBSSimulate::shareSimuate();
    }

    void TearDown() override
    {
        // The visit is stopped before the routes go, so that it cannot go on asking a service that
        // no longer has them.
        mSimulate->cancel();
        fake().clearRoutes();
    }

    static FakeService &fake() { return ForumUiEnvironment::fake(); }

    // Visits the address and waits for the result.
    bool visit(Visit &result, const std::optional<QList<QNetworkCookie>> &cookies,
               BBSSimulateInterface::FilterBlock filter = {}, const QString &address = kFront)
    {
        mSimulate->simulateRequst(address, cookies, u"DesktopAgent/1.0"_s, std::move(filter), result.block());
        // True means only that a result arrived within 20 seconds; a failed visit counts too.
        // Callers must still check that cookies has a value.
        return test::waitUntil([&] { return result.calls > 0; }, 20000);
    }

    std::shared_ptr<FakeRoute> mFront;
    BBSSimulate *mSimulate = nullptr;
};

} // namespace

TEST_F(SessionHiddenVisit, GivenCookiesGoWithTheFirstRequestAndThePagesCookiesComeBack)
{
    // The store held a cookie for the address: it is gone when the visit starts.
    BBSCookieStorage::sharedHTTPCookieStorage().setCookie(cookie("stale", "s"));
    Visit result;
    ASSERT_TRUE(visit(result, QList<QNetworkCookie>{cookie("a", "1"), cookie("b", "2"),
                                                    cookie("elsewhere", "x", ".other.example")}));
    ASSERT_TRUE(result.cookies.has_value());
    const QStringList got = names(*result.cookies);
    EXPECT_TRUE(got.contains(u"_visit"_s)) << got.join(u',').toStdString();
    EXPECT_TRUE(got.contains(u"wl_user_js"_s)) << got.join(u',').toStdString();
    EXPECT_FALSE(got.contains(u"stale"_s));
    EXPECT_TRUE(mSimulate->ready());

    // Only the first request shows what was handed in, since later ones may carry cookies the page
    // has set. The exact match also proves that "stale" from the store and "elsewhere" of another
    // domain were not sent.
    const FakeRequest first = fake().requests(kForum, "/").first();
    EXPECT_EQ(first.header("Cookie"), QByteArray("a=1; b=2"));
    EXPECT_EQ(first.header("User-Agent"), QByteArray("DesktopAgent/1.0"));
    // The shared store now holds what the page set.
    EXPECT_FALSE(BBSCookieStorage::sharedHTTPCookieStorage().cookiesForURL(QUrl(kFront)).isEmpty());
}

TEST_F(SessionHiddenVisit, OnlyTheServicesHostsAndNoPictures)
{
    Visit result;
    ASSERT_TRUE(visit(result, QList<QNetworkCookie>{}));
    EXPECT_TRUE(fake().requests(u"tracker.other.example"_s).isEmpty());
    EXPECT_TRUE(fake().requests(kForum, "/logo.png").isEmpty());
    EXPECT_TRUE(fake().requests(kForum, "/").first().header("Cookie").isEmpty()) << "an empty list sends no cookies";

    // An address outside the service is no visit at all.
    Visit outside;
    // There is no wait after this call: the refusal must reach the block before simulateRequst
    // returns, with no cookies.
    mSimulate->simulateRequst(u"http://tracker.other.example/"_s, std::nullopt, QString(), {}, outside.block());
    EXPECT_EQ(outside.calls, 1);
    EXPECT_FALSE(outside.cookies.has_value());

    // A filter that refuses the page itself: the visit fails.
    Visit refused;
    // The filter answers true for addresses that may load. Refusing "/" stops the page itself, and
    // the visit must still report instead of leaving the caller waiting.
    ASSERT_TRUE(visit(refused, QList<QNetworkCookie>{}, [](const QUrl &url) { return url.path() != u"/"_s; }));
    EXPECT_FALSE(refused.cookies.has_value());
}

TEST_F(SessionHiddenVisit, ANewVisitReplacesARunningOne)
{
    // The delay keeps the first visit unanswered while the second one starts; without it the first
    // could finish and nothing would be replaced.
    mFront->respond(FakeResponse::html(frontPage(), "gbk").withDelay(400));
    Visit first;
    mSimulate->simulateRequst(kFront, QList<QNetworkCookie>{}, QString(), {}, first.block());
    // Waits until the service has really received the first request, so the replacement meets a
    // load under way and not one still to begin.
    ASSERT_TRUE(fake().waitForRequests(1));
    EXPECT_FALSE(mSimulate->ready());

    mFront->respond(FakeResponse::html(frontPage(), "gbk").withCookie("_visit=h2; path=/; domain=.dravik.example"));
    Visit second;
    ASSERT_TRUE(visit(second, QList<QNetworkCookie>{}));
    // Waits longer than the 400 ms delay, so a late answer to the first visit would have been
    // counted by now. The replaced visit must stay silent and not even report a failure.
    QTest::qWait(600);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
}

TEST_F(SessionHiddenVisit, ResultWaitsForFramesStillLoading)
{
    // Only the frame sets _cid, and it answers 500 ms late. Finding that cookie in the result
    // therefore proves that the visit did not end with the main page.
    fake().route("GET", kForum, u"/frame.html"_s)
        ->respond(FakeResponse::html(u"<p>frame</p>"_s, "gbk").withCookie("_cid=f; path=/; domain=.dravik.example").withDelay(500));
    mFront->respond(FakeResponse::html(frontPage(u"<iframe src=\"/frame.html\"></iframe>"_s), "gbk"));
    Visit result;
    ASSERT_TRUE(visit(result, QList<QNetworkCookie>{}));
    ASSERT_TRUE(result.cookies.has_value());
    EXPECT_TRUE(names(*result.cookies).contains(u"_cid"_s)) << names(*result.cookies).join(u',').toStdString();
}

TEST_F(SessionHiddenVisit, TheAccountKeepsTheTrackingCookies)
{
    platform::ScopedUserDefaults defaults;
    // The account is not handed a simulator, so one has to be installed before simulateWebView.
    // The last line of the test takes the shared one away again for the tests that follow.
    BBSSimulate::install();
    mFront->respond(FakeResponse::html(frontPage(), "gbk")
                        .withCookie("_visit=h1; path=/; domain=.dravik.example")
                        .withCookie("plain=p; path=/; domain=.dravik.example"));
    dravikBBSUser user;
    // Added before the visit starts, since the account's session cookies must go with the first
    // request; the check on "sso" below reads it from what the service received.
    user.cookies()->addSessionCookie(cookie("sso", "S"));
    user.setUserInfoKey(u"idWriter"_s, u"7"_s);
    user.simulateWebView();
    // None of the routed answers sets dk_msg, so this waits for more than the page's own cookies.
    // The null test comes first because temp_Cookies may not exist until the visit has reported.
    ASSERT_TRUE(test::waitUntil([&] { return user.temp_Cookies() && user.temp_Cookies()->isContainCookieName(u"dk_msg"_s); }, 20000));
    const QStringList kept = names(user.temp_Cookies()->cookies());
    EXPECT_TRUE(kept.contains(u"_visit"_s));
    EXPECT_TRUE(kept.contains(u"wl_user_js"_s));
    // "plain" came from the same answer with the same domain and path as _visit, so the account
    // must be choosing by name which cookies it keeps.
    EXPECT_FALSE(kept.contains(u"plain"_s));
    EXPECT_EQ(fake().requests(kForum, "/").first().cookie("sso"), QByteArray("S"));
    BBSSimulateInterface::setShared(nullptr);
}
