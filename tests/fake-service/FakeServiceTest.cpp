/*
 * Tests the fake web service from the client's side, over real local connections. In most tests a
 * QNetworkAccessManager uses the service as its HTTP proxy: the test sets up routes, sends
 * requests and then looks at both the answer and the service's log of what arrived. The wire tests
 * write raw bytes to a socket instead, for requests the Qt client would not send. Client and test
 * share one thread, so waiting has to run the event loop, which fetch() and the service's wait
 * methods do.
 */
#include "FakeFetch.h"

#include "FakeCharset.h"
#include "FakeService.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QHttpMultiPart>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using fakefetch::fetch;
using fakefetch::get;

namespace {

// Gives each test a service with no routes, an empty log and a client of its own. The aliases
// further down only give the tests of one subject a common suite name.
class FakeServiceFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // The port is known once the service runs, so the proxy is set after the start.
        ASSERT_TRUE(mFake.start());
        mManager.setProxy(mFake.networkProxy());
    }

    FakeService mFake;
    // Declared after the service and so destroyed before it, which closes the client's side first.
    QNetworkAccessManager mManager;
};

// Reads whole responses (Content-Length framed) off a raw socket.
QByteArray readResponses(QTcpSocket &socket, int count)
{
    // Returns what has arrived when count responses are complete, the peer has closed or five
    // seconds have passed, so callers have to check the content.
    QByteArray input;
    int complete = 0;
    QElapsedTimer clock;
    clock.start();
    while (complete < count && clock.elapsed() < 5000) {
        // A wait that merely timed out goes round again; only a closed connection ends the loop
        // early.
        if (!socket.waitForReadyRead(100) && socket.state() != QAbstractSocket::ConnectedState)
            break;
        input += socket.readAll();
        // The count starts afresh over the whole input after each read, since a response may
        // arrive in pieces or several at once.
        complete = 0;
        qsizetype pos = 0;
        for (;;) {
            const qsizetype headEnd = input.indexOf("\r\n\r\n", pos);
            if (headEnd < 0)
                break;
            // Lowered because header names may come in either case; this copy serves the search
            // alone, and the input keeps its bytes.
            const QByteArray head = input.mid(pos, headEnd - pos).toLower();
            const qsizetype lengthAt = head.indexOf("content-length: ");
            // The name with its colon and space is 16 characters long, and the number runs to the
            // next '\r'. If it is the last header there is no '\r' after it: the length passed to
            // mid() turns negative and the rest is taken. Without the header the body counts as
            // empty.
            const qsizetype length = lengthAt < 0 ? 0 : head.mid(lengthAt + 16, head.indexOf('\r', lengthAt) - lengthAt - 16).toLongLong();
            // The head is there but the body is not yet whole, so this response waits for the next
            // read.
            if (input.size() < headEnd + 4 + length)
                break;
            // The 4 is the blank line's "\r\n\r\n": a head ending at 40 with a body of 3 puts the
            // next response at 47.
            pos = headEnd + 4 + length;
            ++complete;
        }
    }
    // Picks up what was still buffered when the loop ended, such as the last bytes before a close.
    input += socket.readAll();
    return input;
}

} // namespace

using FakeServiceProxy = FakeServiceFixture;

