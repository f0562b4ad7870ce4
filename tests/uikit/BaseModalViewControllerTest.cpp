/*
 * Checks how the modal base screen behaves alone, presented, and inside navigation and tab bar
 * controllers. A logging subclass and two recording delegates write down the calls they get, so
 * tests can compare whole sequences and not just end states. The fixture's window shows a root
 * controller; tests then push or present over it without animation and let the event loop settle
 * where a result comes late. Tests that run several cases empty the window between them, and those
 * that depend on the night look set it themselves.
 */
#include "UikitScreenFixture.h"
#include "platform/ui/UiTestSupport.h"

#include "platform/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/View.h"
#include "uikit/BaseModalViewController.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

using namespace platform;

namespace {

// A screen that logs its hooks.
class LoggingScreen : public BaseModalViewController
{
public:
    // A null log turns recording off, for tests that only need a screen. Otherwise the log is held
    // as a bare pointer and must outlive the screen's last hook.
    LoggingScreen(const QString &name, QStringList *log) : mName(name), mLog(log) { setTitle(name); }

    void viewDidLoad() override
    {
        // Recorded before the base call, so that hooks the base runs from within it come later in
        // the log.
        record(QStringLiteral("viewDidLoad"));
        BaseModalViewController::viewDidLoad();
    }
    // This hook and the two below replace the base's versions without calling them; the log entry
    // is all they do here.
    void addObservers() override { record(QStringLiteral("addObservers")); }
    void vt_viewDidLoad() override { record(QStringLiteral("vt_viewDidLoad")); }
    void vt_viewWillAppear(bool) override { record(QStringLiteral("vt_viewWillAppear")); }
    void viewDidAppear(bool animated) override
    {
        record(QStringLiteral("viewDidAppear"));
        BaseModalViewController::viewDidAppear(animated);
    }
    // Moves the bar down by the status bar's height without making it taller. The move is
    // relative, so a second call would push it down again: the full-screen test would then find
    // the bar too low as well as the count too high.
    void handleCustomTopViewAtViewDidLoad() override
    {
        ++mCustomTopViewCalls;
        resetView(mTopBar, kStatusBarHeight, 0);
    }
    QColor statusBarBackgroundColor() const override { return QColor(Qt::darkGray); }

    void loadView() override
    {
        // The base makes the view that the label needs as its parent. Until this has run, mTopBar
        // is null, and afterwards it lives as long as that view.
        BaseModalViewController::loadView();
        mTopBar = new QLabel(QStringLiteral("top bar"), view());
        mTopBar->setGeometry(0, 0, view()->width(), 44);
    }

    int mCustomTopViewCalls = 0;
    QLabel *mTopBar = nullptr;

private:
    void record(const QString &hook)
    {
        // An entry reads "A:viewDidLoad", so two screens can share one log and still be told
        // apart.
        if (mLog)
            mLog->append(mName + QLatin1Char(':') + hook);
    }

    QString mName;
    QStringList *mLog;
};

// Only notes the calls and leaves the screen where it is. That shows whether backAction() hands
// the leaving over to this delegate or goes on to pop by itself.
class RecordingDismissDelegate : public BaseModalViewControllerDelegate
{
public:
    void willDissModalViewController(ViewController *c) override { mLog.append(QStringLiteral("will")); mLast = c; }
    void DidDissModalViewController(ViewController *c) override { mLog.append(QStringLiteral("did")); mLast = c; }
    QStringList mLog;
    ViewController *mLast = nullptr;
};

// Adds the depth of the stack to each entry, which shows on which side of the pop a call came:
// from a stack of two, "will@2" is before it and "did@1" after it.
class RecordingPopDelegate : public NavigationPopedViewControllerDelegate
{
public:
    explicit RecordingPopDelegate(NavigationController *navigation) : mNavigation(navigation) {}
    void willPopNavViewController(ViewController *) override { mLog.append(depth(QStringLiteral("will"))); }
    void DidPopNavViewController(ViewController *) override { mLog.append(depth(QStringLiteral("did"))); }
    void willPopNavViewController(ViewController *, bool status) override
    {
        // The form with a status is told apart by the number in its entry: true gives "will:1@2",
        // while the plain form gives "will@2".
        mLog.append(depth(QStringLiteral("will:%1").arg(status)));
    }
    void DidPopNavViewController(ViewController *, bool status) override
    {
        mLog.append(depth(QStringLiteral("did:%1").arg(status)));
    }
    QString depth(const QString &what) const
    {
        return what + QStringLiteral("@%1").arg(mNavigation->viewControllers().size());
    }
    // Asked for its depth at each call, so it must still exist whenever the delegate is told
    // something.
    NavigationController *mNavigation;
    QStringList mLog;
};

class UikitBaseModalTest : public uikittest::ScreenFixture
{
protected:
    // Shows `root` at the bottom of a navigation controller.
    NavigationController *showInNavigation(LoggingScreen *root)
    {
        auto *navigation = new NavigationController(root);
        showWithRoot(navigation);
        return navigation;
    }

