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
#include "screens/posting/BBSBaseSelectController.h"
#include "screens/posting/BBSNewThreadViewController.h"
#include "screens/posting/DKNewThreadViewController.h"
#include "forum/model/BBSArea.h"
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

TEST_F(NewThreadForm, TheFrameworkFormPicksAGroupAndItsSecondOrOnlyBoard)
{
    auto board = [](const QString &name) {
        auto topic = BBSTopicPtr::create();
        topic->setName(name);
        topic->setLink(u"http://bbs.dravik.example/list-"_s + name + u"-1.shtml"_s);
        return topic;
    };
    auto single = BBSAreaPtr::create();
    single->setName(u"一个版"_s);
    single->setList(BBSTopicList{board(u"solo"_s)});
    auto many = BBSAreaPtr::create();
    many->setName(u"三个版"_s);
    many->setList(BBSTopicList{board(u"a"_s), board(u"b"_s), board(u"c"_s)});
    Settings *settings = Settings::defaultSetting();
    const auto saved = settings->bbsArray();
    settings->setBbsArray(QList<BBSAreaPtr>{single, many});

    auto *form = new BBSNewThreadViewController;
    mNavigation->pushViewController(form, false);
    EXPECT_EQ(form->currentAreaName(), u"一个版"_s);
    EXPECT_EQ(form->currentTopicName(), u"solo"_s);
    ASSERT_TRUE(form->areaBtn());
    EXPECT_EQ(form->areaBtn()->text(), u"一个版"_s);

    // The group chooser marks the current group; a new group takes its second board.
    form->selectAreaViewController();
    auto *chooser = qobject_cast<BBSBaseSelectController *>(mNavigation->topViewController());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->mNavTitle(), u"选择分类"_s);
    EXPECT_EQ(chooser->nSelectedIndex(), 0);
    chooser->didSelectRow(chooser->tableView(), platform::IndexPath{0, 1});
    EXPECT_EQ(form->currentAreaName(), u"三个版"_s);
    EXPECT_EQ(form->currentTopicName(), u"b"_s);
    EXPECT_EQ(form->topicBtn()->text(), u"b"_s);
    // A board pick takes that board; the same group again changes nothing.
    form->selectAreaTopicViewController();
    auto *boards = qobject_cast<BBSBaseSelectController *>(mNavigation->topViewController());
    ASSERT_TRUE(boards);
    EXPECT_EQ(boards->mNavTitle(), u"选择主题"_s);
    EXPECT_EQ(boards->nSelectedIndex(), 1);
    boards->didSelectRow(boards->tableView(), platform::IndexPath{0, 2});
    EXPECT_EQ(form->currentTopicName(), u"c"_s);
    chooser->didSelectRow(chooser->tableView(), platform::IndexPath{0, 1});
    EXPECT_EQ(form->currentTopicName(), u"c"_s);

    settings->setBbsArray(saved);
}
