/*
 * Drives DownloadObject through a recording subclass and checks what reaches its hooks, what the
 * service receives and what is left in the shared cache. A test sets the hook answers on the
 * holder, calls startURLRequest, waits until an answer or failure is recorded, then compares the
 * holder's log with the requests and hit counts of the fake service. Tests that need no answer run
 * as plain tests, the others on the NetFakeFixture routes. The download cache and the purge flags
 * outlive a single test, so tests that depend on them reset them first.
 */
#include "foundation/net/DownloadObject.h"

#include "NetFakeFixture.h"
#include "foundation/net/HttpDownloadCache.h"
#include "foundation/net/VTMutableURLRequest.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A holder that records what reaches its hooks.
class RecordingHolder : public DownloadObject
{
public:
    // Hook answers the tests change.
    double timeout = 5.0;
    bool sdch = false;
    bool pcAgent = true;
    QString agent;
    std::optional<QList<QNetworkCookie>> cookies;
    // Runs after the base has built the request and before the base gets it back, so a test can
    // add headers ahead of the later start steps.
    std::function<void(HttpRequest *)> onRequestFrom;

    // What happened.
    QList<QByteArray> delivered;
    // Errors are kept by value, so they can be read after the request that carried them is gone.
    QList<HttpError> failures;
    int started = 0;
    int cancels = 0;
    QList<QNetworkCookie> answerCookies;

    // Releases while this class's overrides and lists still exist. Left to the base destructor,
    // the virtual call would no longer reach requestCancel here. Overrides of a further subclass
    // are already out of reach at this point.
    ~RecordingHolder() override { releaseRequest(); }

    HttpRequest *requestFrom(const QUrl &url) override
    {
        HttpRequest *request = DownloadObject::requestFrom(url);
        if (onRequestFrom)
            onRequestFrom(request);
        return request;
    }
    double requestTimeout() override { return timeout; }
    bool isSetRequestAcceptEncodingSDCH() override { return sdch; }
    std::optional<QList<QNetworkCookie>> requestUseCustomCookies() override { return cookies; }
    bool userPCUserAgent() override { return pcAgent; }
    QString customRequestUserAgent() override { return agent; }
    void requestStarted(HttpRequest *) override { ++started; }
    void requestFinished(HttpRequest *request) override { delivered.append(NeedResponseData(request).value_or("<none>")); }
    void requestFailed(HttpRequest *request) override { failures.append(request->error()); }
    void requestCancel(HttpRequest *request) override
    {
        // Counts first and then hands on to the base, so the base's own cancel handling still
        // takes place in the tests.
        ++cancels;
        DownloadObject::requestCancel(request);
    }
    // Adds to the list, so cookies from several answers to one holder pile up in order of arrival.
    void responseRequestCookies(const QList<QNetworkCookie> &list) override { answerCookies += list; }

    // A cancel does not count as an end. Once true it stays true, so tests that fetch again with
    // the same holder wait for the size of delivered instead.
    bool ended() const { return !delivered.isEmpty() || !failures.isEmpty(); }
};

// No expiry date is set, which makes it a session cookie. The leading dot in a domain such as
// ".dravik.example" lets subdomains match; without it the cookie belongs to that one host.
QNetworkCookie sessionCookie(const char *name, const char *value, const char *domain)
{
    QNetworkCookie c(name, value);
    c.setDomain(QString::fromLatin1(domain));
    c.setPath(QStringLiteral("/"));
    return c;
}

// The path is joined straight onto the host, so it has to begin with a slash.
QUrl forum(const char *path)
{
    return QUrl(QStringLiteral("http://bbs.dravik.example") + QString::fromLatin1(path));
}

// Compares names without case and counts the matches, so "content-type" beside "Content-Type"
// gives 2. Reading a single value by name might not reveal the double.
int headerCount(const FakeRequest &request, const QByteArray &name)
{
    int count = 0;
    for (const auto &header : request.headers())
        count += header.first.compare(name, Qt::CaseInsensitive) == 0;
    return count;
}

