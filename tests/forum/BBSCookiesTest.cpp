/*
 * Tests the forum's cookie jar and the process-wide cookie storage: how an incoming cookie merges
 * with held ones, what survives archiving, which hosts a cookie is sent to and how threads share
 * cookies. Jar tests set a starting state, run one operation and often compare the result as
 * ordered "name=value" strings. The fixture pins the clock, so expiry depends on a fixed time that
 * a test can move. The storage tests share one store within the process and therefore empty it
 * before they begin.
 */
#include "forum/session/BBSCookieStorage.h"
#include "forum/session/BBSCookies.h"
#include "foundation/net/CookieDomain.h"
#include "foundation/net/HttpRequest.h"
#include "platform/Clock.h"
#include "platform/KeyedArchive.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// UTC keeps the dates derived from this independent of the machine's time zone.
const QDateTime kNow = QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);

// An invalid expiry, the default, leaves the cookie a session cookie. With the default domain and
// path, two calls with the same name make the same cookie as far as the merge is concerned,
// whatever their values.
QNetworkCookie cookie(const char *name, const char *value, const QDateTime &expires = QDateTime(),
                      const char *domain = ".dravik.example", const char *path = "/")
{
    QNetworkCookie c(name, value);
    c.setDomain(QString::fromLatin1(domain));
    c.setPath(QString::fromLatin1(path));
    if (expires.isValid())
        c.setExpirationDate(expires);
    return c;
}

// "name=value" of each held cookie, in order.
QStringList contents(const BBSCookies &jar)
{
    QStringList out;
    // Values are decoded as UTF-8, so this helper suits only values that are valid UTF-8; other
    // bytes have to be compared raw. Cookies that share a name each get their own entry.
    for (const QNetworkCookie &c : jar.cookies())
        out.append(QString::fromUtf8(c.name() + '=' + c.value()));
    return out;
}

class CookieJarTest : public ::testing::Test
{
protected:
    // The dates below are counted from kNow and stay put when a test moves the clock. With the
    // clock at kNow plus two days, mTomorrow has passed while mNextYear is still ahead.
    platform::ScopedClock mClock{kNow};
    const QDateTime mTomorrow = kNow.addDays(1);
    const QDateTime mNextYear = kNow.addYears(1);
    const QDateTime mYesterday = kNow.addDays(-1);
};

} // namespace

// The merge rule, one case per row: what the jar holds afterwards.
TEST_F(CookieJarTest, MergeRule)
{
    struct Case
    {
        // Printed when the row fails, as the loop gives no other hint of which case it was.
        const char *what;
        QList<QNetworkCookie> held;
        QNetworkCookie incoming;
        QStringList expected;
    };
    // Name, domain and path together decide whether two cookies are the same, and expiry then
    // decides which one stays. For example, a held "a" lasting until next year beats an incoming
    // one lasting until tomorrow, leaving a=0, but loses to one without expiry, which lands behind
    // "b".
    const QList<Case> cases = {
        {"a cookie without expiry replaces a longer-lived one and goes last",
         {cookie("a", "0", mNextYear), cookie("b", "1")},
         cookie("a", "1"),
         {"b=1", "a=1"}},
        {"a shorter-lived cookie gives way to the held one", {cookie("a", "0", mNextYear)}, cookie("a", "1", mTomorrow),
         {"a=0"}},
        {"a longer-lived cookie replaces the held one", {cookie("a", "0", mTomorrow)}, cookie("a", "1", mNextYear),
         {"a=1"}},
        {"the same expiry keeps the held cookie", {cookie("a", "0", mTomorrow)}, cookie("a", "1", mTomorrow),
         {"a=0"}},
        {"\"deleted\" removes every match and is not stored",
         {cookie("a", "0"), cookie("b", "1"), cookie("a", "2")},
         cookie("a", "deleted"),
         {"b=1"}},
        {"\"deleted\" without a match changes nothing", {cookie("b", "1")}, cookie("a", "deleted"), {"b=1"}},
        {"an expired cookie adds and removes nothing", {cookie("a", "0")}, cookie("a", "1", mYesterday), {"a=0"}},
        {"another path is another cookie", {cookie("a", "0")}, cookie("a", "1", {}, ".dravik.example", "/bbs"),
         {"a=0", "a=1"}},
        {"domains compare as written", {cookie("a", "0", {}, ".dravik.example")},
         cookie("a", "1", {}, "dravik.example"), {"a=0", "a=1"}},
        {"names compare with case", {cookie("sso", "0")}, cookie("SSO", "1"), {"sso=0", "SSO=1"}},
    };
    for (const Case &c : cases) {
        // A new jar for each row keeps the leftovers of one case out of the next. The held cookies
        // go in through addObject, so that only the incoming one is put through addSessionCookie.
        BBSCookies jar;
        for (const QNetworkCookie &held : c.held)
            jar.addObject(held);
        jar.addSessionCookie(c.incoming);
        EXPECT_EQ(contents(jar), c.expected) << c.what;
    }
}

