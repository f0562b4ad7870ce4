/*
 * Exercises cookie scoping, request outcomes, redirects, size limits and the refusal of private
 * addresses. The first tests call the static matching functions on hand-built cookies. The fixture
 * tests register answers on mFake, run an HttpRequest against them, then read both the request's
 * own result and the fake's log of what was sent. Routes have to be in place before a request
 * starts, and the log gathers entries across the requests of a test, so checks on last() or on its
 * size depend on the order in which requests run.
 */
#include "foundation/net/HttpRequest.h"

#include "NetFakeFixture.h"
#include "foundation/net/HttpClient.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The domain is stored exactly as given, so a leading dot survives; that dot is what separates a
// domain cookie from a host-only one in the tests below. The path is fixed to the root, so it
// never decides a match.
QNetworkCookie cookie(const char *name, const char *value, const char *domain, bool secure = false)
{
    QNetworkCookie c(name, value);
    c.setDomain(QString::fromLatin1(domain));
    c.setPath(QStringLiteral("/"));
    c.setSecure(secure);
    return c;
}

QUrl url(const char *text)
{
    return QUrl(QString::fromLatin1(text));
}

} // namespace

TEST(NetCookieMatch, DomainAndSecureRules)
{
    struct Case
    {
        QNetworkCookie cookie;
        const char *url;
        bool matches;
    };
    // Many rows differ from a neighbour in one property, so a failure points at one rule. For
    // example .dravik.example fits bbs.dravik.example, which ends in the dotted domain, but not
    // evildravik.example, which ends in the same letters without a label boundary before them.
    const Case cases[] = {
        {cookie("a", "1", ".dravik.example"), "http://bbs.dravik.example/", true},
        {cookie("a", "1", ".dravik.example"), "http://dravik.example/", true},
        // A kept domain without its dot is a host-only cookie's: that host
        // alone, none of its sub-domains.
        {cookie("a", "1", "dravik.example"), "http://bbs.dravik.example/", false},
        {cookie("a", "1", "dravik.example"), "http://dravik.example/", true},
        {cookie("a", "1", "bbs.dravik.example"), "http://bbs.dravik.example/", true},
        {cookie("a", "1", "bbs.dravik.example"), "http://BBS.DRAVIK.EXAMPLE/", true},
        {cookie("a", "1", "bbs.dravik.example"), "http://m.bbs.dravik.example/", false},
        {cookie("a", "1", ".bbs.dravik.example"), "http://m.bbs.dravik.example/", true},
        {cookie("a", "1", "bbs.dravik.example"), "http://m.dravik.example/", false},
        {cookie("a", "1", ".dravik.example"), "http://bbs.dravik.example.evil.test/", false},
        {cookie("a", "1", ".dravik.example"), "http://evildravik.example/", false},
        {cookie("a", "1", ""), "http://bbs.dravik.example/", false},
        {cookie("a", "1", ".dravik.example", true), "http://bbs.dravik.example/", false},
        {cookie("a", "1", ".dravik.example", true), "https://bbs.dravik.example/", true},
        {cookie("a", "1", ".dravik.example"), "file:///etc/passwd", false},
        // A public suffix (a top-level domain, listed or not) fits only a
        // host of exactly that name; an address is matched only exactly.
        {cookie("a", "1", ".example"), "http://bbs.dravik.example/", false},
        {cookie("a", "1", "example"), "http://bbs.dravik.example/", false},
        {cookie("a", "1", ".co.uk"), "http://bbs.dravik.co.uk/", false},
        {cookie("a", "1", ".github.io"), "http://dravik.github.io/", false},
        {cookie("a", "1", ".dravik.co.uk"), "http://bbs.dravik.co.uk/", true},
        {cookie("a", "1", "localhost"), "http://localhost/", true},
        {cookie("a", "1", "127.0.0.1"), "http://127.0.0.1:8080/", true},
        {cookie("a", "1", ".0.0.1"), "http://127.0.0.1/", false},
        {cookie("a", "1", "collector.example"), "http://bbs.dravik.example/", false},
    };
    // The message prints the address and the cookie's domain but not its secure flag, so the two
    // secure rows can be told apart in a failure only by http or https.
    for (const Case &c : cases)
        EXPECT_EQ(HttpRequest::cookieMatchesURL(c.cookie, url(c.url)), c.matches) << c.url << " " << c.cookie.domain().toStdString();
}

