/*
 * Drives the account class through real HTTP exchanges with a fake service and checks both what
 * was sent and what the session holds afterwards. A login posts the form, reads cookies and a jump
 * address from the answer's scripts, visits the jump address and then the domain pages, and ends
 * in one callback. The tests set up routes first, start the work, wait for it and then read the
 * request log. They also call the script reader, session check, provider sign-in, message deletion
 * and verify-code hooks directly. A fixed clock makes expiry times exact.
 */
#include "forum/session/dravikBBSUser.h"

#include "SessionTestSupport.h"
#include "forum/model/BBSMsgItem.h"
#include "forum/session/BBSCookies.h"
#include "foundation/net/ServiceHosts.h"
#include "foundation/net/VTMutableURLRequest.h"
#include "platform/KeyedArchive.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"

#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A fixed moment in UTC, so that expiries and time stamps can be compared exactly and do not
// depend on the machine's zone.
const QDateTime kNow = QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);
const qint64 kNowSeconds = kNow.toSecsSinceEpoch();
const QString kPassport = u"passport.dravik.example"_s;
// The three tokens t, c and k have to come through unchanged into each domain hop; one test leaves
// out k to show that no hop is made then.
const QString kJump = u"http://passport.dravik.example/online/jump.jsp?t=T1&c=C1&k=K1"_s;

// The declared charset matches the "gbk" with which the routes encode these pages.
QString page(const QString &head, const QString &body)
{
    return u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"_s + head
           + u"</head><body>"_s + body + u"</body></html>"_s;
}

QString jumpScript(const QString &address)
{
    return u"<script type=\"text/javascript\">location.href=\""_s + address + u"\";</script>"_s;
}

// The statement goes between single quotes as it stands, attributes included, since the account
// reads name, path and domain out of that text.
QString cookieScript(const QString &statement)
{
    return u"<script>document.cookie='"_s + statement + u"';</script>"_s;
}

// Wraps a text in the errMsg element; ErrorPages shows that the same page shape leads to different
// error codes depending on the text.
QString errorPage(const QString &text)
{
    return page(QString(), u"<form><div class=\"tip\"><span id=\"errMsg\">"_s + text + u"</span></div></form>"_s);
}

// No expiry is set, so this makes a session cookie; the leading dot of the default domain makes it
// valid for the service's other hosts too.
QNetworkCookie cookie(const char *name, const char *value, const char *domain = ".dravik.example")
{
    QNetworkCookie c(name, value);
    c.setDomain(QString::fromLatin1(domain));
    c.setPath(u"/"_s);
    return c;
}

// Counts the calls as well as keeping their values, because a login has to report its end exactly
// once.
struct LoginResult
{
    int calls = 0;
    QString message;
    std::optional<BBSError> error;
};

// Adds the account and the passport's routes to the session fixture. Tests install the routes they
// need, so a login without a route for a hop is possible and sometimes intended.
class PassportFixture : public SessionFixture
{
protected:
    void SetUp() override
    {
        // The account is built once the base set-up is done and destroyed before the base is torn
        // down, so it does not outlive what the base provides.
        SessionFixture::SetUp();
        mUser = std::make_unique<dravikBBSUser>();
    }

    void TearDown() override
    {
        mUser.reset();
        SessionFixture::TearDown();
    }

    // Sends a message through the account and hands back the request as the
    // service's www host received it, with the cookies it carried.
    void sendMessage(FakeRequest &sent)
    {
        // Messages go to the www host, not to the passport, which makes this a check of which
        // session cookies reach another host of the service.
        auto route = mFake.route("POST", u"www.dravik.example"_s, u"/api/msg"_s);
        route->respond(FakeResponse::json(R"({"success":1})"));
        BBSMsgItemPtr item(new BBSMsgItem);
        item->setOthreAuthorid(u"42"_s);
        mUser->messageDelegate(item);
        // A fatal check in a helper leaves just the helper. Callers therefore wrap the call in
        // ASSERT_NO_FATAL_FAILURE, or they would go on with an empty request.
        ASSERT_TRUE(test::waitUntil([&] { return route->hits() == 1; }));
        sent = mFake.requests(u"www.dravik.example"_s, "/api/msg").first();
    }

    // The passport's single sign-on: the jump address sets "sso", the
    // service's own domain hop the "user" and "temp" cookies, each sister
    // domain its own "sso".
    void routeHops()
    {
        // Kept in the fixture so that a test can count the visits or replace the answer, as the
        // cancel test does.
        mJumpRoute = mFake.route("GET", kPassport, u"/online/jump.jsp"_s);
        mJumpRoute->respond(FakeResponse::html(u"<p>ok</p>"_s, "gbk").withCookie("sso=S1; path=/; domain=.dravik.example"));
        mFake.route("GET", kPassport, u"/online/domain.jsp"_s)
            ->respond(FakeResponse::html(u"<p>ok</p>"_s, "gbk")
                          .withCookie("user=w=reader&id=7; path=/; domain=.dravik.example")
                          .withCookie("temp=k=K9&z=1; path=/; domain=.dravik.example"));
        // Each sister sets "sso" for its own domain, so the same name exists under several domains
        // and only the domain tells the cookies apart.
        for (const char *sister : {"sister-a.example", "sister-b.example", "sister-c.example"}) {
            const QString host = u"passport."_s + QString::fromLatin1(sister);
            mFake.route("GET", host, u"/online/domain.jsp"_s)
                ->respond(FakeResponse::html(u"<p>ok</p>"_s, "gbk")
                              .withCookie("sso=" + QByteArray(sister) + "; path=/; domain=." + QByteArray(sister)));
        }
    }

    // One page per expected post, answered in order: an error page followed by a success page
    // plays a login that needs a second try. JSESSIONID comes without a domain and so belongs to
    // the passport host.
    std::shared_ptr<FakeRoute> routeLogin(const QList<QString> &pages)
    {
        QList<FakeResponse> answers;
        for (const QString &html : pages)
            answers.append(FakeResponse::html(html, "gbk").withCookie("JSESSIONID=j1; path=/"));
        auto route = mFake.route("POST", kPassport, u"/login"_s);
        route->respondSequence(answers);
        return route;
    }

    // The picture comes with a cookie of its own, which the account has to keep together with the
    // code until the next post.
    void routeImage()
    {
        mImageRoute = mFake.route("GET", u"verify.dravik.example"_s, u"/services/ImageCodeService"_s);
        mImageRoute->respond(FakeResponse::bytes(pngBytes(), "image/png").withCookie("vcs=v1; path=/; domain=.dravik.example"));
    }

