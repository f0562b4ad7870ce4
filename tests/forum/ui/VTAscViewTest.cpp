/*
 * Drives the verification panel against the fake service: fetching a picture, typing a code,
 * having it checked, and cancelling. The fixture gives each test a fresh host widget, a fresh
 * panel and a scripted picture route, while PanelDelegate builds the requests and judges the
 * answers, its fields switching the behaviour a test needs. Tests steer the panel through its
 * widgets and read the outcome from its state text, flags and cookies, and from the requests the
 * fake has logged. The last test puts the panel under a real login and uses the login's own
 * delegate instead.
 */
#include "forum/ui/VTAscView.h"

#include "ForumUiEnvironment.h"
#include "forum/session/BBSCookies.h"
#include "forum/session/VTAscViewHandleDelegate.h"
#include "forum/session/dravikBBSUser.h"
#include "forum/session/dravikEndpoints.h"
#include "foundation/net/HttpRequest.h"
#include "platform/Delayed.h"
#include "platform/UserDefaults.h"
#include "support/SolidPng.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray pngBytes()
{
    return test::solidPng(QSize(60, 20), Qt::darkCyan);
}

const QString kVerifyHost = u"verify.dravik.example"_s;

// A delegate that fetches plain pictures and checks codes at the fake.
class PanelDelegate : public VTAscViewHandleDelegate
{
public:
    bool buildsRequests = true;
    bool needSubmit = true;
    bool autoGet = true;
    int failures = 0;

    // A null return tells the panel that no request can be made; it happens for every kind while
    // buildsRequests is false, and otherwise for a kind that is neither fetch nor submit.
    HttpRequest *VTAscViewStartHttpRequestEvent(VTAscViewInterface *view, int kind) override
    {
        if (!buildsRequests)
            return nullptr;
        if (kind == VTAscViewInterface::kGetVerityCode)
            return new HttpRequest(QUrl(u"http://verify.dravik.example/code"_s));
        if (kind == VTAscViewInterface::kSubmitVerityCode) {
            // The code is percent-encoded so that its own characters can't split the query: "a&b"
            // travels as "a%26b" and the service reads back one value, "a&b".
            return new HttpRequest(QUrl(u"http://verify.dravik.example/check?code="_s
                                        + QString::fromLatin1(QUrl::toPercentEncoding(view->userInputMessage()))));
        }
        return nullptr;
    }
    bool VTAscViewHandleGetVerityCodeRequest(VTAscViewInterface *view, HttpRequest *request) override
    {
        // The panel itself decides whether the bytes are a picture; its false return is what turns
        // an HTML answer into a refused one.
        return view->loadVerityImageData(request->responseData());
    }
    bool VTAscViewHandleSubmitVerityCodeRequest(VTAscViewInterface *, HttpRequest *request) override
    {
        return request->responseString().contains(u"success"_s);
    }
    void VTAscViewHandleRequest(VTAscViewInterface *, HttpRequest *) override { ++failures; }
    bool VTAscViewAutoGetCode(VTAscViewInterface *) override { return autoGet; }
    bool VTAscViewNeedSubmit(VTAscViewInterface *) override { return needSubmit; }
};

class SessionVerifyPanel : public ::testing::Test
{
protected:
    // The fake is shared by the whole program, so routes and logged requests of earlier tests are
    // dropped first. Without that, request counts such as the zero expected in
    // WithoutRequestsOnlyCancellingEndsIt would depend on the order of the tests.
    void SetUp() override
    {
        fake().clearRoutes();
        fake().clearRequests();
        mImageRoute = fake().route("GET", kVerifyHost, u"/code"_s);
        mImageRoute->respond(FakeResponse::bytes(pngBytes(), "image/png").withCookie("vcs=v1; path=/; domain=.dravik.example"));
        mHost = new QWidget;
        mHost->resize(375, 667);
        mHost->show();
        VTAscView::setHostProvider([this] { return mHost.data(); });
        mPanel = VTAscView::create();
        mPanel->setDelegate(&mDelegate);
    }

    // Both pointers are QPointers, so a panel or host that has already been destroyed reads as
    // null and the delete does nothing. The host provider captures this fixture and has to be
    // cleared before the fixture goes away.
    void TearDown() override
    {
        delete mPanel;
        delete mHost;
        VTAscView::setHostProvider({});
        fake().clearRoutes();
    }

