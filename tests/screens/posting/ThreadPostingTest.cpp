/*
 * Drives a thread screen's reply side against a fake posting site and checks both ends: the
 * requests the fake recorded, and what the user would notice in status bar messages, clipboard and
 * form counters. The fixture shows a real screen in a window and waits for its page before
 * building the send sequence, because the sequence takes its delegate from that screen and the
 * form takes its user agent from it. Tests then call the sequence, or the screen's ThreadPosting
 * directly. The login center is shared by the whole process, so teardown logs out and resets it,
 * and a test that needs a session from the start logs in itself.
 */
#include "PostingTestSupport.h"

#include "FakePostingSite.h"
#include "SampleServiceSupport.h"
#include "forum/model/BBSItem.h"
#include "forum/model/BBSPost.h"
#include "forum/model/Settings.h"
#include "forum/session/BBSLoginCenter.h"
#include "forum/session/BBSUser.h"
#include "platform/Animations.h"
#include "platform/Delayed.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "screens/ScreenWindow.h"
#include "screens/posting/ThreadPosting.h"
#include "screens/thread/ThreadViewController.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QPointer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace posting_test;

namespace {

// The thread screen's reply side against the sample service: the account
// logs in during the send, the page reloads, and the reply goes to the
// posting interface with the page's fields and a signed trace.
class ThreadReply : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useSampleAccount();
        platform::NavigationController *navigation = test::showNavigationWindow(mWindow);
        auto item = BBSItemPtr::create();
        item->setUrlString(u"http://bbs.dravik.example/post-free-1001-1.shtml"_s);
        mScreen = ThreadViewController::create(item);
        navigation->pushViewController(mScreen, false);
        // A fatal failure here leaves SetUp at once and the test body is skipped, but TearDown
        // still runs, with mSequence still null. Resetting a null pointer does nothing, so
        // teardown copes with a half-built fixture.
        ASSERT_TRUE(test::waitUntil([&] { return mScreen->loadStatus() == ThreadViewController::LoadShown; }, 20000));
        // The form stamps its requests with the agent of the screens' request base.
        mForm.userAgent = mScreen->currentRequestUserAgentString().toUtf8();
        mSequence = std::make_unique<PostSendSequence>(PostingStatus::Form::Reply, &mForm);
        mSequence->setReplyDelegate(ThreadPosting::of(mScreen), nullptr);
        mSequence->setRequestTimeout(5);
    }
    void TearDown() override
    {
        // The sequence goes first: it was given the address of mForm and the ThreadPosting of
        // mScreen, so it must not outlive the window that holds the screen.
        mSequence.reset();
        mWindow.reset();
        BBSLoginCenter::loginCenter()->logOut();
        BBSLoginCenter::resetLoginCenterForTesting();
    }

    // The fake keeps its requests across calls, so callers compare this list with a count taken
    // earlier instead of expecting a fixed size.
    QList<FakeRequest> replies() const { return apiCalls(u"bbs.ice.reply"_s); }

    platform::ScopedAlertPresenter mAlerts;
    platform::ScopedInstantAnimations mInstant;
    platform::ScopedTimeScale mTimeScale{0.01};
    StatusBarMessages mStatusBar;
    RecordingForm mForm;
    std::unique_ptr<platform::Window> mWindow;
    // Not owned here; the pointer is handed to the navigation controller and must not be used once
    // mWindow is reset.
    ThreadViewController *mScreen = nullptr;
    std::unique_ptr<PostSendSequence> mSequence;
};

} // namespace

TEST_F(ThreadReply, LogsInReloadsAndSendsTheReplyWithThePagesFields)
{
    // The test proves a login during the send only if nobody is logged in beforehand.
    ASSERT_FALSE(BBSLoginCenter::loginCenter()->isLogined());
    const int before = replies().size();
    // The checks below follow without any wait, so the call has to return with login, reload and
    // reply all finished.
    mSequence->sendmessage(u"说得好\r\n赞同"_s);
    EXPECT_EQ(mSequence->lastOutcome().status, 0);
    EXPECT_EQ(mStatusBar.texts, QStringList{u"回复成功"_s});
    EXPECT_EQ(mForm.closes, 1);
    ASSERT_EQ(replies().size(), before + 1);
    const FakeRequest sent = replies().last();
    EXPECT_EQ(sent.formValue("params.item"), u"free"_s);
    EXPECT_EQ(sent.formValue("params.artId"), u"1001"_s);
    EXPECT_EQ(sent.formValue("params.content"), u"说得好\r\n赞同"_s);
    // The reply has no title of its own: the title field repeats the content, line break included.
    EXPECT_EQ(sent.formValue("params.title"), u"说得好\r\n赞同"_s);
    EXPECT_TRUE(FakePostingSite::traceMatches(sent, true));
    EXPECT_EQ(sent.header("Referer"), mScreen->currentURL().toUtf8());
    EXPECT_EQ(sent.header("X-Requested-With"), QByteArray("XMLHttpRequest"));
    EXPECT_EQ(sent.cookie("sso"), FakePostingSite::sessionValue());
}