TEST_F(CookieJarTest, AgeCodesOfTheComparison)
{
    const QNetworkCookie held = cookie("a", "0", mTomorrow);
    // Starts at a value that is none of the expected codes, so the first check proves that isEqual
    // wrote to it.
    int age = 9;
    EXPECT_TRUE(BBSCookies::isEqual(&held, &held, &age));
    EXPECT_EQ(age, 0);
    const QNetworkCookie later = cookie("a", "1", mNextYear);
    // Code 1 means the second cookie outlives the first, and code 2, after the arguments are
    // swapped, that it expires sooner. The values differ, "0" against "1", yet the result is still
    // true.
    EXPECT_TRUE(BBSCookies::isEqual(&held, &later, &age));
    EXPECT_EQ(age, 1);
    EXPECT_TRUE(BBSCookies::isEqual(&later, &held, &age));
    EXPECT_EQ(age, 2);
    // A cookie without expiry gets code 1 even against one that lasts until next year. This is the
    // order behind the merge row where a session cookie replaces a longer-lived one.
    const QNetworkCookie session = cookie("a", "1");
    EXPECT_TRUE(BBSCookies::isEqual(&later, &session, &age));
    EXPECT_EQ(age, 1);
    const QNetworkCookie other = cookie("b", "1");
    EXPECT_FALSE(BBSCookies::isEqual(&held, &other, &age));
    EXPECT_EQ(age, -1);
    // A null second cookie is allowed and reported like a different cookie: false, with the age
    // set to -1.
    EXPECT_FALSE(BBSCookies::isEqual(&held, nullptr, &age));
    EXPECT_EQ(age, -1);
}

TEST_F(CookieJarTest, EmptyJarAnswersNothing)
{
    BBSCookies jar;
    // An empty jar gives no list at all rather than an empty one, so callers must check the
    // optional before dereferencing it.
    EXPECT_FALSE(jar.sessionCookies().has_value());
    EXPECT_FALSE(jar.cookieForName(QStringLiteral("a")).has_value());
    EXPECT_EQ(jar.count(), 0);
    jar.addSessionCookies({});
    EXPECT_EQ(jar.count(), 0);
}

TEST_F(CookieJarTest, LookupsAndRemoval)
{
    BBSCookies jar;
    // The two "sso" cookies differ in path, so both are kept, and a lookup by name returns the one
    // added first. The value of "user" contains "=" itself, which is why it later reads as
    // user=w=n&id=7.
    jar.addSessionCookies({cookie("sso", "1"), cookie("user", "w=n&id=7"), cookie("sso", "2", {}, ".dravik.example", "/x")});
    EXPECT_FALSE(jar.cookieForName(QStringLiteral("SSO")).has_value());
    ASSERT_TRUE(jar.cookieForName(QStringLiteral("sso")).has_value());
    EXPECT_EQ(jar.cookieForName(QStringLiteral("sso"))->value(), QByteArray("1"));

    // Removal ignores the value: "whatever" is not "1", but the name, domain and path match. The
    // other "sso" stays because its path is /x.
    jar.removeSessionCookie(cookie("sso", "whatever"));
    EXPECT_EQ(contents(jar), (QStringList{"user=w=n&id=7", "sso=2"}));

    // A copy: changing the jar later leaves it alone.
    const QList<QNetworkCookie> copy = *jar.sessionCookies();
    jar.clear();
    EXPECT_EQ(copy.size(), 2);
    EXPECT_EQ(jar.count(), 0);
}