// Two conventions with a purge flag each, as the holder and the screens'
// request base have.
struct FirstConvention : RecordingHolder
{
    // Belongs to the type, not the instance: a second FirstConvention sees the mark left by the
    // first. It lasts as long as the process, hence the reset in the test.
    static inline bool purged = false;
    // Returned by reference, so whoever asks for the flag can set it as well as read it.
    bool &cachePurgedFlag() override { return purged; }
};
struct SecondConvention : RecordingHolder
{
    // Separate storage from FirstConvention's flag. With one flag for both, the second type would
    // find the purge already done.
    static inline bool purged = false;
    bool &cachePurgedFlag() override { return purged; }
};

} // namespace

TEST(NetDownloadObject, CacheServerPageNeedsAllFourMarks)
{
    // The plain base is enough here, as the page text is judged without any request.
    DownloadObject holder;
    const QString page = QString::fromLatin1(test::readFixture(QStringLiteral("cache_server_503.html")));
    EXPECT_TRUE(holder.willRestartFilterResultError(page));
    for (const QString &mark : DownloadObject::kCacheServerMarks) {
        // Starts from the full page each time, so just the current mark is taken away and the
        // others remain.
        QString three = page;
        three.replace(mark, QStringLiteral("x"));
        // "Error 503 Service Unavailable" holds "503 Service Unavailable":
        // take that one out everywhere as well.
        if (mark == QLatin1String("503 Service Unavailable"))
            three.replace(QStringLiteral("503"), QStringLiteral("x"));
        EXPECT_FALSE(holder.willRestartFilterResultError(three)) << mark.toStdString();
    }
    // Lower-casing breaks the match, so the marks are compared with case.
    EXPECT_FALSE(holder.willRestartFilterResultError(page.toLower()));
    EXPECT_FALSE(holder.willRestartFilterResultError(
        QString::fromLatin1(test::readFixture(QStringLiteral("cache_server_503_three_marks.html")))));
}

TEST(NetDownloadObject, NothingStartsWithoutAnAddressOrARequest)
{
    RecordingHolder holder;
    // Escapes in the text must survive as they are. If %E4 were escaped again to %25E4, the
    // address would name another page.
    EXPECT_EQ(holder.requestURLFormat(QStringLiteral("http://bbs.dravik.example/forum-2-1.html?a=%E4%B8%AD")),
              QUrl::fromEncoded("http://bbs.dravik.example/forum-2-1.html?a=%E4%B8%AD"));
    // A raw space makes the address unusable, and the result is an empty URL. The next line feeds
    // that empty URL to the start, which turns it down.
    EXPECT_TRUE(holder.requestURLFormat(QStringLiteral("http://bbs.dravik.example/a b")).isEmpty());
    EXPECT_FALSE(holder.startURLRequest(holder.requestURLFormat(QStringLiteral("http://bbs.dravik.example/a b"))));
    EXPECT_FALSE(holder.startURLRequest(QUrl()));
    EXPECT_EQ(holder.mURLRequest(), nullptr);

    // Stands for a holder whose requestFrom declines. The start must then return false and hold
    // nothing, rather than go on with a null request.
    struct NoRequest : RecordingHolder
    {
        HttpRequest *requestFrom(const QUrl &) override { return nullptr; }
    } none;
    EXPECT_FALSE(none.startURLRequest(forum("/x")));
    EXPECT_EQ(none.mURLRequest(), nullptr);
    EXPECT_FALSE(none.isDownloading());
}

