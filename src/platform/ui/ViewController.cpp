/*
 * Keeps the tree of screens, loads their views on demand, and runs modal presentation and the
 * appearance hooks. Containment (mParent, mChildren) and presentation (mPresenting, mPresented)
 * are separate links, and a presentation is made between the roots of two containment trees.
 * Presenting adopts the controller, places its view below the window's bottom edge, begins the
 * appearance transitions, slides the view and ends them; dismissing runs the same way back and
 * then releases the controller. Each begin needs its end, which passes on to the children noted at
 * the begin.
 */
#include "platform/ui/ViewController.h"

#include "platform/ui/Autoresizing.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"

#include <QTimer>

namespace platform {

namespace {

// In seconds.
constexpr double kPresentDuration = 0.35;
// Hosts narrower than this show every style full screen. At exactly 580 the standard form sheet,
// 540 wide, just fits with 20 left on both sides.
constexpr int kNarrowHost = 580;

} // namespace

ViewController::ViewController(QObject *parent) : QObject(parent) {}

ViewController::~ViewController()
{
    // Break every link first: the children and the presented controller may
    // be deleted with us (QObject children) and must not call back.
    for (ViewController *child : std::as_const(mChildren)) {
        if (child->mParent == this)
            child->mParent = nullptr;
    }
    mChildren.clear();
    // Otherwise the parent's list would keep a pointer to a deleted child.
    if (mParent) {
        mParent->mChildren.removeAll(this);
        mParent = nullptr;
    }
    if (mPresented) {
        mPresented->mPresenting = nullptr;
        mPresented = nullptr;
    }
    if (mPresenting) {
        if (mPresenting->mPresented == this)
            mPresenting->mPresented = nullptr;
        mPresenting = nullptr;
    }
    // Both are QPointers: if the window has already deleted these widgets with its other children,
    // they read null and the delete does nothing.
    delete mDimmingView;
    delete mView;
}

// While loadView() runs, mLoadingView makes a nested call return what is set so far, possibly
// null, instead of loading again. The flag is cleared before viewDidLoad(), which can therefore
// use view() freely. A view destroyed from elsewhere reads as not loaded, so the next call loads a
// new one and runs viewDidLoad() again.
QWidget *ViewController::view()
{
    if (!mView && !mLoadingView) {
        mLoadingView = true;
        loadView();
        // An override of loadView() that sets no view still gets a plain one, so the hooks that
        // follow have a widget to work on.
        if (!mView)
            setView(new QWidget);
        mLoadingView = false;
        viewDidLoad();
    }
    return mView;
}

void ViewController::setView(QWidget *view)
{
    if (view == mView)
        return;
    QWidget *old = mView;
    mView = view;
    // Deferred, since the old view may still be in the middle of handling an event.
    if (old && old != view)
        old->deleteLater();
}

void ViewController::loadView()
{
    auto *view = new QWidget;
    view->resize(Window::defaultSize());
    View::setBackgroundColor(view, Qt::white);
    setView(view);
}

// Creates both items if they don't exist yet. An item made later takes its title from mTitle, so
// the order of setting the title and asking for the items doesn't matter.
void ViewController::setTitle(const QString &title)
{
    mTitle = title;
    navigationItem()->setTitle(title);
    tabBarItem()->setTitle(title);
}

NavigationItem *ViewController::navigationItem()
{
    if (!mNavigationItem) {
        mNavigationItem = new NavigationItem(this);
        mNavigationItem->setTitle(mTitle);
    }
    return mNavigationItem;
}

TabBarItem *ViewController::tabBarItem()
{
    if (!mTabBarItem) {
        mTabBarItem = new TabBarItem(this);
        mTabBarItem->setTitle(mTitle);
    }
    return mTabBarItem;
}

// Items deleted since they were set have become null pointers and are left out.
QList<BarButtonItem *> ViewController::toolbarItems() const
{
    QList<BarButtonItem *> items;
    for (const QPointer<BarButtonItem> &item : mToolbarItems) {
        if (item)
            items.append(item);
    }
    return items;
}

// Items without a parent become children of this controller and live as long as it does, even
// after another list replaces them here; the others stay with their parent. Null entries are
// skipped.
void ViewController::setToolbarItems(const QList<BarButtonItem *> &items)
{
    mToolbarItems.clear();
    for (BarButtonItem *item : items) {
        if (!item)
            continue;
        if (!item->parent())
            item->setParent(this);
        mToolbarItems.append(item);
    }
    if (mParent)
        mParent->childToolbarChanged(this);
}

// Marks the child as the container's own only when it had no parent. release() relies on that mark
// to leave controllers owned by others alone.
void ViewController::adopt(ViewController *child, QObject *owner)
{
    if (!child->parent()) {
        child->setParent(owner);
        child->mOwnedByContainer = true;
    }
}

void ViewController::release(ViewController *child, QObject *owner)
{
    if (!child->mOwnedByContainer || child->parent() != owner)
        return;
    child->mOwnedByContainer = false;
    // Clearing the parent now lets another container adopt the child before the timer fires. A
    // screen popped and pushed again in the same turn thus has a parent by then and is kept.
    child->setParent(nullptr);
    QPointer<ViewController> guard(child);
    QTimer::singleShot(0, [guard]() {
        if (guard && !guard->parent() && !guard->mParent && !guard->mPresenting)
            delete guard.data();
    });
}

void ViewController::addChildViewController(ViewController *child)
{
    if (!child || child == this || child->mParent == this)
        return;
    // This may schedule the child's deletion, but adopt() below gives it a parent again before the
    // timer looks.
    if (child->mParent)
        child->removeFromParentViewController();
    child->mParent = this;
    mChildren.append(child);
    adopt(child, this);
}

void ViewController::removeFromParentViewController()
{
    // Kept aside because release() needs the old container after mParent is cleared. Deletion
    // waits for the next turn, so callers can go on using this controller after the call.
    ViewController *parent = mParent;
    if (!parent)
        return;
    parent->mChildren.removeAll(this);
    mParent = nullptr;
    release(this, parent);
}

// Controllers in the order that are not children are ignored, and children it leaves out follow at
// the end in their present order: children A, B, C with the order C, X become C, A, B.
void ViewController::reorderChildren(const QList<ViewController *> &order)
{
    QList<ViewController *> sorted;
    for (ViewController *child : order) {
        if (mChildren.contains(child))
            sorted.append(child);
    }
    for (ViewController *child : std::as_const(mChildren)) {
        if (!sorted.contains(child))
            sorted.append(child);
    }
    mChildren = sorted;
}

// mParent stays set, so during its way out the child still finds its containers, and
// finishRemovingChild() knows whom to release it from.
void ViewController::beginRemovingChild(ViewController *child)
{
    mChildren.removeAll(child);
}

void ViewController::finishRemovingChild(ViewController *child)
{
    ViewController *parent = child->mParent;
    // A child back in the list was added again during the transition and must stay.
    if (!parent || parent->mChildren.contains(child))
        return;
    child->mParent = nullptr;
    release(child, parent);
}

// The search starts at the parent, so a navigation controller doesn't find itself. It doesn't
// cross presentation links: a presented controller finds just the containers within its own tree.
NavigationController *ViewController::navigationController() const
{
    for (ViewController *p = mParent; p; p = p->mParent) {
        if (auto *nav = qobject_cast<NavigationController *>(p))
            return nav;
    }
    return nullptr;
}

TabBarController *ViewController::tabBarController() const
{
    for (ViewController *p = mParent; p; p = p->mParent) {
        if (auto *tab = qobject_cast<TabBarController *>(p))
            return tab;
    }
    return nullptr;
}

// Stops at a presented controller, which has no mParent. Such a controller is a root of its own
// and can therefore present a further one, which makes a chain.
ViewController *ViewController::rootAncestor()
{
    ViewController *root = this;
    while (root->mParent)
        root = root->mParent;
    return root;
}

const ViewController *ViewController::rootAncestor() const
{
    const ViewController *root = this;
    while (root->mParent)
        root = root->mParent;
    return root;
}

// Presentation links sit on the roots, so a screen deep in a container has to look up through its
// ancestors. The same goes for presentedViewController().
ViewController *ViewController::presentingViewController() const
{
    for (const ViewController *c = this; c; c = c->mParent) {
        if (c->mPresenting)
            return c->mPresenting;
    }
    return nullptr;
}

ViewController *ViewController::presentedViewController() const
{
    for (const ViewController *c = this; c; c = c->mParent) {
        if (c->mPresented)
            return c->mPresented;
    }
    return nullptr;
}

// In a host of 1024 x 768 a page sheet gets x 128, width 768 and the full height, and a standard
// form sheet gets 540 x 620 at 242, 74. In 600 x 500 the form sheet is cut to 540 x 460 at 30, 20,
// and the page sheet fills the host.
QRect ViewController::presentationFrame(PresentationStyle style, const QSize &host, const QSize &preferred)
{
    const QRect full(QPoint(0, 0), host);
    if (style == PresentationStyle::FullScreen || host.width() < kNarrowHost)
        return full;
    if (style == PresentationStyle::PageSheet) {
        const int w = qMin(768, host.width());
        return QRect((host.width() - w) / 2, 0, w, host.height());
    }
    // isEmpty() holds when either side is zero or less, so a preferred size needs both.
    QSize size = preferred.isEmpty() ? QSize(540, 620) : preferred;
    size = size.boundedTo(QSize(host.width() - 40, host.height() - 40));
    return QRect((host.width() - size.width()) / 2, (host.height() - size.height()) / 2, size.width(),
                 size.height());
}

// The root of this controller's tree becomes the presenter, whichever screen made the call. A
// refused call doesn't run the completion.
void ViewController::presentViewController(ViewController *controller, bool animated,
                                           std::function<void()> completion)
{
    if (!controller || controller == this || controller->mPresenting)
        return;
    ViewController *root = rootAncestor();
    if (root->mPresented) {
        qWarning("platform: a controller that presents another can't present a second one");
        return;
    }
    presentNow(root, controller, animated, std::move(completion));
}

void ViewController::presentNow(ViewController *root, ViewController *controller, bool animated,
                                std::function<void()> completion)
{
    if (controller->mParent)
        controller->removeFromParentViewController();
    QWidget *rootView = root->view();
    // For a root view that is in no window, this is the view itself.
    QWidget *host = rootView->window();

    root->mPresented = controller;
    controller->mPresenting = root;
    controller->mBeingDismissed = false;
    adopt(controller, root);

    QWidget *view = controller->view();
    const QRect frame = presentationFrame(controller->mPresentationStyle, host->size(),
                                          controller->mPreferredContentSize);
    // Decided by the frame and not by the style: a page sheet in a host 768 wide or less covers it
    // and counts as full screen, without dimming.
    const bool full = frame == host->rect();
    if (!full) {
        auto *dim = new QWidget(host);
        View::setBackgroundColor(dim, QColor(0, 0, 0, 102));
        dim->setGeometry(host->rect());
        dim->show();
        dim->raise();
        // dismissNow() tells a sheet from a full-screen controller by whether this view exists.
        controller->mDimmingView = dim;
    }
    if (view->parentWidget() != host)
        view->setParent(host);
    // Starts with the top edge at the host's bottom edge: for y 74 in a host 768 high the shift is
    // 694, which gives 768.
    Autoresizing::setFrame(view, frame.translated(0, host->height() - frame.y()));
    view->show();
    view->raise();

    const bool inWindow = root->mAppearance == AppearanceState::Appeared
        || root->mAppearance == AppearanceState::Appearing;
    // The presenter's hook comes first, and a sheet leaves the presenter visible, so it gets none.
    // The completion reuses this same inWindow value, so that each begin made here is matched by
    // its end.
    if (inWindow) {
        if (full)
            root->beginAppearanceTransition(false, animated);
        controller->beginAppearanceTransition(true, animated);
    }
    // Either controller may be deleted while the view slides.
    QPointer<ViewController> rootGuard(root);
    QPointer<ViewController> guard(controller);
    // With a duration of zero the completion runs before this call returns.
    ViewAnimation::animateGeometry(view, frame, animated ? kPresentDuration : 0.0,
                                   [rootGuard, guard, inWindow, full, view, completion]() {
                                       Autoresizing::apply(view);
                                       if (inWindow) {
                                           if (full && rootGuard)
                                               rootGuard->endAppearanceTransition();
                                           if (guard)
                                               guard->endAppearanceTransition();
                                       }
                                       if (guard)
                                           guard->setNeedsStatusBarAppearanceUpdate();
                                       if (completion)
                                           completion();
                                   });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    ViewController *root = rootAncestor();
    // What the root presents goes before the root itself. If A presents B and B presents C, a call
    // on B dismisses C, and a second call dismisses B.
    ViewController *target = root->mPresented ? root->mPresented : (root->mPresenting ? root : nullptr);
    // With nothing to dismiss the completion runs at once; for a dismissal already under way it is
    // dropped.
    if (!target || target->mBeingDismissed) {
        if (completion && !target)
            completion();
        return;
    }
    dismissNow(target, animated, std::move(completion));
}

void ViewController::dismissNow(ViewController *target, bool animated, std::function<void()> completion)
{
    ViewController *presenter = target->mPresenting;
    if (!presenter)
        return;
    // What the target presented goes first, at once.
    if (target->mPresented)
        dismissNow(target->mPresented, false, {});

    target->mBeingDismissed = true;
    QWidget *view = target->view();
    QWidget *host = view->parentWidget() ? view->parentWidget() : view;
    const bool full = !target->mDimmingView;
    // Read after the nested dismissal above: when a full-screen controller covered the target,
    // that has just made the target appear again, and it now gets its own disappear hooks.
    const bool inWindow = target->mAppearance == AppearanceState::Appeared
        || target->mAppearance == AppearanceState::Appearing;
    if (inWindow) {
        target->beginAppearanceTransition(false, animated);
        if (full)
            presenter->beginAppearanceTransition(true, animated);
    }
    QPointer<ViewController> presenterGuard(presenter);
    QPointer<ViewController> guard(target);
    const QRect away = view->geometry().translated(0, host->height() - view->y());
    // If the view is still sliding up, this replaces that slide, whose completion then never runs.
    // The states turn round from where they are, Appearing to Disappearing, and are ended here.
    ViewAnimation::animateGeometry(view, away, animated ? kPresentDuration : 0.0,
                                   [presenterGuard, guard, inWindow, full, completion]() {
                                       if (guard) {
                                           ViewController *t = guard;
                                           if (t->mView) {
                                               t->mView->hide();
                                               // Out of the window, the view is no longer deleted
                                               // with it; the controller keeps it for showing again
                                               // and deletes it in its destructor.
                                               t->mView->setParent(nullptr);
                                           }
                                           delete t->mDimmingView;
                                           // The links are cleared before the hooks below run, so
                                           // that viewDidDisappear() can already present another
                                           // controller.
                                           if (t->mPresenting && t->mPresenting->mPresented == t)
                                               t->mPresenting->mPresented = nullptr;
                                           t->mPresenting = nullptr;
                                           t->mBeingDismissed = false;
                                           if (inWindow)
                                               t->endAppearanceTransition();
                                       }
                                       if (inWindow && full && presenterGuard)
                                           presenterGuard->endAppearanceTransition();
                                       if (presenterGuard)
                                           presenterGuard->setNeedsStatusBarAppearanceUpdate();
                                       // Comes after the hooks; the actual deletion waits for the
                                       // next turn, so the completion still finds the controller
                                       // alive.
                                       if (guard && presenterGuard)
                                           release(guard, presenterGuard);
                                       if (completion)
                                           completion();
                                   });
}

// Fits the presented view to the host's present size, then goes on to what that controller
// presents in turn. One being dismissed is left out, as a new frame would disturb its slide.
void ViewController::placePresentedView()
{
    if (!mPresented || !mPresented->mView || mPresented->mBeingDismissed)
        return;
    QWidget *view = mPresented->mView;
    QWidget *host = view->parentWidget();
    if (!host)
        return;
    const QRect frame = presentationFrame(mPresented->mPresentationStyle, host->size(),
                                          mPresented->mPreferredContentSize);
    if (mPresented->mDimmingView)
        mPresented->mDimmingView->setGeometry(host->rect());
    Autoresizing::setFrame(view, frame);
    mPresented->placePresentedView();
}

void ViewController::setNeedsStatusBarAppearanceUpdate()
{
    // Uses mView and not view(), so that asking for an update doesn't load the view.
    if (!mView)
        return;
    if (Window *window = Window::of(mView))
        window->updateStatusBarAppearance();
}

QList<ViewController *> ViewController::childrenForAppearance() const
{
    QList<ViewController *> shown;
    if (!mView)
        return shown;
    for (ViewController *child : mChildren) {
        // isHidden() tells the child's own state and doesn't depend on its ancestors being on
        // screen, so this also works before the window shows. Children whose views aren't loaded
        // are left out.
        if (child->mView && mView->isAncestorOf(child->mView) && !child->mView->isHidden())
            shown.append(child);
    }
    return shown;
}

// A transition can turn round before it ends: from Appearing, a call with false goes straight to
// viewWillDisappear(), and viewDidAppear() is skipped.
void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        if (mAppearance == AppearanceState::Appearing || mAppearance == AppearanceState::Appeared)
            return;
        // Loads the view first, so that viewDidLoad() comes before viewWillAppear().
        view();
        // Set before the hook, so that a repeated call from within it does nothing.
        mAppearance = AppearanceState::Appearing;
        mAppearanceAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (mAppearance == AppearanceState::Disappearing || mAppearance == AppearanceState::Disappeared)
            return;
        mAppearance = AppearanceState::Disappearing;
        mAppearanceAnimated = animated;
        viewWillDisappear(animated);
    }
    // Collected after this controller's own hook, so that children it adds or shows there are
    // included. The list is kept so that the end reaches the same children, even if their views
    // have moved meanwhile.
    mForwarded.clear();
    const QList<ViewController *> children = childrenForAppearance();
    for (ViewController *child : children) {
        mForwarded.append(child);
        child->beginAppearanceTransition(appearing, animated);
    }
}

// Without a transition under way this does nothing. The did hook gets the animated flag that was
// given at the begin.
void ViewController::endAppearanceTransition()
{
    if (mAppearance == AppearanceState::Appearing) {
        mAppearance = AppearanceState::Appeared;
        viewDidAppear(mAppearanceAnimated);
    } else if (mAppearance == AppearanceState::Disappearing) {
        mAppearance = AppearanceState::Disappeared;
        viewDidDisappear(mAppearanceAnimated);
    } else {
        return;
    }
    // Works on a copy, since a child's hook may begin a new transition here and refill mForwarded.
    const QList<QPointer<ViewController>> forwarded = mForwarded;
    mForwarded.clear();
    for (const QPointer<ViewController> &child : forwarded) {
        if (child)
            child->endAppearanceTransition();
    }
}

} // namespace platform