TEST(NetCookieMatch, SessionCookiesGoOnlyToConfiguredHosts)
{
    platform::ScopedUserDefaults defaults;
    const QList<QNetworkCookie> jar = {cookie("sid", "s", ".dravik.example"), cookie("pp", "p", "passport.dravik.example"),
                                       cookie("other", "o", ".other.test")};
    // Only sid fits here: pp is host-only for passport, and other belongs to another domain. The
    // passport host gets sid through the parent domain and pp by its exact name, hence 2.
    EXPECT_EQ(HttpRequest::sessionCookiesForURL(jar, url("http://bbs.dravik.example/")).size(), 1);
    EXPECT_EQ(HttpRequest::sessionCookiesForURL(jar, url("http://passport.dravik.example/")).size(), 2);
    // The domain matches, but the weather host is not the forum's.
    EXPECT_TRUE(HttpRequest::sessionCookiesForURL(jar, url("http://weather.dravik.example/")).isEmpty());
    // This host merely begins with the forum's name and ends in evil.test, so no cookie in the jar
    // fits it by domain either.
    EXPECT_TRUE(HttpRequest::sessionCookiesForURL(jar, url("http://bbs.dravik.example.evil.test/")).isEmpty());
    // The header keeps the order of the jar and carries names and values alone, joined by a
    // semicolon and a space; domain and path stay out of it.
    EXPECT_EQ(HttpRequest::cookieHeaderValue(HttpRequest::sessionCookiesForURL(jar, url("http://passport.dravik.example/"))),
              QByteArray("sid=s; pp=p"));
}

using NetHttpRequest = NetFakeFixture;

TEST_F(NetHttpRequest, AnAnswerSetsCookiesOnlyForItsOwnHostOrAParentDomain)
{
    // The first three cookies are ones the passport host may set. The other four must be dropped:
    // tld and suffix name public suffixes, foreign names another site, and child names a
    // sub-domain of the answering host, which is neither the host itself nor a parent of it.
    mFake.route("GET", QStringLiteral("passport.dravik.example"), QStringLiteral("/set"))
        ->respond(FakeResponse::html(QStringLiteral("ok"), "utf-8")
                      .withCookie("own=1; path=/")
                      .withCookie("parent=2; path=/; domain=.dravik.example")
                      .withCookie("bare=3; path=/; domain=dravik.example")
                      .withCookie("tld=4; path=/; domain=.example")
                      .withCookie("foreign=5; path=/; domain=collector.example")
                      .withCookie("child=6; path=/; domain=deep.passport.dravik.example")
                      .withCookie("suffix=7; path=/; domain=com"));
    HttpRequest request(url("http://passport.dravik.example/set"));
    request.startSynchronous();
    ASSERT_TRUE(request.isFinished());
    QStringList kept;
    for (const QNetworkCookie &c : request.responseCookies())
        kept.append(QString::fromLatin1(c.name()) + QLatin1Char('@') + c.domain());
    // The kept domain records how the cookie was set. Without a Domain attribute it is the plain
    // host name; with one it has a leading dot, added where the answer left it out, as bare shows.
    // cookieMatchesURL goes by that dot, so losing it would turn bare into a host-only cookie.
    EXPECT_EQ(kept, (QStringList{QStringLiteral("own@passport.dravik.example"), QStringLiteral("parent@.dravik.example"),
                                 QStringLiteral("bare@.dravik.example")}));

    // Where they go: the one set without a Domain attribute to its host
    // alone; those set with one, written with its dot or without, to every
    // host of the domain.
    const auto sentTo = [&request](const char *address) {
        // Runs the kept cookies back through the matcher, so that what is stored and what would be
        // sent are checked against each other.
        QStringList names;
        for (const QNetworkCookie &c : request.responseCookies()) {
            if (HttpRequest::cookieMatchesURL(c, url(address)))
                names.append(QString::fromLatin1(c.name()));
        }
        return names;
    };
    EXPECT_EQ(sentTo("http://passport.dravik.example/"), (QStringList{"own", "parent", "bare"}));
    EXPECT_EQ(sentTo("http://bbs.dravik.example/"), (QStringList{"parent", "bare"}));
    EXPECT_EQ(sentTo("http://deep.passport.dravik.example/"), (QStringList{"parent", "bare"}));
}