    static FakeService &fake() { return ForumUiEnvironment::fake(); }

    // Fetches a picture and waits for it.
    void loadImage()
    {
        // The request pointer becomes null when the fetch ends, whether it worked or not, so
        // callers check the picture or the state text themselves.
        mPanel->refrush();
        ASSERT_TRUE(test::waitUntil([&] { return !mPanel->mURLRequest(); }));
    }

    platform::ScopedTimeScale mTimeScale{0.01};
    PanelDelegate mDelegate;
    std::shared_ptr<FakeRoute> mImageRoute;
    QPointer<QWidget> mHost;
    QPointer<VTAscView> mPanel;
};

} // namespace

TEST_F(SessionVerifyPanel, ShowsOverItsHostAndTakesTheFocus)
{
    ASSERT_TRUE(mPanel->showInHost());
    EXPECT_TRUE(mPanel->isShownInHost());
    EXPECT_EQ(mPanel->parentWidget(), mHost.data());
    EXPECT_EQ(mPanel->geometry(), mHost->rect());
    EXPECT_EQ(mPanel->mPanelView()->geometry().top(), VTAscView::kPanelTop);
    loadImage();
    EXPECT_FALSE(mPanel->mImageView()->pixmap().isNull());
    EXPECT_TRUE(mPanel->stateText().isEmpty());
    // A later resize of the host must carry the panel along, not just the size it had when shown.
    mHost->resize(400, 700);
    EXPECT_EQ(mPanel->geometry(), mHost->rect());
    test::saveScreenshot(mHost, u"verify-code-panel"_s);

    mPanel->removeFromHost();
    EXPECT_FALSE(mPanel->isShownInHost());
    // Deferred deletions aren't carried out by processEvents at this level, so they are sent by
    // hand; the QPointer then shows that the panel is really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(mPanel.isNull()) << "removed panels go away";
}

TEST_F(SessionVerifyPanel, AnImageAnswerLeavesExactlyItsCookies)
{
    loadImage();
    ASSERT_EQ(mPanel->verityCookies().size(), 1);
    EXPECT_EQ(mPanel->verityCookies().first().value(), QByteArray("v1"));
    EXPECT_EQ(mPanel->mState(), VTAscViewInterface::kGetVerityCode);

    // The second answer sets a cookie of another name. A count that is still 1 shows that each
    // picture replaces the cookies of the one before instead of adding to them.
    mImageRoute->respond(FakeResponse::bytes(pngBytes(), "image/png").withCookie("vct=v2; path=/; domain=.dravik.example"));
    loadImage();
    ASSERT_EQ(mPanel->verityCookies().size(), 1);
    EXPECT_EQ(mPanel->verityCookies().first().name(), QByteArray("vct"));
}

TEST_F(SessionVerifyPanel, AnAnswerThatIsNoImageIsRefused)
{
    // The transfer itself succeeds here, so only the content can cause the refusal. The cookie
    // that came with the page must be dropped too, or a later check would carry a cookie that
    // belongs to no picture.
    mImageRoute->respond(FakeResponse::html(u"<html><body><a href='http://x/'>click</a></body></html>"_s, "utf-8")
                             .withCookie("vcs=bad; path=/; domain=.dravik.example"));
    loadImage();
    EXPECT_TRUE(mPanel->mImageView()->pixmap().isNull());
    EXPECT_TRUE(mPanel->verityCookies().isEmpty());
    EXPECT_EQ(mPanel->stateText(), u"获取验证信息。。。。。。"_s);
    EXPECT_FALSE(mPanel->isVeritySuccess());
}

TEST_F(SessionVerifyPanel, CodeTakenWithoutACheckRequest)
{
    mDelegate.needSubmit = false;
    loadImage();
    // Counted after the picture has arrived, so any difference at the end can come only from
    // submitting.
    const int before = fake().requestCount();
    mPanel->mTextField()->setText(u" \n\t "_s);
    mPanel->submit();
    EXPECT_FALSE(mPanel->isVeritySuccess()) << "only blanks and line breaks";

    // Surrounding blanks and line breaks are trimmed before the code is taken: "  ab12 \n" gives
    // "ab12".
    mPanel->mTextField()->setText(u"  ab12 \n"_s);
    mPanel->submitButton()->click();
    EXPECT_TRUE(mPanel->isVeritySuccess());
    EXPECT_EQ(mPanel->secqString(), u"ab12"_s);
    EXPECT_EQ(mPanel->userInputMessage(), u"ab12"_s);
    // Lets events that are already queued run, so that a request started late would have a chance
    // to show in the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(fake().requestCount(), before) << "nothing is sent";
}