TEST_F(FakeServiceProxy, ServesGbkTextByAbsoluteUrlAndLogsTheRequest)
{
    const QString text = u"你好，论坛"_s;
    auto page = mFake.route("GET", u"bbs.dravik.example"_s, u"/forum.php"_s);
    // The route names the path without a query, yet it answers the request below that carries one.
    page->respond(FakeResponse::html(text, "gbk"));

    QNetworkRequest request(QUrl(u"http://bbs.dravik.example/forum.php?mod=viewthread&tid=12"_s));
    request.setRawHeader("User-Agent", "dravik-test");
    const auto result = fetch(mManager, request);

    ASSERT_EQ(result.error, QNetworkReply::NoError);
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.contentType, "text/html; charset=gbk");
    // Five characters in two bytes each, written out so that an error made alike in encoding and
    // decoding cannot hide.
    EXPECT_EQ(result.body, QByteArray("\xC4\xE3\xBA\xC3\xA3\xAC\xC2\xDB\xCC\xB3"));
    EXPECT_EQ(FakeCharset::decode(result.body, "gbk"), text);
    // 0x81 opens a two-byte character and 0x20 cannot close one; the whole result is null, not the
    // part before it.
    EXPECT_TRUE(FakeCharset::decode("\xC4\xE3\x81\x20", "gbk").isNull()) << "an invalid byte is rejected";
    EXPECT_EQ(page->hits(), 1);

    ASSERT_EQ(mFake.requestCount(), 1);
    const FakeRequest logged = mFake.requests().first();
    // A client that talks to a proxy puts the full URL on the request line, and the service takes
    // host and path from there.
    EXPECT_TRUE(logged.isAbsoluteForm());
    EXPECT_EQ(logged.method(), "GET");
    EXPECT_EQ(logged.host(), u"bbs.dravik.example"_s);
    EXPECT_EQ(logged.path(), "/forum.php");
    EXPECT_EQ(logged.url(), QUrl(u"http://bbs.dravik.example/forum.php?mod=viewthread&tid=12"_s));
    EXPECT_EQ(logged.queryValue("tid"), u"12"_s);
    // A missing item is null, which a present but empty one is not.
    EXPECT_TRUE(logged.queryValue("page").isNull());
    EXPECT_EQ(logged.header("user-agent"), "dravik-test");
    // Hosts are compared without regard to case, unlike paths.
    EXPECT_EQ(mFake.requests(u"BBS.dravik.example"_s, "/forum.php").size(), 1);
    EXPECT_TRUE(mFake.requests(u"m.dravik.example"_s).isEmpty());
}

TEST_F(FakeServiceProxy, RoutesByHostMethodAndPath)
{
    mFake.route("GET", u"bbs.dravik.example"_s, u"/a"_s)->respond(FakeResponse::text(u"bbs get"_s, "utf-8"));
    mFake.route("POST", u"bbs.dravik.example"_s, u"/a"_s)->respond(FakeResponse::text(u"bbs post"_s, "utf-8"));
    // An empty method takes every method, and an empty host, as in the next route, takes every
    // host.
    mFake.route({}, u"www.dravik.example"_s, u"/a"_s)->respond(FakeResponse::text(u"www any"_s, "utf-8"));
    mFake.route("GET", {}, u"/robots.txt"_s)->respond(FakeResponse::text(u"any host"_s, "utf-8"));
    mFake.route("GET", u"bbs.dravik.example"_s, u"/thread-"_s, FakeRoute::Prefix)
        ->respond(FakeResponse::text(u"thread"_s, "utf-8"));
    // The pattern has to match the whole path, which is why ".htmlx" below finds no route; the
    // query is not part of it. The groups reach the handler as captures, so /forum-12-3.html gives
    // "12,3".
    mFake.route("GET", u"bbs.dravik.example"_s, u"/forum-(\\d+)-(\\d+)\\.html"_s, FakeRoute::Regex)
        ->handle([](const FakeRequest &r) { return FakeResponse::text(r.captures().join(u','), "utf-8"); });
    // Newer routes win: this one takes /thread-9-… from the prefix route.
    mFake.route("GET", u"bbs.dravik.example"_s, u"/thread-9-1-1.html"_s)
        ->respond(FakeResponse::text(u"override"_s, "utf-8"));

    struct Case
    {
        QByteArray method;
        QString url;
        int status;
        QByteArray body;
    };
    // The port in the URL plays no part in the choice of a route, while the path's case does. A
    // 404 repeats the method and URL, which tells a failing test what it forgot to set up.
    const Case cases[] = {
        {"GET", u"http://bbs.dravik.example/a"_s, 200, "bbs get"},
        {"POST", u"http://bbs.dravik.example/a"_s, 200, "bbs post"},
        {"DELETE", u"http://bbs.dravik.example/a"_s, 404, "no route for DELETE http://bbs.dravik.example/a\n"},
        {"PUT", u"http://www.dravik.example/a"_s, 200, "www any"},
        {"GET", u"http://m.dravik.example/a"_s, 404, "no route for GET http://m.dravik.example/a\n"},
        {"GET", u"http://m.dravik.example/robots.txt"_s, 200, "any host"},
        {"GET", u"http://bbs.dravik.example:8080/a"_s, 200, "bbs get"},
        {"GET", u"http://bbs.dravik.example/thread-3-1-1.html"_s, 200, "thread"},
        {"GET", u"http://bbs.dravik.example/thread-9-1-1.html"_s, 200, "override"},
        {"GET", u"http://bbs.dravik.example/forum-12-3.html?x=1"_s, 200, "12,3"},
        {"GET", u"http://bbs.dravik.example/forum-12-3.htmlx"_s, 404, "no route for GET http://bbs.dravik.example/forum-12-3.htmlx\n"},
        {"GET", u"http://bbs.dravik.example/A"_s, 404, "no route for GET http://bbs.dravik.example/A\n"},
    };
    for (const Case &c : cases) {
        const auto result = fetch(mManager, QNetworkRequest(QUrl(c.url)), c.method);
        EXPECT_EQ(result.status, c.status) << c.method.constData() << ' ' << c.url.toStdString();
        EXPECT_EQ(result.body, c.body) << c.method.constData() << ' ' << c.url.toStdString();
    }
    // Requests without a route are logged too, so the count equals the number of cases.
    EXPECT_EQ(mFake.requestCount(), int(std::size(cases)));
}