    // Holds both things a login takes from the answer: a cookie set by a head script, and the jump
    // address in a body script. extraHead adds further cookie scripts.
    QString successPage(const QString &extraHead = QString()) const
    {
        return page(cookieScript(u"time=ct=1&et=2&junk;path=/;domain=.dravik.example"_s) + extraHead,
                    u"<p>登录成功</p>"_s + jumpScript(kJump));
    }

    LoginResult login(const QString &name = u"reader"_s, const QString &password = u"secret"_s)
    {
        LoginResult result;
        // The callback writes into a local by reference. That works because this function does not
        // leave before the call has come or the wait has run out.
        const bool started = mUser->startLoginUser(
            name, password, nullptr, [&result](BBSUser *, const QString &message, const std::optional<BBSError> &error) {
                ++result.calls;
                result.message = message;
                result.error = error;
            });
        EXPECT_TRUE(started);
        // Waiting for exactly one call lets a second one fail later checks; the longer limit
        // leaves room for a login with five hops.
        EXPECT_TRUE(test::waitUntil([&] { return result.calls == 1; }, 20000));
        // Work may go on after the callback, so it is waited for too; otherwise the checks on the
        // session and the log could run too early.
        EXPECT_TRUE(mUser->waitForBackgroundWork(5000));
        return result;
    }

    // Goes by path alone, whatever the host, and keeps the order of the log, so at(0) and at(1)
    // are the first and second post.
    QList<FakeRequest> requestsTo(const QByteArray &path) const
    {
        QList<FakeRequest> out;
        for (const FakeRequest &r : mFake.requests()) {
            if (r.path() == path)
                out.append(r);
        }
        return out;
    }

    // Declared before the account, so it is destroyed after it and the fixed time holds for the
    // account's whole life.
    platform::ScopedClock mClock{kNow};
    std::unique_ptr<dravikBBSUser> mUser;
    std::shared_ptr<FakeRoute> mJumpRoute;
    std::shared_ptr<FakeRoute> mImageRoute;
};

using PassportLogin = PassportFixture;
using PassportSession = PassportFixture;
using PassportSocial = PassportFixture;
using PassportMessages = PassportFixture;
using PassportVerifyCode = PassportFixture;

} // namespace