TEST(NetDownloadObject, EachConventionPurgesTheSharedCacheOnce)
{
    HttpDownloadCache *cache = HttpDownloadCache::sharedCache();
    const QUrl kept(QStringLiteral("http://bbs.dravik.example/kept"));
    // Stores the same address under both policies, so a purge has to empty two stores to pass.
    auto fill = [&] {
        cache->storeResponseForURL(kept, "a", HttpDownloadCache::StoragePolicy::SessionDuration);
        cache->storeResponseForURL(kept, "b", HttpDownloadCache::StoragePolicy::Permanently);
    };

    // The flags may be left set by an earlier run in this process, and a set flag would suppress
    // the purge under test.
    FirstConvention::purged = false;
    SecondConvention::purged = false;
    fill();
    FirstConvention a;
    // Checked straight after the call with no waiting in between: the purge happens inside the
    // start itself, whatever becomes of the request to this local port.
    a.startURLRequest(QUrl(QStringLiteral("http://127.0.0.1:1/")));
    EXPECT_EQ(cache->entryCount(HttpDownloadCache::StoragePolicy::SessionDuration), 0);
    EXPECT_EQ(cache->entryCount(HttpDownloadCache::StoragePolicy::Permanently), 0);

    // Refilled to see what a later start does. Neither a new holder of the same type nor a second
    // start of the first one may purge again, so the entry is still there.
    fill();
    FirstConvention again;
    again.startURLRequest(QUrl(QStringLiteral("http://127.0.0.1:1/")));
    a.startURLRequest(QUrl(QStringLiteral("http://127.0.0.1:1/")));
    EXPECT_TRUE(cache->cachedResponseDataForURL(kept).has_value());

    // The first start of the other type purges once more, and it empties entries that type did not
    // store.
    SecondConvention b;
    b.startURLRequest(QUrl(QStringLiteral("http://127.0.0.1:1/")));
    EXPECT_FALSE(cache->cachedResponseDataForURL(kept).has_value());
}

using NetDownloadObjectFake = NetFakeFixture;

TEST_F(NetDownloadObjectFake, TheServiceReceivesTheConventionsHeadersAndCookies)
{
    auto page = mFake.route("GET", "bbs.dravik.example", "/thread-1.html");
    // The cookie in the answer is there for responseRequestCookies, checked at the end of the
    // test.
    page->respond(htmlBytes("<p>ok</p>").withCookie("seen=1; path=/"));

    RecordingHolder holder;
    holder.sdch = true;
    // Both cookies are offered for bbs.dravik.example. The first domain covers that host, the
    // second names a sibling host, so the Cookie header must be exactly "sid=s1".
    holder.cookies = QList<QNetworkCookie>{sessionCookie("sid", "s1", ".dravik.example"),
                                           sessionCookie("pp", "p1", "passport.dravik.example")};
    ASSERT_TRUE(holder.startURLRequest(forum("/thread-1.html")));
    // The request carries its own address under the "name" key, readable as soon as the start
    // returns.
    EXPECT_EQ(holder.mURLRequest()->userInfo().value(QStringLiteral("name")).toUrl(), forum("/thread-1.html"));
    EXPECT_EQ(holder.mURLRequest()->timeOutSeconds(), 5.0);
    EXPECT_TRUE(holder.isDownloading());
    ASSERT_TRUE(test::waitUntil([&] { return holder.ended(); }));

    ASSERT_EQ(holder.delivered, QList<QByteArray>{"<p>ok</p>"});
    EXPECT_EQ(holder.started, 1);
    EXPECT_FALSE(holder.isDownloading());
    // Unlike releaseRequest, finishing does not clear the pointer, so callers can still read the
    // request after the end.
    ASSERT_NE(holder.mURLRequest(), nullptr) << "a finished request stays held";
    const FakeRequest sent = mFake.requests().last();
    EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    // The whole value is compared: with the sdch hook on, no other encoding is listed beside it.
    EXPECT_EQ(sent.header("Accept-Encoding"), QByteArray("sdch"));
    EXPECT_EQ(sent.header("User-Agent"), VTMutableURLRequest::PCUserAgent().toUtf8());
    EXPECT_EQ(sent.header("Cookie"), QByteArray("sid=s1"));
    ASSERT_EQ(holder.answerCookies.size(), 1);
    EXPECT_EQ(holder.answerCookies.first().name(), QByteArray("seen"));
}