using FakeServiceScript = FakeServiceFixture;

TEST_F(FakeServiceScript, SequenceAnswersOncePerHitAndRepeatsTheLast)
{
    auto route = mFake.route("GET", u"m.dravik.example"_s, u"/list"_s);
    // Three answers for four requests: the fourth gets the last one again, and the route does not
    // run dry.
    route->respondSequence({FakeResponse(503, "busy", "text/html"),
                            FakeResponse::text(u"first"_s, "utf-8").withHeader("X-Page", "1"),
                            FakeResponse::text(u"second"_s, "utf-8")});
    const QString url = u"http://m.dravik.example/list"_s;

    auto result = get(mManager, url);
    EXPECT_EQ(result.status, 503);
    EXPECT_EQ(result.body, "busy");
    EXPECT_EQ(get(mManager, url).body, "first");
    EXPECT_EQ(get(mManager, url).body, "second");
    EXPECT_EQ(get(mManager, url).body, "second");
    EXPECT_EQ(route->hits(), 4);

    // Replaces the whole script of the route but leaves its count of hits, which goes on from 4 to
    // 5.
    route->respond(FakeResponse::redirect("http://bbs.dravik.example/"));
    QNetworkRequest manual{QUrl(url)};
    // The client would otherwise follow the redirect by itself, and the test would see the answer
    // of the target in place of the 302.
    manual.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    result = fetch(mManager, manual);
    EXPECT_EQ(result.status, 302);
    EXPECT_EQ(route->hits(), 5);
}

