/*
 * Drives a navigation controller in a shown window and checks its stack, its bars, the place of
 * the content and the order of the screens' hooks. The recording screens write their hook calls to
 * one shared log, so a test clears the log, makes a change and compares the whole list, which
 * catches a missing, extra or misplaced call at once. Animations are instant unless a test turns
 * them off, so the hooks have run by the time a call returns. Screens that leave the stack are
 * deleted later, by the event loop, so a test that checks for their end must call settle() first.
 */
#include "UiTestSupport.h"

#include "platform/Animations.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;
using uitest::RecordingViewController;

namespace {

// Gives a test a window with the single screen "A" at the bottom of the stack, already shown, and
// an empty log.
class UiNavigationControllerTest : public ::testing::Test
{
protected:
    // The status bar is shared by the whole process, so it is reset before the window is laid out
    // around it. The log is cleared last: what "A" notes while it is first shown must not turn up
    // in a test's expected list.
    void SetUp() override
    {
        StatusBar::shared().reset();
        mWindow.setRootViewController(mNav);
        mWindow.show();
        mLog.clear();
    }
    // A test may hide the shared status bar, and the next one counts on its 20-point strip being
    // there.
    void TearDown() override { StatusBar::shared().reset(); }

    // Lets screens that left the stack be deleted, and the layout work that was posted be done.
    static void settle()
    {
        // Deferred deletes are sent by name because processEvents() alone does not deliver them
        // outside a running event loop. Several rounds are made since handling one event may post
        // another.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // The new screen has no owner yet. Once it is on the stack the controller looks after it and
    // deletes it after it has left, so a test must not delete it.
    RecordingViewController *make(const QString &name) { return new RecordingViewController(name, &mLog); }

    ScopedInstantAnimations mInstant;
    // The order of these members matters, as they are built from top to bottom: the log must exist
    // before the root screen takes its address, and the root before the controller that is made
    // with it.
    QStringList mLog;
    Window mWindow;
    RecordingViewController *mRoot = new RecordingViewController(QStringLiteral("A"), &mLog);
    NavigationController *mNav = new NavigationController(mRoot);
};

TEST_F(UiNavigationControllerTest, PushAndPopCallTheHooksInOrder)
{
    auto *b = make(QStringLiteral("B"));
    // The push is animated, yet with instant animations the four appearance hooks have run when it
    // returns. The new screen loads before the old one is told anything, and both "will" hooks
    // come before either "did" hook.
    mNav->pushViewController(b, true);
    EXPECT_EQ(mLog, (QStringList{"B:didLoad", "A:willDisappear", "B:willAppear", "A:didDisappear", "B:didAppear"}));
    EXPECT_EQ(mNav->topViewController(), b);
    EXPECT_EQ(b->navigationController(), mNav);

    mLog.clear();
    // Held by a guarded pointer because the popped screen is handed back alive and deleted only
    // once events run: it still compares equal to "B" here and is null after settle().
    QPointer<ViewController> popped = mNav->popViewController(true);
    EXPECT_EQ(popped, b);
    // The root appears again: later appearances load nothing.
    EXPECT_EQ(mLog, (QStringList{"B:willDisappear", "A:willAppear", "B:didDisappear", "A:didAppear"}));
    EXPECT_EQ(mNav->viewControllers(), QList<ViewController *>{mRoot});
    settle();
    EXPECT_TRUE(popped.isNull());

    // Popping the root does nothing.
    mLog.clear();
    // The last screen stays on the stack: the call answers null and no hook runs, not even a
    // "will" that would then have to be taken back.
    EXPECT_EQ(mNav->popViewController(true), nullptr);
    EXPECT_TRUE(mLog.isEmpty());
}

TEST_F(UiNavigationControllerTest, PushingOneAlreadyInTheStackIsIgnored)
{
    auto *b = make(QStringLiteral("B"));
    mNav->pushViewController(b, false);
    mLog.clear();
    // The two cases differ: "B" is already on top, while the root lies below it. Neither is moved
    // or added a second time, so the stack stays at A, B.
    mNav->pushViewController(b, false);
    mNav->pushViewController(mRoot, false);
    EXPECT_EQ(mNav->viewControllers().size(), 2);
    EXPECT_TRUE(mLog.isEmpty());
}

TEST_F(UiNavigationControllerTest, BackButtonFollowsTheStackAndTheItem)
{
    NavigationBar *bar = mNav->navigationBar();
    // With one screen there is nothing to go back to. Visibility is asked relative to the bar, so
    // the answer depends on the button's own state and not on whether the window is on the screen.
    EXPECT_FALSE(bar->backButton()->isVisibleTo(bar));
    EXPECT_EQ(bar->titleLabel()->text(), QStringLiteral("A"));

    auto *b = make(QStringLiteral("B"));
    mNav->pushViewController(b, false);
    ASSERT_TRUE(bar->backButton()->isVisibleTo(bar));
    // Only the end is compared, as the text begins with an arrow before the title of the screen
    // below.
    EXPECT_TRUE(bar->backButton()->text().endsWith(QStringLiteral("A")));
    EXPECT_EQ(bar->titleLabel()->text(), QStringLiteral("B"));

    // The item below names the back button when it says so.
    mRoot->navigationItem()->setBackButtonTitle(QStringLiteral("列表"));
    EXPECT_TRUE(bar->backButton()->text().endsWith(QStringLiteral("列表")));
    // The button's text is chosen in steps: the back title if there is one, else the title of the
    // item below, else a general word for "back". Clearing just the back title would bring "A"
    // back; clearing both leaves the last choice.
    mRoot->navigationItem()->setBackButtonTitle(QString());
    mRoot->navigationItem()->setTitle(QString());
    EXPECT_TRUE(bar->backButton()->text().endsWith(QStringLiteral("返回")));

    b->navigationItem()->setHidesBackButton(true);
    EXPECT_FALSE(bar->backButton()->isVisibleTo(bar));
    b->navigationItem()->setHidesBackButton(false);
    EXPECT_TRUE(bar->backButton()->isVisibleTo(bar));

    // A left button of the item's own takes the back button's place.
    int taps = 0;
    auto *left = new BarButtonItem(QStringLiteral("关闭"), [&]() { ++taps; });
    // The back button gives way to the left item without being told to hide, and returns at the
    // end of the test when the item is taken away with null.
    b->navigationItem()->setLeftBarButtonItem(left);
    EXPECT_FALSE(bar->backButton()->isVisibleTo(bar));
    auto *leftButton = qobject_cast<QToolButton *>(bar->viewForItem(left));
    ASSERT_NE(leftButton, nullptr);
    QTest::mouseClick(leftButton, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    left->setEnabled(false);
    // The button is looked up again after the change instead of being kept, so the check holds
    // even if the bar makes a new view for a changed item.
    leftButton = qobject_cast<QToolButton *>(bar->viewForItem(left));
    ASSERT_NE(leftButton, nullptr);
    EXPECT_FALSE(leftButton->isEnabled());
    b->navigationItem()->setLeftBarButtonItem(nullptr);
    EXPECT_TRUE(bar->backButton()->isVisibleTo(bar));
}

// Titles from pages and boards show as they stand: markup is text, an "&"
// is no shortcut mark, and a long title loses its end, never the arrow.
TEST_F(UiNavigationControllerTest, TitlesAndButtonsShowTheirTextAsItStands)
{
    NavigationBar *bar = mNav->navigationBar();
    const QString heading = QStringLiteral("<h1>大</h1>");
    auto *b = make(heading);
    mNav->pushViewController(b, false);
    EXPECT_EQ(bar->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(bar->titleLabel()->text(), heading);
    // One line of the bar's font, not a heading.
    EXPECT_LT(bar->titleLabel()->sizeHint().height(), 3 * bar->titleLabel()->fontMetrics().height() / 2);

    // The title of the screen below, and how the back button's text must then end. A tool button
    // draws "&&" as one "&" and takes a single one as a shortcut mark, so "R&B" has to be stored
    // as "R&&B".
    const struct
    {
        const char *name;
        QString below;
        QString shownEnd;
    } cases[] = {
        {"an ampersand", QStringLiteral("R&B"), QStringLiteral("R&&B")},
        {"a long title", QStringLiteral("一个非常非常非常非常非常非常非常长的版块名称"), QStringLiteral("\u2026")},
        {"a long title with an ampersand", QStringLiteral("R&B 与爵士乐的非常非常非常非常非常长的讨论区"),
         QStringLiteral("\u2026")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Retitling the root while "B" is on top is enough to make the bar work out the back
        // button anew, so no push or pop is needed between the cases.
        mRoot->navigationItem()->setTitle(c.below);
        QToolButton *back = bar->backButton();
        EXPECT_TRUE(back->text().startsWith(QStringLiteral("\u2039 "))) << back->text().toStdString();
        EXPECT_TRUE(back->text().endsWith(c.shownEnd)) << back->text().toStdString();
        // A third of the 375-point bar is 125 points. The next check matters as much: the size the
        // text asks for fits in the width given, so the text was shortened beforehand and not
        // merely cut off by the button's edge.
        EXPECT_LE(back->width(), bar->width() / 3);
        EXPECT_LE(back->sizeHint().width(), back->width());
    }
    // Still the last case's title. The ampersand near its start is doubled although the title was
    // shortened, so the two steps work together.
    EXPECT_TRUE(bar->backButton()->text().startsWith(QStringLiteral("\u2039 R&&B")));

    // An item's own button follows the same two rules as the back button: the ampersand is doubled
    // and the end is lost beyond a third of the bar.
    auto *right = new BarButtonItem(QStringLiteral("Q&A 以及一个很长很长很长很长很长很长的按钮"), [] {});
    b->navigationItem()->setRightBarButtonItem(right);
    auto *button = qobject_cast<QToolButton *>(bar->viewForItem(right));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->text().startsWith(QStringLiteral("Q&&A"))) << button->text().toStdString();
    EXPECT_TRUE(button->text().endsWith(QStringLiteral("\u2026")));
    EXPECT_LE(button->width(), bar->width() / 3);
    settle();
    test::saveScreenshot(&mWindow, QStringLiteral("platform-navigation-bar-long-titles"));
}

TEST_F(UiNavigationControllerTest, BackButtonTapPops)
{
    auto *b = make(QStringLiteral("B"));
    mNav->pushViewController(b, false);
    QTest::mouseClick(mNav->navigationBar()->backButton(), Qt::LeftButton);
    EXPECT_EQ(mNav->topViewController(), mRoot);
}

TEST_F(UiNavigationControllerTest, CustomViewsAndTitleViewAreShownAndGivenBack)
{
    auto *custom = new QToolButton;
    custom->resize(32, 32);
    auto *item = new BarButtonItem(custom);
    // Set while the root is on top, so the bar takes the view in at once, as its parent, and
    // leaves it the size it came with.
    mRoot->navigationItem()->setRightBarButtonItem(item);
    NavigationBar *bar = mNav->navigationBar();
    EXPECT_EQ(custom->parentWidget(), bar);
    EXPECT_EQ(custom->size(), QSize(32, 32));
    // QRect::right() is the last point inside, one less than x plus width. With a bar 375 wide and
    // a margin of 8 that is 366, so the 32-point view starts at 335.
    EXPECT_EQ(custom->geometry().right(), bar->width() - 8 - 1);

    auto *titleView = new QLabel(QStringLiteral("频道"));
    titleView->resize(280, 40);
    mRoot->navigationItem()->setTitleView(titleView);
    EXPECT_EQ(titleView->parentWidget(), bar);
    // The title view stands in for the label, which is hidden and not just covered.
    EXPECT_FALSE(bar->titleLabel()->isVisibleTo(bar));

    // Another screen on top: the first one's views leave the bar, alive.
    QPointer<QWidget> customGuard(custom);
    // The views belong to the root's item and will be needed again, so the bar must let go of them
    // without deleting them. After the pop the very same widgets are back in it.
    mNav->pushViewController(make(QStringLiteral("B")), false);
    EXPECT_NE(custom->parentWidget(), bar);
    EXPECT_FALSE(customGuard.isNull());
    mNav->popViewController(false);
    EXPECT_EQ(custom->parentWidget(), bar);
    EXPECT_EQ(titleView->parentWidget(), bar);
}

TEST_F(UiNavigationControllerTest, AScreensItemsSetAsItComesBackAreShown)
{
    // As the list screens do: new bar items on every appearance. The item
    // below the top one comes to the top on a pop and must still be
    // followed, whether the screen above went by pop or to root.
    class Lister : public RecordingViewController
    {
    public:
        using RecordingViewController::RecordingViewController;
        // The items are replaced in the middle of a change of screens, when the bar may not yet
        // have this screen's item on top. The base is called first so that the log is still
        // written.
        void viewWillAppear(bool animated) override
        {
            RecordingViewController::viewWillAppear(animated);
            auto *write = new QToolButton;
            // The number tells which appearance a button was made for, so a bar that still shows
            // an older button is found out by its name.
            write->setObjectName(QStringLiteral("write%1").arg(++appearances));
            navigationItem()->setRightBarButtonItem(new BarButtonItem(write));
            navigationItem()->setLeftBarButtonItem(new BarButtonItem(QStringLiteral("返回"), [] {}));
        }
        int appearances = 0;
    };
    auto *list = new Lister(QStringLiteral("L"), &mLog);
    mNav->pushViewController(list, false);
    NavigationBar *bar = mNav->navigationBar();
    // Asks the bar for what it shows now, starting from its top item. A button that was made but
    // is hidden counts as "(none)", just like one the bar has no view for.
    auto shownRight = [&]() -> QString {
        QWidget *view = bar->viewForItem(bar->topItem()->rightBarButtonItem());
        return view && view->isVisibleTo(bar) ? view->objectName() : QStringLiteral("(none)");
    };
    EXPECT_EQ(shownRight(), QStringLiteral("write1"));

    // The two ways back to the list: one screen at a time, or over both screens above it in one
    // step.
    const std::function<void()> leaves[] = {[&] { mNav->popViewController(false); },
                                           [&] { mNav->popToViewController(list, false); }};
    // Taken by reference, because the loop compares addresses to tell which way it is on.
    for (const auto &leave : leaves) {
        mNav->pushViewController(make(QStringLiteral("T")), false);
        mNav->pushViewController(make(QStringLiteral("U")), false);
        // A pop removes one screen, so the first way needs two: this one takes "U" off and leave()
        // takes "T". The second way removes both by itself.
        if (&leave == &leaves[0])
            mNav->popViewController(false);
        leave();
        settle();
        EXPECT_EQ(bar->topItem(), list->navigationItem());
        // The list appears once when pushed and once at the end of each round, so the first round
        // ends on "write2" and the second on "write3".
        EXPECT_EQ(shownRight(), QStringLiteral("write%1").arg(list->appearances));
        EXPECT_TRUE(bar->viewForItem(bar->topItem()->leftBarButtonItem()));
        // Later changes show too.
        auto *later = new QToolButton;
        later->setObjectName(QStringLiteral("later"));
        // No appearance follows this change, so the bar shows it only if it still listens to the
        // item that came back to the top.
        list->navigationItem()->setRightBarButtonItem(new BarButtonItem(later));
        EXPECT_EQ(shownRight(), QStringLiteral("later"));
    }
}

TEST_F(UiNavigationControllerTest, BarHidingMovesTheContent)
{
    // Measured in the window's coordinates, since the view's own position counts from its parent
    // and would miss a move of anything around it.
    auto contentTop = [&]() { return mRoot->view()->mapTo(&mWindow, QPoint(0, 0)).y(); };
    // Below the status bar's strip and the 44-point bar.
    EXPECT_EQ(contentTop(), 64);
    // The bar itself reaches up behind the status bar: its 64 points are the 20-point strip and
    // its own 44. The content gets the remaining 603 of 667.
    EXPECT_EQ(mNav->navigationBar()->geometry(), QRect(0, 0, 375, 64));
    EXPECT_EQ(mRoot->view()->height(), 667 - 64);

    mNav->setNavigationBarHidden(true, true);
    // With the bar gone the content reaches the very top, under the status bar's strip; it does
    // not stop at 20.
    EXPECT_EQ(contentTop(), 0);
    EXPECT_EQ(mRoot->view()->height(), 667);
    EXPECT_FALSE(mNav->navigationBar()->isVisible());

    mNav->setNavigationBarHidden(false, false);
    StatusBar::shared().setHidden(true);
    // Without the strip the bar shrinks to 44 points and the content moves up by 20, with no call
    // on the navigation controller.
    EXPECT_EQ(contentTop(), 44);
    StatusBar::shared().setHidden(false);
    EXPECT_EQ(contentTop(), 64);
}

TEST_F(UiNavigationControllerTest, AnimatedBarHidingEndsInPlace)
{
    Animations::setInstant(false);
    mNav->setNavigationBarHidden(true, true);
    // The height is compared only after the bar has gone, as the content may still be on its way
    // before that. The wait gives up after 3 seconds.
    ASSERT_TRUE(test::waitUntil([&]() { return !mNav->navigationBar()->isVisible(); }, 3000));
    EXPECT_EQ(mRoot->view()->height(), 667);
}

TEST_F(UiNavigationControllerTest, PopToRootSkipsTheHooksOfScreensInBetween)
{
    auto *b = make(QStringLiteral("B"));
    auto *c = make(QStringLiteral("C"));
    QPointer<ViewController> bGuard(b), cGuard(c);
    mNav->pushViewController(b, false);
    mNav->pushViewController(c, false);
    mLog.clear();
    const QList<ViewController *> popped = mNav->popToRootViewController(true);
    // The removed screens are answered from the bottom up. "B" gets no hooks, since it had already
    // disappeared when "C" covered it; only the screen that leaves the view and the one that
    // returns are told.
    EXPECT_EQ(popped, (QList<ViewController *>{b, c}));
    EXPECT_EQ(mLog, (QStringList{"C:willDisappear", "A:willAppear", "C:didDisappear", "A:didAppear"}));
    settle();
    EXPECT_TRUE(bGuard.isNull());
    EXPECT_TRUE(cGuard.isNull());
}

TEST_F(UiNavigationControllerTest, SetViewControllersReplacesTheStack)
{
    auto *b = make(QStringLiteral("B"));
    auto *c = make(QStringLiteral("C"));
    QPointer<ViewController> rootGuard(mRoot);
    // The old root is not in the new list, so it is removed and later deleted although it was the
    // bottom of the stack.
    mNav->setViewControllers({b, c}, false);
    EXPECT_EQ(mNav->viewControllers(), (QList<ViewController *>{b, c}));
    // Only the new top loads and appears.
    EXPECT_EQ(mLog, (QStringList{"C:didLoad", "A:willDisappear", "C:willAppear", "A:didDisappear", "C:didAppear"}));
    settle();
    EXPECT_TRUE(rootGuard.isNull());
    EXPECT_TRUE(mNav->navigationBar()->backButton()->isVisibleTo(mNav->navigationBar()));
    mLog.clear();
    mNav->popViewController(false);
    // "B" has been on the stack since the replacement but is loaded only now, when it is about to
    // be seen for the first time.
    EXPECT_EQ(mLog, (QStringList{"B:didLoad", "C:willDisappear", "B:willAppear", "C:didDisappear", "B:didAppear"}));
}

TEST_F(UiNavigationControllerTest, AnimatedPushCompletesBeforeTheNextChange)
{
    Animations::setInstant(false);
    auto *b = make(QStringLiteral("B"));
    mNav->pushViewController(b, true);
    // Shows that the slide is really under way; otherwise the pop below would not test a change
    // that comes in the middle of one.
    EXPECT_EQ(b->appearanceState(), ViewController::AppearanceState::Appearing);
    // A pop in the middle of the slide finishes it first.
    mNav->popViewController(true);
    // The push's five entries are complete although its slide was cut short, and no hook of the
    // pop is mixed in with them.
    EXPECT_EQ(mLog.mid(0, 5),
              (QStringList{"B:didLoad", "A:willDisappear", "B:willAppear", "A:didDisappear", "B:didAppear"}));
    // The pop slides too, so its last hooks come later. The entries from the sixth on are compared
    // only when the root is visible again.
    ASSERT_TRUE(test::waitUntil([&]() { return mRoot->isViewVisible(); }, 3000));
    EXPECT_EQ(mLog.mid(5), (QStringList{"B:willDisappear", "A:willAppear", "B:didDisappear", "A:didAppear"}));
    // Cutting one slide short and running another must not leave the view shifted sideways.
    EXPECT_EQ(mRoot->view()->pos(), QPoint(0, 0));
}

TEST_F(UiNavigationControllerTest, ToolbarShowsTheTopItemsUnlessTheScreenHidesBottomBars)
{
    auto *item = new BarButtonItem(QStringLiteral("刷新"));
    mRoot->setToolbarItems({item});
    mNav->setToolbarHidden(false);
    EXPECT_TRUE(mNav->toolbar()->isVisible());
    EXPECT_EQ(mNav->toolbar()->items(), QList<BarButtonItem *>{item});
    // The toolbar takes its 44 points from the bottom: 667 - 64 - 44 = 559.
    EXPECT_EQ(mRoot->view()->height(), 667 - 64 - 44);

    auto *b = make(QStringLiteral("B"));
    // Must be set before the push, which is when the toolbar is hidden. The screen then has the
    // full 603 points, and the pop brings the toolbar back without another setToolbarHidden().
    b->setHidesBottomBarWhenPushed(true);
    mNav->pushViewController(b, false);
    EXPECT_FALSE(mNav->toolbar()->isVisible());
    EXPECT_EQ(b->view()->height(), 667 - 64);
    mNav->popViewController(false);
    EXPECT_TRUE(mNav->toolbar()->isVisible());
}

TEST_F(UiNavigationControllerTest, TabsInsideTheNavigationShareItsBar)
{
    auto *tabs = new TabBarController;
    auto *first = make(QStringLiteral("T1"));
    auto *second = make(QStringLiteral("T2"));
    tabs->setViewControllers({first, second});
    tabs->navigationItem()->setTitle(QStringLiteral("热帖"));
    mNav->setViewControllers({tabs}, false);
    // The tabs' screens are not on the stack themselves; they find the navigation controller
    // through the tab controller that is.
    EXPECT_EQ(first->navigationController(), mNav);
    EXPECT_EQ(first->tabBarController(), tabs);
    // The title comes from the tab controller's own item, not from "T1", the screen seen inside
    // it.
    EXPECT_EQ(mNav->navigationBar()->titleLabel()->text(), QStringLiteral("热帖"));
    EXPECT_TRUE(first->isViewVisible());
    // A tab that was not yet chosen costs nothing: its view is not even made.
    EXPECT_FALSE(second->isViewLoaded());

    // A pushed screen covers the tabs.
    auto *detail = make(QStringLiteral("D"));
    mNav->pushViewController(detail, false);
    // The tab controller passes its own disappearing and appearing on to the chosen tab.
    EXPECT_FALSE(first->isViewVisible());
    mNav->popViewController(false);
    EXPECT_TRUE(first->isViewVisible());
}

} // namespace