TEST_F(SessionVerifyPanel, RefusedCheckEmptiesTheFieldAndFetchesANewImage)
{
    auto check = fake().route("GET", kVerifyHost, u"/check"_s);
    check->respond(FakeResponse::text(u"failed"_s, "utf-8"));
    // One panel goes through both settings. With autoGet a refusal fetches one more picture by
    // itself; without it the picture stays until someone asks for another.
    for (const bool autoGet : {true, false}) {
        mDelegate.autoGet = autoGet;
        loadImage();
        // Taken after loadImage, so the expected images + 1 is the automatic fetch alone.
        const int images = mImageRoute->hits();
        mPanel->mTextField()->setText(u"wrong"_s);
        mPanel->submit();
        ASSERT_TRUE(test::waitUntil([&] { return mPanel->stateText() == u"提交验证失败"_s; }));
        EXPECT_TRUE(mPanel->mTextField()->text().isEmpty());
        EXPECT_FALSE(mPanel->isVeritySuccess());
        if (autoGet) {
            EXPECT_TRUE(test::waitUntil([&] { return mImageRoute->hits() == images + 1; }));
        } else {
            // An absence can't be waited for, so this gives a wrong fetch 50 ms to turn up before
            // the count is compared.
            QTest::qWait(50);
            EXPECT_EQ(mImageRoute->hits(), images);
            EXPECT_FALSE(mPanel->isAutoRefreshPending());
        }
    }

    // Scripting the same route again replaces its answer, so the next check succeeds without a new
    // route.
    check->respond(FakeResponse::text(u"success"_s, "utf-8").withCookie("vck=ok; path=/; domain=.dravik.example"));
    mPanel->mTextField()->setText(u"a&b"_s);
    mPanel->submit();
    ASSERT_TRUE(test::waitUntil([&] { return mPanel->isVeritySuccess(); }));
    EXPECT_EQ(mPanel->stateText(), u"提交验证成功"_s);
    EXPECT_EQ(fake().requests(kVerifyHost, "/check").last().queryValue("code"), u"a&b"_s);
    bool hasCheckCookie = false;
    // The cookies of an accepted check are collected as well. The loop looks for the name alone,
    // since cookies of the picture may be in the list too.
    for (const QNetworkCookie &c : mPanel->verityCookies())
        hasCheckCookie |= c.name() == "vck";
    EXPECT_TRUE(hasCheckCookie);
}

TEST_F(SessionVerifyPanel, CancelWhileTheImageLoadsStopsTheRequest)
{
    // A stalled answer never completes, which keeps the request alive until it is cancelled.
    mImageRoute->respond(FakeResponse::stall());
    mPanel->refrush();
    ASSERT_TRUE(mPanel->isDownloading());
    // Waiting until the service has seen the request makes sure that the cancel hits one in
    // flight, not one still to be sent.
    ASSERT_TRUE(fake().waitForRequests(1));
    mPanel->cancelButton()->click();
    EXPECT_TRUE(mPanel->isCancel());
    EXPECT_EQ(mPanel->mURLRequest(), nullptr);
    // The test's own shared pointer keeps the state alive across the delete, as code that still
    // waits for the user's answer would need.
    const std::shared_ptr<VTAscViewInterface::State> state = mPanel->state();
    delete mPanel;
    EXPECT_TRUE(state->isCancel) << "the flags outlive the panel";
}

TEST_F(SessionVerifyPanel, TransportFailureKeepsThePanelOpen)
{
    // The connection breaks before any of the body arrives, so this is a failure of the transfer,
    // not a refused picture: the delegate's failure handler is called once and the panel stops
    // loading but can be tried again.
    mImageRoute->respond(FakeResponse::bytes(pngBytes(), "image/png").withResetAfter(0));
    loadImage();
    EXPECT_EQ(mPanel->stateText(), u"获取验证信息失败，请重试。"_s);
    EXPECT_EQ(mDelegate.failures, 1);
    EXPECT_FALSE(mPanel->isloading());

    // The next try goes through.
    mImageRoute->respond(FakeResponse::bytes(pngBytes(), "image/png"));
    loadImage();
    EXPECT_TRUE(mPanel->stateText().isEmpty());
}