TEST_F(FakeServiceScript, HandlerAnswersFromTheRequestAndAThrowIsA500)
{
    mFake.route("GET", u"bbs.dravik.example"_s, u"/search"_s)->handle([](const FakeRequest &r) {
        // Tells an absent item from an empty one; the exception must be turned into an answer and
        // must not end the service.
        if (!r.hasQueryItem("kw"))
            throw std::runtime_error("no keyword");
        // The charset is named by the handler, as percent-encoding does not say which one the
        // bytes are in.
        return FakeResponse::text(u"found "_s + r.queryValue("kw", "gbk"), "utf-8");
    });

    // The client sends the keyword percent-encoded in GBK.
    auto result = get(mManager, u"http://bbs.dravik.example/search?kw=%C4%E3%BA%C3+x"_s);
    // %C4%E3 and %BA%C3 are one GBK character each, and the plus sign is a space. The answer is in
    // UTF-8, so the text has really been decoded and not just passed through.
    EXPECT_EQ(result.body, u"found 你好 x"_s.toUtf8());
    result = get(mManager, u"http://bbs.dravik.example/search"_s);
    EXPECT_EQ(result.status, 500);
    EXPECT_EQ(result.body, "route handler threw: no keyword\n");
}

using FakeServiceCookies = FakeServiceFixture;

TEST_F(FakeServiceCookies, JarKeepsCookiesPerHostAndTheLogShowsWhatEachRequestCarried)
{
    // Answers any host and path so that the visits below succeed; the login route is newer and
    // takes its own path from it.
    mFake.route("GET", {}, u"/"_s, FakeRoute::Prefix)->respond(FakeResponse::text(u"page"_s, "utf-8"));
    // One cookie for each rule: without a domain it stays with its host, with one it reaches the
    // subdomains, and with a path it goes only to what lies below that path.
    mFake.route("GET", u"passport.dravik.example"_s, u"/login"_s)
        ->respond(FakeResponse::text(u"ok"_s, "utf-8")
                      .withCookie("auth=secret; path=/; HttpOnly")
                      .withCookie("site=1; domain=.dravik.example; path=/")
                      .withCookie("forum=2; path=/forum"));
    // The client's jar decides what is sent, while the service's own jar merely records what was
    // handed out; both are checked below. The manager takes ownership of this one.
    mManager.setCookieJar(new QNetworkCookieJar(&mManager));

    const QString passport = u"http://passport.dravik.example"_s;
    const QString bbs = u"http://bbs.dravik.example"_s;
    ASSERT_EQ(get(mManager, passport + u"/login"_s).status, 200);
    get(mManager, bbs + u"/index.php"_s);
    get(mManager, passport + u"/forum/list"_s);
    get(mManager, passport + u"/other"_s);

    // Joins the pairs in sorted order, as the order of cookies in a jar or a request is not what
    // is tested.
    auto names = [](const QList<QNetworkCookie> &cookies) {
        QStringList out;
        for (const QNetworkCookie &c : cookies)
            out.append(QString::fromLatin1(c.name() + '=' + c.value()));
        out.sort();
        return out.join(u' ');
    };
    // What the service handed out, by the usual rules.
    FakeCookieJar &jar = mFake.cookieJar();
    EXPECT_EQ(names(jar.allCookies()), u"auth=secret forum=2 site=1"_s);
    EXPECT_EQ(names(jar.cookiesForUrl(QUrl(bbs + u"/index.php"_s))), u"site=1"_s);
    EXPECT_EQ(names(jar.cookiesForUrl(QUrl(passport + u"/forum/list"_s))), u"auth=secret forum=2 site=1"_s);
    // The leading dot does not shut out the bare domain itself.
    EXPECT_EQ(names(jar.cookiesForUrl(QUrl(u"http://dravik.example/"_s))), u"site=1"_s);
    EXPECT_EQ(names(jar.cookiesForUrl(QUrl(u"http://other.example/"_s))), QString());

    // What each request carried.
    const QList<FakeRequest> log = mFake.requests();
    ASSERT_EQ(log.size(), 4);
    // The login request came before the cookies were handed out.
    EXPECT_TRUE(log[0].cookies().isEmpty());
    EXPECT_EQ(names(log[1].cookies()), u"site=1"_s);
    EXPECT_TRUE(log[1].cookie("auth").isNull()) << "a host-only cookie never goes to another host";
    EXPECT_EQ(names(log[2].cookies()), u"auth=secret forum=2 site=1"_s);
    EXPECT_EQ(log[2].cookie("auth"), "secret");
    // /other does not lie below /forum, so that cookie stays behind.
    EXPECT_EQ(names(log[3].cookies()), u"auth=secret site=1"_s);

    jar.clear();
    EXPECT_TRUE(jar.allCookies().isEmpty());
}