// Follows one complete login and checks the order of the requests, their headers, which cookies
// each host gets, and what is left in the session.
TEST_F(PassportLogin, FormPostThenHopsInOrderWithTheirRefererAndCookies)
{
    routeHops();
    auto post = routeLogin({successPage()});
    const LoginResult result = login();
    ASSERT_FALSE(result.error.has_value()) << result.error->message().toStdString();
    EXPECT_TRUE(mUser->logined());

    // The form post.
    ASSERT_EQ(post->hits(), 1);
    const FakeRequest form = requestsTo("/login").first();
    EXPECT_EQ(form.formValue("vwriter"), u"reader"_s);
    EXPECT_EQ(form.formValue("vpassword"), u"secret"_s);
    EXPECT_EQ(form.formValue("rmflag"), u"1"_s);
    // The code field is left out altogether when no code was asked for, instead of being sent
    // empty.
    EXPECT_FALSE(form.hasFormField("vc"));
    EXPECT_EQ(form.header("Referer"), QByteArray("http://passport.dravik.example/login.jsp"));
    EXPECT_EQ(form.header("Origin"), QByteArray("http://passport.dravik.example"));
    EXPECT_EQ(form.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    EXPECT_EQ(form.header("User-Agent"), VTMutableURLRequest::PCUserAgent().toUtf8());

    // The hops: the jump address, then the service's own domain, then the
    // sister domains in their order, each with the jump address as Referer.
    QStringList hops;
    // Picks the hops out of the log in the order they arrived; the Referer has to be the jump
    // address on all of them, including the sister hosts.
    for (const FakeRequest &r : mFake.requests()) {
        if (r.method() == "GET" && r.path().startsWith("/online/")) {
            hops.append(r.url().toString());
            EXPECT_EQ(r.header("Referer"), kJump.toUtf8()) << r.url().toString().toStdString();
        }
    }
    // The query of the jump address is carried over and the domain is added. With the jump itself,
    // this makes five requests.
    const QString tail = u"/online/domain.jsp?t=T1&c=C1&k=K1&domain="_s;
    EXPECT_EQ(hops, (QStringList{kJump, u"http://passport.dravik.example"_s + tail + u"dravik.example"_s,
                                 u"http://passport.sister-a.example"_s + tail + u"sister-a.example"_s,
                                 u"http://passport.sister-b.example"_s + tail + u"sister-b.example"_s,
                                 u"http://passport.sister-c.example"_s + tail + u"sister-c.example"_s}));
    // Hop cookies go only where their domain matches.
    const QList<FakeRequest> ownHop = mFake.requests(kPassport, "/online/domain.jsp");
    ASSERT_EQ(ownHop.size(), 1);
    EXPECT_EQ(ownHop.first().cookie("sso"), QByteArray("S1"));
    EXPECT_EQ(ownHop.first().cookie("JSESSIONID"), QByteArray("j1"));
    const QList<FakeRequest> sisterHop = mFake.requests(u"passport.sister-b.example"_s, "/online/domain.jsp");
    ASSERT_EQ(sisterHop.size(), 1);
    // By now the session holds sso, user, temp and JSESSIONID, yet none of them may go to a host
    // outside their domain.
    EXPECT_TRUE(sisterHop.first().cookies().isEmpty());

    // What the session holds now.
    EXPECT_EQ(mUser->getUID(), u"7"_s);
    // The hop's "temp" cookie holds k=K9&z=1: its k is stored under "Key". In the same way the
    // id=7 in "user" becomes the account's id.
    EXPECT_EQ(mUser->getUserInfoObjectForKey(u"Key"_s).toString(), u"K9"_s);
    EXPECT_EQ(mUser->getUserInfoObjectForKey(u"user"_s).toString(), u"reader"_s);
    for (const char *name : {"sso", "user", "temp", "time", "JSESSIONID"})
        EXPECT_TRUE(mUser->cookies()->isContainCookieName(QString::fromLatin1(name))) << name;
    // The jar used while logging in is empty once its cookies have moved into the session.
    EXPECT_EQ(mUser->loginTempCookies()->count(), 0);
    EXPECT_TRUE(mUser->latestErrorMessage().isNull());
}

// The first answer asks for a code, the panel supplies it, and the same login posts the form
// again; the caller sees one result.
TEST_F(PassportLogin, VerifyCodeIsAskedForAndSentWithTheNextPost)
{
    routeHops();
    routeImage();
    // The panel is created by the code under test, so its answer is set through a static member
    // before the login starts.
    FakeVerifyPanel::sAnswer = u"x7k2"_s;
    auto post = routeLogin({errorPage(u"请输入验证码"_s), successPage()});
    const LoginResult result = login();
    ASSERT_FALSE(result.error.has_value());
    EXPECT_TRUE(mUser->logined());
    ASSERT_EQ(post->hits(), 2);
    const QList<FakeRequest> forms = requestsTo("/login");
    EXPECT_FALSE(forms.at(0).hasFormField("vc"));
    EXPECT_EQ(forms.at(1).formValue("vc"), u"x7k2"_s);

    // No hop was made from the answer that asked for the code.
    EXPECT_EQ(mJumpRoute->hits(), 1);
    ASSERT_EQ(mImageRoute->hits(), 1);
    const FakeRequest image = requestsTo("/services/ImageCodeService").first();
    EXPECT_EQ(image.header("Referer"), QByteArray("http://passport.dravik.example/login.jsp"));
    // Just the start of the query is compared, as the value behind it depends on the clock.
    EXPECT_EQ(image.url().query().left(3), u"_r="_s);
    EXPECT_EQ(FakeVerifyPanel::sLastReferer, u"http://passport.dravik.example/login.jsp"_s);
    // The code and its cookies belong to that login only.
    EXPECT_TRUE(mUser->checkVCString().isNull());
    EXPECT_FALSE(mUser->latestVCCookies().has_value());
}

// Shows which error code and message each kind of failed answer gives, and that none of them leads
// to a hop or a second post.
TEST_F(PassportLogin, ErrorPages)
{
    struct Case
    {
        const char *what;
        QString page;
        bool showVerifyCode;
        // No value means that the callback comes without an error, although the login failed; the
        // message is then the only sign.
        std::optional<int> code;
        QString message;
    };
    // The same verify-code text gives code 3 when the panel was shown and left unanswered, and no
    // error when the panel is not allowed. The daily limit is told apart by its text as 2. The
    // rest give 0, with a general message when the page has no errMsg.
    const QList<Case> cases = {
        {"verify code refused by the user", errorPage(u"请输入验证码"_s), true, 3, u"请输入验证码"_s},
        {"verify code not allowed", errorPage(u"请输入验证码"_s), false, std::nullopt, u"请输入验证码"_s},
        {"daily limit", errorPage(u"您已超过当天登陆次数，请明天再试"_s), true, 2, u"您已超过当天登陆次数，请明天再试"_s},
        {"wrong password", errorPage(u"用户名或密码错误"_s), true, 0, u"用户名或密码错误"_s},
        {"no body", QString(), true, 0, u"未知错误"_s},
        {"no proof of a session", page(QString(), u"<p>?</p>"_s), true, 0, u"未知错误"_s},
    };
    routeImage();
    for (const Case &c : cases) {
        mFake.clearRequests();
        // A new account for each case, so that cookies, codes or messages of the one before can't
        // affect it.
        mUser = std::make_unique<dravikBBSUser>();
        mUser->setShowVCCheck(c.showVerifyCode);
        // Without an answer the panel acts like a user who refuses to enter the code.
        FakeVerifyPanel::sAnswer.reset();
        auto post = mFake.route("POST", kPassport, u"/login"_s);
        // A null page is turned into a completely empty body, which differs from a page whose body
        // merely lacks an error text.
        post->respond(c.page.isNull() ? FakeResponse(200, QByteArray(), "text/html")
                                      : FakeResponse::html(c.page, "gbk"));
        const LoginResult result = login();
        EXPECT_FALSE(mUser->logined()) << c.what;
        EXPECT_EQ(post->hits(), 1) << c.what;
        if (c.code) {
            ASSERT_TRUE(result.error.has_value()) << c.what;
            EXPECT_EQ(result.error->code, *c.code) << c.what;
        } else {
            EXPECT_FALSE(result.error.has_value()) << c.what;
        }
        EXPECT_EQ(result.message, c.message) << c.what;
        EXPECT_TRUE(mFake.requests(kPassport, "/online/jump.jsp").isEmpty()) << c.what;
        // Takes this case's answer away before the next one registers its own for the same
        // address.
        mFake.removeRoute(post);
    }
}

// The hops and the proof of a session are separate: a login can succeed on script cookies alone.
TEST_F(PassportLogin, NoHopWithoutAllThreeTokens)
{
    routeHops();
    // Without k no request is made at all, not even to the jump address;
    // here the head scripts alone prove the session.
    const QString scripts = cookieScript(u"user=w=n&id=8&x=1;path=/;domain=.dravik.example"_s)
                            + cookieScript(u"temp_a=k=KS;path=/;domain=.dravik.example"_s);
    // The jump address has t and c but no k. The scripts bring a "user" cookie with id 8 and a
    // "temp_a" cookie with the key KS.
    routeLogin({page(scripts, jumpScript(u"http://passport.dravik.example/online/jump.jsp?t=T1&c=C1"_s))});
    const LoginResult result = login();
    ASSERT_FALSE(result.error.has_value());
    EXPECT_EQ(mJumpRoute->hits(), 0);
    EXPECT_TRUE(mFake.requests(QString(), "/online/domain.jsp").isEmpty());
    EXPECT_EQ(mUser->getUID(), u"8"_s);
    // The cookie is named "temp_a", so its name need not be exactly "temp" for the key to be
    // found.
    EXPECT_EQ(mUser->getUserInfoObjectForKey(u"Key"_s).toString(), u"KS"_s);
    // Further fields of the "user" cookie are kept in the user info under their own names.
    EXPECT_EQ(mUser->getUserInfoObjectForKey(u"x"_s).toString(), u"1"_s);
}

// Having an id and a key is not enough to be logged in, but they are already written to the user
// info when the login fails.
TEST_F(PassportLogin, KeyAndIdWithoutProofRewriteTheInfoButFail)
{
    // The hops set "user" and "temp" but no "sso", and no script sets a
    // cookie.
    mFake.route("GET", kPassport, u"/online/jump.jsp"_s)->respond(FakeResponse::html(u"ok"_s, "gbk"));
    // No host is given, so one route answers the domain hop of the service and of its sisters
    // alike.
    mFake.route("GET", QString(), u"/online/domain.jsp"_s)
        ->respond(FakeResponse::html(u"ok"_s, "gbk")
                      .withCookie("user=w=reader&id=7; path=/; domain=.dravik.example")
                      .withCookie("temp=k=K9&z=1; path=/; domain=.dravik.example"));
    routeLogin({page(QString(), jumpScript(kJump))});
    const LoginResult result = login();
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->code, 0);
    EXPECT_FALSE(mUser->logined());
    // The id from the failed login stays readable, so it can't be used to tell whether the account
    // is logged in; logined() is for that.
    EXPECT_EQ(mUser->getUID(), u"7"_s);
    // The cookies collected on the way are not taken over into the session.
    EXPECT_EQ(mUser->cookies()->count(), 0);
}

