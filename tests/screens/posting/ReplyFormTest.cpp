/*
 * Drives a reply form on a navigation stack and checks what it stores, sends, uploads and shows.
 * The fixture makes the window, a thread and a recording delegate; open() sets up a form and
 * pushes it, and each test then calls the form's actions directly or clicks its buttons. Questions
 * to the user are answered from a script, so an answer has to be queued before the action that
 * asks. What left the form is read from the delegate's record of calls, and what was kept is read
 * from the user defaults. Sends and picture work finish later, so those checks wait for a
 * condition first.
 */
#include "PostingTestSupport.h"

#include "forum/model/BBSItem.h"
#include "forum/model/Settings.h"
#include "platform/Animations.h"
#include "platform/Delayed.h"
#include "platform/ScriptedAlertPresenter.h"
#include "platform/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "screens/ScreenWindow.h"
#include "screens/posting/ReplyTextViewController.h"
#include "screens/posting/VTImagePickerController.h"
#include "screens/posting/VTKeyboardExView.h"
#include "screens/posting/VTWordsView.h"
#include "screens/posting/dkReplyTextViewController_iphone.h"
#include "support/TestSupport.h"
#include "uikit/NLBaseAlert.h"

#include <QAbstractButton>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextCursor>
#include <QThreadPool>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace posting_test;

namespace {

// Part of each draft key. It names the class that open() builds by default, so the two have to
// change together.
const QString kOwner = u"dkReplyTextViewController_iphone"_s;

// The two-argument arg() fills both places in one pass. For the field "initContent" the key is
// "_global_dkReplyTextViewController_iphone_initContent_post_cache_".
QString draftKey(const QString &field)
{
    return u"_global_%1_%2_post_cache_"_s.arg(kOwner, field);
}

// The number goes into both the local path and the server address, so a restored picture can be
// told from its neighbours. No file is made at the path.
BBSPostImage picture(int n)
{
    BBSPostImage image(u"/tmp/reply-%1.jpg"_s.arg(n));
    image.mImageServerURL = u"http://img.dravik.example/p/%1.jpg"_s.arg(n);
    return image;
}

// Joins the texts of all labels under the current tip, one per line. It uses the tip without a
// null check, so callers assert currentTip() first.
QString tipText()
{
    QStringList texts;
    for (const QLabel *label : NLBaseAlert::currentTip()->findChildren<QLabel *>())
        texts << label->text();
    return texts.join(u'\n');
}

// The scoped members are built before SetUp() and outlive the window, which TearDown() destroys by
// hand. The form's delegate is a member too, so it is still alive when the window goes.
class ReplyForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mNavigation = test::showNavigationWindow(mWindow);
        mThread->setTitle(u"周末去哪儿玩"_s);
        Settings::defaultSetting()->setUsername(u"reader"_s);
    }
    void TearDown() override
    {
        // The chooser is static and may hold a lambda that refers to a finished test's local
        // variables, so it is dropped here. TearDown() also runs after a failed ASSERT, which
        // makes it the right place for resetting shared state.
        VTImagePickerController::setChooser(nullptr);
        mWindow.reset();
        Settings::defaultSetting()->setNight(false);
    }

    // Delegate, thread and text are set before the push, so the form has them when it comes on
    // screen. The template parameter lets a test open the base form instead. The returned pointer
    // is plain and dangles once the form is destroyed; mForm turns null then.
    template <typename Form = dkReplyTextViewController_iphone> Form *open(const QString &text = QString())
    {
        auto *form = new Form;
        form->setDelegate(&mDelegate);
        form->setBbsItem(mThread);
        form->setInitContent(text);
        mNavigation->pushViewController(form, false);
        mForm = form;
        QCoreApplication::processEvents();
        return form;
    }
    // Two controllers means the root and the form. The stack size is checked as well as the
    // pointer, because a popped form can still exist for a while.
    bool isOpen() const { return mForm && mNavigation->viewControllers().size() == 2; }
    // The path is captured by value, since the chooser is called after this method has returned.
    void pickFile(const QString &path)
    {
        VTImagePickerController::setChooser([path](QWidget *) { return path; });
    }
    // Finds a button by its "tag" property and returns null when the bar has none with that tag;
    // one test relies on the null. The form must have a keyboard bar, as it is used unchecked.
    QAbstractButton *barButton(int tag) const
    {
        for (QAbstractButton *button : mForm->keyboardBar()->itemList()) {
            if (button->property("tag").toInt() == tag)
                return button;
        }
        return nullptr;
    }

    test::ScopedHome mHome;
    platform::ScopedUserDefaults mDefaults;
    platform::ScopedAlertPresenter mAlerts;
    platform::ScopedInstantAnimations mInstant;
    platform::ScopedTimeScale mTimeScale{0.01};
    RecordingDelegate mDelegate;
    BBSItemPtr mThread = BBSItemPtr::create();
    std::unique_ptr<platform::Window> mWindow;
    platform::NavigationController *mNavigation = nullptr;
    QPointer<ReplyTextViewController> mForm;
};

} // namespace

