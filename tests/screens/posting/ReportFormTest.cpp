/*
 * Checks the form that reports a post, first against a recording delegate and then against the
 * fake service. The fixture presents the form over an empty root controller, and the tests answer
 * its questions from a script queued beforehand. A report passes an empty-text check and a
 * confirmation before the delegate is called, and the form goes away after a success. The last
 * test puts a real thread screen behind the form and reads the resulting request, login included,
 * from the service's record.
 */
#include "PostingTestSupport.h"

#include "FakePostingSite.h"
#include "SampleServiceSupport.h"
#include "forum/model/BBSItem.h"
#include "forum/model/BBSPost.h"
#include "forum/model/Settings.h"
#include "forum/session/BBSLoginCenter.h"
#include "platform/Animations.h"
#include "platform/Delayed.h"
#include "platform/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "screens/ScreenWindow.h"
#include "screens/posting/ReportThreadViewController.h"
#include "screens/posting/ReportTitleCell.h"
#include "screens/posting/ThreadPosting.h"
#include "screens/thread/ThreadViewController.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace posting_test;

namespace {

// The floor being reported. The last test looks for its user name and reply number again in the
// request, so these values and that test belong together.
BBSPostPtr reportedFloor()
{
    auto post = BBSPostPtr::create();
    post->setRpUserName(u"捣乱者"_s);
    post->setRpUserID(u"66"_s);
    post->setRpDateString(u"2024-05-01 09:00:00"_s);
    post->setMReplyID(u"9001"_s);
    post->setMFloor(u"3"_s);
    return post;
}

class ReportForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mWindow = std::make_unique<platform::Window>();
        mWindow->resize(375, 667);
        mRoot = new platform::ViewController();
        mWindow->setRootViewController(mRoot);
        test::showAlone(mWindow.get());
    }
    // Destroys the window, with any form still in it, while the scoped alert, time and defaults
    // objects are alive.
    void TearDown() override { mWindow.reset(); }

    // The delegate and the post are set before the form is presented, since the title row shows
    // the poster's name. The root controller presents the form without animation.
    ReportThreadViewController *open(ReportThreadProtocol *delegate)
    {
        auto *form = new ReportThreadViewController;
        form->setReportDelegate(delegate);
        form->setReportPoster(reportedFloor());
        mRoot->presentViewController(form, false);
        mForm = form;
        return form;
    }
    // Takes the first plain text editor under the form's view. It uses mForm unchecked, so it is
    // only for a form that is still open.
    QPlainTextEdit *textView() const { return mForm->view()->findChild<QPlainTextEdit *>(); }
    bool waitSent() { return test::waitUntil([&] { return !mForm || !mForm->sequence()->isSending(); }) ; }

    platform::ScopedAlertPresenter mAlerts;
    platform::ScopedInstantAnimations mInstant;
    platform::ScopedTimeScale mTimeScale{0.01};
    platform::ScopedUserDefaults mDefaults;
    std::unique_ptr<platform::Window> mWindow;
    platform::ViewController *mRoot = nullptr;
    // Turns null when the form is destroyed; the tests wait for that to know that it has closed.
    QPointer<ReportThreadViewController> mForm;
};

} // namespace

TEST_F(ReportForm, ShowsThePosterAndAsksBeforeSendingAReason)
{
    RecordingDelegate delegate;
    // The scripted result: code 0 is a success, and its message is the text the form shows in its
    // last alert.
    delegate.script.results = {{0, u"举报成功"_s}};
    ReportThreadViewController *form = open(&delegate);
    auto *title = form->view()->findChild<ReportTitleCell *>();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->textString(), u"捣乱者"_s);
    EXPECT_FALSE(title->isFirstResponder());
    ASSERT_TRUE(textView());
    // The form opens with a ready reason, so a report can be sent without typing.
    EXPECT_EQ(textView()->toPlainText(), u"广告"_s);
    test::saveScreenshot(mWindow.get(), u"report-form-day"_s);

    // A cleared reason goes nowhere.
    textView()->clear();
    form->sendAction();
    EXPECT_EQ(alertTitles(mAlerts.presenter()), QStringList{u"举报内容不能为空"_s});
    EXPECT_TRUE(delegate.calls.isEmpty());

    // "取消" at the confirmation sends nothing either.
    textView()->setPlainText(u"刷屏\n广告"_s);
    // At the confirmation, button 0 cancels and button 1 submits.
    mAlerts.presenter().answer(0);
    form->sendAction();
    EXPECT_EQ(mAlerts.presenter().asked().last().message, u"请确保举报信息属实，确认提交？"_s);
    // The condition never holds, so this only lets events run until the time-out of 50. A send
    // wrongly started by the cancel would have reached the delegate by then.
    EXPECT_TRUE(test::waitUntil([] { return false; }, 50) || delegate.calls.isEmpty());
    EXPECT_TRUE(delegate.calls.isEmpty());

    mAlerts.presenter().answer(1);
    form->sendAction();
    ASSERT_TRUE(test::waitUntil([&] { return delegate.calls.contains(u"finish"_s); }));
    // The request is the delegate's second call. The "\n" typed in the editor goes out as "\r\n".
    EXPECT_EQ(delegate.calls.at(1), u"request:刷屏\r\n广告"_s);
    EXPECT_EQ(alertTitles(mAlerts.presenter()).last(), u"举报成功"_s);
    EXPECT_TRUE(test::waitUntil([&] { return mForm.isNull(); }));
}