// Cancels at a known point, while the jump address is being answered, and checks that the late
// answer has no effect.
TEST_F(PassportLogin, CancelBetweenHopsEndsTheLoginCancelled)
{
    routeHops();
    // Shared with the fake service's thread, whose handler may still be
    // waiting when the test has ended.
    auto jumped = std::make_shared<std::atomic<bool>>(false);
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    // The handler runs on the fake service's thread, so both flags are atomic and shared by value;
    // they stay alive even if the test has returned.
    mJumpRoute->handle([jumped, cancelled](const FakeRequest &) {
        *jumped = true;
        // The hop is answered only once the login was cancelled, however
        // late the test gets to it on a loaded machine.
        for (int waited = 0; waited < 5000 && !*cancelled; waited += 10)
            QThread::msleep(10);
        return FakeResponse::html(u"ok"_s, "gbk").withCookie("sso=S1; path=/; domain=.dravik.example");
    });
    routeLogin({successPage()});
    LoginResult result;
    // Started directly, not through login(), because that helper waits for the end and would leave
    // no moment to cancel.
    mUser->startLoginUser(u"reader"_s, u"secret"_s, nullptr,
                          [&result](BBSUser *, const QString &message, const std::optional<BBSError> &error) {
                              ++result.calls;
                              result.message = message;
                              result.error = error;
                          });
    // The login must have reached the hop before it is cancelled; cancelled earlier, the test
    // would show something else.
    ASSERT_TRUE(test::waitUntil([&] { return jumped->load(); }));
    // The order matters: the login is cancelled first and the handler released afterwards, so the
    // answer can't get there before the cancel.
    mUser->cancelLogin();
    *cancelled = true;
    ASSERT_TRUE(test::waitUntil([&] { return result.calls == 1; }));
    ASSERT_TRUE(result.error.has_value());
    // A cancelled login still reports through the callback, with a code of its own that differs
    // from those of the failures.
    EXPECT_EQ(result.error->code, 999);
    EXPECT_EQ(result.message, u"取消登陆！"_s);
    EXPECT_FALSE(mUser->logined());
    EXPECT_EQ(mUser->cookies()->count(), 0);
    // The jump was answered with a valid "sso", yet the login does not go on to the domain hops.
    EXPECT_TRUE(mFake.requests(QString(), "/online/domain.jsp").isEmpty());
}

// Three logins in turn: a redirect inside the passport, one to a foreign host, and a foreign jump
// address in the page.
TEST_F(PassportLogin, RedirectsAreFollowedOnlyToPassportHosts)
{
    routeHops();
    mFake.route("POST", kPassport, u"/login"_s)
        ->respond(FakeResponse::redirect("http://passport.dravik.example/login/done"));
    mFake.route("GET", kPassport, u"/login/done"_s)->respond(FakeResponse::html(successPage(), "gbk"));
    EXPECT_FALSE(login().error.has_value());
    EXPECT_TRUE(mUser->logined());

    mFake.clearRequests();
    // Without this the session of the first login would still be there and could hide that the
    // second one failed.
    mUser->logout();
    // The test counts on a later route for the same address taking over from the earlier one.
    mFake.route("POST", kPassport, u"/login"_s)->respond(FakeResponse::redirect("http://collector.example/grab"));
    const LoginResult away = login(u"reader"_s, u"other"_s);
    // The refused redirect ends as an ordinary failure with code 0, and the password never leaves
    // for the other host.
    EXPECT_EQ(away.error->code, 0);
    EXPECT_TRUE(mFake.requests(u"collector.example"_s).isEmpty());

    // A jump address on a foreign host is not visited; the service's own
    // hops still are.
    mFake.clearRequests();
    mUser->logout();
    const QString foreign = u"http://collector.example/online/jump.jsp?t=T1&c=C1&k=K1"_s;
    mFake.route("POST", kPassport, u"/login"_s)
        ->respond(FakeResponse::html(page(QString(), jumpScript(foreign)), "gbk"));
    login(u"reader"_s, u"third"_s);
    EXPECT_TRUE(mFake.requests(u"collector.example"_s).isEmpty());
    // Four hops, one for the service's domain and one for each of three sisters. Their tokens come
    // from the foreign address, but their hosts do not.
    EXPECT_EQ(mFake.requests(QString(), "/online/domain.jsp").size(), 4);
}

