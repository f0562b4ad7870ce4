// The agent web views send: the engine's own, or the desktop agent while the
// override is on, as the requests that reach the service show.
#include "forum/ui/WebViewUserAgent.h"

#include "ForumUiEnvironment.h"
#include "foundation/net/VTMutableURLRequest.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class WebViewAgent : public ::testing::Test
{
protected:
    // The agent is remembered in static state, so it is reset before install() to have each test
    // start from the engine's own agent rather than one left by an earlier test.
    void SetUp() override
    {
        fake().clearRoutes();
        fake().clearRequests();
        fake().route("GET", u"bbs.dravik.example"_s, u"/ua"_s)->respond(FakeResponse::html(u"<p>ua</p>"_s, "gbk"));
        VTMutableURLRequest::resetWebViewUserAgentForTesting();
        WebViewUserAgent::install();
    }
    // Everything undone here is static and shared with other tests: first the override, then the
    // source of the engine's agent, then the remembered value.
    void TearDown() override
    {
        VTMutableURLRequest::unSetupUserAgentOverwrite();
        VTMutableURLRequest::setWebViewUserAgentSource({});
        VTMutableURLRequest::resetWebViewUserAgentForTesting();
        fake().clearRoutes();
    }

    static FakeService &fake() { return ForumUiEnvironment::fake(); }

    // The User-Agent of a page load on the profile, as the service saw it.
    QByteArray agentOfALoad(QWebEngineProfile *profile)
    {
        // Earlier loads are forgotten, so first() below is a request of this load even when a test
        // calls this several times.
        fake().clearRequests();
        // The page is local and is destroyed before the caller's profile, as Qt requires of a page
        // and its profile.
        QWebEnginePage page(profile);
        page.load(QUrl(u"http://bbs.dravik.example/ua"_s));
        // The wait is for the request to arrive, not for the page to finish. The placeholder
        // returned on a timeout matches no real agent, so the caller's comparison fails with a
        // readable text.
        if (!test::waitUntil([] { return !fake().requests(u"bbs.dravik.example"_s, "/ua").isEmpty(); }, 20000))
            return "<no request>";
        return fake().requests(u"bbs.dravik.example"_s, "/ua").first().header("User-Agent");
    }

    // Reading the engine's agent stores it in the defaults; the scoped ones keep that from
    // reaching other tests.
    platform::ScopedUserDefaults mDefaults;
};

TEST_F(WebViewAgent, TheEnginesOwnAgentIsReadOnceAndStored)
{
    const QString own = VTMutableURLRequest::defaultUserAgent();
    EXPECT_TRUE(own.startsWith(u"Mozilla/5.0"_s)) << own.toStdString();
    EXPECT_EQ(mDefaults.defaults().value(u"DBS_BBUSERAGEENT"_s).toString(), own);
    // Switching the override off registers it again for web views.
    VTMutableURLRequest::setupUserAgentOverwrite();
    EXPECT_EQ(VTMutableURLRequest::registeredUserAgent(), VTMutableURLRequest::PCUserAgent());
    VTMutableURLRequest::unSetupUserAgentOverwrite();
    EXPECT_EQ(VTMutableURLRequest::registeredUserAgent(), own);
}

TEST_F(WebViewAgent, ProfilesSendTheDesktopAgentWhileTheOverrideIsOn)
{
    QWebEngineProfile profile;
    const QString own = VTMutableURLRequest::defaultUserAgent();

    WebViewUserAgent::apply(&profile);
    EXPECT_EQ(agentOfALoad(&profile), own.toUtf8());

    VTMutableURLRequest::setupUserAgentOverwrite();
    // Switching the override doesn't by itself show on this profile in the test; apply() is called
    // after each switch, and the following load proves what is really sent.
    WebViewUserAgent::apply(&profile);
    EXPECT_EQ(profile.httpUserAgent(), VTMutableURLRequest::PCUserAgent());
    EXPECT_EQ(agentOfALoad(&profile), VTMutableURLRequest::PCUserAgent().toUtf8());

    VTMutableURLRequest::unSetupUserAgentOverwrite();
    WebViewUserAgent::apply(&profile);
    EXPECT_EQ(agentOfALoad(&profile), own.toUtf8());
    // A null profile has to be accepted without a crash.
    WebViewUserAgent::apply(nullptr);
}

} // namespace