TEST_F(NetHttpRequest, AnyStatusWithABodyIsAFinishedRequest)
{
    // A 503 is an answer, not a failure: error() stays null, and a caller that cares about the
    // status has to look at responseStatusCode() itself.
    mFake.route("GET", "bbs.dravik.example", "/busy")->respond(htmlBytes("<p>busy</p>", 503));
    HttpRequest request(url("http://bbs.dravik.example/busy"));
    request.startSynchronous();
    EXPECT_TRUE(request.isFinished());
    EXPECT_TRUE(request.error().isNull());
    EXPECT_EQ(request.responseStatusCode(), 503);
    EXPECT_EQ(request.responseData(), QByteArray("<p>busy</p>"));
    EXPECT_EQ(request.responseEncoding(), QByteArray("gbk"));
}

TEST_F(NetHttpRequest, TimeOutCancelAndBrokenConnectionAreToldApart)
{
    mFake.route("GET", "bbs.dravik.example", "/stall")->respond(FakeResponse::stall());
    mFake.route("GET", "bbs.dravik.example", "/cut")->respond(htmlBytes(QByteArray(4000, 'x')).withResetAfter(100));

    HttpRequest slow(url("http://bbs.dravik.example/stall"));
    // Nothing ever answers /stall, so this limit is what ends the synchronous start. isCancelled()
    // has to stay false, or callers could not tell a time-out from a cancel by it.
    slow.setTimeOutSeconds(0.15);
    slow.startSynchronous();
    EXPECT_EQ(slow.error().kind, HttpError::Kind::TimedOut);
    EXPECT_FALSE(slow.isCancelled());

    // Cancelled before the event loop runs again, so always before its
    // time-out, however busy the machine.
    HttpRequest cancelled(url("http://bbs.dravik.example/stall"));
    cancelled.setTimeOutSeconds(0.15);
    int failures = 0;
    QObject::connect(&cancelled, &HttpRequest::failed, [&failures] { ++failures; });
    cancelled.startAsynchronous();
    cancelled.cancel();
    // cancel() settles the error at once, before the event loop has turned.
    EXPECT_EQ(cancelled.error().kind, HttpError::Kind::Cancelled);
    // The time-out never fires afterwards, and a second cancel does nothing.
    cancelled.cancel();
    // The predicate never holds, so this waits out the full 300 ms, twice the 0.15 second
    // time-out. A timer left running would fire in that span and either raise failures to 2 or
    // change the error kind.
    test::waitUntil([] { return false; }, 300);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(cancelled.error().kind, HttpError::Kind::Cancelled);

    HttpRequest cut(url("http://bbs.dravik.example/cut"));
    cut.startSynchronous();
    // An answer that breaks off partway is a failure even though some of it may have arrived.
    EXPECT_EQ(cut.error().kind, HttpError::Kind::Transport);
}

TEST_F(NetHttpRequest, ExplicitCookiesStayWithTheirHostAcrossRedirects)
{
    // The first hop, /a to /b, stays on one host; the second crosses to another. That lets one run
    // show both where explicit cookies are kept and where they are dropped.
    mFake.route("GET", "bbs.dravik.example", "/a")->respond(FakeResponse::redirect("/b"));
    mFake.route("GET", "bbs.dravik.example", "/b")->respond(FakeResponse::redirect("http://passport.dravik.example/c"));
    mFake.route("GET", "passport.dravik.example", "/c")->respond(htmlBytes("done"));

    HttpRequest request(url("http://bbs.dravik.example/a"));
    // With persistence off, the cookies given to setRequestCookies are the sole source, so a
    // Cookie header in the log can only come from them.
    request.setUseCookiePersistence(false);
    request.setRequestCookies({cookie("sid", "secret", ".dravik.example")});
    request.addRequestHeader("Referer", "http://bbs.dravik.example/");
    request.startSynchronous();

    ASSERT_EQ(request.responseData(), QByteArray("done"));
    // url() reports where the redirects ended, not the address the request was built with.
    EXPECT_EQ(request.url(), url("http://passport.dravik.example/c"));
    const QList<FakeRequest> log = mFake.requests();
    // The checks below index up to 2, one entry for each hop, so a shorter log has to end the test
    // here instead of being read past its end.
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log.at(0).cookie("sid"), QByteArray("secret"));
    EXPECT_EQ(log.at(1).cookie("sid"), QByteArray("secret"));
    // Another host: the cookies stayed behind although the domain matches.
    EXPECT_TRUE(log.at(2).header("Cookie").isNull());
    // Unlike the cookies, a header added by hand goes along to the new host, with its value
    // unchanged.
    EXPECT_EQ(log.at(2).header("Referer"), QByteArray("http://bbs.dravik.example/"));
}