TEST_F(ReportForm, FollowsTheNightTheme)
{
    RecordingDelegate delegate;
    Settings::defaultSetting()->setNight(true);
    ReportThreadViewController *form = open(&delegate);
    EXPECT_EQ(form->view()->palette().color(QPalette::Window), Settings::defaultSetting()->backgroundColor());
    EXPECT_TRUE(form->lightStatusBar());
    test::saveScreenshot(mWindow.get(), u"report-form-night"_s);
    // This fixture's TearDown() leaves the settings alone, so the test itself puts the shared
    // night switch back.
    Settings::defaultSetting()->setNight(false);
}

TEST_F(ReportForm, ACancelAtTheDraftQuestionKeepsLaterSendsWorking)
{
    RecordingDelegate delegate;
    // A failure without a message, so the form has to fall back on its own text, "举报失败!".
    delegate.script.results = {{-1, QString()}};
    ReportThreadViewController *form = open(&delegate);
    // The key carries the form's class name, which keeps report drafts apart from reply drafts.
    const QString draftKey = form->cacheKey(u"initContent"_s);
    EXPECT_EQ(draftKey, u"_global_ReportThreadViewController_initContent_post_cache_"_s);
    // The sheet: 删除草稿 0, 存储草稿 1, 取消 2.
    mAlerts.presenter().answer(2);
    form->backAction();
    // A cancel flag left set by the question would spoil the send further down.
    EXPECT_FALSE(form->isCanceled());
    // Cancelling the question keeps the form open and stores the draft all the same.
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().value(draftKey).toString(), u"广告"_s);
    // No choice keeps it open too.
    form->backAction();
    ASSERT_TRUE(mForm);

    mAlerts.presenter().answer(1);
    form->sendAction();
    ASSERT_TRUE(test::waitUntil([&] { return delegate.calls.contains(u"result"_s); }));
    EXPECT_EQ(alertTitles(mAlerts.presenter()).last(), u"举报失败!"_s);
    // After a failed send the reason is on the clipboard, so the user can paste it elsewhere. The
    // form stays open too.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"广告"_s);
    ASSERT_TRUE(mForm);

    // "删除草稿" closes it for good.
    mAlerts.presenter().answer(0);
    form->backAction();
    EXPECT_TRUE(test::waitUntil([&] { return mForm.isNull(); }));
    // The draft stored by the earlier cancel must be gone, not merely left unchanged.
    EXPECT_FALSE(platform::UserDefaults::standardUserDefaults().contains(draftKey));
}

TEST_F(ReportForm, TheThreadScreenReportsAFloorToTheService)
{
    FakeService &fake = PostingTestEnvironment::fake();
    // Replaces the login center and sets the account, so it has to come before the screen and the
    // send that use them.
    useSampleAccount();

    auto item = BBSItemPtr::create();
    // The request's fields come from this address: "free" is the item, 1001 the article and the
    // last 1 the page.
    item->setUrlString(u"http://bbs.dravik.example/post-free-1001-1.shtml"_s);
    std::unique_ptr<ThreadViewController> screen(ThreadViewController::create(item));
    ThreadPosting *posting = ThreadPosting::of(screen.get());
    auto *form = new ReportThreadViewController;
    form->setReportDelegate(posting);
    form->setReportPoster(reportedFloor());
    mRoot->presentViewController(form, false);
    mForm = form;

    // Not logged in yet: the login step logs the stored account in first.
    mAlerts.presenter().answer(1);
    form->sendAction();
    // The long limit covers two steps, the login and the report, both made over real requests to
    // the fake service.
    ASSERT_TRUE(test::waitUntil([&] { return mForm.isNull(); }, 15000));
    EXPECT_EQ(alertTitles(mAlerts.presenter()).last(), u"举报成功"_s);
    QList<FakeRequest> reports;
    // The service is shared and records the login's requests as well, so reports are picked out by
    // path and the newest is taken.
    for (const FakeRequest &r : fake.requests()) {
        if (r.path() == "/dk_report.jsp")
            reports << r;
    }
    ASSERT_FALSE(reports.isEmpty());
    const FakeRequest &sent = reports.last();
    EXPECT_EQ(sent.formValue("item"), u"free"_s);
    EXPECT_EQ(sent.formValue("artId"), u"1001"_s);
    EXPECT_EQ(sent.formValue("replyId"), u"9001"_s);
    EXPECT_EQ(sent.formValue("author"), u"捣乱者"_s);
    EXPECT_EQ(sent.formValue("reason"), u"广告"_s);
    EXPECT_EQ(sent.formValue("reporter"), QString::fromLatin1(FakePostingSite::kAccount));
    EXPECT_EQ(sent.formValue("page"), u"1"_s);
    EXPECT_EQ(sent.header("Referer"), QByteArray("http://bbs.dravik.example/post-free-1001-1.shtml"));
    // The session cookie shows that the report went out under the login made just before it.
    EXPECT_EQ(sent.cookie("sso"), FakePostingSite::sessionValue());

    // The login center outlives the test. Without this, later tests would start with this account
    // logged in.
    BBSLoginCenter::loginCenter()->logOut();
    BBSLoginCenter::resetLoginCenterForTesting();
}