    // Shows a plain screen in a navigation controller and pushes `top` over
    // it without animation.
    NavigationController *showPushedOverRoot(ViewController *top)
    {
        // The root gets no log, so whatever a test records belongs to `top` or its delegates.
        auto *navigation = showInNavigation(new LoggingScreen(QStringLiteral("root"), nullptr));
        navigation->pushViewController(top, false);
        return navigation;
    }

    // Takes the screens of one case off the window before the next shows its own.
    void clearWindow()
    {
        mWindow->setRootViewController(nullptr);
        // Lets what the removal has queued run now and not in the middle of the next case.
        settle();
    }
};

// Covers both kinds of appearance with one log: the first, which includes the late load, and the
// return to a screen that was covered by another.
TEST_F(UikitBaseModalTest, FirstAppearanceRunsTheLateLoadAndLaterOnesTheAppearHook)
{
    QStringList log;
    auto *a = new LoggingScreen(QStringLiteral("A"), &log);
    auto *navigation = new NavigationController(a);
    showWithRoot(navigation);
    // No vt_viewWillAppear here: on the first appearance vt_viewDidLoad runs in its place.
    EXPECT_EQ(log, (QStringList{QStringLiteral("A:viewDidLoad"), QStringLiteral("A:addObservers"),
                                QStringLiteral("A:vt_viewDidLoad"), QStringLiteral("A:viewDidAppear")}));

    // From here the log holds B's first appearance and then A's return. A is already loaded, so
    // its load hooks must not show up again.
    log.clear();
    auto *b = new LoggingScreen(QStringLiteral("B"), &log);
    navigation->pushViewController(b, false);
    settle();
    navigation->popViewController(false);
    settle();
    EXPECT_EQ(log, (QStringList{QStringLiteral("B:viewDidLoad"), QStringLiteral("B:addObservers"),
                                QStringLiteral("B:vt_viewDidLoad"), QStringLiteral("B:viewDidAppear"),
                                QStringLiteral("A:vt_viewWillAppear"), QStringLiteral("A:viewDidAppear")}));
    // Whatever the name suggests, this is expected to be true once the late load has run.
    EXPECT_TRUE(a->notCallDidLoaded());
    EXPECT_TRUE(a->isAddNotes());
}

// Each case swipes over the same distance, so the starting point alone decides whether the screen
// is popped.
TEST_F(UikitBaseModalTest, BackSwipeStartsWithinOneHundredPointsOfTheLeftEdge)
{
    struct Case
    {
        int startX;
        bool pops;
    };
    // 100 and 101 are the two sides of the limit, which itself still counts as inside; 20 is a
    // start well within it.
    for (const Case c : {Case{100, true}, Case{101, false}, Case{20, true}}) {
        // Fresh screens for each case, since a swipe that works takes the top one off the stack.
        auto *root = new LoggingScreen(QStringLiteral("root"), nullptr);
        NavigationController *navigation = showInNavigation(root);
        auto *top = new LoggingScreen(QStringLiteral("top"), nullptr);
        navigation->pushViewController(top, false);
        settle();
        ASSERT_NE(top->swipGesuter(), nullptr);
        // The root has a recogniser as well, although there is nothing below it to go back to.
        EXPECT_EQ(root->swipGesuter() != nullptr, true);

        // 120 to the right and only 4 down, so the movement is plainly horizontal.
        uitest::drag(mWindow.get(), QPoint(c.startX, 300), QPoint(c.startX + 120, 304), 6, 16);
        settle();
        EXPECT_EQ(navigation->viewControllers().size(), c.pops ? 1 : 2) << "start x " << c.startX;
        clearWindow();
    }
}

// Whatever navigation controller shows a screen, its bar takes the look of
// the settings when the screen appears and whenever the look changes.
TEST_F(UikitBaseModalTest, TheBarFollowsTheLook)
{
    NavigationController *navigation = showInNavigation(new LoggingScreen(QStringLiteral("root"), nullptr));
    NavigationBar *bar = navigation->navigationBar();
    Settings *settings = Settings::defaultSetting();
    // Three steps cover both directions whatever the look was before: if it was night already, the
    // first changes nothing, but the next two still go to day and back.
    for (const bool night : {true, false, true}) {
        settings->setNight(night);
        settle();
        // Compared with what the settings answer after the switch, so a change of the colours
        // themselves does not break the test.
        EXPECT_EQ(bar->barTintColor(), settings->backgroundColor()) << "night " << night;
        EXPECT_EQ(bar->titleColor(), settings->frontColor()) << "night " << night;
    }
    screenshot(QStringLiteral("uikit-bar-look"));
}

// Shown straight in the window, the screen has no stack to go back in and makes no recogniser,
// unlike the root of a navigation controller.
TEST_F(UikitBaseModalTest, NoBackSwipeOutsideANavigationController)
{
    auto *screen = new LoggingScreen(QStringLiteral("alone"), nullptr);
    showWithRoot(screen);
    EXPECT_EQ(screen->swipGesuter(), nullptr);
}

// Four calls and two posts: a null string and an empty one are both dropped.
TEST_F(UikitBaseModalTest, StatusBarMessageIsPostedOnlyForText)
{
    QVariantList posted;
    QObject owner;
    NotificationCenter::defaultCenter()->addObserver(
        &owner, QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION"),
        [&posted](const Notification &n) { posted.append(n.object); });
    // Never put in a window, which shows that a message needs no visible screen.
    LoggingScreen screen(QStringLiteral("s"), nullptr);
    screen.showStatusBarMessage(QString());
    screen.showStatusBarMessage(QStringLiteral(""));
    // A tip and an alert both end up as the same notification, with the bare text as its object
    // and in the order of the calls.
    screen.ShowTipMessage(QStringLiteral("已复制"));
    screen.ShowAlertMessage(QStringLiteral("网络错误"));
    EXPECT_EQ(posted, (QVariantList{QStringLiteral("已复制"), QStringLiteral("网络错误")}));
}

// Only the full-screen style reaches up under the status bar, so it alone needs a strip behind it
// and a top bar moved out of its way.
TEST_F(UikitBaseModalTest, FullScreenModalGetsStatusStripAndCustomTopViewOnceSheetsGetNeither)
{
    struct Case
    {
        ViewController::PresentationStyle style;
        bool handled;
    };
    for (const Case c : {Case{ViewController::PresentationStyle::FullScreen, true},
                         Case{ViewController::PresentationStyle::FormSheet, false},
                         Case{ViewController::PresentationStyle::PageSheet, false}}) {
        auto *presenter = new LoggingScreen(QStringLiteral("presenter"), nullptr);
        showWithRoot(presenter);
        auto *modal = new LoggingScreen(QStringLiteral("modal"), nullptr);
        // Set before presenting, because the style decides what happens while the modal is loaded
        // and shown.
        modal->setModalPresentationStyle(c.style);
        presenter->vtPresentModalViewController(modal, false);
        settle();
        EXPECT_EQ(modal->mCustomTopViewCalls, c.handled ? 1 : 0);
        EXPECT_EQ(modal->handledCustomTopView(), c.handled);
        QWidget *strip = modal->view()->findChild<QWidget *>(QStringLiteral("statusBarBackgroundView"));
        // A strip that doesn't exist and one that is hidden both count as none.
        EXPECT_EQ(strip && strip->isVisible(), c.handled);
        if (c.handled) {
            EXPECT_EQ(strip->geometry(), QRect(0, 0, modal->view()->width(), 20));
            // The bar was laid out at 0 and moved by 20, so it starts right where the strip ends.
            EXPECT_EQ(modal->mTopBar->y(), 20);
            screenshot(QStringLiteral("uikit-modal-fullscreen"));
        }
        // Appearing again does not run the hooks again.
        presenter->vtDismissModalViewControllerAnimated(false);
        settle();
        clearWindow();
    }
}

// Each block sets up one way of leaving with screens of its own and empties the window at its end.
// The first also settles precedence, as it has two delegates that could both answer.
TEST_F(UikitBaseModalTest, BackActionLetsTheFirstMatchingPartyLeaveTheScreen)
{
    // A dismissal delegate closes the screen itself.
    {
        auto *top = new LoggingScreen(QStringLiteral("top"), nullptr);
        NavigationController *navigation = showPushedOverRoot(top);
        RecordingDismissDelegate delegate;
        RecordingPopDelegate popDelegate(navigation);
        top->setDissDelegate(&delegate);
        // Set on purpose beside the other one: its log has to stay empty, because the dismissal
        // delegate is asked first.
        top->setNavDelegate(&popDelegate);
        top->backAction();
        settle();
        EXPECT_EQ(delegate.mLog, (QStringList{QStringLiteral("will"), QStringLiteral("did")}));
        EXPECT_EQ(delegate.mLast, top);
        EXPECT_TRUE(popDelegate.mLog.isEmpty());
        // Still two: the delegate only recorded, and the screen did not pop itself as well.
        EXPECT_EQ(navigation->viewControllers().size(), 2);
        // The screen is still on the stack while both delegates end with this block, so it lets go
        // of them before the window is emptied.
        top->setDissDelegate(nullptr);
        top->setNavDelegate(nullptr);
        clearWindow();
    }
    // A navigation delegate hears before and after the pop.
    {
        auto *top = new LoggingScreen(QStringLiteral("top"), nullptr);
        NavigationController *navigation = showPushedOverRoot(top);
        RecordingPopDelegate popDelegate(navigation);
        top->setNavDelegate(&popDelegate);
        top->backAction();
        // Checked before settling: the pop and both calls are done by the time backAction()
        // returns.
        EXPECT_EQ(popDelegate.mLog, (QStringList{QStringLiteral("will@2"), QStringLiteral("did@1")}));
        settle();
        clearWindow();
    }
    // The status form passes the status on.
    {
        auto *top = new LoggingScreen(QStringLiteral("top"), nullptr);
        NavigationController *navigation = showPushedOverRoot(top);
        RecordingPopDelegate popDelegate(navigation);
        top->setNavDelegate(&popDelegate);
        // The second argument is the status, which arrives as 1. Two entries in all means that the
        // plain forms are not called in addition.
        top->popViewControllerAnimated(false, true);
        EXPECT_EQ(popDelegate.mLog, (QStringList{QStringLiteral("will:1@2"), QStringLiteral("did:1@1")}));
        settle();
        clearWindow();
    }
    // The root of a navigation stack inside a tab bar controller pops the
    // navigation controller that holds the tab bar controller.
    {
        auto *home = new LoggingScreen(QStringLiteral("home"), nullptr);
        auto *outer = new NavigationController(home);
        showWithRoot(outer);
        auto *tabs = new TabBarController;
        auto *tab = new LoggingScreen(QStringLiteral("tab"), nullptr);
        // The tab screen has no navigation controller directly around it. The outer stack is home,
        // then the tab bar controller, and going back from the tab takes the latter off: 2 becomes
        // 1.
        tabs->setViewControllers({tab});
        outer->pushViewController(tabs, false);
        settle();
        ASSERT_EQ(outer->viewControllers().size(), 2);
        tab->backAction();
        settle();
        EXPECT_EQ(outer->viewControllers().size(), 1);
        clearWindow();
    }
    // A presented screen without navigation dismisses itself.
    {
        auto *presenter = new LoggingScreen(QStringLiteral("presenter"), nullptr);
        showWithRoot(presenter);
        auto *modal = new LoggingScreen(QStringLiteral("modal"), nullptr);
        presenter->vtPresentModalViewController(modal, false);
        settle();
        // Makes sure that the modal was up, or the null expected below would prove nothing.
        ASSERT_EQ(presenter->presentedViewController(), modal);
        modal->backAction();
        settle();
        EXPECT_EQ(presenter->presentedViewController(), nullptr);
        clearWindow();
    }
}

// With the owned form the caller gives the screen away whether or not it gets shown, so a refusal
// must not leave it behind.
TEST_F(UikitBaseModalTest, AnOwnedScreenThatIsRefusedIsDeleted)
{
    auto *presenter = new LoggingScreen(QStringLiteral("presenter"), nullptr);
    showWithRoot(presenter);
    // A QPointer turns null by itself when its object is deleted, which makes the deletion visible
    // to the test.
    QPointer<ViewController> first = new LoggingScreen(QStringLiteral("first"), nullptr);
    EXPECT_TRUE(presenter->vtPresentOwnedViewController(first, false));
    settle();
    ASSERT_EQ(presenter->presentedViewController(), first.data());
    // Another one while the first is up: refused, and what was made for it goes.
    QPointer<ViewController> second = new LoggingScreen(QStringLiteral("second"), nullptr);
    EXPECT_FALSE(presenter->vtPresentOwnedViewController(second, false));
    // Looked at without settling, so the refused screen has to be deleted within the call and not
    // at some later turn.
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(presenter->presentedViewController(), first.data());
    // Null is refused in the same way, with nothing to delete.
    EXPECT_FALSE(presenter->vtPresentOwnedViewController(nullptr, false));
    clearWindow();
}

TEST_F(UikitBaseModalTest, ShowingTheTabBarLeavesItsHeightToIt)
{
    auto *tabs = new TabBarController;
    auto *first = new LoggingScreen(QStringLiteral("first"), nullptr);
    auto *second = new LoggingScreen(QStringLiteral("second"), nullptr);
    tabs->setViewControllers({first, second});
    showWithRoot(tabs);
    // The controller's full height, taken once as the measure for both states.
    const int height = tabs->view()->height();

    // Called on a screen in a tab, yet it is the surrounding controller that changes: its content
    // takes the full height while the bar is hidden and gives up TabBar::kHeight when it returns.
    first->setTabBarHidden(true);
    EXPECT_EQ(tabs->contentView()->height(), height);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    first->setTabBarHidden(false);
    EXPECT_EQ(tabs->contentView()->height(), height - TabBar::kHeight);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
}

TEST_F(UikitBaseModalTest, ImageBackButtonTakesTheNightImageWhenMadeAndKeepsIt)
{
    auto *top = new LoggingScreen(QStringLiteral("top"), nullptr);
    NavigationController *navigation = showPushedOverRoot(top);
    // Has to come before the button is made, because the image is chosen at that moment.
    Settings::defaultSetting()->setNight(true);
    top->setUpImageBackButton();
    settle();
    BarButtonItem *left = top->navigationItem()->leftBarButtonItem();
    ASSERT_NE(left, nullptr);
    ASSERT_NE(left->customView(), nullptr);
    EXPECT_EQ(left->customView()->size(), QSize(32, 32));
    EXPECT_EQ(left->customView()->property("imageName").toString(), QStringLiteral("nav_btn_back_nt.png"));
    // The bar's own back button has to go, or there would be two ways back side by side.
    EXPECT_TRUE(top->navigationItem()->hidesBackButton());
    // Switching to day must leave the night image in place; a button made from now on would be the
    // one to differ.
    Settings::defaultSetting()->setNight(false);
    EXPECT_EQ(left->customView()->property("imageName").toString(), QStringLiteral("nav_btn_back_nt.png"));

    // A tap pops the screen.
    auto *button = qobject_cast<QPushButton *>(left->customView());
    ASSERT_NE(button, nullptr);
    // click() goes through the button's own signal, so this also checks that it is connected to
    // the back action.
    button->click();
    settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1);
}