TEST_F(CookieJarTest, UpdateCookiesKeepsTheSameCookieUnderTwoPaths)
{
    BBSCookies source;
    source.addObject(cookie("a", "1", {}, ".dravik.example", "/"));
    source.addObject(cookie("a", "2", {}, ".dravik.example", "/bbs"));
    BBSCookies target;
    target.addObject(cookie("old", "x"));
    // Replaces the target's contents instead of merging into them, so "old" is gone afterwards.
    // Both "a" cookies arrive because their paths differ.
    target.updateCookies(source);
    EXPECT_EQ(contents(target), (QStringList{"a=1", "a=2"}));
}

TEST_F(CookieJarTest, ArchiveRoundTripDropsCookiesExpiredSinceStored)
{
    BBSCookies jar;
    // Domain, path, expiry and both flags are set away from the helper's defaults, so an attribute
    // lost in the archive shows up in the checks below.
    QNetworkCookie secure = cookie("sso", "s", mNextYear, "passport.dravik.example", "/p");
    secure.setSecure(true);
    secure.setHttpOnly(true);
    jar.addSessionCookies({secure, cookie("short", "1", mTomorrow), cookie("session", "2")});
    QVariantMap coder;
    jar.encodeWithCoder(coder);

    // Moved after encoding and before decoding, so expiry is judged at reading time. "short" ran
    // out a day before this moment; "session" has no expiry and stays.
    mClock.set(kNow.addDays(2));
    const BBSCookies read(coder);
    ASSERT_EQ(contents(read), (QStringList{"sso=s", "session=2"}));
    const QNetworkCookie back = *read.cookieForName(QStringLiteral("sso"));
    EXPECT_EQ(back.domain(), QStringLiteral("passport.dravik.example"));
    EXPECT_EQ(back.path(), QStringLiteral("/p"));
    EXPECT_EQ(back.expirationDate(), mNextYear);
    EXPECT_TRUE(back.isSecure());
    EXPECT_TRUE(back.isHttpOnly());
    EXPECT_TRUE(read.cookieForName(QStringLiteral("session"))->isSessionCookie());
}

TEST_F(CookieJarTest, ValuesKeepTheirBytesThroughTheArchive)
{
    // "你好" in GBK, which is no UTF-8, and a value with UTF-8 in it.
    const QByteArray gbk("\xc4\xe3\xba\xc3");
    BBSCookies jar;
    QNetworkCookie name("w", gbk);
    name.setDomain(QStringLiteral(".dravik.example"));
    jar.addSessionCookies({name, cookie("u", "\xe4\xbd\xa0")});
    QVariantMap coder;
    jar.encodeWithCoder(coder);
    // A relaunch reads the bytes of the stored archive.
    const std::optional<QVariantMap> stored = platform::KeyedArchive::unarchive(platform::KeyedArchive::archive(coder));
    ASSERT_TRUE(stored.has_value());
    const BBSCookies read(*stored);
    ASSERT_EQ(read.count(), 2);
    // Compared as bytes and not through contents(), whose UTF-8 decoding would mangle the GBK
    // value.
    EXPECT_EQ(read.cookieForName(QStringLiteral("w"))->value(), gbk);
    EXPECT_EQ(read.cookieForName(QStringLiteral("u"))->value(), QByteArray("\xe4\xbd\xa0"));

    // An archive of an earlier version holds the value as text.
    BBSCookies old;
    old.loadZPCookies(QVariantList{QVariantMap{{"Name", "w"}, {"Value", QStringLiteral("n=读者")}, {"Domain", ".dravik.example"}}});
    EXPECT_EQ(old.cookieForName(QStringLiteral("w"))->value(), QStringLiteral("n=读者").toUtf8());
}