TEST_F(FakeServiceCookies, ExpiredCookieLeavesTheJar)
{
    auto route = mFake.route("GET", u"bbs.dravik.example"_s, u"/"_s);
    // The second answer has the same name, host and path with an expiry in the past, which is how
    // a server deletes a cookie.
    route->respondSequence({FakeResponse().withCookie("sid=1; path=/"),
                            FakeResponse().withCookie("sid=; path=/; expires=Thu, 01 Jan 1970 00:00:00 GMT")});
    get(mManager, u"http://bbs.dravik.example/"_s);
    EXPECT_EQ(mFake.cookieJar().cookiesForUrl(QUrl(u"http://bbs.dravik.example/"_s)).size(), 1);
    get(mManager, u"http://bbs.dravik.example/"_s);
    EXPECT_TRUE(mFake.cookieJar().allCookies().isEmpty());
}

using FakeServiceDelivery = FakeServiceFixture;

TEST_F(FakeServiceDelivery, StalledRouteAnswersNothingUntilTheClientGivesUp)
{
    mFake.route("GET", u"bbs.dravik.example"_s, u"/slow"_s)->respond(FakeResponse::stall());
    // Owned here and declared after the manager's fixture, so the reply is gone before its
    // manager.
    std::unique_ptr<QNetworkReply> reply(mManager.get(QNetworkRequest(QUrl(u"http://bbs.dravik.example/slow"_s))));
    // Makes sure that the service has the request; otherwise the silence that follows might just
    // mean that it never arrived.
    ASSERT_TRUE(mFake.waitForRequests(1));
    // Taken, and then silent while the client waits.
    EXPECT_FALSE(test::waitUntil([&] { return reply->isFinished(); }, 300));
    // abort() finishes the reply before it returns, so the checks need no wait.
    reply->abort();
    EXPECT_TRUE(reply->isFinished());
    EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError);
    // The client did not send the request a second time after giving up.
    EXPECT_EQ(mFake.requestCount(), 1);
}

TEST_F(FakeServiceDelivery, DelayedAnswerArrivesAfterTheDelay)
{
    mFake.route("GET", u"bbs.dravik.example"_s, u"/later"_s)
        ->respond(FakeResponse::text(u"done"_s, "utf-8").withDelay(200));
    const auto result = get(mManager, u"http://bbs.dravik.example/later"_s);
    EXPECT_EQ(result.error, QNetworkReply::NoError);
    EXPECT_EQ(result.body, "done");
    // The bound lies 10 ms below the delay to leave room for the rounding of timers.
    EXPECT_GE(result.elapsedMs, 190);
}

TEST_F(FakeServiceDelivery, ResetInMidBodyIsATransportFailure)
{
    const QByteArray body(4000, 'x');
    // The head promises 4000 bytes and the connection breaks after 100, so the client can tell
    // that the body is cut short.
    mFake.route("GET", u"upload.dravik.example"_s, u"/pic.jpg"_s)
        ->respond(FakeResponse::bytes(body, "image/jpeg").withResetAfter(100));
    const auto result = get(mManager, u"http://upload.dravik.example/pic.jpg"_s);
    EXPECT_EQ(result.error, QNetworkReply::RemoteHostClosedError);
    EXPECT_LT(result.body.size(), body.size());

    // The service itself goes on answering.
    mFake.route("GET", u"upload.dravik.example"_s, u"/ok"_s)->respond(FakeResponse());
    // Runs over a new connection, as the former one was broken.
    EXPECT_EQ(get(mManager, u"http://upload.dravik.example/ok"_s).status, 200);
}