TEST_F(NetDownloadObjectFake, HeaderNamesCompareWithoutCaseSoOneContentTypeGoesOut)
{
    mFake.route("GET", "bbs.dravik.example", "/x")->respond(htmlBytes("ok"));
    RecordingHolder holder;
    // Puts both headers in first, in lower case. The start then has its own Content-Type and, with
    // sdch on, its own Accept-Encoding to add, and must see that they are present.
    holder.onRequestFrom = [](HttpRequest *request) {
        request->addRequestHeader("content-type", "text/plain");
        request->addRequestHeader("accept-encoding", "identity");
    };
    holder.sdch = true;
    holder.startURLRequest(forum("/x"));
    ASSERT_TRUE(test::waitUntil([&] { return holder.ended(); }));
    const FakeRequest sent = mFake.requests().last();
    // Count and value are both checked: one header goes out, and it is the early one, not the
    // convention's.
    EXPECT_EQ(headerCount(sent, "Content-Type"), 1);
    EXPECT_EQ(sent.header("Content-Type"), QByteArray("text/plain"));
    EXPECT_EQ(headerCount(sent, "Accept-Encoding"), 1);
    EXPECT_EQ(sent.header("Accept-Encoding"), QByteArray("identity"));
}

TEST_F(NetDownloadObjectFake, UserAgentChoices)
{
    mFake.route("GET", "bbs.dravik.example", "/x")->respond(htmlBytes("ok"));
    struct Case
    {
        bool pcAgent;
        QString custom;
        QByteArray expected;
    };
    // An empty custom agent falls back to the PC one, and a custom agent replaces it. With the PC
    // hook off, the custom text is not used either, even though it is set.
    const QList<Case> cases = {
        {true, QString(), VTMutableURLRequest::PCUserAgent().toUtf8()},
        {true, QStringLiteral("Custom/1"), "Custom/1"},
        // None of the system's own: the client's default.
        {false, QStringLiteral("Custom/1"), "Mozilla/5.0"},
    };
    for (const Case &c : cases) {
        // A new holder for each case, so ended() starts out false and the last request recorded
        // belongs to this case.
        RecordingHolder holder;
        holder.pcAgent = c.pcAgent;
        holder.agent = c.custom;
        holder.startURLRequest(forum("/x"));
        ASSERT_TRUE(test::waitUntil([&] { return holder.ended(); }));
        EXPECT_EQ(mFake.requests().last().header("User-Agent"), c.expected);
    }
}

TEST_F(NetDownloadObjectFake, CookiesNeverGoToALookalikeHost)
{
    mFake.route("GET", "bbs.dravik.example.evil.test", "/thread-1.html")->respond(htmlBytes("ok"));
    RecordingHolder holder;
    // The host contains "dravik.example" but ends in ".evil.test", so the first cookie does not
    // match. The second would match by domain and still must stay home: a fitting domain alone is
    // not enough for a cookie to be sent.
    holder.cookies = QList<QNetworkCookie>{sessionCookie("sid", "s1", ".dravik.example"),
                                           sessionCookie("sid2", "s2", ".evil.test")};
    holder.startURLRequest(QUrl(QStringLiteral("http://bbs.dravik.example.evil.test/thread-1.html")));
    ASSERT_TRUE(test::waitUntil([&] { return holder.ended(); }));
    ASSERT_EQ(holder.delivered.size(), 1);
    // Null rather than empty: the header is absent altogether. The page itself is still fetched
    // and delivered.
    EXPECT_TRUE(mFake.requests().last().header("Cookie").isNull());
}