// A cookie set without a Domain attribute is its host's alone; one set with
// a Domain attribute, written with its leading dot or without, is the
// domain's. The archive keeps the difference; an archive of an earlier
// version, which did not, reads its cookies as they were sent then.
TEST_F(CookieJarTest, HostOnlyAndDomainCookiesKeepTheirReachThroughTheArchive)
{
    const QUrl passport(QStringLiteral("http://passport.dravik.example/login"));
    // The header's lines become three cookies: "own" without a domain, the other two for
    // dravik.example.
    const QList<QNetworkCookie> set = CookieDomain::acceptedFrom(
        QNetworkCookie::parseCookies("own=1; path=/\nbare=2; path=/; domain=dravik.example\n"
                                     "dotted=3; path=/; domain=.dravik.example"),
        passport);
    ASSERT_EQ(set.size(), 3);
    BBSCookies jar;
    for (QNetworkCookie c : set) {
        // Fills the empty domain of "own" with the host of the URL. The loop variable is a copy
        // because normalize() changes the cookie and the list is const.
        c.normalize(passport);
        jar.addSessionCookie(c);
    }
    QVariantMap coder;
    jar.encodeWithCoder(coder);
    const std::optional<QVariantMap> stored = platform::KeyedArchive::unarchive(platform::KeyedArchive::archive(coder));
    ASSERT_TRUE(stored.has_value());
    const BBSCookies read(*stored);

    BBSCookies earlier;
    // These maps carry only name, value and domain, so nothing in them says whether a cookie
    // belongs to one host.
    earlier.loadZPCookies(QVariantList{QVariantMap{{"Name", "old"}, {"Value", "4"}, {"Domain", "dravik.example"}},
                                       QVariantMap{{"Name", "oldHost"}, {"Value", "5"}, {"Domain", "passport.dravik.example"}}});

    // Lists, in the jar's order, the names of the cookies that would go with a request to the
    // address.
    const auto sentTo = [](const BBSCookies &from, const char *address) {
        QStringList names;
        for (const QNetworkCookie &c : from.cookies()) {
            if (HttpRequest::cookieMatchesURL(c, QUrl(QString::fromLatin1(address))))
                names.append(QString::fromLatin1(c.name()));
        }
        return names;
    };
    // The live jar and the one read from the archive must give the same answers. "own" goes to
    // passport.dravik.example only, not to its sibling bbs nor to its subdomain x.passport.
    for (const BBSCookies *held : std::initializer_list<const BBSCookies *>{&jar, &read}) {
        EXPECT_EQ(sentTo(*held, "http://passport.dravik.example/"), (QStringList{"own", "bare", "dotted"}));
        EXPECT_EQ(sentTo(*held, "http://bbs.dravik.example/"), (QStringList{"bare", "dotted"}));
        EXPECT_EQ(sentTo(*held, "http://x.passport.dravik.example/"), (QStringList{"bare", "dotted"}));
    }
    EXPECT_EQ(sentTo(earlier, "http://bbs.dravik.example/"), QStringList{"old"});
    // Without a mark for its reach, a stored domain covers its subdomains too: "oldHost", held for
    // passport.dravik.example, is sent to x.passport but not to bbs.
    EXPECT_EQ(sentTo(earlier, "http://x.passport.dravik.example/"), (QStringList{"old", "oldHost"}));
}

TEST(CookieJarStorage, TheStoreSendsAHostOnlyCookieToItsHostAlone)
{
    auto &storage = BBSCookieStorage::sharedHTTPCookieStorage();
    // The store outlives a single test, so cookies left by another one would turn up in the exact
    // lists below. It is emptied again at the end for the same reason.
    storage.deleteAllCookies();
    const QUrl passport(QStringLiteral("http://passport.dravik.example/login"));
    ASSERT_TRUE(storage.setCookiesFromURL(
        QNetworkCookie::parseCookies("own=1; path=/\nbare=2; path=/; domain=dravik.example"), passport));
    const auto names = [&storage](const char *address) {
        QStringList out;
        for (const QNetworkCookie &c : storage.cookiesForURL(QUrl(QString::fromLatin1(address))))
            out.append(QString::fromLatin1(c.name()));
        // Sorted so that the checks do not depend on the order in which the store returns cookies.
        out.sort();
        return out;
    };
    EXPECT_EQ(names("http://passport.dravik.example/"), (QStringList{"bare", "own"}));
    EXPECT_EQ(names("http://bbs.dravik.example/"), QStringList{"bare"});
    EXPECT_EQ(names("http://x.passport.dravik.example/"), QStringList{"bare"});
    // The web engine's cookies come in its own form: a host-only one without
    // a dot, a domain one with it.
    storage.setCookie(cookie("engineHost", "3", {}, "passport.dravik.example"));
    storage.setCookie(cookie("engineDomain", "4", {}, ".dravik.example"));
    EXPECT_EQ(names("http://bbs.dravik.example/"), (QStringList{"bare", "engineDomain"}));
    EXPECT_EQ(names("http://passport.dravik.example/"), (QStringList{"bare", "engineDomain", "engineHost", "own"}));
    storage.deleteAllCookies();
}