TEST_F(ReplyForm, DraftChoicesSaveDeleteOrKeepTheForm)
{
    // Each choice of the draft question: what is stored and whether the
    // form stays. "取消" and no choice at all both keep the form and its text.
    struct Case
    {
        int answer;
        bool stored;
        bool staysOpen;
    };
    // The answers are button indexes: 0 deletes, 1 stores, 2 cancels, and -1 stands for no answer.
    // Cancelling is expected to store the draft as well as keep the form, while no answer stores
    // nothing.
    for (const Case &c :
         {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}, Case{-1, false, true}}) {
        SCOPED_TRACE(c.answer);
        // Without this, the draft stored by one case would still be there in the next. The -1
        // case, which follows a storing one, would then find a value it never wrote.
        platform::UserDefaults::standardUserDefaults().remove(draftKey(u"initContent"_s));
        ReplyTextViewController *form = open();
        form->textView()->setPlainText(u"第一行\n第二行"_s);
        form->addPostImage(std::make_unique<BBSPostImage>(picture(1)));
        // Queued ahead of backAction(), because the question is asked and settled within that
        // call. For -1 nothing is queued.
        if (c.answer >= 0)
            mAlerts.presenter().answer(c.answer);
        form->backAction();
        const QVariant stored =
            platform::UserDefaults::standardUserDefaults().value(draftKey(u"initContent"_s));
        // A key that was never written reads as an invalid QVariant, which is how "nothing stored"
        // shows.
        EXPECT_EQ(stored.isValid(), c.stored);
        EXPECT_EQ(isOpen(), c.staysOpen);
        // Questions pile up over the loop, so the newest is the one to compare. The assert keeps
        // last() from being called on an empty list.
        ASSERT_FALSE(mAlerts.presenter().asked().isEmpty());
        EXPECT_EQ(mAlerts.presenter().asked().last().buttons,
                  (QStringList{u"删除草稿"_s, u"存储草稿"_s, u"取消"_s}));
        if (c.staysOpen) {
            EXPECT_EQ(form->textView()->toPlainText(), u"第一行\n第二行"_s);
            // A form that stayed open is taken off by hand. Otherwise the next open() would make a
            // stack of three and isOpen() would be false for a form that is there.
            mNavigation->popViewController(false);
        }
        QCoreApplication::processEvents();
    }
}

