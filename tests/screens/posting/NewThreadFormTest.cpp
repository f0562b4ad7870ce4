/*
 * Exercises the native new-thread forms from opening to sending, with a fake service, a fake
 * verify-code panel and alerts that are answered by button index. A test opens the form on a
 * navigation stack, fills in title and text, acts through its buttons or actions, and then reads
 * the recorded requests and the alert titles. A successful send ends with the form being
 * destroyed, so anything needed from it afterwards has to be copied first. Drafts go through the
 * user defaults, which the fixture scopes to each test.
 */
#include "PostingTestSupport.h"

#include "FakePostingSite.h"
#include "SampleServiceSupport.h"
#include "forum/SessionTestSupport.h"
#include "forum/model/BBSTopic.h"
#include "forum/model/Settings.h"
#include "forum/session/BBSLoginCenter.h"
#include "platform/Animations.h"
#include "platform/Delayed.h"
#include "platform/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "screens/ScreenWindow.h"
#include "screens/posting/AppDelegatePosting.h"
#include "screens/posting/BBSBaseSelectController.h"
#include "screens/posting/BBSNewThreadViewController.h"
#include "screens/posting/DKNewThreadViewController.h"
#include "forum/model/BBSArea.h"
#include "screens/posting/PostTitleCell.h"
#include "screens/posting/ReportThreadViewController.h"
#include "screens/posting/VTImagePickerController.h"
#include "screens/posting/VTKeyboardExView.h"
#include "screens/posting/VTWordsView.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace posting_test;

namespace {

class NewThreadForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useSampleAccount();
        FakeVerifyPanel::install();
        mNavigation = test::showNavigationWindow(mWindow);
    }
    void TearDown() override
    {
        // Choosers set by the tests refer to their local variables, so the static hook is cleared
        // before anything else. The window and its forms follow, ahead of the verify panel and the
        // session they work with.
        VTImagePickerController::setChooser(nullptr);
        mWindow.reset();
        Settings::defaultSetting()->setNight(false);
        FakeVerifyPanel::uninstall();
        BBSLoginCenter::loginCenter()->logOut();
        BBSLoginCenter::resetLoginCenterForTesting();
    }

    // Sets both delegates before the push, so they are in place when the form's view is built. The
    // events are then processed once to let the form finish appearing. mForm is replaced on each
    // call, so a second open() follows the new form.
    DKNewThreadViewController *open()
    {
        auto *form = new DKNewThreadViewController;
        form->setMPostDelegate(AppDelegatePosting::shared());
        form->setDelegate(AppDelegatePosting::shared());
        mNavigation->pushViewController(form, false);
        mForm = form;
        QCoreApplication::processEvents();
        return form;
    }
    // False both when the form has been deleted and when it still exists but is no longer on top
    // of the stack.
    bool isOpen() const { return mForm && mNavigation->topViewController() == mForm; }
    // Finds a button by its tag property, so the tests do not depend on the order of the bar's
    // list. It needs an open form and returns null when no button has the tag.
    QAbstractButton *barButton(int tag) const
    {
        for (QAbstractButton *button : mForm->keyboardBar()->itemList()) {
            if (button->property("tag").toInt() == tag)
                return button;
        }
        return nullptr;
    }
    QList<FakeRequest> uploads() const
    {
        QList<FakeRequest> out;
        for (const FakeRequest &r : PostingTestEnvironment::fake().requests()) {
            if (r.path() == "/photo")
                out << r;
        }
        return out;
    }
    // The key names the form's class and the field; for postTitle it is
    // _global_DKNewThreadViewController_postTitle_post_cache_.
    QString draftKey(const QString &field) const
    {
        return u"_global_DKNewThreadViewController_%1_post_cache_"_s.arg(field);
    }
    // Fills the widgets directly, replacing what was there, and so needs an open form. An empty
    // text is valid and serves to provoke the form's own checks.
    void write(const QString &title, const QString &text)
    {
        mForm->view()->findChild<PostTitleCell *>()->setTextString(title);
        mForm->view()->findChild<QPlainTextEdit *>()->setPlainText(text);
    }
    QList<FakeRequest> composeRequests() const { return apiCalls(u"bbs.ice.compose"_s); }

    test::ScopedHome mHome;
    platform::ScopedUserDefaults mDefaults;
    platform::ScopedAlertPresenter mAlerts;
    platform::ScopedInstantAnimations mInstant;
    platform::ScopedTimeScale mTimeScale{0.01};
    std::unique_ptr<platform::Window> mWindow;
    platform::NavigationController *mNavigation = nullptr;
    QPointer<DKNewThreadViewController> mForm;
};

} // namespace

