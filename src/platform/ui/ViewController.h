#pragma once

#include "platform/ui/StatusBar.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>

namespace platform {

class BarButtonItem;
class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;

// A screen: a QObject that owns a view made on first use, with the life-cycle
// hooks its containers call. view() runs loadView() and then viewDidLoad()
// once. The will/did appear and disappear hooks come in pairs, in this order
// for a change of screen (push, pop, tab switch, present, dismiss):
// old viewWillDisappear, new viewWillAppear, (animation), old
// viewDidDisappear, new viewDidAppear. They run only while the container is
// itself in a shown window (see Window).
//
// Ownership: a controller put into a container (pushed, presented, given to
// a tab bar controller or a window) without a QObject parent becomes the
// container's; when taken out again it is deleted on the next turn of the
// event loop, unless it was given a parent or put into a container by then.
// A controller that has a parent when it goes in stays its parent's.
class ViewController : public QObject
{
    Q_OBJECT
public:
    enum class PresentationStyle { FullScreen, PageSheet, FormSheet };
    enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

    explicit ViewController(QObject *parent = nullptr);
    ~ViewController() override;

    // The view, loaded on first use.
    QWidget *view();
    bool isViewLoaded() const { return !mView.isNull(); }
    // For loadView(): the view to use. The controller owns it.
    void setView(QWidget *view);

    // Setting the title sets the navigation item's and the tab item's too.
    QString title() const { return mTitle; }
    void setTitle(const QString &title);
    NavigationItem *navigationItem();
    TabBarItem *tabBarItem();
    // Shown in the navigation controller's toolbar while this is on top.
    QList<BarButtonItem *> toolbarItems() const;
    void setToolbarItems(const QList<BarButtonItem *> &items);

    ViewController *parentViewController() const { return mParent; }
    QList<ViewController *> childViewControllers() const { return mChildren; }
    // Plain containment for screens that hold other screens. The child's view
    // is the caller's to place; its appearance follows this controller's
    // while the view is inside this one's.
    void addChildViewController(ViewController *child);
    void removeFromParentViewController();

    // The nearest containers above this controller.
    NavigationController *navigationController() const;
    TabBarController *tabBarController() const;

    // The controller that presented this one (or one of its containers), and
    // the one presented by this one (or by one of its containers).
    ViewController *presentingViewController() const;
    ViewController *presentedViewController() const;
    // Slides `controller` up over the window (0.35 s when animated) in its
    // presentation style. A full-screen one makes the presenter disappear; a
    // sheet shows in the middle over a dimmed window when the window is wide
    // enough, else full screen as on a phone. Ignored while this presents
    // another.
    void presentViewController(ViewController *controller, bool animated, std::function<void()> completion = {});
    // Dismisses what this controller presented, or, when it presents nothing,
    // this controller itself (with anything it presented).
    void dismissViewController(bool animated, std::function<void()> completion = {});
    bool isBeingDismissed() const { return mBeingDismissed; }

    PresentationStyle modalPresentationStyle() const { return mPresentationStyle; }
    virtual void setModalPresentationStyle(PresentationStyle style) { mPresentationStyle = style; }

    // Size of a form sheet; empty for the standard 540 x 620.
    QSize preferredContentSize() const { return mPreferredContentSize; }
    void setPreferredContentSize(const QSize &size) { mPreferredContentSize = size; }

    bool hidesBottomBarWhenPushed() const { return mHidesBottomBarWhenPushed; }
    void setHidesBottomBarWhenPushed(bool hides) { mHidesBottomBarWhenPushed = hides; }

    // Status bar: the controller that governs it (the window's root or a
    // full-screen or capturing presented controller, then down the
    // childViewControllerForStatusBarStyle chain) sets StatusBar::shared()
    // after each change of screen and on setNeedsStatusBarAppearanceUpdate().
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual StatusBar::Style preferredStatusBarStyle() const { return StatusBar::Style::Default; }
    virtual ViewController *childViewControllerForStatusBarStyle() const { return nullptr; }
    bool modalPresentationCapturesStatusBarAppearance() const { return mCapturesStatusBar; }
    void setModalPresentationCapturesStatusBarAppearance(bool captures) { mCapturesStatusBar = captures; }
    void setNeedsStatusBarAppearanceUpdate();

    AppearanceState appearanceState() const { return mAppearance; }
    bool isViewVisible() const { return mAppearance == AppearanceState::Appeared; }

    // Life cycle. Overrides call the base.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}

    // Containers call these around a change: `appearing` true calls
    // viewWillAppear, false viewWillDisappear, and the end call the matching
    // did hook; both pass on to the children being shown. A call that would
    // repeat the present state does nothing.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // The frame a presented controller gets in a host of `host` size.
    static QRect presentationFrame(PresentationStyle style, const QSize &host, const QSize &preferred);

protected:
    // The children whose appearance follows this controller's: by default
    // those whose views are shown inside this one's.
    virtual QList<ViewController *> childrenForAppearance() const;
    // Containers keep their children in this list's order.
    void reorderChildren(const QList<ViewController *> &order);
    // Takes `child` out of the list now and lets go of it later (at the end
    // of its disappearance), with finishRemovingChild().
    void beginRemovingChild(ViewController *child);
    static void finishRemovingChild(ViewController *child);
    // The tool bar items of the top screen changed, or its bottom-bar wish.
    virtual void childToolbarChanged(ViewController *child) {}

    // Places a controller that has just been taken out to be deleted later
    // when nothing took it meanwhile (see the class comment).
    static void adopt(ViewController *child, QObject *owner);
    static void release(ViewController *child, QObject *owner);

private:
    friend class Window;

    void presentNow(ViewController *root, ViewController *controller, bool animated, std::function<void()> completion);
    void dismissNow(ViewController *target, bool animated, std::function<void()> completion);
    ViewController *rootAncestor();
    const ViewController *rootAncestor() const;
    void placePresentedView();

    QPointer<QWidget> mView;
    bool mLoadingView = false;
    QString mTitle;
    NavigationItem *mNavigationItem = nullptr;
    TabBarItem *mTabBarItem = nullptr;
    QList<QPointer<BarButtonItem>> mToolbarItems;

    ViewController *mParent = nullptr;
    QList<ViewController *> mChildren;
    bool mOwnedByContainer = false;

    ViewController *mPresenting = nullptr;
    ViewController *mPresented = nullptr;
    QPointer<QWidget> mDimmingView;
    bool mBeingDismissed = false;
    PresentationStyle mPresentationStyle = PresentationStyle::FullScreen;
    QSize mPreferredContentSize;
    bool mCapturesStatusBar = false;
    bool mHidesBottomBarWhenPushed = false;

    AppearanceState mAppearance = AppearanceState::Disappeared;
    bool mAppearanceAnimated = false;
    QList<QPointer<ViewController>> mForwarded;
};

} // namespace platform