TEST_F(NetHttpRequest, ExplicitCookiesNeverGoToALookalikeOrForeignHost)
{
    // The empty host and the prefix path let this one route answer both addresses below.
    mFake.route("GET", "", "/", FakeRoute::Prefix)->respond(htmlBytes("ok"));
    for (const char *address : {"http://bbs.dravik.example.evil.test/", "http://weather.dravik.example/"}) {
        HttpRequest request(url(address));
        request.setUseCookiePersistence(false);
        // By domain alone one cookie would fit in each pass: evil on the lookalike host and sid on
        // the weather host. Neither may be sent, so the host itself has to be judged as well as
        // the cookie's domain.
        request.setRequestCookies({cookie("sid", "secret", ".dravik.example"), cookie("evil", "1", ".evil.test")});
        request.startSynchronous();
        EXPECT_EQ(request.responseData(), QByteArray("ok")) << address;
    }
    // The body check in the loop shows that each request really got an answer, so a missing Cookie
    // header here cannot be mistaken for a request that was never sent.
    for (const FakeRequest &logged : mFake.requests())
        EXPECT_TRUE(logged.header("Cookie").isNull()) << logged.url().toString().toStdString();
}

TEST_F(NetHttpRequest, CookieStoreIsLeftAloneWhenExplicitCookiesAreSent)
{
    QNetworkAccessManager manager;
    // The manager owns the jar, both as its parent and through setCookieJar, so the jar is never
    // deleted here. The manager is declared before both requests and so outlives them.
    auto *jar = new QNetworkCookieJar(&manager);
    manager.setCookieJar(jar);
    jar->insertCookie(cookie("stored", "1", ".dravik.example"));
    mFake.route("GET", "bbs.dravik.example", "/p")->respond(htmlBytes("ok").withCookie("fresh=2; path=/"));
    mFake.route("GET", "bbs.dravik.example", "/q")->respond(htmlBytes("ok").withCookie("other=3; path=/"));

    HttpRequest withStore(url("http://bbs.dravik.example/p"));
    withStore.setNetworkAccessManager(&manager);
    withStore.startSynchronous();
    EXPECT_EQ(mFake.requests().last().cookie("stored"), QByteArray("1"));
    // The two are stored, inserted above, and fresh, taken from the answer. The same count at the
    // end of the test shows that the second request added nothing.
    EXPECT_EQ(jar->cookiesForUrl(url("http://bbs.dravik.example/")).size(), 2);

    HttpRequest explicitOnly(url("http://bbs.dravik.example/q"));
    explicitOnly.setNetworkAccessManager(&manager);
    explicitOnly.setUseCookiePersistence(false);
    explicitOnly.setRequestCookies({cookie("sid", "s", ".dravik.example")});
    explicitOnly.startSynchronous();
    const FakeRequest sent = mFake.requests().last();
    // Both stored and fresh would fit this host, yet only the explicit cookie goes out: the list
    // replaces the store and is not merged with it.
    EXPECT_EQ(sent.cookies().size(), 1);
    EXPECT_EQ(sent.cookie("sid"), QByteArray("s"));
    // The answer's cookie came back to the request, not into the store.
    ASSERT_EQ(explicitOnly.responseCookies().size(), 1);
    EXPECT_EQ(explicitOnly.responseCookies().first().name(), QByteArray("other"));
    EXPECT_EQ(explicitOnly.responseCookies().first().domain(), QStringLiteral("bbs.dravik.example"));
    EXPECT_EQ(jar->cookiesForUrl(url("http://bbs.dravik.example/")).size(), 2);
}