TEST(FakeServiceLifeCycle, StopEndsStalledConnectionsAndTheLogCanBeAwaited)
{
    FakeService fake;
    ASSERT_TRUE(fake.start());
    const quint16 port = fake.port();
    EXPECT_NE(port, 0);
    EXPECT_EQ(fake.proxyUrl(), u"http://127.0.0.1:%1"_s.arg(port));
    // An empty host and the prefix "/" catch whatever is sent, so the request below is taken and
    // left hanging.
    fake.route("GET", {}, u"/"_s, FakeRoute::Prefix)->respond(FakeResponse::stall());

    QNetworkAccessManager manager;
    manager.setProxy(fake.networkProxy());
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(u"http://weather.dravik.example/now"_s)));
    // The request is asynchronous on this thread: waiting runs its events.
    const auto logged = fake.waitForRequest([](const FakeRequest &r) { return r.host() == u"weather.dravik.example"_s; });
    ASSERT_TRUE(logged.has_value());
    EXPECT_EQ(logged->path(), "/now");
    // Only one request was sent, so the wait for a second has to run out; the short limit keeps
    // the test quick.
    EXPECT_FALSE(fake.waitForRequests(2, 50));

    QElapsedTimer clock;
    clock.start();
    fake.stop();
    // The stalled connection has to be cut, not waited for.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(fake.isRunning());
    QEventLoop loop;
    // The reply may have finished during the waits above, and its signal would not come again;
    // connecting without this check would then sit out the full five seconds.
    if (!reply->isFinished()) {
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_TRUE(reply->isFinished());
    // A connection cut before an answer must reach the client as an error, not as an empty
    // success.
    EXPECT_NE(reply->error(), QNetworkReply::NoError);
    delete reply;

    // Started again, it keeps its routes and log.
    ASSERT_TRUE(fake.start());
    // The one request is from before the stop; the log is emptied by clearRequests() alone.
    EXPECT_EQ(fake.requestCount(), 1);
    fake.clearRequests();
    EXPECT_EQ(fake.requestCount(), 0);
}

using FakeServiceForms = FakeServiceFixture;

TEST_F(FakeServiceForms, ParsesUrlEncodedBodies)
{
    mFake.route("POST", u"bbs.dravik.example"_s, u"/post.php"_s)->respond(FakeResponse());
    QNetworkRequest request(QUrl(u"http://bbs.dravik.example/post.php"_s));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    // Holds a repeated field, an empty one, one without "=" and an escaped "&" side by side.
    fetch(mManager, request, "POST", "subject=%C4%E3%BA%C3&empty=&flag&message=a+b%26c&subject=again");

    const FakeRequest logged = mFake.requests().first();
    EXPECT_EQ(logged.body(), "subject=%C4%E3%BA%C3&empty=&flag&message=a+b%26c&subject=again");
    EXPECT_EQ(logged.formValue("subject", "gbk"), u"你好"_s) << "the first value of a repeated field";
    // A wrong charset gives null and not garbled text, so a test that names the wrong one fails
    // clearly.
    EXPECT_TRUE(logged.formValue("subject", "utf-8").isNull()) << "GBK bytes are not UTF-8";
    // The repeated field counts twice: subject, empty, flag, message, subject.
    EXPECT_EQ(logged.formFields().size(), 5);
    EXPECT_TRUE(logged.formValue("empty").isEmpty());
    // Sent without a value is empty but not null; null is kept for a field that was not sent.
    EXPECT_FALSE(logged.formValue("empty").isNull());
    EXPECT_TRUE(logged.hasFormField("flag"));
    // The body is split at "&" before the escapes are decoded, so %26 becomes part of the value
    // and does not begin a new field.
    EXPECT_EQ(logged.formValue("message"), u"a b&c"_s);
    EXPECT_TRUE(logged.formValue("missing").isNull());
    EXPECT_TRUE(logged.files().isEmpty());
}