// Cookies can come from three places, a sister's answer, the service's own hop and a head script.
// The domain rule has to hold for all three, in the jar, in the archive and in what is sent.
TEST_F(PassportLogin, CookiesForAnotherOrAPublicDomainNeverEnterTheSession)
{
    routeHops();
    // A sister passport names the service's domain for its "sso", the
    // service's own hop sets one for the whole top-level domain and one for
    // a stranger, and a head script does the same.
    mFake.route("GET", u"passport.sister-a.example"_s, u"/online/domain.jsp"_s)
        ->respond(FakeResponse::html(u"<p>ok</p>"_s, "gbk")
                      .withCookie("sso=HIJACK; path=/; domain=.dravik.example")
                      .withCookie("sso=A; path=/; domain=.sister-a.example"));
    mFake.route("GET", kPassport, u"/online/domain.jsp"_s)
        ->respond(FakeResponse::html(u"<p>ok</p>"_s, "gbk")
                      .withCookie("user=w=reader&id=7; path=/; domain=.dravik.example")
                      .withCookie("temp=k=K9&z=1; path=/; domain=.dravik.example")
                      .withCookie("wide=1; path=/; domain=.example")
                      .withCookie("track=1; path=/; domain=collector.example"));
    // One script cookie is for the whole top-level domain and one for another site; both are
    // refused although the page itself comes from the passport.
    routeLogin({successPage(cookieScript(u"spy=1;path=/;domain=.example"_s)
                            + cookieScript(u"far=1;path=/;domain=collector.example"_s))});
    ASSERT_FALSE(login().error.has_value());
    ASSERT_TRUE(mUser->logined());

    // Collected for the failure messages, where name and domain of each held cookie tell which one
    // got in.
    QStringList held;
    for (const QNetworkCookie &c : mUser->cookies()->cookies())
        held.append(QString::fromLatin1(c.name()) + u'@' + c.domain());
    // Finding S1 shows that the value set by the sister for the service's domain did not replace
    // the real one.
    EXPECT_EQ(mUser->cookies()->cookieForName(u"sso"_s)->value(), QByteArray("S1")) << held.join(u' ').toStdString();
    for (const char *name : {"wide", "track", "spy", "far"})
        EXPECT_FALSE(mUser->cookies()->isContainCookieName(QString::fromLatin1(name))) << held.join(u' ').toStdString();
    // The archive outlives the process, so a foreign cookie in it would be back after the next
    // start.
    const QByteArray archived = platform::KeyedArchive::archive(mUser->archive());
    EXPECT_FALSE(archived.contains("collector")) << "nor in the account's archive";
    EXPECT_FALSE(archived.contains("HIJACK"));

    // A cookie for a public suffix that an older version stored is never
    // sent, though its domain is a parent of the host's.
    mUser->cookies()->addSessionCookie(cookie("wide", "1", ".example"));
    FakeRequest sent;
    // The stored "wide" cookie is put into the jar by hand above, so this request tests the filter
    // used on sending, not the one used on receiving.
    ASSERT_NO_FATAL_FAILURE(sendMessage(sent));
    EXPECT_EQ(sent.cookie("sso"), QByteArray("S1"));
    EXPECT_TRUE(sent.cookie("wide").isNull());
}

// The passport writes its domain cookies' domain without the leading dot,
// in its head scripts and in its answers: they are the domain's all the same,
// and reach the service's other hosts. A cookie set without a domain stays
// with the host that set it.
TEST_F(PassportLogin, DomainCookiesWrittenWithoutTheirDotReachTheServicesHosts)
{
    // The general routes are set first; the jump and the own domain hop are then given answers
    // whose cookies have no leading dot.
    routeHops();
    mJumpRoute->respond(FakeResponse::html(u"<p>ok</p>"_s, "gbk").withCookie("sso=S1; path=/; domain=dravik.example"));
    mFake.route("GET", kPassport, u"/online/domain.jsp"_s)
        ->respond(FakeResponse::html(u"<p>ok</p>"_s, "gbk")
                      .withCookie("user=w=reader&id=7; path=/; domain=dravik.example")
                      .withCookie("temp=k=K9&z=1; path=/; domain=dravik.example"));
    // The script cookies are written without the dot as well, so both ways of setting a cookie are
    // covered.
    routeLogin({page(cookieScript(u"time=ct=1&et=2&junk;path=/;domain=dravik.example"_s)
                         + cookieScript(u"mark=1;path=/;domain=dravik.example"_s),
                     u"<p>登录成功</p>"_s + jumpScript(kJump))});
    ASSERT_FALSE(login().error.has_value());
    ASSERT_TRUE(mUser->logined());

    FakeRequest sent;
    ASSERT_NO_FATAL_FAILURE(sendMessage(sent));
    for (const char *name : {"sso", "user", "temp", "time", "mark"})
        EXPECT_FALSE(sent.cookie(name).isNull()) << name;
    // The login form's own session cookie is the passport host's.
    EXPECT_TRUE(mUser->cookies()->isContainCookieName(u"JSESSIONID"_s));
    // Held in the session but not sent to www: a cookie without a domain stays with the host it
    // came from, and must not be widened like the others.
    EXPECT_TRUE(sent.cookie("JSESSIONID").isNull());
}