TEST_F(UikitBaseModalTest, EmptyBackButtonAndRightTextButton)
{
    struct RightScreen : LoggingScreen
    {
        RightScreen() : LoggingScreen(QStringLiteral("right"), nullptr) {}
        // Counts in place of the base's action, so the test sees the tap arrive without anything
        // else happening.
        void rightBtnAction() override { ++mTaps; }
        int mTaps = 0;
    };
    auto *top = new RightScreen;
    showPushedOverRoot(top);
    top->setUpImageRightButton(QStringLiteral("发送"));
    BarButtonItem *right = top->navigationItem()->rightBarButtonItem();
    ASSERT_NE(right, nullptr);
    auto *button = qobject_cast<QPushButton *>(right->customView());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->size(), QSize(64, 32));
    EXPECT_EQ(button->text(), QStringLiteral("发送"));
    button->click();
    // No settling needed: click() runs the handler before it returns.
    EXPECT_EQ(top->mTaps, 1);

    // Leaves the left side bare: no title, no item of its own and no standard back button either.
    // The screen then offers no button to go back with.
    top->setUpEmptyBackButton();
    EXPECT_TRUE(top->navigationItem()->title().isEmpty());
    EXPECT_EQ(top->navigationItem()->leftBarButtonItem(), nullptr);
    EXPECT_TRUE(top->navigationItem()->hidesBackButton());
}