// Runs the input checks, the choice of board and the send on one form, since a refused send has to
// leave it open and usable.
TEST_F(NewThreadForm, ChecksItsInputThenPostsToTheDefaultBoardWithASignedTrace)
{
    DKNewThreadViewController *form = open();
    EXPECT_EQ(form->selectAreaStr(), u"free"_s);
    EXPECT_EQ(form->areaBtn()->text(), u"娱乐八卦"_s);
    test::saveScreenshot(mWindow.get(), u"new-thread-form-day"_s);

    // Title and text are both empty here, yet only the title is reported: it is checked first, and
    // the send stops at the first problem.
    form->sendAction();
    EXPECT_EQ(alertTitles(mAlerts.presenter()), QStringList{u"标题不能为空"_s});
    write(u"周末去哪儿"_s, QString());
    form->sendAction();
    EXPECT_EQ(alertTitles(mAlerts.presenter()).last(), u"内容不能为空"_s);

    // A picked board without a board id in its link changes nothing.
    auto odd = BBSTopicPtr::create();
    // The link ends in index.shtml, which has no board id to take. Neither the id nor the button's
    // text may change, or the thread would go to a different board than the one shown.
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
    // The form deletes itself once the service has accepted the thread, so the null pointer marks
    // the end of the send.
    ASSERT_TRUE(test::waitUntil([&] { return mForm.isNull(); }, 15000));
    EXPECT_EQ(alertTitles(mAlerts.presenter()).last(), u"发帖成功"_s);
    const FakeRequest sent = composeRequests().last();
    EXPECT_EQ(sent.formValue("params.item"), u"travel"_s);
    EXPECT_EQ(sent.formValue("params.title"), u"周末去哪儿"_s);
    // The break typed as LF goes out as CR LF, and the form adds three spaces and an LF at the end
    // of the text.
    EXPECT_EQ(sent.formValue("params.content"), u"第一行\r\n第二行   \n"_s);
    EXPECT_TRUE(FakePostingSite::traceMatches(sent, false));
    // The Referer has to name the board picked last, travel, and not the default board the form
    // opened with.
    EXPECT_EQ(sent.header("Referer"), QByteArray("http://bbs.dravik.example/compose.jsp?item=travel"));
}

// The service turns down the first send and asks for a code. The panel supplies it and the form
// sends again by itself, without a second sendAction.
TEST_F(NewThreadForm, AVerifyCodeIsAskedOnceAndTheSameTextGoesAgainWithIt)
{
    // The answer is static and has to be set before the send, because the panel is created by the
    // form while the send is under way.
    FakeVerifyPanel::sAnswer = QString::fromLatin1(FakePostingSite::kCode);
    DKNewThreadViewController *form = open();
    // Marks where this test's own compose requests begin, so that mid(before) leaves out earlier
    // ones.
    const int before = composeRequests().size();
    write(u"有验证码"_s, u"需要验证码的帖子"_s);
    form->sendAction();
    ASSERT_TRUE(test::waitUntil([&] { return mForm.isNull(); }, 20000));
    EXPECT_EQ(FakeVerifyPanel::sCreated, 1);
    // The picture was asked for from the compose page.
    QByteArray pictureReferer;
    for (const FakeRequest &r : PostingTestEnvironment::fake().requests()) {
        if (r.path() == "/services/ImageCodeService")
            pictureReferer = r.header("Referer");
    }
    EXPECT_EQ(pictureReferer, QByteArray("http://bbs.dravik.example/compose.jsp"));
    const QList<FakeRequest> sent = composeRequests().mid(before);
    // Exactly two sends: the first has no code field at all rather than an empty one, and the
    // second carries the code.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_FALSE(sent.first().hasFormField("params.vCode"));
    EXPECT_EQ(sent.last().formValue("params.vCode"), QString::fromLatin1(FakePostingSite::kCode));
    EXPECT_FALSE(sent.last().cookie("vcs").isEmpty());
    // The text must not be prepared a second time for the retry, or the ending added on sending
    // would appear twice.
    EXPECT_EQ(sent.first().formValue("params.content"), sent.last().formValue("params.content"));
    EXPECT_EQ(alertTitles(mAlerts.presenter()).last(), u"发帖成功"_s);
    // The code was used up.
    EXPECT_TRUE(AppDelegatePosting::shared()->lastVerifyCode().isEmpty());
}