TEST_F(CookieJarTest, ArchiveSkipsMapsThatMakeNoCookie)
{
    // Only the first entry makes a cookie. The second has no name, the third has no domain and the
    // fourth is not a map; each is skipped without stopping the load.
    const QVariantList list = {QVariantMap{{"Name", "a"}, {"Value", "1"}, {"Domain", ".dravik.example"}},
                               QVariantMap{{"Value", "1"}, {"Domain", ".dravik.example"}},
                               QVariantMap{{"Name", "b"}, {"Value", "2"}},
                               QString("not a map")};
    BBSCookies jar;
    jar.addObject(cookie("old", "x"));
    // Loading replaces what the jar held, so "old" disappears. The loaded cookie has no path in
    // its map and gets "/".
    jar.loadZPCookies(list);
    EXPECT_EQ(contents(jar), (QStringList{"a=1"}));
    EXPECT_EQ(jar.cookies().first().path(), QStringLiteral("/"));

    // Anything but a list empties the jar and reads nothing.
    jar.loadZPCookies(QVariant(42));
    EXPECT_EQ(jar.count(), 0);
    // Bytes that cannot be read as an archive give an empty jar.
    const BBSCookies broken(QVariantMap{{"_mCookies", QByteArray("garbage")}});
    EXPECT_EQ(broken.count(), 0);
}

TEST_F(CookieJarTest, ModifyExpiryAndDomain)
{
    BBSCookies jar;
    jar.addSessionCookies({cookie("a", "1"), cookie("b", "2")});
    jar.modifyCookie(QStringLiteral("a"), mYesterday);
    EXPECT_EQ(contents(jar), (QStringList{"b=2"})) << "an expiry in the past makes the merge drop it";
    jar.modifyCookie(QStringLiteral("b"), mNextYear);
    EXPECT_EQ(jar.cookieForName(QStringLiteral("b"))->expirationDate(), mNextYear);
    // An invalid date leaves the expiry as it was; it does not turn "b" into a session cookie.
    jar.modifyCookie(QStringLiteral("b"), QDateTime());
    EXPECT_EQ(jar.cookieForName(QStringLiteral("b"))->expirationDate(), mNextYear);

    // Works on the list passed in and returns the changed cookies, without involving a jar. An
    // empty domain gives no list at all, as the last check shows.
    const auto moved = BBSCookies::modifyCookieDomain({cookie("a", "1")}, QStringLiteral(".other.example"));
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->first().domain(), QStringLiteral(".other.example"));
    EXPECT_FALSE(BBSCookies::modifyCookieDomain({cookie("a", "1")}, QString()).has_value());
}

TEST_F(CookieJarTest, ClearExpiresCookieRemovesWhatHasExpiredSince)
{
    BBSCookies jar;
    jar.addSessionCookies({cookie("a", "1", mTomorrow), cookie("b", "2"), cookie("c", "3", mNextYear)});
    // The clock moves only after the cookies are added, since the merge would have refused "a" as
    // already expired.
    mClock.set(kNow.addDays(3));
    // The lookup still finds the expired "a": passing time alone removes nothing, and the cookie
    // stays until clearExpiresCookie() runs. The function answers whether the cookie has expired,
    // not when.
    EXPECT_TRUE(BBSCookies::cookieExpiresDate(*jar.cookieForName(QStringLiteral("a"))));
    jar.clearExpiresCookie();
    EXPECT_EQ(contents(jar), (QStringList{"b=2", "c=3"}));
}

