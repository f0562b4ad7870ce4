/*
 * Checks how presenting and dismissing view controllers affects appearance hooks, ownership,
 * frames and the status bar. Recording controllers write their hooks into one log held by the
 * fixture, so a test can compare the exact interleaving of presenter and presented screen. The
 * fixture makes animations instant, so the end state can be read right after a call; one test
 * turns that off to look at a slide in progress. The status bar is a shared object, so it is reset
 * around each test.
 */
#include "UiTestSupport.h"

#include "platform/Animations.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Window.h"
#include "support/TestSupport.h"

#include <QPointer>
#include <gtest/gtest.h>

using namespace platform;
using uitest::RecordingViewController;

namespace {

class UiViewControllerTest : public ::testing::Test
{
protected:
    // A style or hidden flag left by one test would otherwise be read by the next.
    void SetUp() override { StatusBar::shared().reset(); }
    void TearDown() override { StatusBar::shared().reset(); }

    // Lets deferred deletions run.
    static void settle()
    {
        // With no event loop running around the test, processEvents() alone leaves deleteLater()
        // requests waiting, so they are sent explicitly. The rounds repeat because one deletion
        // can post another.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // A controller that records into the test's log.
    RecordingViewController *recording(const QString &name)
    {
        // Made without a parent: a window or a presentation has to take it, or the test must
        // delete it.
        return new RecordingViewController(name, &mLog);
    }

    // Makes the controller "A" the root of `window` and shows the window.
    RecordingViewController *showRoot(Window &window)
    {
        // The root is set before show(), so showing the window drives its first appearance. That
        // leaves didLoad, willAppear and didAppear in the log, which callers clear when they
        // compare later hooks.
        auto *root = recording(QStringLiteral("A"));
        window.setRootViewController(root);
        window.show();
        return root;
    }

    // A new controller presented by `presenter` without animation.
    RecordingViewController *presentNew(ViewController *presenter, const QString &name)
    {
        auto *presented = recording(name);
        // The presenter may ignore the request. The new controller is returned either way and then
        // still belongs to the caller.
        presenter->presentViewController(presented, false);
        return presented;
    }

    // As a fixture member it covers the whole test body, so even a presentation asked to animate
    // has finished when the call returns.
    ScopedInstantAnimations mInstant;
    // Controllers keep a raw pointer to this log. It outlives the windows and controllers that are
    // local to a test body.
    QStringList mLog;
};

TEST_F(UiViewControllerTest, ViewIsMadeOnFirstUseAndLoadedOnce)
{
    RecordingViewController vc(QStringLiteral("A"), &mLog);
    EXPECT_FALSE(vc.isViewLoaded());
    QWidget *view = vc.view();
    ASSERT_NE(view, nullptr);
    // The second call must hand back the same widget and add no second didLoad to the log.
    EXPECT_EQ(vc.view(), view);
    EXPECT_EQ(mLog, QStringList{QStringLiteral("A:didLoad")});
    // A fresh view has the window's size, so absolute layouts in viewDidLoad
    // start from a phone-sized frame.
    EXPECT_EQ(view->size(), Window::defaultSize());
}

TEST_F(UiViewControllerTest, WindowShowAndHideDriveTheRootsAppearance)
{
    Window window;
    auto *root = recording(QStringLiteral("A"));
    window.setRootViewController(root);
    EXPECT_EQ(root->parent(), &window);
    window.show();
    window.hide();
    window.show();
    // Hiding and showing again repeats the appearance hooks but not didLoad, since the view is
    // kept while the window is hidden.
    EXPECT_EQ(mLog, (QStringList{"A:didLoad", "A:willAppear", "A:didAppear", "A:willDisappear", "A:didDisappear",
                                 "A:willAppear", "A:didAppear"}));
    EXPECT_EQ(root->view()->geometry(), window.rect());
}

TEST_F(UiViewControllerTest, FullScreenPresentationOrderAndDismissal)
{
    Window window;
    auto *a = showRoot(window);
    mLog.clear();

    // A QPointer, because the dismissal below ends in this controller's deletion and the test has
    // to notice it.
    QPointer<RecordingViewController> b = recording(QStringLiteral("B"));
    bool presented = false;
    a->presentViewController(b, true, [&]() { presented = true; });
    EXPECT_TRUE(presented);
    // The new view loads before either screen hears of the change. Then both "will" hooks run
    // before both "did" hooks, the leaving screen first in each pair.
    EXPECT_EQ(mLog, (QStringList{"B:didLoad", "A:willDisappear", "B:willAppear", "A:didDisappear", "B:didAppear"}));
    EXPECT_EQ(a->presentedViewController(), b.data());
    EXPECT_EQ(b->presentingViewController(), a);
    EXPECT_EQ(b->view()->geometry(), window.rect());
    // The presented view is a child of the window, not of the presenter's view, so hiding the
    // presenter's view does not hide it.
    EXPECT_EQ(b->view()->parentWidget(), &window);

    mLog.clear();
    bool dismissed = false;
    b->dismissViewController(true, [&]() { dismissed = true; });
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(mLog, (QStringList{"B:willDisappear", "A:willAppear", "B:didDisappear", "A:didAppear"}));
    EXPECT_EQ(a->presentedViewController(), nullptr);
    // Nothing else held the presented controller: it goes on the next turn.
    ASSERT_FALSE(b.isNull());
    settle();
    EXPECT_TRUE(b.isNull());
}

TEST_F(UiViewControllerTest, DismissFromThePresenterAndSecondPresentIsIgnored)
{
    Window window;
    auto *a = showRoot(window);
    auto *b = presentNew(a, QStringLiteral("B"));
    // A already presents B, so this request is dropped: C gets no presenter and no owner, which is
    // why the test deletes it.
    auto *c = presentNew(a, QStringLiteral("C"));
    EXPECT_EQ(a->presentedViewController(), b);
    EXPECT_EQ(c->presentingViewController(), nullptr);
    delete c;

    a->dismissViewController(false);
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_TRUE(a->isViewVisible());
}

TEST_F(UiViewControllerTest, DismissingALowerControllerTakesTheOnesAboveWithIt)
{
    Window window;
    auto *a = showRoot(window);
    auto *b = presentNew(a, QStringLiteral("B"));
    auto *c = presentNew(b, QStringLiteral("C"));
    EXPECT_EQ(c->presentingViewController(), b);
    mLog.clear();
    // The stack is A, B, C. It unwinds from the top, so B briefly appears again between C leaving
    // and A returning, and the log shows two full exchanges. B can still be queried afterwards
    // because its deletion waits for the event loop.
    a->dismissViewController(false);
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(b->presentedViewController(), nullptr);
    EXPECT_TRUE(a->isViewVisible());
    EXPECT_EQ(mLog, (QStringList{"C:willDisappear", "B:willAppear", "C:didDisappear", "B:didAppear",
                                 "B:willDisappear", "A:willAppear", "B:didDisappear", "A:didAppear"}));
}

TEST_F(UiViewControllerTest, SheetOnAWideWindowKeepsThePresenterShown)
{
    Window window;
    // The size is set before presenting, as a sheet gets its own smaller frame only where the
    // window has room for it.
    window.resize(1024, 768);
    auto *a = showRoot(window);
    mLog.clear();
    auto *b = recording(QStringLiteral("B"));
    b->setModalPresentationStyle(ViewController::PresentationStyle::FormSheet);
    a->presentViewController(b, false);
    EXPECT_EQ(mLog, (QStringList{"B:didLoad", "B:willAppear", "B:didAppear"}));
    // Centred: (1024 - 540) / 2 = 242 and (768 - 620) / 2 = 74.
    EXPECT_EQ(b->view()->geometry(), QRect((1024 - 540) / 2, (768 - 620) / 2, 540, 620));
    EXPECT_TRUE(a->isViewVisible());
    mLog.clear();
    b->dismissViewController(false);
    // A stayed visible behind the sheet, so it gets no hooks on the way in or out.
    EXPECT_EQ(mLog, (QStringList{"B:willDisappear", "B:didDisappear"}));
}

TEST_F(UiViewControllerTest, SheetOnAPhoneWindowIsFullScreen)
{
    for (auto style : {ViewController::PresentationStyle::FormSheet, ViewController::PresentationStyle::PageSheet}) {
        EXPECT_EQ(ViewController::presentationFrame(style, QSize(375, 667), QSize()), QRect(0, 0, 375, 667));
    }
    // The asked width of 320 fits, giving x = (800 - 320) / 2 = 240. The asked height of 660 does
    // not fit in 600 and is cut to 560, which leaves 20 above and below.
    EXPECT_EQ(ViewController::presentationFrame(ViewController::PresentationStyle::FormSheet, QSize(800, 600),
                                                QSize(320, 660)),
              QRect(240, 20, 320, 560));
}

TEST_F(UiViewControllerTest, ControllersInsideAPresentedNavigationSeeThePresenter)
{
    Window window;
    auto *a = showRoot(window);
    auto *inner = recording(QStringLiteral("B"));
    auto *nav = new NavigationController(inner);
    a->presentViewController(nav, false);
    // The inner screen was not presented itself; the answer comes from the navigation controller
    // that contains it.
    EXPECT_EQ(inner->presentingViewController(), a);
    EXPECT_EQ(inner->navigationController(), nav);
    EXPECT_TRUE(inner->isViewVisible());
    // The screen inside dismisses the whole presented stack.
    inner->dismissViewController(false);
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_FALSE(inner->isViewVisible());
}

TEST_F(UiViewControllerTest, AControllerWithItsOwnParentOutlivesItsDismissal)
{
    Window window;
    auto *a = showRoot(window);
    QObject keeper;
    // The controller already has a QObject parent, so the presentation must not take it over or
    // delete it on dismissal.
    QPointer<RecordingViewController> b = new RecordingViewController(QStringLiteral("B"), &mLog, &keeper);
    a->presentViewController(b, false);
    b->dismissViewController(false);
    // Gives a wrongly posted deletion the chance to run, without which the null check below would
    // prove nothing.
    settle();
    ASSERT_FALSE(b.isNull());
    EXPECT_EQ(b->parent(), &keeper);
    // And it can be shown again.
    a->presentViewController(b, false);
    EXPECT_TRUE(b->isViewVisible());
}

TEST_F(UiViewControllerTest, StatusBarFollowsTheGoverningController)
{
    Window window;
    auto *a = recording(QStringLiteral("A"));
    a->mStyle = StatusBar::Style::LightContent;
    window.setRootViewController(a);
    window.show();
    EXPECT_EQ(StatusBar::shared().style(), StatusBar::Style::LightContent);
    EXPECT_EQ(StatusBar::shared().height(), 20);

    auto *b = recording(QStringLiteral("B"));
    b->mHideStatusBar = true;
    a->presentViewController(b, false);
    EXPECT_TRUE(StatusBar::shared().isHidden());
    EXPECT_EQ(StatusBar::shared().height(), 0);
    // B's own default style applies, not A's light one, even while the bar is hidden.
    EXPECT_EQ(StatusBar::shared().style(), StatusBar::Style::Default);

    b->mHideStatusBar = false;
    // Changing the preference is not noticed by itself; the controller has to ask for the bar to
    // be read again.
    b->setNeedsStatusBarAppearanceUpdate();
    EXPECT_FALSE(StatusBar::shared().isHidden());

    b->dismissViewController(false);
    EXPECT_EQ(StatusBar::shared().style(), StatusBar::Style::LightContent);
}

TEST_F(UiViewControllerTest, AnimatedPresentationEndsInPlace)
{
    // Undoes the fixture's instant mode before anything is presented, so that the slide really
    // takes time.
    Animations::setInstant(false);
    Window window;
    auto *a = showRoot(window);
    mLog.clear();
    auto *b = recording(QStringLiteral("B"));
    bool done = false;
    a->presentViewController(b, true, [&]() { done = true; });
    // The slide is under way: the new screen is appearing, not yet appeared.
    EXPECT_FALSE(done);
    EXPECT_EQ(b->appearanceState(), ViewController::AppearanceState::Appearing);
    // Stops the test if the slide has not ended within 3000 ms, as the frame checked next is final
    // only after completion.
    ASSERT_TRUE(test::waitUntil([&]() { return done; }, 3000));
    EXPECT_EQ(b->view()->geometry(), window.rect());
    EXPECT_EQ(mLog.last(), QStringLiteral("B:didAppear"));
}

} // namespace