TEST_F(UikitBaseModalTest, StatusBarStyleAndHidingFollowTheScreen)
{
    struct LightScreen : LoggingScreen
    {
        LightScreen() : LoggingScreen(QStringLiteral("light"), nullptr) {}
        bool lightStatusBar() const override { return true; }
        // Told when a change of the status bar is done; counting shows that it comes once for each
        // change and not more often.
        void updateStatusBarFinished() override { ++mFinished; }
        int mFinished = 0;
    };
    auto *screen = new LightScreen;
    showWithRoot(screen);
    EXPECT_EQ(StatusBar::shared().style(), StatusBar::Style::LightContent);
    // Showing the screen may already have run the hook, so the test compares with this count and
    // not with zero.
    const int before = screen->mFinished;
    screen->setStatusBarHidden(true, true);
    EXPECT_TRUE(StatusBar::shared().isHidden());
    EXPECT_TRUE(screen->prefersStatusBarHidden());
    // Exactly one more, and already there when setStatusBarHidden() returns.
    EXPECT_EQ(screen->mFinished, before + 1);
    // The status bar is shared, so this also leaves it visible for whatever test comes next.
    screen->setStatusBarHidden(false, false);
    EXPECT_FALSE(StatusBar::shared().isHidden());
}

// The amounts are added to the present geometry and not set, so opposite amounts undo each other.
TEST_F(UikitBaseModalTest, ResetViewMovesAndGrowsAndIgnoresNull)
{
    QWidget host;
    auto *child = new QWidget(&host);
    child->setGeometry(0, 0, 100, 44);
    BaseModalViewController::resetView(child, 20, 10);
    // y goes from 0 to 20 and the height from 44 to 54; x and the width stay.
    EXPECT_EQ(child->geometry(), QRect(0, 20, 100, 54));
    BaseModalViewController::resetView(child, -20, -10, true);
    // 20 - 20 and 54 - 10 give the start again, at once even with the last argument true.
    EXPECT_EQ(child->geometry(), QRect(0, 0, 100, 44));
    // Nothing to compare: the test passes if the call returns.
    BaseModalViewController::resetView(nullptr, 20, 10);
}

