/*
 * Checks how each service gets its host and scheme, and which URLs count as belonging to the
 * session. A stored setting overrides the built-in default, and clearing it brings the default
 * back. URLs are then compared with the hosts in force at that moment, so a changed setting also
 * changes what is recognised. Every test works through a scoped settings object created before the
 * first lookup.
 */
#include "foundation/net/ServiceHosts.h"

#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

using Service = ServiceHosts::Service;

TEST(NetServiceHosts, DefaultsAndSettings)
{
    platform::ScopedUserDefaults defaults;
    EXPECT_EQ(ServiceHosts::forumHost(), QStringLiteral("bbs.dravik.example"));
    EXPECT_EQ(ServiceHosts::mobileHost(), QStringLiteral("m.dravik.example"));
    EXPECT_EQ(ServiceHosts::wwwHost(), QStringLiteral("www.dravik.example"));
    EXPECT_EQ(ServiceHosts::passportHost(), QStringLiteral("passport.dravik.example"));
    EXPECT_EQ(ServiceHosts::verifyCodeHost(), QStringLiteral("verify.dravik.example"));
    EXPECT_EQ(ServiceHosts::uploadHost(), QStringLiteral("upload.dravik.example"));
    EXPECT_EQ(ServiceHosts::makerHost(), QStringLiteral("maker.dravik.example"));
    EXPECT_EQ(ServiceHosts::weatherHost(), QStringLiteral("weather.dravik.example"));
    EXPECT_EQ(ServiceHosts::root(Service::Forum), QUrl(QStringLiteral("http://bbs.dravik.example/")));
    // The maker's server steers the client (rules, review mode): https unless
    // a setting says otherwise; a value that is no web scheme is ignored.
    EXPECT_EQ(ServiceHosts::root(Service::Maker), QUrl(QStringLiteral("https://maker.dravik.example/")));
    // Written straight into the settings, past setScheme, to show that the value is checked when
    // it is read.
    defaults.defaults().setValue(ServiceHosts::schemeKey(Service::Maker), QStringLiteral("ftp"));
    EXPECT_EQ(ServiceHosts::scheme(Service::Maker), QStringLiteral("https"));
    ServiceHosts::setScheme(Service::Maker, QStringLiteral("http"));
    EXPECT_EQ(ServiceHosts::root(Service::Maker), QUrl(QStringLiteral("http://maker.dravik.example/")));
    // The configured scheme is http by now, yet an https URL matches: the host decides, not the
    // scheme in use.
    EXPECT_TRUE(ServiceHosts::isHost(QUrl(QStringLiteral("https://maker.dravik.example/x")), Service::Maker));
    // A null string removes the override, for schemes here and for hosts below.
    ServiceHosts::setScheme(Service::Maker, QString());
    EXPECT_EQ(ServiceHosts::scheme(Service::Maker), QStringLiteral("https"));

    ServiceHosts::setHost(Service::Forum, QStringLiteral(" Forum.Other.Example "));
    // The host is stored trimmed and in lower case, so later comparisons work on one spelling.
    EXPECT_EQ(defaults.defaults().value(ServiceHosts::settingsKey(Service::Forum)).toString(),
              QStringLiteral("forum.other.example"));
    EXPECT_TRUE(ServiceHosts::isForumHost(QUrl(QStringLiteral("http://forum.other.example/x"))));
    // The setting replaces the default and does not add to it, so the former forum host is no
    // longer recognised.
    EXPECT_FALSE(ServiceHosts::isForumHost(QUrl(QStringLiteral("http://bbs.dravik.example/x"))));

    ServiceHosts::setHost(Service::Forum, QString());
    EXPECT_EQ(ServiceHosts::forumHost(), QStringLiteral("bbs.dravik.example"));
}

TEST(NetServiceHosts, OnlyTheConfiguredHostsAreSessionHosts)
{
    platform::ScopedUserDefaults defaults;
    // One URL and the groups it belongs to. No row sets both flags, and a row with neither is no
    // session host.
    struct Case
    {
        const char *url;
        bool forum;
        bool passport;
    };
    // The bbs, m, www and upload hosts form the forum group, passport and verify the other. The
    // whole host must match once case and a final dot are set aside, so a longer name, a subdomain
    // or the parent domain fails. The ftp row fails on its scheme, and the bare name has no
    // scheme, so QUrl reads it as a path with an empty host.
    const Case cases[] = {
        {"http://bbs.dravik.example/thread-1.html", true, false},
        {"https://BBS.Dravik.Example./x", true, false},
        {"http://m.dravik.example/", true, false},
        {"http://www.dravik.example/", true, false},
        {"http://upload.dravik.example/upload", true, false},
        {"http://passport.dravik.example/login", false, true},
        {"http://verify.dravik.example/code.jpg", false, true},
        {"http://weather.dravik.example/", false, false},
        {"http://maker.dravik.example/", false, false},
        {"http://bbs.dravik.example.evil.test/", false, false},
        {"http://evilbbs.dravik.example/", false, false},
        {"http://x.bbs.dravik.example/", false, false},
        {"http://dravik.example/", false, false},
        {"ftp://bbs.dravik.example/", false, false},
        {"bbs.dravik.example", false, false},
        {"", false, false},
    };
    for (const Case &c : cases) {
        const QUrl url(QString::fromLatin1(c.url));
        EXPECT_EQ(ServiceHosts::isForumHost(url), c.forum) << c.url;
        EXPECT_EQ(ServiceHosts::isPassportHost(url), c.passport) << c.url;
        // The session group is exactly the union of the two others, so a host added to either must
        // pass here as well.
        EXPECT_EQ(ServiceHosts::isSessionHost(url), c.forum || c.passport) << c.url;
    }
}
