/*
 * Checks how a screen with a bar above the keyboard reacts to keyboard events sent through
 * KeyboardService. FormScreen supplies the bar and logs the hooks it receives; the fixture pushes
 * it onto a navigation controller and computes keyboard frames in window coordinates. An event
 * stores the frame at once, but the bar's placing and the next-turn hooks need settle() before
 * they can be checked.
 */
#include "UikitScreenFixture.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "uikit/ToolBarView.h"
#include "uikit/VTProgressKeyViewController.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace platform;

namespace {

// A reply form: a text area and a bar of its own above the keyboard.
class FormScreen : public VTProgressKeyViewController
{
public:
    FormScreen() { setTitle(QStringLiteral("回复")); }

    bool needMonitorKeyBoard() override { return true; }
    bool needShowKeyBoardTopView() override { return mShowBar; }
    QWidget *keyBoardTopView() override
    {
        // Built on first request and kept, so later shows return the same bar. Tests also use a
        // null mBar as proof that the controller did not ask for one. The view is its parent and
        // deletes it.
        if (!mBar) {
            mBar = new ToolBarView(view());
            mBar->hide();
            mBar->resize(view()->width(), 44);
            int x = 10;
            for (const QString &title : {QStringLiteral("照片"), QStringLiteral("短语"), QStringLiteral("表情"),
                                         QStringLiteral("键盘")}) {
                auto *button = new QPushButton(title, mBar);
                button->setFlat(true);
                // Four buttons of 60 with gaps of 10 start at x = 10, 80, 150 and 220 and end at
                // 280.
                button->setGeometry(x, 6, 60, 32);
                QPalette palette = button->palette();
                palette.setColor(QPalette::ButtonText, Settings::defaultSetting()->frontColor());
                button->setPalette(palette);
                x += 70;
            }
        }
        return mBar;
    }
    // These overrides only log their names, which lets a test check that a hook ran, how often and
    // in what order.
    void willShowKeyboard() override { mLog.append(QStringLiteral("willShow")); }
    void willHideKeyboard() override { mLog.append(QStringLiteral("willHide")); }
    void knWillShowFramKeyboard() override { mLog.append(QStringLiteral("knWillShow")); }
    void knWillHideFramKeyboard() override { mLog.append(QStringLiteral("knWillHide")); }
    void knWillChangeFramKeyboard() override { mLog.append(QStringLiteral("knWillChange")); }
    void knDidChangeFramKeyboard() override { mLog.append(QStringLiteral("knDidChange")); }

    void vt_viewDidLoad() override
    {
        const Settings *settings = Settings::defaultSetting();
        View::setBackgroundColor(view(), settings->backgroundColor2());
        auto *text = new QPlainTextEdit(view());
        text->setPlaceholderText(QStringLiteral("回复内容"));
        text->setGeometry(10, 10, view()->width() - 20, 160);
        QPalette palette = text->palette();
        palette.setColor(QPalette::Base, settings->backgroundColor());
        palette.setColor(QPalette::Text, settings->frontColor());
        text->setPalette(palette);
        text->show();
    }

    bool mShowBar = true;
    QWidget *mBar = nullptr;
    QStringList mLog;
};

class UikitKeyboardBarTest : public uikittest::ScreenFixture
{
protected:
    FormScreen *showForm()
    {
        mForm = new FormScreen;
        // The root is a second FormScreen that gets covered by mForm. Tests read the log of mForm
        // alone.
        mNavigation = new NavigationController(new FormScreen);
        mNavigation->navigationBar()->setBarTintColor(Settings::defaultSetting()->backgroundColor());
        mNavigation->navigationBar()->setTitleTextAttributes(Settings::defaultSetting()->frontColor(),
                                                             View::systemFont(17));
        showWithRoot(mNavigation);
        mNavigation->pushViewController(mForm, false);
        settle();
        return mForm;
    }

    // The keyboard along the bottom of the window, `height` points high.
    QRect keyboard(int height) const
    {
        return QRect(0, mWindow->height() - height, mWindow->width(), height);
    }