// Changes schemes one service at a time and reads every root again, then checks the rule for
// redirects between schemes.
TEST(PassportEndpoints, EveryRootHonoursItsHostsSchemeAndNoLoginLeavesHttps)
{
    test::ScopedHome home;
    platform::ScopedUserDefaults defaults;
    // The forum root ends with a slash and the others do not, which matters to code that joins a
    // path to them.
    EXPECT_EQ(dravikEndpoints::forumRoot(), u"http://bbs.dravik.example/"_s);
    // The passport is the one that starts with https, as it receives the password; it goes to http
    // only when set explicitly.
    EXPECT_EQ(dravikEndpoints::passportRoot(), u"https://passport.dravik.example"_s);
    ServiceHosts::setScheme(ServiceHosts::Service::Forum, u"https"_s);
    ServiceHosts::setScheme(ServiceHosts::Service::WWW, u"https"_s);
    ServiceHosts::setScheme(ServiceHosts::Service::VerifyCode, u"https"_s);
    ServiceHosts::setScheme(ServiceHosts::Service::Passport, u"http"_s);
    EXPECT_EQ(dravikEndpoints::forumRoot(), u"https://bbs.dravik.example/"_s);
    EXPECT_EQ(dravikEndpoints::mainRoot(), u"https://www.dravik.example"_s);
    EXPECT_EQ(dravikEndpoints::rulesRoot(), u"https://www.dravik.example"_s);
    EXPECT_EQ(dravikEndpoints::imageCodeRoot(), u"https://verify.dravik.example"_s);
    EXPECT_EQ(dravikEndpoints::passportRoot(), u"http://passport.dravik.example"_s);

    struct Case
    {
        const char *from;
        const char *to;
        bool downgrade;
    };
    // Going from https to http is the one downgrade, even with the scheme in capitals. Staying on
    // a scheme or moving up to https is allowed, so a passport set to http still works.
    const Case cases[] = {
        {"https://passport.dravik.example/login", "http://passport.dravik.example/done", true},
        {"https://passport.dravik.example/login", "HTTP://passport.dravik.example/done", true},
        {"https://passport.dravik.example/login", "https://passport.dravik.example/done", false},
        {"http://passport.dravik.example/login", "https://passport.dravik.example/done", false},
        {"http://passport.dravik.example/login", "http://passport.dravik.example/done", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dravikEndpoints::isDowngrade(QUrl(QString::fromLatin1(c.from)), QUrl(QString::fromLatin1(c.to))),
                  c.downgrade)
            << c.from << " -> " << c.to;
}

// Names and passwords can hold the characters that divide form fields, and must arrive as one
// value each.
TEST_F(PassportLogin, FormValuesAreEscaped)
{
    routeHops();
    routeLogin({successPage()});
    // Sent raw, this password would end at "word" and add a field rmflag=0 to the form; the last
    // check shows that rmflag is still 1.
    login(u"读者&x=1"_s, u"p@ss=word&rmflag=0"_s);
    const FakeRequest form = requestsTo("/login").first();
    EXPECT_EQ(form.formValue("vwriter"), u"读者&x=1"_s);
    EXPECT_EQ(form.formValue("vpassword"), u"p@ss=word&rmflag=0"_s);
    EXPECT_EQ(form.formValue("rmflag"), u"1"_s);
}

// --- cookies set by the page's scripts ---

TEST(PassportScript, CookiesFromScriptStatements)
{
    // The clock is fixed here as well, since the cookies' expiry is counted from the current time.
    platform::ScopedClock clock(kNow);
    dravikBBSUser user;
    // 2592000 seconds are 30 × 24 × 3600, thus 30 days from the fixed moment.
    const QDateTime in30Days = QDateTime::fromSecsSinceEpoch(kNowSeconds + 2592000, Qt::UTC);

    std::optional<QVariantMap> info;
    // Three statements follow some other code. The first has all attributes, the second has no
    // expiry, and the third lacks the domain and makes no cookie.
    auto cookies = user.cookieFromJScriptContentParser(
        u"var a=1;\ndocument.cookie='a=1;path=/p;domain=.dravik.example;expires=Thu, 01 Jan 1970 00:00:00 GMT';\n"
        "document.cookie='b=2;path=/;domain=.dravik.example';\n"
        "document.cookie='c=3;path=/';"_s,
        &info);
    ASSERT_TRUE(cookies.has_value());
    ASSERT_EQ(cookies->size(), 2) << "a statement without a domain makes no cookie, nor does the leading code";
    EXPECT_EQ(cookies->at(0).name(), QByteArray("a"));
    EXPECT_EQ(cookies->at(0).path(), u"/p"_s);
    EXPECT_EQ(cookies->at(0).expirationDate(), in30Days) << "any expiry becomes 30 days";
    // The 30 days apply to a statement that names an expiry; without one the cookie stays a
    // session cookie.
    EXPECT_TRUE(cookies->at(1).isSessionCookie());
    // Cookies were found, so the map has been set, but none of them carries user data and it is
    // empty. This differs from the text without cookies at the end, which leaves the map
    // untouched.
    EXPECT_TRUE(info.has_value() && info->isEmpty());

    // The values of a "time" cookie are replaced: ct becomes the current second, et the second 30
    // days later, and the rest ("junk") is dropped.
    cookies = user.cookieFromJScriptContentParser(u"document.cookie='time=ct=1&et=2&junk;domain=.dravik.example;'"_s, &info);
    ASSERT_EQ(cookies->size(), 1);
    EXPECT_EQ(cookies->first().value(),
              QByteArray("ct=" + QByteArray::number(kNowSeconds) + "&et=" + QByteArray::number(kNowSeconds + 2592000)));

    // The fields of both cookies go into one map in the order of the statements, so id=7 from the
    // first is overwritten by id=9 from the second, while w and x stay.
    cookies = user.cookieFromJScriptContentParser(
        u"document.cookie='user=w=n&id=7&x=1;domain=.dravik.example;'; document.cookie='mytemp=k=K&id=9;domain=.dravik.example;'"_s,
        &info);
    EXPECT_EQ(cookies->size(), 2);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(*info, (QVariantMap{{u"w"_s, u"n"_s}, {u"id"_s, u"9"_s}, {u"x"_s, u"1"_s}, {u"k"_s, u"K"_s}}));

    // A text that sets no cookie leaves the map alone.
    info = QVariantMap{{u"kept"_s, 1}};
    // No value, as opposed to an empty list, says that the text set no cookie; the same goes for a
    // null text.
    EXPECT_FALSE(user.cookieFromJScriptContentParser(u"var x = 1;"_s, &info).has_value());
    EXPECT_FALSE(user.cookieFromJScriptContentParser(QString(), &info).has_value());
    EXPECT_TRUE(info->contains(u"kept"_s));
}

// --- the session check and the hidden visit's cookies ---

TEST_F(PassportSession, CheckIsProvedByALiveSsoCookie)
{
    struct Case
    {
        QList<QNetworkCookie> jar;
        bool valid;
    };
    // Still valid when it is put into the jar at kNow, but a day past its end when the check runs
    // at kNow plus two days.
    QNetworkCookie expired = cookie("sso", "1");
    expired.setExpirationDate(kNow.addDays(1));
    // The name counts in all lower or all upper case, but not mixed as "Sso". An expired cookie
    // proves as little as an empty jar.
    const QList<Case> cases = {
        {{cookie("sso", "1")}, true},
        {{cookie("SSO", "1")}, true},
        {{cookie("Sso", "1")}, false},
        {{cookie("user", "1")}, false},
        {{}, false},
        {{expired}, false},
    };
    int index = 0;
    for (const Case &c : cases) {
        // Set back for every case, because the previous round left the clock two days ahead and
        // the expiring cookie would be too old to be added.
        mClock.set(kNow);
        dravikBBSUser user;
        user.cookies()->addSessionCookies(c.jar);
        mClock.set(kNow.addDays(2));
        // Starts out as logged in, so that false in the result can only come from the check.
        user.setLogined(true);
        bool done = false;
        user.setCheckFinishedBlock([&done](BBSUser *) { done = true; });
        user.startbackgroundLoginCheck();
        // The result comes through the callback and not from the call, so reading logined()
        // earlier would show the value set above.
        ASSERT_TRUE(test::waitUntil([&] { return done; })) << index;
        EXPECT_EQ(user.logined(), c.valid) << index;
        ++index;
    }
}

TEST_F(PassportSession, TrackingCookiesFromTheHiddenVisit)
{
    // This id has to show up in the message cookie that the account builds itself.
    mUser->setUserInfoKey(u"idWriter"_s, u"7"_s);
    mUser->handleSimulateWebURLResult(QList<QNetworkCookie>{cookie("ad_guid", "g"), cookie("plain", "p"),
                                                            cookie("vk", "v"), cookie("later", "l")});
    ASSERT_TRUE(mUser->temp_Cookies());
    QStringList names;
    for (const QNetworkCookie &c : mUser->temp_Cookies()->cookies())
        names.append(QString::fromUtf8(c.name()));
    // "plain" is dropped and the others keep the order of the visit; the account's own dk_msg
    // comes last.
    EXPECT_EQ(names, (QStringList{u"ad_guid"_s, u"vk"_s, u"later"_s, u"dk_msg"_s}));
    const QNetworkCookie message = *mUser->temp_Cookies()->cookieForName(u"dk_msg"_s);
    EXPECT_EQ(message.domain(), u".dravik.example"_s);
    EXPECT_TRUE(message.isSessionCookie());
    // The 7 is the idWriter set above. Just the end is compared, leaving the part before it open.
    EXPECT_TRUE(QString::fromUtf8(message.value()).endsWith(u"_7_11_0_0_0_0_5_1_5_0"_s));

    // A visit that brings its own message cookie adds none of ours.
    dravikBBSUser other;
    // The visit brings a dk_msg here, and afterwards the tracking jar has none: neither the
    // visit's nor one made by the account.
    other.handleSimulateWebURLResult(QList<QNetworkCookie>{cookie("wl_user", "w"), cookie("dk_msg", "x")});
    EXPECT_FALSE(other.temp_Cookies()->isContainCookieName(u"dk_msg"_s));
}

TEST_F(PassportSession, RequestCookiesMergeTheTrackingCookies)
{
    // No value means that there is nothing to send, and cookies in the jar do not change that
    // until the account is logged in.
    EXPECT_FALSE(mUser->requestCookies().has_value());
    mUser->cookies()->addSessionCookies({cookie("sso", "1"), cookie("_visit", "old")});
    EXPECT_FALSE(mUser->requestCookies().has_value()) << "not logged in";
    mUser->setLogined(true);
    auto tracking = std::make_shared<BBSCookies>();
    tracking->addSessionCookie(cookie("_visit", "new"));
    mUser->setTemp_Cookies(tracking);
    const QList<QNetworkCookie> sent = *mUser->requestCookies();
    // Two cookies and not three: a tracking cookie takes the place of a session cookie with the
    // same name, so "_visit" goes out once, with the new value.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.last().value(), QByteArray("new"));

    mUser->logout();
    // The tracking cookies end with the login; left behind, they would be merged into the next
    // account's requests.
    EXPECT_EQ(mUser->temp_Cookies(), nullptr);
}

// Covers an archive that has cookies but no stored id: the id is then read from the "user" cookie.
TEST_F(PassportSession, UserIdFromTheUserCookieOfAnArchive)
{
    BBSCookies jar;
    jar.addSessionCookie(cookie("user", "w=n&id=1234&x=1"));
    EXPECT_EQ(mUser->getUserIDFromCookie(jar), u"1234"_s);
    // Starts from a real archive so that the class information stays intact, then puts in the jar
    // and takes out the id.
    QVariantMap coder = mUser->archive();
    QVariantMap jarCoder;
    jar.encodeWithCoder(jarCoder);
    coder.insert(u"cookies"_s, jarCoder);
    coder.remove(u"userid"_s);
    // The caller owns the object that unarchive() returns. The cast below shows that the archive
    // decides the class, not the base type used in the call.
    std::unique_ptr<BBSUser> read(BBSUser::unarchive(coder));
    ASSERT_TRUE(dynamic_cast<dravikBBSUser *>(read.get()));
    EXPECT_EQ(read->userid(), u"1234"_s);
}

// --- sign-in through another provider ---

TEST_F(PassportSocial, SignInFromThePassportsAnswer)
{
    // Fetches the answer completely before handing it over, as OtherLogin reads a finished
    // request; the caller owns the request and lends it out.
    auto answer = [this](const FakeResponse &response) {
        mFake.route("GET", kPassport, u"/login/qq.do"_s)->respond(response);
        auto request = std::make_unique<HttpRequest>(QUrl(u"http://passport.dravik.example/login/qq.do?code=1"_s));
        request->startSynchronous();
        return request;
    };
    QString message;

    // With neither cookie the page's text is passed on as the message.
    auto none = answer(FakeResponse::html(u"获取用户信息失败"_s, "utf-8"));
    EXPECT_FALSE(mUser->OtherLogin(1, none.get(), &message));
    EXPECT_EQ(message, u"获取用户信息失败"_s);

    // Emptied so that the next message can't be the one left from this attempt.
    message.clear();
    // A "user" cookie alone is no sign-in, although it holds an id; "sso" is what counts, as in
    // the session check.
    auto noSso = answer(FakeResponse::html(u"ok"_s, "utf-8").withCookie("user=w=n&id=5; path=/; domain=.dravik.example"));
    EXPECT_FALSE(mUser->OtherLogin(1, noSso.get(), &message));
    EXPECT_EQ(message, u"获取用户相关信息失败"_s);

    QStringList statuses;
    QObject owner;
    platform::NotificationCenter::defaultCenter()->addObserver(
        &owner, BBSUser::kStatusBarMessageNotification,
        [&statuses](const platform::Notification &n) { statuses.append(n.object.toString()); });
    // The name is written in the %uXXXX form of JavaScript's escape(): %u6635 is 昵 and %u79f0 is
    // 称. Ordinary percent-decoding would leave it as it is.
    auto good = answer(FakeResponse::html(u"ok"_s, "utf-8")
                           .withCookie("sso=S; path=/; domain=.dravik.example")
                           .withCookie("user=w=%u6635%u79f0&id=55; path=/; domain=.dravik.example"));
    EXPECT_TRUE(mUser->OtherLogin(3, good.get(), &message));
    EXPECT_TRUE(mUser->logined());
    EXPECT_EQ(mUser->userType(), 3);
    EXPECT_EQ(mUser->getUID(), u"55"_s);
    EXPECT_EQ(mUser->getUserInfoObjectForKey(u"user"_s).toString(), u"昵称"_s);
    EXPECT_EQ(mUser->name(), u"昵称"_s);
    // There is no password in a provider sign-in, so the account's password field holds the id.
    EXPECT_EQ(mUser->password(), u"55"_s);
    EXPECT_TRUE(mUser->cookies()->isContainCookieName(u"sso"_s));
    // The status message may arrive after OtherLogin has returned, hence the wait.
    ASSERT_TRUE(test::waitUntil([&] { return !statuses.isEmpty(); }));
    EXPECT_EQ(statuses.first(), u"登录成功"_s);

    // "sso" without "user": signed in, without id or name.
    dravikBBSUser bare;
    auto ssoOnly = answer(FakeResponse::html(u"ok"_s, "utf-8").withCookie("sso=S; path=/; domain=.dravik.example"));
    // The message pointer may be null, which this call relies on.
    EXPECT_TRUE(bare.OtherLogin(2, ssoOnly.get(), nullptr));
    EXPECT_TRUE(bare.getUID().isNull());
    EXPECT_EQ(bare.getUserInfoObjectForKey(u"user"_s).toString(), u""_s);
}

// --- deleting a conversation ---

TEST_F(PassportMessages, DeleteConversationPostsTheAnswer)
{
    auto route = mFake.route("POST", u"www.dravik.example"_s, u"/api/msg"_s);
    route->respond(FakeResponse::json(R"({"success":1,"message":"已删除"})"));
    QList<QVariantMap> answers;
    QObject owner;
    platform::NotificationCenter::defaultCenter()->addObserver(
        &owner, dravikBBSUser::kDeleteMessageNotification,
        [&answers](const platform::Notification &n) { answers.append(n.userInfo); });

    // An item without an author id, sent while not logged in, is turned down at once with -1, and
    // no notification is counted for it.
    EXPECT_EQ(mUser->messageDelegate(BBSMsgItemPtr(new BBSMsgItem)), -1);

    mUser->cookies()->addSessionCookie(cookie("sso", "S"));
    mUser->setLogined(true);
    BBSMsgItemPtr item(new BBSMsgItem);
    item->setOthreAuthorid(u"42"_s);
    EXPECT_EQ(mUser->messageDelegate(item), 0);
    // A return of 0 just says that the request was started; its outcome comes as a notification.
    ASSERT_TRUE(test::waitUntil([&] { return answers.size() == 1; }));
    // The answer's number 1 is handed on as a bool, so observers need not know the service's
    // format.
    EXPECT_EQ(answers.first().value(u"success"_s), QVariant(true));
    EXPECT_EQ(answers.first().value(u"msg"_s).toString(), u"已删除"_s);
    const FakeRequest sent = mFake.requests(u"www.dravik.example"_s, "/api/msg").first();
    EXPECT_EQ(sent.formValue("params.otherUserIds"), u"42"_s);
    EXPECT_EQ(sent.header("X-Requested-With"), QByteArray("XMLHttpRequest"));
    EXPECT_EQ(sent.cookie("sso"), QByteArray("S"));
    // A finished request has to leave the list of running ones, or the list would grow with every
    // deletion.
    EXPECT_EQ(mUser->subTaskRequestList().count(), 0);

    // The connection is cut before any of the body arrives, so a success in the prepared text must
    // not be reported.
    route->respond(FakeResponse::json(R"({"success":1})").withResetAfter(0));
    mUser->messageDelegate(item);
    ASSERT_TRUE(test::waitUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers.last().value(u"success"_s), QVariant(false));
    // With no answer to take a text from, the account still supplies one for the user to see.
    EXPECT_FALSE(answers.last().value(u"msg"_s).toString().isEmpty());
}

// --- the verify-code panel's requests ---

TEST_F(PassportVerifyCode, RequestsAndAnswers)
{
    FakeVerifyPanel panel;
    // The hook hands over a new, unstarted request that the caller owns. The picture's address
    // carries the current second, so each request has a different address.
    std::unique_ptr<HttpRequest> image(mUser->VTAscViewStartHttpRequestEvent(&panel, VTAscViewInterface::kGetVerityCode));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->url().toString(),
              u"http://verify.dravik.example/services/ImageCodeService?_r="_s + QString::number(kNowSeconds));
    EXPECT_EQ(image->timeOutSeconds(), 60.0);
    EXPECT_EQ(image->requestHeaders().value("Referer"), QByteArray("http://passport.dravik.example/login.jsp"));
    // The page the code is asked for goes as the Referer of both requests.
    {
        // A second panel is used so that the first keeps its unset referer, for which the login
        // page is used.
        FakeVerifyPanel thread;
        thread.setRequestReferer(u"http://bbs.dravik.example/post-free-1001-1.shtml"_s);
        for (const int kind : {VTAscViewInterface::kGetVerityCode, VTAscViewInterface::kSubmitVerityCode}) {
            std::unique_ptr<HttpRequest> request(mUser->VTAscViewStartHttpRequestEvent(&thread, kind));
            ASSERT_TRUE(request);
            EXPECT_EQ(request->requestHeaders().value("Referer"),
                      QByteArray("http://bbs.dravik.example/post-free-1001-1.shtml"));
        }
    }

    panel.type(u"a&b c"_s);
    // The typed text goes into the query as one value: "a&b c" becomes a%26b%20c, where a raw "&"
    // would start another parameter.
    std::unique_ptr<HttpRequest> check(mUser->VTAscViewStartHttpRequestEvent(&panel, VTAscViewInterface::kSubmitVerityCode));
    ASSERT_TRUE(check);
    // FullyEncoded is needed for the comparison, as the default form of toString() would show the
    // blank decoded.
    EXPECT_EQ(check->url().toString(QUrl::FullyEncoded),
              u"http://www.dravik.example/new/includes/fn_CheckVKCode_call.asp?vk_code=a%26b%20c"_s);
    // A kind other than the two known ones gives null, so a caller has to check before using the
    // request.
    EXPECT_EQ(mUser->VTAscViewStartHttpRequestEvent(&panel, 7), nullptr);

    // An answer that is no picture is refused, and its cookies are not kept.
    mFake.route("GET", u"verify.dravik.example"_s, u"/services/ImageCodeService"_s)
        ->respondSequence({FakeResponse::html(u"<script>alert(1)</script>"_s, "utf-8").withCookie("vcs=bad; path=/"),
                           FakeResponse::bytes(pngBytes(), "image/png").withCookie("vcs=v1; path=/; domain=.dravik.example")});
    // The same request is started twice: the first run gets the HTML answer, the second the
    // picture.
    image->startSynchronous();
    EXPECT_FALSE(mUser->VTAscViewHandleGetVerityCodeRequest(&panel, image.get()));
    // The refused answer carried vcs=bad; kept, it would be sent along with a code that belongs to
    // another picture.
    EXPECT_FALSE(mUser->latestVCCookies().has_value());
    image->startSynchronous();
    EXPECT_TRUE(mUser->VTAscViewHandleGetVerityCodeRequest(&panel, image.get()));
    ASSERT_TRUE(mUser->latestVCCookies().has_value());
    // After the valid picture its own cookie is held, ready to go with the code typed for it.
    EXPECT_EQ(mUser->latestVCCookies()->first().value(), QByteArray("v1"));
}