TEST_F(NetHttpRequest, ABodyInAContentCodingNobodyAskedForIsAFailure)
{
    mFake.route("GET", "bbs.dravik.example", "/gz")->respond(
        FakeResponse::bytes(QByteArray::fromHex("1f8b08000000000002ff4b4c4a0600c241243503000000"), "text/html")
            .withHeader("Content-Encoding", "gzip"));
    HttpRequest request(url("http://bbs.dravik.example/gz"));
    // Qt inflates a gzip body by itself only when it has set Accept-Encoding on its own. A value
    // set by hand turns that off, so the body arrives still coded, and the request has to fail
    // instead of handing out compressed bytes as text.
    request.addRequestHeader("Accept-Encoding", "sdch");
    request.setAllowCompressedResponse(false);
    request.startSynchronous();
    EXPECT_EQ(mFake.requests().last().header("Accept-Encoding"), QByteArray("sdch"));
    EXPECT_EQ(request.error().kind, HttpError::Kind::Transport);

    // Left to Qt, the same answer is inflated.
    HttpRequest plain(url("http://bbs.dravik.example/gz"));
    plain.startSynchronous();
    EXPECT_TRUE(plain.error().isNull());
    EXPECT_EQ(plain.responseData(), QByteArray("abc"));
}

TEST_F(NetHttpRequest, AnAnswerPastTheSizeLimitFailsWithOrWithoutItsLength)
{
    constexpr qint64 kLimit = 1000;
    // Gzip bodies that Qt inflates: their Content-Length is dropped, and
    // what is counted on the way is the compressed bytes, so only the whole
    // body tells their size.
    const QByteArray gzipAtLimit = QByteArray::fromHex("1f8b0800000000000203aba81805a360140c770000e6c9413be8030000");
    const QByteArray gzipPast = QByteArray::fromHex("1f8b0800000000000203aba81805a360140c7b000007108ec5e9030000");
    struct Case
    {
        const char *name;
        FakeResponse answer;
        qint64 limit;
        qsizetype takenBytes; // -1: fails as too long
        // Whether the length is known before the body is read. Where it is, a failing row must
        // also show that no body bytes were reported as received.
        bool announced;
    };
    // The limit is inclusive: 1000 bytes are taken and 1001 fail. Both sizes run with and without
    // a known length because the two are caught at different moments, either from the announced
    // length or once the whole body is there.
    const Case cases[] = {
        {"at the limit", htmlBytes(QByteArray(kLimit, 'x')), kLimit, kLimit, true},
        {"past the limit", htmlBytes(QByteArray(kLimit + 1, 'x')), kLimit, -1, true},
        {"no length, at the limit", htmlBytes(gzipAtLimit).withHeader("Content-Encoding", "gzip"), kLimit, kLimit, false},
        {"no length, past the limit", htmlBytes(gzipPast).withHeader("Content-Encoding", "gzip"), kLimit, -1, false},
        {"no limit", htmlBytes(QByteArray(kLimit + 1, 'x')), -1, kLimit + 1, true},
    };
    // One route serves all rows. Each pass replaces its answer, which has to happen before the
    // request of that pass starts.
    const auto route = mFake.route("GET", "bbs.dravik.example", "/big");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        route->respond(c.answer);
        HttpRequest request(url("http://bbs.dravik.example/big"));
        // A limit of -1 switches the check off, as the last row shows by taking all 1001 bytes.
        request.setMaxAnswerBytes(c.limit);
        int failures = 0;
        qint64 mostReceived = 0;
        QObject::connect(&request, &HttpRequest::failed, [&failures] { ++failures; });
        QObject::connect(&request, &HttpRequest::downloadProgress,
                         [&mostReceived](HttpRequest *, qint64 received, qint64) { mostReceived = qMax(mostReceived, received); });
        request.startSynchronous();
        ASSERT_TRUE(test::nextTurnPassed()); // no late second failure
        if (c.takenBytes >= 0) {
            EXPECT_TRUE(request.error().isNull());
            EXPECT_EQ(request.responseData(), QByteArray(c.takenBytes, 'x'));
            EXPECT_EQ(failures, 0);
            continue;
        }
        EXPECT_EQ(failures, 1);
        // Too long is a mark on a Transport error and not a kind of its own, so isTooLong() is
        // needed to tell it from a broken connection.
        EXPECT_TRUE(request.error().isTooLong());
        EXPECT_EQ(request.error().kind, HttpError::Kind::Transport);
        // The text names the limit, not the length of the answer. The number is written out here,
        // so a change to kLimit needs a change to this string, and failing rows have to use that
        // same limit.
        EXPECT_EQ(request.error().message, QStringLiteral("The answer is longer than 1000 bytes"));
        // None of an over-long body is handed out, not even the first 1000 bytes that would have
        // fitted.
        EXPECT_TRUE(request.responseData().isEmpty());
        // An announced length stops the answer before its body is taken.
        if (c.announced) {
            EXPECT_EQ(mostReceived, 0);
        }
    }

    // A whole body is measured too: here a cached copy, which never came
    // through a reply.
    QTemporaryDir dir;
    // The temporary directory is removed when dir is destroyed, so dir is declared before the
    // cache that keeps its files there. The cache in turn is declared before the request that is
    // given its address.
    HttpDownloadCache cache(dir.path());
    const QUrl cached = url("http://bbs.dravik.example/cached");
    cache.storeResponseForURL(cached, QByteArray(kLimit + 1, 'x'), HttpDownloadCache::StoragePolicy::Permanently);
    HttpRequest fromCache(cached);
    fromCache.setDownloadCache(&cache);
    // No route is registered for /cached, so the body can only come from the copy stored above.
    fromCache.setCachePolicy(HttpRequest::OnlyLoadIfNotCachedCachePolicy);
    fromCache.setMaxAnswerBytes(kLimit);
    fromCache.startSynchronous();
    EXPECT_TRUE(fromCache.error().isTooLong());
    EXPECT_TRUE(fromCache.responseData().isEmpty());
}

