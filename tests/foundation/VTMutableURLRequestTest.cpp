/*
 * Checks how VTMutableURLRequest builds its desktop agent string, forces that string onto
 * requests, and falls back to the agent of a web view. The agent state is held in static members,
 * so it passes from one test to the next unless the fixture resets it. The override swaps the
 * value handed to setValue, and it also changes which agent is registered. The web view's agent
 * comes from an installed callback and is then kept in the user defaults, from which it is read
 * after a reset.
 */
#include "foundation/net/VTMutableURLRequest.h"

#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Puts the class-level agent state back after each test.
class NetUserAgent : public ::testing::Test
{
protected:
    void SetUp() override { VTMutableURLRequest::resetWebViewUserAgentForTesting(); }
    void TearDown() override
    {
        // This runs before the fixture's members are destroyed, so the agent is registered again
        // while the scoped defaults still exist.
        VTMutableURLRequest::unSetupUserAgentOverwrite();
        // A source may capture a test's local variable by reference, as the counting one below
        // does, so it must not stay installed for a later test.
        VTMutableURLRequest::setWebViewUserAgentSource(nullptr);
        VTMutableURLRequest::resetWebViewUserAgentForTesting();
    }

    test::ScopedHome mHome;
    platform::ScopedUserDefaults mDefaults;
};

} // namespace

TEST_F(NetUserAgent, DesktopAgentFormatAndRanges)
{
    // Zero draws show the lower bounds: 400 for both WebKit and Safari, and 10 for Chrome's major
    // number.
    EXPECT_EQ(VTMutableURLRequest::formatPCUserAgent({0, 0, 0, 0, 0}),
              QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_9_1) AppleWebKit/400 (KHTML, like Gecko) "
                             "Chrome/10.0.0.0 Safari/400"));
    // The largest draws before wrapping: 400 + 599 gives 999 and 10 + 24 gives 34, while the other
    // three go in unchanged.
    EXPECT_EQ(VTMutableURLRequest::formatPCUserAgent({599, 24, 9, 8999, 99}),
              QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_9_1) AppleWebKit/999 (KHTML, like Gecko) "
                             "Chrome/34.9.8999.99 Safari/999"));
    // Large draws wrap by their remainder; no "e+09" or sign ever shows.
    EXPECT_EQ(VTMutableURLRequest::formatPCUserAgent({4294967295u, 4294967295u, 4294967295u, 4294967295u, 4294967295u}),
              VTMutableURLRequest::formatPCUserAgent({4294967295u % 600, 4294967295u % 25, 4294967295u % 10,
                                                      4294967295u % 9000, 4294967295u % 100}));

    // The numbers are not known in advance, so the checks below test only their form and ranges.
    // Asking twice must give the same string, which means the draw is made once and kept.
    const QString agent = VTMutableURLRequest::PCUserAgent();
    EXPECT_EQ(agent, VTMutableURLRequest::PCUserAgent());
    static const QRegularExpression form(QStringLiteral(
        R"(^Mozilla/5\.0 \(Macintosh; Intel Mac OS X 10_9_1\) AppleWebKit/(\d+) \(KHTML, like Gecko\) )"
        R"(Chrome/(\d+)\.(\d)\.(\d+)\.(\d+) Safari/(\d+)$)"));
    // Groups 1 and 6 are the WebKit and Safari numbers, which come from one draw and must match.
    // Group 3 needs no range check because the pattern admits a single digit there.
    const QRegularExpressionMatch m = form.match(agent);
    ASSERT_TRUE(m.hasMatch()) << agent.toStdString();
    EXPECT_EQ(m.captured(1), m.captured(6));
    EXPECT_GE(m.captured(1).toInt(), 400);
    EXPECT_LE(m.captured(1).toInt(), 999);
    EXPECT_GE(m.captured(2).toInt(), 10);
    EXPECT_LE(m.captured(2).toInt(), 34);
    EXPECT_LE(m.captured(4).toInt(), 8999);
    EXPECT_LE(m.captured(5).toInt(), 99);
}