TEST_F(NewThreadForm, TheFrameworkFormPicksAGroupAndItsSecondOrOnlyBoard)
{
    // Builds a board whose link follows from its name, so "solo" gets list-solo-1.shtml.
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
    // The board list is a shared setting, so it is kept here and put back at the end of the test.
    const auto saved = settings->bbsArray();
    settings->setBbsArray(QList<BBSAreaPtr>{single, many});

    auto *form = new BBSNewThreadViewController;
    mNavigation->pushViewController(form, false);
    // The form starts with the first group. That group has a single board, so the usual second
    // choice, index 1, does not exist and the only board is taken.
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
    // Row 1 of section 0 is the group with three boards. Its default is the board at index 1,
    // which is b and not a.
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
    // Choosing the current group again must not apply the default once more, as that would move
    // the user's choice from c back to b.
    chooser->didSelectRow(chooser->tableView(), platform::IndexPath{0, 1});
    EXPECT_EQ(form->currentTopicName(), u"c"_s);

    settings->setBbsArray(saved);
}

// Goes through the forms by table for their fixed properties, which can be read without showing
// them, and then opens one to check the bar's layout and the picture limit.
TEST_F(NewThreadForm, EachFormHasTheKeyboardBarAndPictureLimitOfItsKind)
{
    // The framework forms and the report form have no bar; the edition's
    // new-thread form has pictures, phrases and the keyboard, from the right.
    struct Case
    {
        // Serves twice: as the trace printed with a failure, and as the class name expected inside
        // the draft key.
        const char *name;
        // Returns a new form through the common base class. The caller owns it, and the loop below
        // puts it into a unique_ptr straight away.
        std::function<ReplyTextViewController *()> make;
        bool bar;
        int maxImages;
        int tracker;
    };
    const QList<Case> cases = {
        {"NewThreadViewController", [] { return new NewThreadViewController; }, false, 5, 1},
        {"BBSNewThreadViewController", [] { return new BBSNewThreadViewController; }, false, 5, 1},
        {"DKNewThreadViewController", [] { return new DKNewThreadViewController; }, true, 50, 1},
        {"ReportThreadViewController", [] { return new ReportThreadViewController; }, false, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ReplyTextViewController> form(c.make());
        EXPECT_EQ(form->keyBoardTopView() != nullptr, c.bar);
        EXPECT_EQ(form->defaultMaxImageNumber(), c.maxImages);
        EXPECT_EQ(form->trackerType(), c.tracker);
        EXPECT_EQ(form->cacheKey(u"initContent"_s), u"_global_%1_initContent_post_cache_"_s.arg(QString::fromLatin1(c.name)));
    }

    DKNewThreadViewController *form = open();
    // The title row is typed in: the title button never folds it away.
    form->titleButton()->click();
    EXPECT_TRUE(form->showUser());
    VTKeyboardExView *bar = form->keyboardBar();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    ASSERT_EQ(bar->itemList().size(), 3);
    // Same spacing as on the bar alone: 44 from the right edge and then 55 more for each button,
    // giving 99 and 154.
    EXPECT_EQ(barButton(ReplyTextViewController::CameraTag)->x(), bar->width() - 44);
    EXPECT_EQ(barButton(ReplyTextViewController::WordTag)->x(), bar->width() - 99);
    EXPECT_EQ(barButton(ReplyTextViewController::KeyboardTag)->x(), bar->width() - 154);
    // With 50 pictures the next pick is refused, naming the limit.
    for (int i = 0; i < 50; ++i)
        form->addPostImage(std::make_unique<BBSPostImage>(u"/tmp/t-%1.jpg"_s.arg(i)));
    // The limit counts the entries in the form, so made-up paths are enough to reach it. The alert
    // list holds the refusal alone, so no question about the picture's source came before it.
    form->insertImageFromAlbumAction();
    EXPECT_EQ(alertTitles(mAlerts.presenter()), QStringList{u"提交图片数量已经达到上限(50)."_s});
}

// Follows one picture from the bar's button to the sent thread. What the button does depends on
// whether the title or the text has the keyboard focus.
TEST_F(NewThreadForm, APictureFromTheKeyboardBarIsUploadedAndSentWithTheThread)
{
    DKNewThreadViewController *form = open();
    // Qt gives keyboard focus only within the active window, and the checks below depend on which
    // field has it.
    mWindow->activateWindow();
    QApplication::setActiveWindow(mWindow.get());
    write(u"晒晒周末"_s, u"看图"_s);

    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = mHome.path() + u"/weekend.png"_s;
    ASSERT_TRUE(image.save(path));
    int picks = 0;
    VTImagePickerController::setChooser([&](QWidget *) {
        ++picks;
        return path;
    });

    // While the title has the keyboard the bar's buttons wait.
    form->postTitleTextCellFromTableView()->showKeyBoard();
    ASSERT_TRUE(form->titleCellFirstResponder());
    barButton(ReplyTextViewController::CameraTag)->click();
    EXPECT_TRUE(mAlerts.presenter().asked().isEmpty());

    // In the text, "相册" picks the file; it is prepared, uploaded to the
    // photo host and its address joins the text.
    form->showKeyBoard();
    ASSERT_FALSE(form->titleCellFirstResponder());
    const int before = uploads().size();
    mAlerts.presenter().answer(0);
    barButton(ReplyTextViewController::CameraTag)->click();
    EXPECT_EQ(mAlerts.presenter().asked().last().title, u"上传图片"_s);
    EXPECT_EQ(picks, 1);
    // Preparing and uploading run in the background. The form takes the picture into its list when
    // the upload has succeeded, so the list's size is the sign to wait for.
    ASSERT_TRUE(test::waitUntil([&] { return form->mBBSPostImages().size() == 1; }, 15000));
    EXPECT_EQ(uploads().size(), before + 1);
    EXPECT_TRUE(uploads().last().file("file"));
    // A copy: the form and its pictures are gone once the thread is sent.
    const BBSPostImage picture = form->mBBSPostImages().first();
    EXPECT_TRUE(picture.mImageServerURL.startsWith(u"http://img.dravik.example/photo/"_s));
    // The address stands on a line of its own: the text, a CR LF, the address and another CR LF.
    EXPECT_EQ(form->postMessage(), u"看图\r\n"_s + picture.mImageServerURL + u"\r\n"_s);
    // The overlay went when the upload ended.
    EXPECT_EQ(form->mShowView(), nullptr);
    test::saveScreenshot(mWindow.get(), u"new-thread-form-picture-day"_s);

    form->sendAction();
    ASSERT_TRUE(test::waitUntil([&] { return mForm.isNull(); }, 15000));
    EXPECT_EQ(alertTitles(mAlerts.presenter()).last(), u"发帖成功"_s);
    const FakeRequest sent = composeRequests().last();
    EXPECT_EQ(sent.formValue("params.title"), u"晒晒周末"_s);
    EXPECT_TRUE(sent.formValue("params.content").contains(picture.mImageServerURL));
}

// Leaves the form twice. The first time the draft is stored and read back by a new form, the
// second time it is deleted.
TEST_F(NewThreadForm, ADraftKeepsTitleTextAndPicturesUntilDeleted)
{
    DKNewThreadViewController *form = open();
    write(u"草稿标题"_s, u"第一行\n第二行"_s);
    BBSPostImage first(u"/tmp/draft-1.jpg"_s);
    first.mImageServerURL = u"http://img.dravik.example/photo/1.jpg"_s;
    BBSPostImage second(u"/tmp/draft-2.jpg"_s);
    second.mImageServerURL = u"http://img.dravik.example/photo/2.jpg"_s;
    // The form gets copies of its own, so first and second remain available for comparison after
    // it has closed.
    form->addPostImage(std::make_unique<BBSPostImage>(first));
    form->addPostImage(std::make_unique<BBSPostImage>(second));
    // "存储草稿".
    mAlerts.presenter().answer(1);
    form->backAction();
    ASSERT_FALSE(isOpen());
    // Reads the stored values directly, apart from the form, so that a mistake shared by saving
    // and loading could not hide itself.
    const auto &defaults = platform::UserDefaults::standardUserDefaults();
    EXPECT_EQ(defaults.value(draftKey(u"postTitle"_s)).toString(), u"草稿标题"_s);
    EXPECT_EQ(defaults.value(draftKey(u"initContent"_s)).toString(), u"第一行\n第二行"_s);
    // Plain values only.
    EXPECT_EQ(defaults.value(draftKey(u"mBBSPostImages"_s)).typeId(), QMetaType::QVariantList);
    QCoreApplication::processEvents();

    // A second form object, which can know the earlier input only from the stored draft.
    form = open();
    EXPECT_EQ(form->postTitleTextCellFromTableView()->textString(), u"草稿标题"_s);
    EXPECT_EQ(form->postTitle(), u"草稿标题"_s);
    EXPECT_EQ(form->textView()->toPlainText(), u"第一行\n第二行"_s);
    ASSERT_EQ(form->mBBSPostImages().size(), 2);
    // The second entry is compared, so the check covers the order of the pictures as well as their
    // values.
    EXPECT_EQ(form->mBBSPostImages()[1].mImageLocalPath, second.mImageLocalPath);
    EXPECT_EQ(form->mBBSPostImages()[1].mImageServerURL, second.mImageServerURL);

    // A title changed in the field is what goes out and what is kept, even
    // before the field ends editing.
    form->postTitleTextCellFromTableView()->mTextFiled()->setText(u"新标题"_s);
    EXPECT_EQ(form->postTitle(), u"新标题"_s);

    // "删除草稿" removes every field of it.
    mAlerts.presenter().answer(0);
    form->backAction();
    ASSERT_FALSE(isOpen());
    // A field left behind would come back in the next new thread, so the absence of each key is
    // checked and not just an empty value.
    for (const QString &field : {u"postTitle"_s, u"initContent"_s, u"mBBSPostImages"_s})
        EXPECT_FALSE(defaults.contains(draftKey(field))) << field.toStdString();
}

TEST_F(NewThreadForm, FollowsTheNightThemeWithItsKeyboardBar)
{
    // Switched on before the form is opened, so its colours have to be right from the start and
    // not just after a change of theme.
    Settings::defaultSetting()->setNight(true);
    DKNewThreadViewController *form = open();
    write(u"夜里发个帖"_s, u"正文"_s);
    ASSERT_TRUE(form->keyboardBar());
    EXPECT_EQ(form->view()->palette().color(QPalette::Window), Settings::defaultSetting()->backgroundColor2());
    EXPECT_EQ(form->areaBtn()->text(), u"娱乐八卦"_s);
    test::saveScreenshot(mWindow.get(), u"new-thread-form-night"_s);
    // The text needs the focus first, since the bar's buttons do nothing while the title has it.
    form->showKeyBoard();
    barButton(ReplyTextViewController::WordTag)->click();
    ASSERT_TRUE(form->wordsView());
    EXPECT_TRUE(form->wordsView()->isVisible());
    test::saveScreenshot(mWindow.get(), u"new-thread-form-phrases-night"_s);
}