TEST_F(ReplyForm, AStoredDraftComesBackWithItsPictures)
{
    ReplyTextViewController *form = open();
    form->textView()->setPlainText(u"第一行\r\n第二行"_s);
    form->addPostImage(std::make_unique<BBSPostImage>(picture(1)));
    form->addPostImage(std::make_unique<BBSPostImage>(picture(2)));
    mAlerts.presenter().answer(1);
    form->backAction();
    // The form has to be gone here, so that what the second open() shows can only come from
    // storage.
    ASSERT_FALSE(isOpen());
    QCoreApplication::processEvents();

    // The user defaults hold only plain values, the text with "\n" line ends.
    const auto &defaults = platform::UserDefaults::standardUserDefaults();
    EXPECT_EQ(defaults.value(draftKey(u"initContent"_s)).toString(), u"第一行\n第二行"_s);
    // The pictures are flattened into a plain list of variants, not stored as a custom type.
    EXPECT_EQ(defaults.value(draftKey(u"mBBSPostImages"_s)).typeId(), QMetaType::QVariantList);

    form = open();
    EXPECT_EQ(form->textView()->toPlainText(), u"第一行\n第二行"_s);
    ASSERT_EQ(form->mBBSPostImages().size(), 2);
    // Checking the second picture covers the order as well as both of its addresses.
    EXPECT_EQ(form->mBBSPostImages()[1].mImageLocalPath, picture(2).mImageLocalPath);
    EXPECT_EQ(form->mBBSPostImages()[1].mImageServerURL, picture(2).mImageServerURL);
    // The full round trip: "\r\n" goes in, "\n" is stored and shown, and "\r\n" comes out again
    // for sending.
    EXPECT_EQ(form->postMessage(), u"第一行\r\n第二行"_s);
}

TEST_F(ReplyForm, TheOpenersTextBeatsTheDraftAndBadDraftValuesAreIgnored)
{
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setValue(draftKey(u"initContent"_s), u"旧草稿"_s);
    ReplyTextViewController *form = open(u"[quote]楼主说的[/quote]\n"_s);
    EXPECT_EQ(form->textView()->toPlainText(), u"[quote]楼主说的[/quote]\n"_s);
    // Popping directly goes round backAction() and its draft question, so the stored draft is
    // still there for the next form.
    mNavigation->popViewController(false);
    QCoreApplication::processEvents();

    form = open();
    EXPECT_EQ(form->textView()->toPlainText(), u"旧草稿"_s);
    mNavigation->popViewController(false);
    QCoreApplication::processEvents();

    // Values of the wrong type: a number where text belongs and text where a list belongs.
    // QVariant would turn 42 into "42" if simply asked for a string, so an empty editor shows that
    // the stored type is checked.
    defaults.setValue(draftKey(u"initContent"_s), 42);
    defaults.setValue(draftKey(u"mBBSPostImages"_s), u"not a list"_s);
    form = open();
    EXPECT_TRUE(form->textView()->toPlainText().isEmpty());
    EXPECT_TRUE(form->mBBSPostImages().isEmpty());
    // Nothing to keep: back closes at once, with no question.
    form->backAction();
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(mAlerts.presenter().asked().isEmpty());
}

TEST_F(ReplyForm, InsertedTextsAndSentLineEnds)
{
    ReplyTextViewController *form = open();
    // Each row starts from `before`, runs one call and compares the text to be sent. The lambdas
    // refer to `form` and `address`, so both must outlive the list.
    struct Case
    {
        QString before;
        std::function<void()> insert;
        QString after;
    };
    const QString address = u"http://img.dravik.example/p/1.jpg"_s;
    // A picture address or smiley starts on a new line unless the text is empty, while a phrase
    // continues the line; all three end with a line break. Removing 2 characters from "abcdef"
    // leaves "abcd", and removing 5 from "ab" just empties the text.
    const QList<Case> cases = {
        {QString(), [&] { form->addImageInfoToReplayTextField(address); }, address + u"\r\n"_s},
        {u"abc"_s, [&] { form->addImageInfoToReplayTextField(address); }, u"abc\r\n"_s + address + u"\r\n"_s},
        {u"abc"_s, [&] { form->addTextToReplayTextField(u"[s:1]"_s); }, u"abc\r\n[s:1]\r\n"_s},
        {u"abc"_s, [&] { form->addCustomTextReplayToTextField(u"顶一下"_s); }, u"abc顶一下\r\n"_s},
        {u"abcdef"_s, [&] { form->removeTextFromReplayTextField(2, true); }, u"abcd"_s},
        {u"ab"_s, [&] { form->removeTextFromReplayTextField(5, true); }, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before.toStdString());
        form->textView()->setPlainText(c.before);
        c.insert();
        // What is sent: every line end "\r\n", never "\r\r\n".
        EXPECT_EQ(form->postMessage(), c.after);
    }

    // Three kinds of line end in one text. Each becomes a single "\r\n", so four lines go out with
    // three breaks.
    form->textView()->setPlainText(u"一\r\n二\r三\n四"_s);
    EXPECT_EQ(form->postMessage(), u"一\r\n二\r\n三\r\n四"_s);
    form->sendAction();
    // The send ends later than sendAction() returns. The text is then read from the delegate's
    // "request:" entry, not from the form.
    ASSERT_TRUE(test::waitUntil([&] { return mDelegate.calls.contains(u"finish"_s); }));
    EXPECT_TRUE(mDelegate.calls.contains(u"request:一\r\n二\r\n三\r\n四"_s));
}