TEST_F(NetDownloadObjectFake, RefetchRules)
{
    const QByteArray redirect = test::readFixture(QStringLiteral("script_redirect.html"));
    const QByteArray busy = test::readFixture(QStringLiteral("cache_server_503.html"));
    const QByteArray busyThree = test::readFixture(QStringLiteral("cache_server_503_three_marks.html"));
    const QByteArray page = "<p>the page</p>";
    // A fixture that could not be read would be served as an empty body, and the cases built on it
    // would no longer test a refetch.
    ASSERT_FALSE(redirect.isEmpty());
    ASSERT_FALSE(busy.isEmpty());
    // The marks are looked for in the bytes first; in UTF-16 their bytes
    // are not the ASCII ones, and only the decoded page shows them.
    const QString redirectText = QString::fromLatin1(redirect);
    // Two bytes for each UTF-16 unit, so "<" becomes 3C 00. The bytes are in the machine's own
    // order, which agrees with the utf-16le label on a little-endian machine.
    const FakeResponse redirectUtf16 =
        FakeResponse::bytes(QByteArray(reinterpret_cast<const char *>(redirectText.utf16()), redirectText.size() * 2),
                            "text/html; charset=utf-16le");

    // One row: the answers served in order, the requests expected to reach the route, and the one
    // body expected at the holder. Answers beyond the hit count are there to show that nobody asks
    // for them.
    struct Case
    {
        const char *name;
        QList<FakeResponse> answers;
        int hits;
        QByteArray delivered;
    };
    // One refetch is allowed per fetch, shared by both kinds of page. Two redirects give 2 hits
    // and deliver the second redirect as it is; a redirect followed by a cache server page also
    // stops at 2 and delivers the busy page. A 503 with three marks is delivered at once after 1
    // hit.
    const QList<Case> cases = {
        {"plain page", {htmlBytes(page)}, 1, page},
        {"script redirect once", {htmlBytes(redirect), htmlBytes(page)}, 2, page},
        {"script redirect twice", {htmlBytes(redirect), htmlBytes(redirect), htmlBytes(page)}, 2, redirect},
        {"cache server page", {htmlBytes(busy, 503), htmlBytes(page)}, 2, page},
        {"cache server page twice", {htmlBytes(busy, 503), htmlBytes(busy, 503), htmlBytes(page)}, 2, busy},
        {"three marks only", {htmlBytes(busyThree, 503), htmlBytes(page)}, 1, busyThree},
        {"redirect then cache server page", {htmlBytes(redirect), htmlBytes(busy, 503), htmlBytes(page)}, 2, busy},
        {"script redirect in UTF-16", {redirectUtf16, htmlBytes(page)}, 2, page},
    };
    int n = 0;
    for (const Case &c : cases) {
        // A path of its own for each case keeps the answer sequences and hit counts apart.
        const QString path = QStringLiteral("/case-%1").arg(++n);
        auto route = mFake.route("GET", "bbs.dravik.example", path);
        route->respondSequence(c.answers);
        RecordingHolder holder;
        // Set before the start with nothing running, so it holds through the fetch. The last check
        // of the loop shows that the end of the fetch clears it.
        holder.startUserReflushEvent();
        ASSERT_TRUE(holder.startURLRequest(forum(path.toLatin1().constData())));
        ASSERT_TRUE(test::waitUntil([&] { return holder.ended(); })) << c.name;
        // The condition never comes true, so this just lets 50 ms pass. A surplus refetch would
        // show up in the counts below.
        test::waitUntil([] { return false; }, 50);
        EXPECT_EQ(route->hits(), c.hits) << c.name;
        EXPECT_EQ(holder.delivered, QList<QByteArray>{c.delivered}) << c.name;
        // requestStarted fires for the refetch too, so a case with 2 hits has 2 starts but a
        // single delivery: the answer that caused the refetch is not handed over.
        EXPECT_EQ(holder.started, c.hits) << c.name;
        EXPECT_FALSE(holder.userReflushEvent()) << c.name;
    }
}

TEST_F(NetDownloadObjectFake, EachFetchCountsItsOwnRefetch)
{
    const QByteArray redirect = test::readFixture(QStringLiteral("script_redirect.html"));
    auto route = mFake.route("GET", "bbs.dravik.example", "/r");
    // Two fetches of two answers each. If the count were not reset after "one", the second
    // redirect would be delivered as a page and the route would stop at 3 hits.
    route->respondSequence({htmlBytes(redirect), htmlBytes("one"), htmlBytes(redirect), htmlBytes("two")});

    RecordingHolder holder;
    holder.startURLRequest(forum("/r"));
    ASSERT_TRUE(test::waitUntil([&] { return holder.delivered.size() == 1; }));
    // A delivered page starts the count again.
    holder.startURLRequest(forum("/r"));
    ASSERT_TRUE(test::waitUntil([&] { return holder.delivered.size() == 2; }));
    EXPECT_EQ(holder.delivered, (QList<QByteArray>{"one", "two"}));
    EXPECT_EQ(route->hits(), 4);
}