TEST_F(ThreadReply, TheLoginStepChecksTheStoredAccountTheLoginWillUse)
{
    // The account object still holds a usable name, but the login runs with
    // the stored one, which is too short.
    BBSUser *user = BBSLoginCenter::loginCenter()->currentUser();
    user->setName(QString::fromLatin1(FakePostingSite::kAccount));
    user->setPassword(QString::fromLatin1(FakePostingSite::kPassword));
    Settings::defaultSetting()->setUsername(u"r"_s);
    const auto logins = [] {
        int count = 0;
        for (const FakeRequest &r : PostingTestEnvironment::fake().requests())
            count += r.path() == "/login" ? 1 : 0;
        return count;
    };
    const int before = logins();
    // Starts at a value other than the expected 2, so a call that never writes the status fails
    // the check.
    qint32 status = 1;
    const std::optional<QString> message = ThreadPosting::of(mScreen)->ReplyPostWithHandleLogin(nullptr, &status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(message.value_or(QString()), u"帐号密码不能为空"_s);
    EXPECT_EQ(logins(), before);
}

TEST_F(ThreadReply, BadAnswersShowAClearMessageAndKeepTheText)
{
    // With the session already open, the reply itself is the step that meets each bad answer.
    ASSERT_TRUE(BBSLoginCenter::loginCenter()->synRunLogin());
    const QString serverError = u"抱歉，服务器出错，该错误信息已经被记录."_s;
    struct Case
    {
        const char *name;
        FakeResponse answer;
        QString shown;
    };
    // Two rows carry the words for success and must still fail: the UTF-16 body is reported as a
    // server error, and the answer cut off after 3 bytes as a network error.
    const QList<Case> cases = {
        {"empty", FakeResponse::json(""), serverError},
        {"1 MB", FakeResponse::json(QByteArray(1 << 20, 'x')), serverError},
        {"wrong charset", FakeResponse::text(u"{\"message\":\"回复成功\"}"_s, "utf-16le", "application/json"), serverError},
        {"HTML error page", FakeResponse(500, "<html><body><h1>500</h1></body></html>", "text/html"), serverError},
        {"too fast", FakeResponse::json("{\"message\":\"请先喝杯茶喘口气\"}"), u"这么快又有话要说？先喝杯茶喘口气吧"_s},
        {"reset", FakeResponse::json("{\"message\":\"回复成功\"}").withResetAfter(3), u"网络错误"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The route replaces the answer to POST /api for one case and is removed at the end of the
        // round, so it does not linger into the next case or test.
        auto route = PostingTestEnvironment::fake().route("POST", u"bbs.dravik.example"_s, u"/api"_s);
        route->respond(c.answer);
        // Messages and clipboard are emptied each round, or the checks could pass on what the
        // previous case left there.
        mStatusBar.texts.clear();
        QGuiApplication::clipboard()->clear();
        mSequence->sendmessage(u"别丢了我"_s);
        EXPECT_EQ(mStatusBar.texts, QStringList{c.shown});
        EXPECT_EQ(QGuiApplication::clipboard()->text(), u"别丢了我"_s);
        // The form's counters are not reset between rounds, so zero here means that no case so far
        // has closed or deleted the form.
        EXPECT_EQ(mForm.closes, 0);
        EXPECT_EQ(mForm.deletes, 0);
        EXPECT_FALSE(mSequence->isSending());
        PostingTestEnvironment::fake().removeRoute(route);
    }
}

TEST_F(ThreadReply, AFavouriteIsCopiedToTheAccountsBookmarksWithTheThreadsIds)
{
    ASSERT_TRUE(BBSLoginCenter::loginCenter()->synRunLogin());
    FakeService &fake = PostingTestEnvironment::fake();
    const qsizetype before = fake.requests().size();
    auto item = BBSItemPtr::create();
    item->setTitle(u"春天的第一场雨"_s);
    item->setAuthor(u"听雨人"_s);
    item->setUrlString(u"http://bbs.dravik.example/post-free-1001-1.shtml"_s);
    EXPECT_TRUE(ThreadPosting::of(mScreen)->customFavoryThread(item));
    ASSERT_TRUE(fake.waitForRequest([&](const FakeRequest &r) { return r.path() == "/api/tw"; }).has_value());
    FakeRequest sent;
    // The wait above matches on the path alone and could be met by an older request. The one to
    // check is therefore looked up again among those recorded after `before`, taking the latest
    // match.
    for (const FakeRequest &r : fake.requests().mid(before)) {
        if (r.path() == "/api/tw")
            sent = r;
    }
    EXPECT_EQ(sent.queryValue("params.blockId"), u"free"_s);
    EXPECT_EQ(sent.queryValue("params.articleId"), u"1001"_s);

    // An address whose ids would span a "/" names no thread: nothing is sent.
    item->setUrlString(u"http://bbs.dravik.example/post-a/b-c-1.shtml"_s);
    const qsizetype after = fake.requests().size();
    // The result is true here as well, so it does not tell whether anything was sent; only the
    // request list does.
    EXPECT_TRUE(ThreadPosting::of(mScreen)->customFavoryThread(item));
    // The condition never holds, so this waits out its full time and gives a wrongly sent request
    // the chance to be recorded.
    test::waitUntil([] { return false; }, 200);
    for (const FakeRequest &r : fake.requests().mid(after))
        EXPECT_NE(r.path(), QByteArray("/api/tw"));
}

TEST_F(ThreadReply, AFormRefusedWhileAnotherScreenIsUpIsNotKept)
{
    // A QPointer turns null if the controller is destroyed, so the comparisons below cannot match
    // a dangling address.
    QPointer<platform::ViewController> up = new platform::ViewController;
    mScreen->presentViewController(up, false);
    ASSERT_EQ(mScreen->presentedViewController(), up.data());
    ThreadPosting *posting = ThreadPosting::of(mScreen);
    auto post = BBSPostPtr(new BBSPost);
    post->setRpUserName(u"听雨人"_s);
    // Each of these three calls must give null, not a form that was created but could not be
    // shown, and must leave the controller already on screen in place.
    EXPECT_EQ(posting->gotoReplyViewController(u"引用"_s), nullptr);
    EXPECT_EQ(posting->gotoWebReplyViewController(u"引用"_s), nullptr);
    EXPECT_EQ(posting->gotoReportViewController(post), nullptr);
    EXPECT_EQ(mScreen->presentedViewController(), up.data());
    mScreen->dismissViewController(false);
}