TEST_F(ReplyForm, AnEmptyReplyIsNotSent)
{
    ReplyTextViewController *form = open();
    // The refusal is made inside the call, before the delegate hears anything, so no wait is
    // needed.
    form->sendAction();
    EXPECT_EQ(alertTitles(mAlerts.presenter()), QStringList{u"回复内容不能为空"_s});
    EXPECT_TRUE(mDelegate.calls.isEmpty());
}

TEST_F(ReplyForm, KeyboardBarOfTheEditionForm)
{
    // The base form has no bar; the edition's has picture, phrases and the
    // keyboard, placed from the right edge.
    EXPECT_EQ(open<ReplyTextViewController>()->keyBoardTopView(), nullptr);
    mNavigation->popViewController(false);
    QCoreApplication::processEvents();

    ReplyTextViewController *form = open();
    VTKeyboardExView *bar = form->keyboardBar();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    // With no panel open, the bar's lower edge sits on the lower edge of the view.
    EXPECT_EQ(bar->y() + bar->height(), form->view()->height());
    const int width = bar->width();
    ASSERT_EQ(bar->itemList().size(), 3);
    // The buttons step left by 55 points from the first offset: 44, 99, 154. On a bar 375 wide
    // they start at x = 331, 276 and 221.
    EXPECT_EQ(barButton(ReplyTextViewController::CameraTag)->x(), width - 44);
    EXPECT_EQ(barButton(ReplyTextViewController::WordTag)->x(), width - 99);
    EXPECT_EQ(barButton(ReplyTextViewController::KeyboardTag)->x(), width - 154);
    EXPECT_EQ(barButton(ReplyTextViewController::SmileTag), nullptr);
    test::saveScreenshot(mWindow.get(), u"reply-form-day"_s);

    // Phrases take the keyboard's place under the bar; a picked phrase goes
    // into the text; the keyboard button puts the keyboard back.
    barButton(ReplyTextViewController::WordTag)->click();
    VTWordsView *words = form->wordsView();
    ASSERT_TRUE(words);
    EXPECT_TRUE(words->isVisible());
    EXPECT_EQ(words->y(), bar->y() + bar->height());
    ASSERT_FALSE(words->dataSources().isEmpty());
    test::saveScreenshot(mWindow.get(), u"reply-form-phrases-day"_s);
    form->textView()->setPlainText(u"abc"_s);
    // Calls the panel's row handler as a tap on the first row would. Row 0 of section 0 matches
    // dataSources().first(), which the assert above shows to exist.
    words->didSelectRow(words->tableView(), platform::IndexPath{0, 0});
    // The phrase may arrive after the call has returned, so the test waits for the text to change
    // before comparing it.
    ASSERT_TRUE(test::waitUntil([&] { return form->postMessage() != u"abc"_s; }));
    EXPECT_EQ(form->postMessage(), u"abc"_s + words->dataSources().first()->content() + u"\r\n"_s);

    barButton(ReplyTextViewController::KeyboardTag)->click();
    EXPECT_TRUE(test::waitUntil([&] { return words->isHidden(); }));
    // A hidden panel must have let go of the form, so that it can no longer send phrases to it.
    EXPECT_EQ(words->delegate(), nullptr);
}