TEST_F(CookieJarTest, DescriptionDecodesEscapes)
{
    // %20 becomes a space, and %E4%BD%A0, the UTF-8 bytes of one character, becomes 你. The cookie
    // has no expiry, hence sessionOnly = 1.
    const QString text = BBSCookies::cookieDescription(cookie("n%20a", "%E4%BD%A0"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("[NSHTTPCookie]\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("  name            = n a\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("  value           = 你\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("  sessionOnly     = 1\n")));
}

TEST(CookieJarConcurrency, MergesFromSeveralThreadsLoseNothing)
{
    BBSCookies jar;
    QList<QThread *> threads;
    for (int t = 0; t < 4; ++t) {
        // The jar is shared by reference, but t is captured by value because the loop goes on
        // changing it. Thread and index make each name unique, such as c2_17, so no merge replaces
        // a cookie and a lost insertion lowers the total.
        threads.append(QThread::create([&jar, t] {
            for (int i = 0; i < 200; ++i)
                jar.addSessionCookie(cookie(QByteArray("c" + QByteArray::number(t) + "_" + QByteArray::number(i)).constData(), "v"));
        }));
        threads.last()->start();
    }
    for (QThread *thread : threads) {
        // Each thread must finish before it is deleted, as destroying a running QThread is fatal.
        // This also means the count is read after the last merge: 4 threads times 200 cookies make
        // 800.
        thread->wait();
        delete thread;
    }
    EXPECT_EQ(jar.count(), 800);
}

// The process-wide store that every network manager shares.
TEST(CookieJarStorage, ManagersOfEveryThreadShareTheStore)
{
    auto &storage = BBSCookieStorage::sharedHTTPCookieStorage();
    storage.deleteAllCookies();

    QNetworkAccessManager local;
    // The manager takes ownership of the jar. The jar passes cookies on to the shared store, which
    // is why the one set next can be found there.
    local.setCookieJar(BBSCookieStorage::newForwardingJar());
    const QUrl forum(QStringLiteral("http://bbs.dravik.example/"));
    local.cookieJar()->setCookiesFromUrl({cookie("sid", "1", {}, "")}, forum);
    EXPECT_EQ(storage.cookiesForURL(forum).size(), 1);

    // A cookie for another host from this answer is refused.
    EXPECT_FALSE(storage.setCookiesFromURL({cookie("evil", "1", {}, ".other.example")}, forum));

    QList<QNetworkCookie> seen;
    // The worker creates its own manager, since a QNetworkAccessManager may only be used from the
    // thread it belongs to. It writes to seen by reference, and the test reads that only after
    // wait() returns.
    QThread *worker = QThread::create([&seen, forum] {
        QNetworkAccessManager manager;
        manager.setCookieJar(BBSCookieStorage::newForwardingJar());
        seen = manager.cookieJar()->cookiesForUrl(forum);
    });
    worker->start();
    worker->wait();
    delete worker;
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().name(), QByteArray("sid"));

    // A replaced cookie moves to the end, as one that has just arrived.
    storage.setCookie(cookie("x", "1", {}, "bbs.dravik.example"));
    // Counts as the "sid" set earlier without a domain, which the store holds for this same host,
    // so two cookies remain and not three.
    storage.setCookie(cookie("sid", "2", {}, "bbs.dravik.example"));
    const QList<QNetworkCookie> all = storage.cookies();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.last().value(), QByteArray("2"));

    // Through the jar's own helpers.
    BBSCookies jar;
    // Copies into the jar what the store holds for this address, here "sid" and "x".
    jar.loadPersistenceCookieAtURL(forum.toString());
    EXPECT_EQ(jar.count(), 2);
    // Removes the address's cookies from the shared store and not from the jar, which also leaves
    // the store clean for other tests.
    BBSCookies::clearPersistenceCookieAtUrl(forum.toString());
    EXPECT_TRUE(storage.cookiesForURL(forum).isEmpty());
    EXPECT_FALSE(BBSCookies::persistenceCookieAtURL(QString()).has_value());
}