    FormScreen *mForm = nullptr;
    NavigationController *mNavigation = nullptr;
};

TEST_F(UikitKeyboardBarTest, BarFollowsTheKeyboardUpAcrossAndAway)
{
    showForm();
    EXPECT_TRUE(mForm->addNot());
    // The duration before a keyboard has been seen; the show below replaces it with its own 0.25.
    EXPECT_EQ(mForm->mKeyBoardAnimationTimer(), 0.75);
    EXPECT_EQ(mForm->placedKeyBoardTopView(), nullptr);

    KeyboardService::shared().simulateShow(keyboard(216), 0.25);
    EXPECT_EQ(mForm->mKeyboardBounds(), keyboard(216));
    EXPECT_EQ(mForm->mKeyBoardAnimationTimer(), 0.25);
    // Placed and the hooks called on the next turn.
    EXPECT_EQ(mForm->placedKeyBoardTopView(), nullptr);
    settle();
    QWidget *bar = mForm->placedKeyBoardTopView();
    ASSERT_EQ(bar, mForm->mBar);
    EXPECT_EQ(bar->property("tag").toInt(), VTProgressKeyViewController::kKeyBoardTopViewTag);
    const int viewHeight = mForm->view()->height();
    // The bar rests on the keyboard's top edge: counted from the view's bottom, 216 for the
    // keyboard and 44 for the bar itself.
    EXPECT_EQ(bar->geometry(), QRect(0, viewHeight - 216 - 44, mForm->view()->width(), 44));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(mForm->mLog.contains(QStringLiteral("willShow")));
    EXPECT_TRUE(mForm->mLog.contains(QStringLiteral("knWillShow")));
    screenshot(QStringLiteral("uikit-keyboard-bar"));

    // Another input mode makes the keyboard taller: the bar follows 0.1 s later.
    KeyboardService::shared().simulateFrameChange(keyboard(252));
    // Still at the old height right after the change. Going from 216 to 252 moves the bar up by
    // 36, and the polling below covers the delay.
    EXPECT_EQ(bar->y(), viewHeight - 216 - 44);
    ASSERT_TRUE(test::waitUntil([&] { return bar->y() == viewHeight - 252 - 44; }, 2000));

    // Emptied so that the first entry afterwards belongs to the hide.
    mForm->mLog.clear();
    KeyboardService::shared().simulateHide();
    // Hiding takes effect without a turn of the event loop, unlike showing: the bar is already
    // gone and willHide already logged.
    EXPECT_EQ(mForm->placedKeyBoardTopView(), nullptr);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(mForm->mLog.first(), QStringLiteral("willHide"));
    settle();
    EXPECT_TRUE(mForm->mLog.contains(QStringLiteral("knWillHide")));
    // The stored frame is the one of the last change, not of the hide.
    EXPECT_EQ(mForm->mKeyboardBounds().height(), 252);

    // Shown again, the same bar comes back.
    KeyboardService::shared().simulateShow(keyboard(216));
    settle();
    // The same pointer as before, so the bar was hidden and not deleted when the keyboard left.
    EXPECT_EQ(mForm->placedKeyBoardTopView(), bar);
    EXPECT_EQ(bar->y(), viewHeight - 216 - 44);
}

// All three events arrive within one turn. The two frame changes share one call of each change
// hook, while the stored frame moves on with every event and ends at 240.
TEST_F(UikitKeyboardBarTest, NextTurnHooksRunOnceForABurst)
{
    showForm();
    KeyboardService::shared().simulateShow(keyboard(216));
    KeyboardService::shared().simulateFrameChange(keyboard(230));
    KeyboardService::shared().simulateFrameChange(keyboard(240));
    settle();
    EXPECT_EQ(mForm->mLog.count(QStringLiteral("knWillShow")), 1);
    EXPECT_EQ(mForm->mLog.count(QStringLiteral("knWillChange")), 1);
    EXPECT_EQ(mForm->mLog.count(QStringLiteral("knDidChange")), 1);
    EXPECT_EQ(mForm->mKeyboardBounds(), keyboard(240));
}

TEST_F(UikitKeyboardBarTest, CoveredScreenStopsListeningUntilItsViewLoadsAgain)
{
    showForm();
    mNavigation->pushViewController(new FormScreen, false);
    settle();
    EXPECT_FALSE(mForm->addNot());
    mNavigation->popViewController(false);
    settle();
    // Popping uncovers the form without loading its view again, so listening does not resume. The
    // keyboard shown next leaves the log empty and places no bar.
    EXPECT_FALSE(mForm->addNot());
    KeyboardService::shared().simulateShow(keyboard(216));
    settle();
    EXPECT_TRUE(mForm->mLog.isEmpty());
    EXPECT_EQ(mForm->placedKeyBoardTopView(), nullptr);
}

TEST_F(UikitKeyboardBarTest, NoKeyboardNoBarChanges)
{
    showForm();
    // A marker address that is compared but not dereferenced. It shows that getKeyboard() leaves
    // the output alone when it returns null; starting from nullptr could not tell this apart from
    // a write of null.
    QWidget *window = reinterpret_cast<QWidget *>(0x1);
    EXPECT_EQ(mForm->getKeyboard(&window), nullptr);
    EXPECT_EQ(window, reinterpret_cast<QWidget *>(0x1));
    // Nothing placed: a frame change moves nothing and takes nothing.
    mForm->willChangeFramKeyboard();
    EXPECT_EQ(mForm->placedKeyBoardTopView(), nullptr);
    // The frame change did not even build the bar, as keyBoardTopView() would have set mBar.
    EXPECT_EQ(mForm->mBar, nullptr);

    KeyboardService::shared().simulateShow(keyboard(216));
    QWidget *found = nullptr;
    EXPECT_NE(mForm->getKeyboard(&found), nullptr);
    // Found without settle(): the keyboard and its window are available as soon as it is shown.
    EXPECT_EQ(found, mWindow.get());
}

TEST_F(UikitKeyboardBarTest, ScreenThatOnlyFollowsTheKeyboardPlacesNoBar)
{
    showForm();
    // Changed after the view has loaded, which works because the hook is asked when the keyboard
    // comes. Without a bar willShow is left out too, while knWillShow and the stored frame still
    // arrive.
    mForm->mShowBar = false;
    KeyboardService::shared().simulateShow(keyboard(216));
    settle();
    EXPECT_EQ(mForm->mBar, nullptr);
    EXPECT_TRUE(mForm->mLog.contains(QStringLiteral("knWillShow")));
    EXPECT_FALSE(mForm->mLog.contains(QStringLiteral("willShow")));
    EXPECT_EQ(mForm->mKeyboardBounds(), keyboard(216));
}

TEST_F(UikitKeyboardBarTest, KeyboardBarScreenshotAtNight)
{
    // Has to come before showForm(), since the text area takes its colours when the view loads and
    // the buttons theirs when the bar is built.
    Settings::defaultSetting()->setNight(true);
    showForm();
    KeyboardService::shared().simulateShow(keyboard(216), 0.25);
    settle();
    screenshot(QStringLiteral("uikit-keyboard-bar"));
}

} // namespace