// An address from outside content: neither it nor a redirect to this
// machine or the local network is asked.
TEST_F(NetHttpRequest, APublicOnlyRequestAsksNothingPrivate)
{
    // The catch-all would answer a private address too, so a request that did reach one would
    // succeed with ok. A failure below therefore comes from the request's own refusal and not from
    // a missing route.
    mFake.route("GET", "", "/", FakeRoute::Prefix)->respond(htmlBytes("ok"));
    mFake.route("GET", "img.dravik.example", "/moved.png")->respond(FakeResponse::redirect("http://10.1.2.3/admin"));
    // The first two can be refused before anything is sent: a loopback address, and a name under
    // localhost with a trailing dot. The third is public and turns private only through its
    // redirect, so the check has to be made again for each target.
    for (const char *address : {"http://127.0.0.1:9/admin", "http://foo.localhost./admin", "http://img.dravik.example/moved.png"}) {
        SCOPED_TRACE(address);
        // Keeps the log check at the end of the pass to the traffic of this address alone.
        mFake.clearRequests();
        HttpRequest request(url(address));
        request.setPublicOnly(true);
        bool failedAfterStart = false;
        QObject::connect(&request, &HttpRequest::failed, [&] { failedAfterStart = true; });
        request.startAsynchronous();
        // Never inside start(): the owner has not seen it return yet.
        EXPECT_FALSE(failedAfterStart);
        ASSERT_TRUE(test::waitUntil([&] { return request.isFinished(); }));
        EXPECT_TRUE(failedAfterStart);
        // The code is the same whether the first address or a redirect's target was private, so
        // callers need to handle one case only.
        EXPECT_EQ(request.error().code, QNetworkReply::ContentAccessDenied);
        // For the first two addresses the log has to be empty, since an entry for either would
        // name another host. For the third it may hold the public hop but not 10.1.2.3.
        for (const FakeRequest &asked : mFake.requests())
            EXPECT_EQ(asked.host(), QStringLiteral("img.dravik.example"));
    }
    // Without the flag the redirect is followed.
    mFake.clearRequests();
    HttpRequest plain(url("http://img.dravik.example/moved.png"));
    plain.startSynchronous();
    EXPECT_TRUE(plain.error().isNull());
    // This shows that the redirect really leads to the private address, so the flag is what held
    // it back above.
    EXPECT_EQ(mFake.requests(QStringLiteral("10.1.2.3")).size(), 1);
}