TEST_F(FakeServiceForms, ParsesMultipartFieldsAndFiles)
{
    mFake.route("POST", u"upload.dravik.example"_s, u"/upload"_s)->respond(FakeResponse::json(R"({"ok":1})"));

    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart title;
    // Without a file name a part counts as a form field; the third part has one and is listed
    // under the files instead.
    title.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"title\"");
    title.setBody(FakeCharset::encode(u"标题"_s, "gbk"));
    QHttpPart empty;
    empty.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"empty\"");
    // Binary data that looks like a delimiter line must come through whole.
    static const char pictureBytes[] = "\xFF\xD8\x00\r\n--not-the-boundary\r\n\r\nend";
    // The length is given because the data holds a zero byte, at which a plain C string would end
    // after two bytes; the 1 taken off is the literal's own terminator.
    const QByteArray picture(pictureBytes, sizeof pictureBytes - 1);
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader,
                   "form-data; name=\"attach\"; filename=\"pic 1.jpg\"");
    file.setHeader(QNetworkRequest::ContentTypeHeader, "image/jpeg");
    file.setBody(picture);
    multipart->append(title);
    multipart->append(empty);
    multipart->append(file);

    const auto result = fetch(mManager, QNetworkRequest(QUrl(u"http://upload.dravik.example/upload"_s)), "POST",
                              QByteArray(), multipart);
    // The reply reads its upload from the multipart, so it may go only after fetch() has deleted
    // the reply.
    delete multipart;
    EXPECT_EQ(result.body, R"({"ok":1})");
    EXPECT_EQ(result.contentType, "application/json; charset=utf-8");

    const FakeRequest logged = mFake.requests().first();
    ASSERT_EQ(logged.formFields().size(), 2);
    EXPECT_EQ(logged.formValue("title", "gbk"), u"标题"_s);
    EXPECT_FALSE(logged.formValue("empty").isNull());
    EXPECT_TRUE(logged.formValue("empty").isEmpty());
    ASSERT_EQ(logged.files().size(), 1);
    const auto attach = logged.file("attach");
    ASSERT_TRUE(attach.has_value());
    EXPECT_EQ(attach->fileName, "pic 1.jpg");
    EXPECT_EQ(attach->contentType, "image/jpeg");
    // The comparison covers the zero byte and the line breaks around the false delimiter, which a
    // parser working by lines or C strings would damage.
    EXPECT_EQ(attach->data, picture);
    EXPECT_FALSE(logged.file("title").has_value());
}

using FakeServiceWire = FakeServiceFixture;