TEST_F(NetDownloadObjectFake, TwoHoldersFetchingAtOnceEachGetTheirRefetch)
{
    const QByteArray redirect = test::readFixture(QStringLiteral("script_redirect.html"));
    auto first = mFake.route("GET", "bbs.dravik.example", "/a");
    first->respondSequence({htmlBytes(redirect), htmlBytes("page a")});
    auto second = mFake.route("GET", "bbs.dravik.example", "/b");
    // The delay holds back the second holder's redirect while the first goes on. If the refetch
    // count were shared, one holder would use it up and the other would be handed its redirect.
    second->respondSequence({htmlBytes(redirect).withDelay(30), htmlBytes("page b")});

    RecordingHolder a;
    RecordingHolder b;
    a.startURLRequest(forum("/a"));
    b.startURLRequest(forum("/b"));
    ASSERT_TRUE(test::waitUntil([&] { return a.ended() && b.ended(); }));
    EXPECT_EQ(a.delivered, QList<QByteArray>{"page a"});
    EXPECT_EQ(b.delivered, QList<QByteArray>{"page b"});
    EXPECT_EQ(first->hits(), 2);
    EXPECT_EQ(second->hits(), 2);
}

TEST_F(NetDownloadObjectFake, AStartWhileARequestRunsCancelsItSilently)
{
    mFake.route("GET", "bbs.dravik.example", "/slow")->respond(htmlBytes("slow").withDelay(300));
    mFake.route("GET", "bbs.dravik.example", "/fast")->respond(htmlBytes("fast"));

    RecordingHolder holder;
    holder.startURLRequest(forum("/slow"));
    // Waits until the service has the request, so the next start really meets a running one.
    ASSERT_TRUE(mFake.waitForRequests(1));
    // Used just below while the holder still has it. The next start replaces the held request, so
    // the pointer is not touched after that.
    HttpRequest *old = holder.mURLRequest();
    EXPECT_EQ(old->cachePolicy(), 84);

    // The mark set now is lost with the cancel of the running request.
    holder.startUserReflushEvent();
    holder.startURLRequest(forum("/fast"));
    // Already 1 when the start returns: the old request is cancelled within the call, not later.
    EXPECT_EQ(holder.cancels, 1);
    EXPECT_FALSE(holder.userReflushEvent());
    // The cancel clears the mark before the new request gets its policy, so it has the same 84 as
    // a start without a mark.
    EXPECT_EQ(holder.mURLRequest()->cachePolicy(), 84);

    ASSERT_TRUE(test::waitUntil([&] { return holder.ended(); }));
    // Longer than the 300 ms delay of the slow answer, so a late delivery or failure from the
    // cancelled request would have been logged by now.
    test::waitUntil([] { return false; }, 500);
    EXPECT_EQ(holder.delivered, QList<QByteArray>{"fast"});
    EXPECT_TRUE(holder.failures.isEmpty());
    EXPECT_EQ(holder.cancels, 1);

    // With nothing running, the mark stays and picks the refresh policy.
    holder.startUserReflushEvent();
    holder.startURLRequest(forum("/fast"));
    EXPECT_EQ(holder.mURLRequest()->cachePolicy(), 68);
    ASSERT_TRUE(test::waitUntil([&] { return holder.delivered.size() == 2; }));
    EXPECT_FALSE(holder.userReflushEvent());
}