TEST_F(ReplyForm, FollowsTheNightTheme)
{
    // Set before the form opens, so that it is built in night colours. TearDown() switches back to
    // day, because the settings object is shared by all tests.
    Settings::defaultSetting()->setNight(true);
    ReplyTextViewController *form = open(u"夜里回一句"_s);
    ASSERT_TRUE(form->keyboardBar());
    test::saveScreenshot(mWindow.get(), u"reply-form-night"_s);
    barButton(ReplyTextViewController::WordTag)->click();
    test::saveScreenshot(mWindow.get(), u"reply-form-phrases-night"_s);
}

TEST_F(ReplyForm, PicturesAreLimitedTo50)
{
    ReplyTextViewController *form = open();
    // Fills the form to exactly the limit, with numbers 0 to 49, so the next pick would be the
    // 51st picture.
    for (int i = 0; i < 50; ++i)
        form->addPostImage(std::make_unique<BBSPostImage>(picture(i)));
    bool asked = false;
    // Notes whether the file chooser was reached. The empty path it returns means no file was
    // chosen.
    VTImagePickerController::setChooser([&](QWidget *) {
        asked = true;
        return QString();
    });
    // The camera button asks first where the picture should come from, so the answer must be
    // waiting before the click.
    mAlerts.presenter().answer(0); // "相册"
    barButton(ReplyTextViewController::CameraTag)->click();
    const auto &sheet = mAlerts.presenter().asked().first();
    EXPECT_EQ(sheet.title, u"上传图片"_s);
    EXPECT_EQ(sheet.buttons, (QStringList{u"相册"_s, u"拍照"_s, u"取消"_s}));
    // Only the limit alert is listed here, although the source sheet was asked before it. The
    // limit is checked after the source is chosen but before the chooser opens, which is why
    // `asked` stays false.
    EXPECT_EQ(alertTitles(mAlerts.presenter()), QStringList{u"提交图片数量已经达到上限(50)."_s});
    EXPECT_FALSE(asked);

    // The camera is missing on a desktop.
    form->insertImageFromCameraAction();
    EXPECT_EQ(alertTitles(mAlerts.presenter()).last(), u"设备无此功能"_s);
}