TEST_F(SessionVerifyPanel, WithoutRequestsOnlyCancellingEndsIt)
{
    // With no request to send, the panel stays in its loading state. Submitting and refreshing
    // then change neither the text nor the result, and nothing reaches the service; cancel() is
    // the way out.
    mDelegate.buildsRequests = false;
    mPanel->refrush();
    EXPECT_EQ(mPanel->stateText(), u"不能获得验证信息。"_s);
    EXPECT_TRUE(mPanel->isloading());
    mPanel->mTextField()->setText(u"code"_s);
    mPanel->submit();
    mPanel->refrush();
    EXPECT_EQ(mPanel->stateText(), u"不能获得验证信息。"_s);
    EXPECT_FALSE(mPanel->isVeritySuccess());
    EXPECT_EQ(fake().requestCount(), 0);
    mPanel->cancel();
    EXPECT_TRUE(mPanel->isCancel());
}

// A whole login through the passport with the real panel: the login's
// thread waits while the user answers on the main thread.
TEST_F(SessionVerifyPanel, LoginWaitsForTheCodeTypedIntoThePanel)
{
    // The passport address is written to scoped defaults, which keeps it out of the settings other
    // tests see.
    platform::ScopedUserDefaults defaults;
    defaults.defaults().setValue(QString::fromLatin1(dravikEndpoints::kPassportRootKey), u"http://passport.dravik.example"_s);
    VTAscView::installAsVerifyPanel();
    fake().route("GET", kVerifyHost, u"/services/ImageCodeService"_s)
        ->respond(FakeResponse::bytes(pngBytes(), "image/png").withCookie("vcs=v1; path=/; domain=.dravik.example"));
    // The login cookies come from script text in the page, not from response headers, so the login
    // has to read them out of the body.
    const QString success = u"<html><head>"
                            "<script>document.cookie='user=w=n&id=7;path=/;domain=.dravik.example';</script>"
                            "<script>document.cookie='temp=k=K9;path=/;domain=.dravik.example';</script>"
                            "</head><body>ok</body></html>"_s;
    auto post = fake().route("POST", u"passport.dravik.example"_s, u"/login"_s);
    // The first post is answered with a demand for a code, which brings up the panel; the second,
    // sent with the code, succeeds.
    post->respondSequence({FakeResponse::html(u"<html><body><b id=\"errMsg\">请输入验证码</b></body></html>"_s, "gbk"),
                           FakeResponse::html(success, "gbk")});

    dravikBBSUser user;
    bool done = false;
    std::optional<BBSError> error;
    // The call returns while the login is still under way. The outcome arrives later through the
    // callback, which writes to the locals above.
    ASSERT_TRUE(user.startLoginUser(u"reader"_s, u"secret"_s, nullptr,
                                    [&](BBSUser *, const QString &, const std::optional<BBSError> &e) {
                                        done = true;
                                        error = e;
                                    }));
    VTAscView *panel = nullptr;
    // The panel appears only after the first post has been answered, and its picture later still.
    // Waiting for both means the code is typed into a panel that is ready for it.
    ASSERT_TRUE(test::waitUntil([&] {
        panel = dynamic_cast<VTAscView *>(user.topView());
        return panel && !panel->mImageView()->pixmap().isNull();
    }));
    EXPECT_TRUE(panel->isShownInHost());
    EXPECT_EQ(panel->requestReferer(), u"http://passport.dravik.example/login.jsp"_s);
    ASSERT_TRUE(user.latestVCCookies().has_value());
    panel->mTextField()->setText(u"x7k2"_s);
    panel->submitButton()->click();

    ASSERT_TRUE(test::waitUntil([&] { return done; }, 10000));
    EXPECT_FALSE(error.has_value());
    EXPECT_TRUE(user.logined());
    // The last of the two posts is the repeated one, and it must carry the typed code in its "vc"
    // field.
    EXPECT_EQ(fake().requests(u"passport.dravik.example"_s, "/login").last().formValue("vc"), u"x7k2"_s);
    EXPECT_EQ(user.topView(), nullptr);
    // The factory is static and would outlive the test, so it is removed here.
    VTAscViewInterface::setFactory({});
}