TEST_F(NetUserAgent, OverrideIsOneFlagAndTouchesOnlyTheUserAgentField)
{
    VTMutableURLRequest request(QUrl(QStringLiteral("http://bbs.dravik.example/")));
    request.setValue(QStringLiteral("my-agent"), QStringLiteral("User-Agent"));
    EXPECT_EQ(request.valueForHTTPHeaderField(QStringLiteral("user-agent")), QStringLiteral("my-agent"));

    VTMutableURLRequest::setupUserAgentOverwrite();
    // The second call is deliberate: the override is a flag and not a count, so the single
    // switch-off further down must clear it.
    VTMutableURLRequest::setupUserAgentOverwrite();
    EXPECT_TRUE(VTMutableURLRequest::isUserAgentOverwrite());
    EXPECT_EQ(VTMutableURLRequest::registeredUserAgent(), VTMutableURLRequest::PCUserAgent());
    for (const char *field : {"User-Agent", "user-agent", "USER-AGENT"}) {
        request.setValue(QStringLiteral("my-agent"), QString::fromLatin1(field));
        EXPECT_EQ(request.valueForHTTPHeaderField(QStringLiteral("User-Agent")), VTMutableURLRequest::PCUserAgent())
            << field;
        // Never a second line.
        int count = 0;
        // The names are counted in the raw list without regard to case, because a lookup returns
        // one value and would not reveal a duplicate line.
        for (const QByteArray &name : request.rawHeaderList())
            count += name.compare("user-agent", Qt::CaseInsensitive) == 0;
        EXPECT_EQ(count, 1);
    }
    request.setValue(QStringLiteral("http://bbs.dravik.example/t.html"), QStringLiteral("Referer"));
    EXPECT_EQ(request.valueForHTTPHeaderField(QStringLiteral("Referer")), QStringLiteral("http://bbs.dravik.example/t.html"));

    // One switch-off undoes two switch-ons.
    VTMutableURLRequest::unSetupUserAgentOverwrite();
    EXPECT_FALSE(VTMutableURLRequest::isUserAgentOverwrite());
    // The same request still carries the desktop agent from the loop above, so this also shows
    // that the caller's value replaces it once the flag is off.
    request.setValue(QStringLiteral("my-agent"), QStringLiteral("User-Agent"));
    EXPECT_EQ(request.valueForHTTPHeaderField(QStringLiteral("User-Agent")), QStringLiteral("my-agent"));
}

TEST_F(NetUserAgent, WebViewAgentIsAskedOnceAndStored)
{
    // Counts the calls to the source, which is how the test tells a stored answer from a fresh
    // one.
    int asked = 0;
    VTMutableURLRequest::setWebViewUserAgentSource([&asked] {
        ++asked;
        return QStringLiteral("WebView/1.0");
    });
    EXPECT_EQ(VTMutableURLRequest::defaultUserAgent(), QStringLiteral("WebView/1.0"));
    EXPECT_EQ(VTMutableURLRequest::defaultUserAgent(), QStringLiteral("WebView/1.0"));
    EXPECT_EQ(asked, 1);
    // The key is checked exactly as it is spelled, since a value stored by an earlier run is found
    // only under the same key.
    EXPECT_EQ(mDefaults.defaults().value(QStringLiteral("DBS_BBUSERAGEENT")).toString(), QStringLiteral("WebView/1.0"));

    // Switching the override on and off registers the desktop agent, then
    // the web view's own one again.
    VTMutableURLRequest::setupUserAgentOverwrite();
    EXPECT_EQ(VTMutableURLRequest::registeredUserAgent(), VTMutableURLRequest::PCUserAgent());
    VTMutableURLRequest::unSetupUserAgentOverwrite();
    EXPECT_EQ(VTMutableURLRequest::registeredUserAgent(), QStringLiteral("WebView/1.0"));

    // A later launch reads the stored value and never asks the web view.
    VTMutableURLRequest::resetWebViewUserAgentForTesting();
    // The reset dropped what was held in memory but not the stored value, so the count stays at 1.
    EXPECT_EQ(VTMutableURLRequest::defaultUserAgent(), QStringLiteral("WebView/1.0"));
    EXPECT_EQ(asked, 1);
}

TEST_F(NetUserAgent, WithoutAWebViewAgentNothingIsStoredOrRegistered)
{
    // Registers a known agent first, so that the last check can tell an untouched registration
    // from a cleared one.
    VTMutableURLRequest::SetUserAgent(QStringLiteral("Custom/2"));
    EXPECT_EQ(VTMutableURLRequest::registeredUserAgent(), QStringLiteral("Custom/2"));

    // No source is installed and the scoped defaults hold no agent, so the result is null, and the
    // key must be absent afterwards.
    EXPECT_TRUE(VTMutableURLRequest::defaultUserAgent().isNull());
    EXPECT_FALSE(mDefaults.defaults().contains(QStringLiteral("DBS_BBUSERAGEENT")));
    // Switching off while off only re-registers the own agent: there is
    // none, so "UserAgent" stays as it was.
    VTMutableURLRequest::unSetupUserAgentOverwrite();
    EXPECT_EQ(VTMutableURLRequest::registeredUserAgent(), QStringLiteral("Custom/2"));
}