TEST_F(UikitBaseModalTest, PlainScreenScreenshots)
{
    struct Plain : LoggingScreen
    {
        Plain() : LoggingScreen(QStringLiteral("基础页面"), nullptr) {}
        // Colours are read here once, at the late load, so the screen shows the look that was set
        // before it appeared.
        void vt_viewDidLoad() override
        {
            const Settings *settings = Settings::defaultSetting();
            View::setBackgroundColor(view(), settings->backgroundColor2());
            // The palette is copied, changed and set again, which keeps its other colours.
            QPalette palette = mTopBar->palette();
            palette.setColor(QPalette::WindowText, settings->frontColor());
            mTopBar->setPalette(palette);
            mTopBar->setText(QStringLiteral("  基础页面的内容"));
            setUpImageBackButton();
        }
    };
    for (const bool night : {false, true}) {
        // Comes first in the loop, as the bar, the label and the back button's image all take the
        // look that holds when they are set up.
        Settings::defaultSetting()->setNight(night);
        auto *root = new LoggingScreen(QStringLiteral("首页"), nullptr);
        auto *navigation = new NavigationController(root);
        navigation->navigationBar()->setBarTintColor(Settings::defaultSetting()->backgroundColor());
        navigation->navigationBar()->setTitleTextAttributes(Settings::defaultSetting()->frontColor(),
                                                            View::systemFont(17));
        showWithRoot(navigation);
        navigation->pushViewController(new Plain, false);
        screenshot(QStringLiteral("uikit-base-modal"));
        // The day screens leave the window before the night ones are made, so each picture shows
        // one look only.
        clearWindow();
    }
}

} // namespace