TEST_F(ReplyForm, APickedPictureIsPreparedOffTheInterfaceThreadAndUploaded)
{
    ReplyTextViewController *form = open();
    form->textView()->setPlainText(u"abc"_s);

    // Not a picture: refused with a tip, nothing uploaded.
    const QString notPicture = mHome.path() + u"/notes.jpg"_s;
    QFile file(notPicture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some text");
    // Closing writes the buffered bytes to disk before the form reads the file.
    file.close();
    pickFile(notPicture);
    form->insertImageFromAlbumAction();
    // The count goes up within the pick and returns to 0 when the background work is done, whether
    // or not the file was a picture.
    ASSERT_TRUE(test::waitUntil([&] { return form->preparingPictures() == 0; }));
    ASSERT_TRUE(NLBaseAlert::currentTip());
    EXPECT_EQ(tipText(), u"所选文件不是图片，无法上传。"_s);
    EXPECT_FALSE(mDelegate.calls.contains(u"upload"_s));

    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = mHome.path() + u"/photo.png"_s;
    ASSERT_TRUE(image.save(path));
    pickFile(path);
    form->insertImageFromAlbumAction();
    // The pick returns before the picture is ready.
    EXPECT_EQ(form->preparingPictures(), 1);
    ASSERT_TRUE(test::waitUntil([&] { return mDelegate.calls.contains(u"upload"_s); }));
    // Exactly one entry: the refused file left none behind.
    ASSERT_EQ(form->mBBSPostImages().size(), 1);
    // A .png was picked, but the form keeps a prepared copy with a .jpg name.
    EXPECT_TRUE(form->mBBSPostImages()[0].mImageLocalPath.endsWith(u".jpg"_s));
    // The address given back for the upload is put on a line of its own after the typed text, as
    // in the insertion table above.
    EXPECT_EQ(form->postMessage(), u"abc\r\nhttp://img.dravik.example/p.jpg\r\n"_s);
}

TEST_F(ReplyForm, APictureBeingPreparedHoldsTheSendAndAClosedFormUploadsNothing)
{
    QImage image(1600, 1200, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    const QString path = mHome.path() + u"/big.png"_s;
    ASSERT_TRUE(image.save(path));
    pickFile(path);

    ReplyTextViewController *form = open(u"abc"_s);
    form->insertImageFromAlbumAction();
    // The checks below only mean something while the picture is still in work, so the test stops
    // here if it is not.
    ASSERT_EQ(form->preparingPictures(), 1);
    // The send waits for the picture: refused with a tip, nothing sent.
    form->sendAction();
    EXPECT_FALSE(form->sequence()->isSending());
    ASSERT_TRUE(NLBaseAlert::currentTip());
    EXPECT_EQ(tipText(), ReplyTextViewController::kPreparingTip);
    ASSERT_TRUE(test::waitUntil([&] { return mDelegate.calls.contains(u"upload"_s); }));
    // The delegate's entries for a request carry the sent text after "request:", so they are
    // matched by their beginning.
    const auto sent = [&] { return mDelegate.calls.filter(QRegularExpression(u"^request:"_s)); };
    // The refused send is not remembered: the upload is over and still nothing has gone out until
    // sendAction() is called again.
    EXPECT_TRUE(sent().isEmpty());
    // Once the picture is in, the send goes out with it.
    form->sendAction();
    ASSERT_TRUE(test::waitUntil([&] { return !sent().isEmpty(); }, 5000));
    EXPECT_EQ(sent().first(), u"request:abc\r\nhttp://img.dravik.example/p.jpg\r\n"_s);

    // A form closed while its picture is prepared: no upload, no alert.
    mDelegate.calls.clear();
    form = open(u"abc"_s);
    form->insertImageFromAlbumAction();
    ASSERT_EQ(form->preparingPictures(), 1);
    // Drops the alerts of the first half, so that the loop at the end sees only those raised
    // around the closing.
    mAlerts.presenter().clear();
    mAlerts.presenter().answer(0); // "删除草稿"
    form->backAction();
    // Waits until the pool's threads have finished, then lets the interface thread handle what
    // they posted back. A wrong upload or alert would have shown up by then.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(mDelegate.calls.contains(u"upload"_s));
    // The draft question is an action sheet and is expected here; an alert of another kind would
    // come from the closed form's picture.
    for (const platform::AskedAlert &asked : mAlerts.presenter().asked())
        EXPECT_EQ(asked.kind, platform::AskedAlert::ActionSheet) << asked.title.toStdString();
}

TEST_F(ReplyForm, TheTitleButtonFoldsAndUnfoldsTheTitleAndAccountRows)
{
    ReplyTextViewController *form = open(u"第一行\n第二行"_s);
    QToolButton *title = form->titleButton();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), u"回复"_s);
    // Unfolded, the table has the title, account and text rows; folded, only the text row is left.
    // The arrow points up while there is something to fold.
    EXPECT_EQ(form->tableView()->numberOfRows(0), 3);
    EXPECT_EQ(title->arrowType(), Qt::UpArrow);

    // Typing makes the text differ from what the form was opened with. Had folding rebuilt the row
    // from the opening text, the "！" would be lost.
    form->textView()->moveCursor(QTextCursor::End);
    form->textView()->insertPlainText(u"！"_s);
    title->click();
    EXPECT_FALSE(form->showUser());
    EXPECT_EQ(form->tableView()->numberOfRows(0), 1);
    EXPECT_EQ(title->arrowType(), Qt::DownArrow);
    // The text row is all there is, with what was typed.
    EXPECT_EQ(form->textView()->toPlainText(), u"第一行\n第二行！"_s);
    test::saveScreenshot(mWindow.get(), u"reply-form-folded"_s);

    title->click();
    EXPECT_TRUE(form->showUser());
    EXPECT_EQ(form->tableView()->numberOfRows(0), 3);
    EXPECT_EQ(form->textView()->toPlainText(), u"第一行\n第二行！"_s);
}