TEST_F(NetDownloadObjectFake, FailuresAndCancelsReachDifferentHooks)
{
    mFake.route("GET", "bbs.dravik.example", "/stall")->respond(FakeResponse::stall());
    // The connection breaks after 10 of 5000 bytes, so the answer has begun but cannot be
    // completed.
    mFake.route("GET", "bbs.dravik.example", "/cut")->respond(htmlBytes(QByteArray(5000, 'x')).withResetAfter(10));

    RecordingHolder timedOut;
    timedOut.timeout = 0.1;
    timedOut.startUserReflushEvent();
    timedOut.startURLRequest(forum("/stall"));
    ASSERT_TRUE(test::waitUntil([&] { return timedOut.ended(); }));
    ASSERT_EQ(timedOut.failures.size(), 1);
    EXPECT_EQ(timedOut.failures.first().kind, HttpError::Kind::TimedOut);
    // A failure clears the refresh mark just as a delivery does, and a timeout is not counted as a
    // cancel.
    EXPECT_FALSE(timedOut.userReflushEvent());
    EXPECT_EQ(timedOut.cancels, 0);

    RecordingHolder cut;
    // Keeps the 5 second timeout, so the broken connection is reported well before a timeout could
    // be.
    cut.startURLRequest(forum("/cut"));
    ASSERT_TRUE(test::waitUntil([&] { return cut.ended(); }));
    ASSERT_EQ(cut.failures.size(), 1);
    EXPECT_EQ(cut.failures.first().kind, HttpError::Kind::Transport);

    RecordingHolder released;
    released.timeout = 0.1;
    released.startURLRequest(forum("/stall"));
    // Set after the start this time, so it is the cancel inside releaseRequest that clears it.
    released.startUserReflushEvent();
    released.releaseRequest();
    EXPECT_EQ(released.cancels, 1);
    EXPECT_EQ(released.mURLRequest(), nullptr);
    EXPECT_FALSE(released.userReflushEvent());
    // Three times the 0.1 second timeout: had the released request still been live, its failure
    // would be in the list.
    test::waitUntil([] { return false; }, 300);
    EXPECT_TRUE(released.failures.isEmpty());
    // Released again with nothing held: nothing happens.
    released.releaseRequest();
    EXPECT_EQ(released.cancels, 1);

    // A start without an address still cancels what runs.
    RecordingHolder emptied;
    emptied.startURLRequest(forum("/stall"));
    // Returns false, yet the count goes up: the running request is cancelled before the address is
    // looked at.
    EXPECT_FALSE(emptied.startURLRequest(QUrl()));
    EXPECT_EQ(emptied.cancels, 1);
}

TEST_F(NetDownloadObjectFake, AHolderWithALocalCacheReadsItUnlessTheUserRefreshes)
{
    struct CachingHolder : RecordingHolder
    {
        bool reqeustToLocalFileCache() override { return true; }
        int cacheModal() override { return 1; }
    };
    auto route = mFake.route("GET", "bbs.dravik.example", "/cached.html");
    // The third answer breaks after 3 of 900 bytes, which leaves the kept copy as the one complete
    // page for the last fetch.
    route->respondSequence({htmlBytes("first"), htmlBytes("second"), htmlBytes(QByteArray(900, 'x')).withResetAfter(3)});
    // The cache is shared by the process. A copy kept from before would answer the first fetch and
    // put the hit counts out.
    HttpDownloadCache::sharedCache()->removeCachedDataForURL(forum("/cached.html"));

    CachingHolder holder;
    holder.startURLRequest(forum("/cached.html"));
    ASSERT_TRUE(test::waitUntil([&] { return holder.delivered.size() == 1; }));
    // Kept for this process, and read back without asking the service.
    holder.startURLRequest(forum("/cached.html"));
    ASSERT_TRUE(test::waitUntil([&] { return holder.delivered.size() == 2; }));
    EXPECT_TRUE(holder.mURLRequest()->didUseCachedResponse());
    EXPECT_EQ(route->hits(), 1);
    // A refresh the user asked for goes to the service.
    holder.startUserReflushEvent();
    holder.startURLRequest(forum("/cached.html"));
    ASSERT_TRUE(test::waitUntil([&] { return holder.delivered.size() == 3; }));
    // The refreshed answer also replaces the kept copy, which is why the fallback below yields
    // "second" and not "first".
    EXPECT_EQ(route->hits(), 2);
    // And falls back to the kept copy when the load breaks.
    holder.startUserReflushEvent();
    holder.startURLRequest(forum("/cached.html"));
    ASSERT_TRUE(test::waitUntil([&] { return holder.delivered.size() == 4; }));
    // The service was asked, and the broken load still ends in requestFinished with the kept page,
    // so failures stays empty.
    EXPECT_EQ(route->hits(), 3);
    EXPECT_EQ(holder.delivered, (QList<QByteArray>{"first", "first", "second", "second"}));
    EXPECT_TRUE(holder.failures.isEmpty());
    HttpDownloadCache::sharedCache()->removeCachedDataForURL(forum("/cached.html"));
}