TEST_F(FakeServiceWire, OriginFormRequestsAreRoutedByHostOverOneKeptAliveConnection)
{
    mFake.route("GET", u"www.dravik.example"_s, u"/x"_s)->respond(FakeResponse::text(u"www"_s, "utf-8"));
    // Echoes the body, so the answer shows how the chunks were put together.
    mFake.route("POST", u"bbs.dravik.example"_s, u"/y"_s)->handle([](const FakeRequest &r) {
        return FakeResponse::text(QString::fromLatin1(r.body()), "utf-8");
    });

    // A raw socket is needed here: with a proxy set, the Qt client sends the full URL and would
    // not put the host in the Host header alone.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, mFake.port());
    ASSERT_TRUE(socket.waitForConnected(2000));
    // Pipelined: the second request (chunked) is written before the first is answered.
    socket.write("GET /x?a=1 HTTP/1.1\r\nHost: www.dravik.example\r\n\r\n"
                 "POST /y HTTP/1.1\r\nHost: bbs.dravik.example:80\r\nTransfer-Encoding: chunked\r\n\r\n"
                 "5\r\nhello\r\n7;ext=1\r\n, world\r\n0\r\nTrailer: x\r\n\r\n");
    const QByteArray answers = readResponses(socket, 2);
    EXPECT_EQ(socket.state(), QAbstractSocket::ConnectedState) << "HTTP/1.1 keeps the connection";
    EXPECT_TRUE(answers.startsWith("HTTP/1.1 200 OK\r\n")) << answers.constData();
    EXPECT_TRUE(answers.contains("Connection: keep-alive\r\n"));
    // The search begins at 1 to pass over the first answer's own status line at 0.
    const qsizetype second = answers.indexOf("HTTP/1.1 200 OK", 1);
    ASSERT_GT(second, 0) << answers.constData();
    // The first body ends exactly where the second answer begins, so the answers come in the order
    // of the requests and do not mix.
    EXPECT_TRUE(answers.left(second).endsWith("\r\n\r\nwww"));
    EXPECT_TRUE(answers.endsWith("\r\n\r\nhello, world"));

    const QList<FakeRequest> log = mFake.requests();
    ASSERT_EQ(log.size(), 2);
    EXPECT_FALSE(log[0].isAbsoluteForm());
    // The URL is put together from the Host header and the target.
    EXPECT_EQ(log[0].url(), QUrl(u"http://www.dravik.example/x?a=1"_s));
    EXPECT_EQ(log[0].queryValue("a"), u"1"_s);
    // The port in the Host header is cut off before routing and logging.
    EXPECT_EQ(log[1].host(), u"bbs.dravik.example"_s);
    // The chunks are 5 bytes, "hello", and 7 bytes, ", world"; the extension after the semicolon
    // and the trailer leave no trace in the body.
    EXPECT_EQ(log[1].body(), "hello, world");
    EXPECT_EQ(log[0].connectionId(), log[1].connectionId());
}

TEST_F(FakeServiceWire, MalformedOrUnservableRequestsGetAnErrorStatus)
{
    struct Case
    {
        QByteArray request;
        QByteArray statusLine;
        // Whether the service has to close the connection after its answer.
        bool closes;
    };
    // A request that cannot be parsed closes the connection, since where the next one begins is
    // unknown. One that was read whole but cannot be served leaves it open, unless the client
    // speaks HTTP/1.0 or asked for the close.
    const Case cases[] = {
        {"GET /x HTTP/1.1\r\n\r\n", "HTTP/1.1 400 ", false}, // origin-form without Host
        {"GET / HTTP/1.1 extra\r\nHost: a\r\n\r\n", "HTTP/1.1 400 ", true},
        {"GET / HTTP/1.1\r\nbad header\r\n\r\n", "HTTP/1.1 400 ", true},
        {"POST / HTTP/1.1\r\nHost: a\r\nContent-Length: x\r\n\r\n", "HTTP/1.1 400 ", true},
        {"POST / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: gzip\r\n\r\n", "HTTP/1.1 501 ", true},
        {"CONNECT bbs.dravik.example:443 HTTP/1.1\r\nHost: bbs.dravik.example:443\r\n\r\n", "HTTP/1.1 501 ", false},
        {"GET https://bbs.dravik.example/ HTTP/1.1\r\n\r\n", "HTTP/1.1 501 ", false},
        {"GET http://nowhere.dravik.example/ HTTP/1.0\r\n\r\n", "HTTP/1.1 404 ", true}, // 1.0 closes
        {"GET / HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", "HTTP/1.1 404 ", true},
    };
    for (const Case &c : cases) {
        // A new connection for each case, as several of them end theirs.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, mFake.port());
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(c.request);
        const QByteArray answer = readResponses(socket, 1);
        EXPECT_TRUE(answer.startsWith(c.statusLine)) << c.request.constData() << " -> " << answer.constData();
        if (c.closes) {
            // The state is looked at first because the close may already have been seen while
            // reading, and waitForDisconnected() reports false on a socket that is no longer
            // connected.
            EXPECT_TRUE(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(2000))
                << c.request.constData();
        } else {
            // Staying open can only be shown for a while; 100 ms is what each such case costs.
            EXPECT_FALSE(socket.waitForDisconnected(100)) << c.request.constData();
        }
    }
}
