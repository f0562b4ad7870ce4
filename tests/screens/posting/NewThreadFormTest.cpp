#include "PostingTestSupport.h"

#include "FakePostingSite.h"
#include "forum/SessionTestSupport.h"
#include "forum/model/BBSTopic.h"
#include "forum/model/Settings.h"
#include "forum/session/BBSLoginCenter.h"
#include "forum/session/dravikEndpoints.h"
#include "platform/Animations.h"
#include "platform/Delayed.h"
#include "platform/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "screens/posting/AppDelegatePosting.h"
#include "screens/posting/DKNewThreadViewController.h"
#include "screens/posting/PostTitleCell.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace posting_test;

namespace {

class NewThreadForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::UserDefaults::standardUserDefaults().setValue(
            QString::fromLatin1(dravikEndpoints::kPassportRootKey), u"http://passport.dravik.example"_s);
        BBSLoginCenter::resetLoginCenterForTesting();
        Settings::defaultSetting()->setUsername(QString::fromLatin1(FakePostingSite::kAccount));
        Settings::defaultSetting()->setPassword(QString::fromLatin1(FakePostingSite::kPassword));
        FakeVerifyPanel::install();
        mWindow = std::make_unique<platform::Window>();
        mWindow->resize(375, 667);
        mNavigation = new platform::NavigationController(new platform::ViewController());
        mWindow->setRootViewController(mNavigation);
        for (QWidget *other : QApplication::topLevelWidgets()) {
            if (other != mWindow.get() && other->isVisible())
                other->hide();
        }
        mWindow->show();
    }
    void TearDown() override
    {
        mWindow.reset();
        FakeVerifyPanel::uninstall();
        BBSLoginCenter::loginCenter()->logOut();
        BBSLoginCenter::resetLoginCenterForTesting();
    }

    DKNewThreadViewController *open()
    {
        auto *form = new DKNewThreadViewController;
        form->setMPostDelegate(AppDelegatePosting::shared());
        form->setDelegate(AppDelegatePosting::shared());
        mNavigation->pushViewController(form, false);
        mForm = form;
        return form;
    }
    void write(const QString &title, const QString &text)
    {
        mForm->view()->findChild<PostTitleCell *>()->setTextString(title);
        mForm->view()->findChild<QPlainTextEdit *>()->setPlainText(text);
    }
    QList<FakeRequest> composeRequests() const
    {
        QList<FakeRequest> out;
        for (const FakeRequest &r : PostingTestEnvironment::fake().requests()) {
            if (r.path() == "/api" && r.queryValue("method") == u"bbs.ice.compose"_s)
                out << r;
        }
        return out;
    }

    platform::ScopedAlertPresenter mAlerts;
    platform::ScopedInstantAnimations mInstant;
    platform::ScopedTimeScale mTimeScale{0.01};
    std::unique_ptr<platform::Window> mWindow;
    platform::NavigationController *mNavigation = nullptr;
    QPointer<DKNewThreadViewController> mForm;
};

} // namespace

TEST_F(NewThreadForm, ChecksItsInputThenPostsToTheDefaultBoardWithASignedTrace)
{
    DKNewThreadViewController *form = open();
    EXPECT_EQ(form->selectAreaStr(), u"free"_s);
    EXPECT_EQ(form->areaBtn()->text(), u"娱乐八卦"_s);
    test::saveScreenshot(mWindow.get(), u"new-thread-form-day"_s);

    form->sendAction();
    EXPECT_EQ(alertTitles(mAlerts.presenter()), QStringList{u"标题不能为空"_s});
    write(u"周末去哪儿"_s, QString());
    form->sendAction();
    EXPECT_EQ(alertTitles(mAlerts.presenter()).last(), u"内容不能为空"_s);

    // A picked board without a board id in its link changes nothing.
    auto odd = BBSTopicPtr::create();
    odd->setName(u"外站"_s);
    odd->setLink(u"http://bbs.dravik.example/index.shtml"_s);
    form->didTopicSelected(odd);
    EXPECT_EQ(form->selectAreaStr(), u"free"_s);
    EXPECT_EQ(form->areaBtn()->text(), u"娱乐八卦"_s);
    auto travel = BBSTopicPtr::create();
    travel->setName(u"旅游"_s);
    travel->setLink(u"http://bbs.dravik.example/list-travel-1.shtml"_s);
    form->didTopicSelected(travel);
    EXPECT_EQ(form->selectAreaStr(), u"travel"_s);

    write(u"周末去哪儿"_s, u"第一行\n第二行"_s);
    form->sendAction();
    ASSERT_TRUE(test::waitUntil([&] { return mForm.isNull(); }, 15000));
    EXPECT_EQ(alertTitles(mAlerts.presenter()).last(), u"发帖成功"_s);
    const FakeRequest sent = composeRequests().last();
    EXPECT_EQ(sent.formValue("params.item"), u"travel"_s);
    EXPECT_EQ(sent.formValue("params.title"), u"周末去哪儿"_s);
    EXPECT_EQ(sent.formValue("params.content"), u"第一行\r\n第二行   \n"_s);
    EXPECT_TRUE(FakePostingSite::traceMatches(sent, false));
    EXPECT_EQ(sent.header("Referer"), QByteArray("http://bbs.dravik.example/compose.jsp?item=travel"));
}

TEST_F(NewThreadForm, AVerifyCodeIsAskedOnceAndTheSameTextGoesAgainWithIt)
{
    FakeVerifyPanel::sAnswer = QString::fromLatin1(FakePostingSite::kCode);
    DKNewThreadViewController *form = open();
    const int before = composeRequests().size();
    write(u"有验证码"_s, u"需要验证码的帖子"_s);
    form->sendAction();
    ASSERT_TRUE(test::waitUntil([&] { return mForm.isNull(); }, 20000));
    EXPECT_EQ(FakeVerifyPanel::sCreated, 1);
    const QList<FakeRequest> sent = composeRequests().mid(before);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_FALSE(sent.first().hasFormField("params.vCode"));
    EXPECT_EQ(sent.last().formValue("params.vCode"), QString::fromLatin1(FakePostingSite::kCode));
    EXPECT_FALSE(sent.last().cookie("vcs").isEmpty());
    EXPECT_EQ(sent.first().formValue("params.content"), sent.last().formValue("params.content"));
    EXPECT_EQ(alertTitles(mAlerts.presenter()).last(), u"发帖成功"_s);
    // The code was used up.
    EXPECT_TRUE(AppDelegatePosting::shared()->lastVerifyCode().isEmpty());
}
