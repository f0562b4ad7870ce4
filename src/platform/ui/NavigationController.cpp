/*
 * Keeps a stack of child view controllers and shows the last one's view in a container between a
 * navigation bar and a toolbar. Each change of the stack first completes a running slide, then
 * adds or begins removing children. When the top changes, transition() updates the bars, swaps the
 * views and ends the removals once the slide is over. Geometry comes from layout(), which runs
 * again on status bar changes and on events of the root view. Until the view is loaded, only the
 * stack and whichever bars exist are updated.
 */
#include "platform/ui/NavigationController.h"

#include "platform/ui/Autoresizing.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"

#include <QEvent>

namespace platform {

namespace {

constexpr double kPushDuration = 0.35;
constexpr double kBarDuration = 0.2;

} // namespace

NavigationController::NavigationController(ViewController *root, QObject *parent) : ViewController(parent)
{
    // topExtension() depends on the status bar's height, so the bar and content are laid out again
    // when it changes. Before the view is loaded layout() returns at once.
    connect(&StatusBar::shared(), &StatusBar::changed, this, &NavigationController::layout);
    // A virtual call in a constructor runs this class's version, so a subclass's override of
    // pushViewController() doesn't see the root.
    if (root)
        pushViewController(root, false);
}

NavigationController::~NavigationController()
{
    // A bar asked for before the view was loaded has no parent and must be deleted here. After
    // loadView() it is a child of the view and goes with it.
    if (mBar && !mBar->parentWidget())
        delete mBar;
    if (mToolbar && !mToolbar->parentWidget())
        delete mToolbar;
}

// Makes the bar on first use, so it can be styled before the view is loaded. mBar is set before
// updateBars(), which skips a null bar, so the new bar starts with the current top and back items.
NavigationBar *NavigationController::navigationBar()
{
    if (!mBar) {
        mBar = new NavigationBar;
        connect(mBar, &NavigationBar::backTriggered, this, [this]() { popViewController(true); });
        updateBars();
    }
    return mBar;
}

Toolbar *NavigationController::toolbar()
{
    if (!mToolbar) {
        mToolbar = new Toolbar;
        mToolbar->hide();
    }
    return mToolbar;
}

void NavigationController::loadView()
{
    auto *view = new QWidget;
    view->resize(Window::defaultSize());
    View::setBackgroundColor(view, Qt::white);
    mContainer = new QWidget(view);
    navigationBar()->setParent(view);
    toolbar()->setParent(view);
    // Both filters are installed before setView(), so events can arrive while the view still
    // counts as not loaded; eventFilter() ignores those.
    view->installEventFilter(this);
    mContainer->installEventFilter(this);
    setView(view);
    // Only the top screen's view is loaded here. QWidget::setParent() hides a widget, hence the
    // show() after it.
    if (ViewController *top = topViewController()) {
        QWidget *topView = top->view();
        topView->setParent(mContainer);
        topView->show();
    }
    layout();
}

ViewController *NavigationController::topViewController() const
{
    const QList<ViewController *> stack = viewControllers();
    return stack.isEmpty() ? nullptr : stack.last();
}

ViewController *NavigationController::visibleViewController() const
{
    ViewController *top = topViewController();
    if (ViewController *presented = presentedViewController())
        return presented;
    return top;
}

// Tells transition() whether to pass appearance calls to the children. A stack that is off screen
// or already disappearing swaps its views without them.
bool NavigationController::inWindow() const
{
    return appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
}

void NavigationController::pushViewController(ViewController *controller, bool animated)
{
    // Null, the controller itself and a screen already in the stack are ignored, so a screen is in
    // the stack at most once.
    if (!controller || controller == this || viewControllers().contains(controller))
        return;
    // Must come before the stack is read: a slide still running has its own screens to hide and
    // remove, and two slides would move the same views.
    finishTransition();
    ViewController *from = topViewController();
    addChildViewController(controller);
    transition(from, controller, true, animated, {});
}

ViewController *NavigationController::popViewController(bool animated)
{
    finishTransition();
    const QList<ViewController *> stack = viewControllers();
    if (stack.size() < 2)
        return nullptr;
    ViewController *from = stack.last();
    ViewController *to = stack.at(stack.size() - 2);
    beginRemovingChild(from);
    transition(from, to, false, animated, {from});
    return from;
}

QList<ViewController *> NavigationController::popToRootViewController(bool animated)
{
    const QList<ViewController *> stack = viewControllers();
    if (stack.isEmpty())
        return {};
    return popToViewController(stack.first(), animated);
}

// With A, B, C in the stack, popping to A returns B and C and slides C out over A; B leaves
// without a slide of its own. A controller that isn't in the stack, or is already on top, gives an
// empty list and changes nothing.
QList<ViewController *> NavigationController::popToViewController(ViewController *controller, bool animated)
{
    finishTransition();
    const QList<ViewController *> stack = viewControllers();
    const qsizetype index = stack.indexOf(controller);
    if (index < 0 || index == stack.size() - 1)
        return {};
    const QList<ViewController *> popped = stack.mid(index + 1);
    for (ViewController *c : popped)
        beginRemovingChild(c);
    transition(popped.last(), controller, false, animated, popped);
    return popped;
}

void NavigationController::setViewControllers(const QList<ViewController *> &controllers, bool animated)
{
    finishTransition();
    const QList<ViewController *> old = viewControllers();
    // Taken before children are added or removed, since topViewController() reads the live list.
    ViewController *from = topViewController();
    // Nulls, this controller and repeats are dropped, and the first place of a repeat counts: A,
    // B, null, A becomes A, B.
    QList<ViewController *> wanted;
    for (ViewController *c : controllers) {
        if (c && c != this && !wanted.contains(c))
            wanted.append(c);
    }
    for (ViewController *c : std::as_const(wanted)) {
        if (!old.contains(c))
            addChildViewController(c);
    }
    QList<ViewController *> leaving;
    for (ViewController *c : old) {
        if (!wanted.contains(c)) {
            leaving.append(c);
            beginRemovingChild(c);
        }
    }
    reorderChildren(wanted);
    ViewController *to = topViewController();
    if (from != to) {
        // The direction depends on whether the new top was in the old stack. From A, B, C to A, D
        // slides D in as a push; to A, B slides C out as a pop. An empty list gives a null `to`,
        // which transition() accepts.
        transition(from, to, to && !old.contains(to), animated, leaving);
        return;
    }
    // The top stays, so nothing slides and the leaving screens are removed at once. The bars still
    // need updating because the item below the top, and with it the back button, may differ.
    for (ViewController *c : std::as_const(leaving)) {
        if (c->isViewLoaded())
            c->view()->hide();
        finishRemovingChild(c);
    }
    updateBars();
    layout();
}

void NavigationController::transition(ViewController *from, ViewController *to, bool push, bool animated,
                                      const QList<ViewController *> &leaving)
{
    updateBars();
    // Without a view there is nothing to slide or hide, so removals are finished right away and no
    // child view is loaded.
    if (!isViewLoaded()) {
        for (ViewController *c : leaving)
            finishRemovingChild(c);
        notifyTabBar();
        return;
    }
    // Runs before the area is read, because the new top can change whether the toolbar shows and
    // so the container's height.
    layout();
    const QRect area = mContainer->rect();
    QWidget *toView = to ? to->view() : nullptr;
    QWidget *fromView = from && from->isViewLoaded() ? from->view() : nullptr;
    if (toView) {
        if (toView->parentWidget() != mContainer)
            toView->setParent(mContainer);
        Autoresizing::setFrame(toView, area);
    }
    const bool shown = inWindow();
    // The appearance calls begin before the new view is shown and end in finish(), so they bracket
    // the whole slide.
    if (shown) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        if (to)
            to->beginAppearanceTransition(true, animated);
    }
    if (toView)
        toView->show();
    // A pushed view slides in over the old one; a popped view must stay above the one it uncovers.
    if (push && toView)
        toView->raise();
    else if (fromView)
        fromView->raise();

    // The id lets finish() recognise its own transition, so a late or second call does nothing.
    // While mTransitioning is set, eventFilter() leaves the top view's frame alone.
    const int id = ++mTransitionId;
    mTransitioning = true;
    // Controllers may be deleted during the slide, so finish() holds guarded pointers and skips
    // those that are gone.
    QPointer<ViewController> fromGuard(from);
    QPointer<ViewController> toGuard(to);
    QList<QPointer<ViewController>> leavingGuards;
    for (ViewController *c : leaving)
        leavingGuards.append(c);
    auto finish = [this, id, fromGuard, toGuard, leavingGuards, shown]() {
        if (id != mTransitionId || !mTransitioning)
            return;
        // Cleared before the appearance callbacks below, so a push or pop made from one of them
        // doesn't try to finish this transition again.
        mTransitioning = false;
        if (fromGuard && fromGuard != toGuard && fromGuard->isViewLoaded())
            fromGuard->view()->hide();
        for (const QPointer<ViewController> &c : leavingGuards) {
            if (c && c->isViewLoaded())
                c->view()->hide();
        }
        // Puts the view at its exact place and takes in any resize of the container that was
        // ignored during the slide.
        if (toGuard && toGuard->isViewLoaded())
            Autoresizing::setFrame(toGuard->view(), mContainer->rect());
        if (shown) {
            if (fromGuard)
                fromGuard->endAppearanceTransition();
            if (toGuard)
                toGuard->endAppearanceTransition();
        }
        // Comes after endAppearanceTransition(), because finishing the removal may delete a screen
        // the stack owned.
        for (const QPointer<ViewController> &c : leavingGuards) {
            if (c)
                finishRemovingChild(c);
        }
        notifyTabBar();
        setNeedsStatusBarAppearanceUpdate();
    };
    // A slide needs two views, so the first push and a change to an empty stack finish at once.
    if (!animated || !fromView || !toView || ViewAnimation::instant()) {
        finish();
        return;
    }
    QPointer<QWidget> fromViewGuard(fromView);
    QPointer<QWidget> toViewGuard(toView);
    ViewAnimation::animate(
        this, kPushDuration,
        [this, push, fromViewGuard, toViewGuard](qreal p) {
            // The lower view moves by 0.3 of the width while the upper one crosses all of it. At
            // width 400 and p = 0.5, a push has the new view at x = 200 and the old one at -60; at
            // p = 1 they are at 0 and -120. A pop runs the same path backwards. The width is read
            // at each step, so a resize is followed.
            const int w = mContainer->width();
            if (push) {
                if (toViewGuard)
                    toViewGuard->move(qRound(w * (1.0 - p)), 0);
                if (fromViewGuard)
                    fromViewGuard->move(qRound(-w * 0.3 * p), 0);
            } else {
                if (fromViewGuard)
                    fromViewGuard->move(qRound(w * p), 0);
                if (toViewGuard)
                    toViewGuard->move(qRound(-w * 0.3 * (1.0 - p)), 0);
            }
        },
        finish, QEasingCurve::OutCubic);
}

void NavigationController::finishTransition()
{
    if (mTransitioning)
        ViewAnimation::finishAll(this);
}

// Screens below the top are hidden, so they take no part in this controller's own appearance
// changes.
QList<ViewController *> NavigationController::childrenForAppearance() const
{
    ViewController *top = topViewController();
    if (top && top->isViewLoaded())
        return {top};
    return {};
}

// Changes in lower screens are ignored here; updateBars() reads their items when they come to the
// top.
void NavigationController::childToolbarChanged(ViewController *child)
{
    if (child == topViewController()) {
        updateBars();
        layout();
    }
}

void NavigationController::updateBars()
{
    const QList<ViewController *> stack = viewControllers();
    ViewController *top = stack.isEmpty() ? nullptr : stack.last();
    ViewController *below = stack.size() > 1 ? stack.at(stack.size() - 2) : nullptr;
    if (mBar)
        mBar->setItems(top ? top->navigationItem() : nullptr, below ? below->navigationItem() : nullptr);
    if (mToolbar)
        mToolbar->setItems(top ? top->toolbarItems() : QList<BarButtonItem *>{});
}

// One such screen anywhere above the root is enough: with A, B, C and only B asking for it, the
// bar stays hidden under C too. The root's own setting is not looked at.
bool NavigationController::hidesBottomBar() const
{
    const QList<ViewController *> stack = viewControllers();
    for (int i = 1; i < stack.size(); ++i) {
        if (stack[i]->hidesBottomBarWhenPushed())
            return true;
    }
    return false;
}

void NavigationController::notifyTabBar()
{
    if (TabBarController *tabs = tabBarController())
        tabs->updateTabBarVisibility();
}

int NavigationController::topExtension() const
{
    // The bar reaches under the status bar when it sits at the top of a
    // screen that fills the window.
    if (!isViewLoaded())
        return 0;
    const ViewController *root = this;
    while (root->parentViewController())
        root = root->parentViewController();
    // A presented screen that doesn't fill its host, such as a smaller sheet, gets no extension.
    if (root->presentingViewController()) {
        const QWidget *rootView = const_cast<ViewController *>(root)->view();
        const QWidget *host = rootView->parentWidget();
        if (host && ViewController::presentationFrame(root->modalPresentationStyle(), host->size(),
                                                      root->preferredContentSize())
                        != host->rect())
            return 0;
    }
    QWidget *self = const_cast<NavigationController *>(this)->view();
    QWidget *rootView = const_cast<ViewController *>(root)->view();
    // A nested controller gets the extension only if its top edge is level with the outermost
    // view's. The ancestor test comes first because mapTo() needs an ancestor.
    if (self != rootView && (!rootView->isAncestorOf(self) || self->mapTo(rootView, QPoint(0, 0)).y() != 0))
        return 0;
    return StatusBar::shared().height();
}

// In a view 320 by 568 with an extension of 20, the bar shown and the toolbar not, top is 20 + 44
// = 64 and the frame is 320 by 504 at y = 64. The height stops at 0 in a very short view.
QRect NavigationController::contentFrame() const
{
    if (!isViewLoaded())
        return {};
    QWidget *v = const_cast<NavigationController *>(this)->view();
    const int top = mBarHidden ? 0 : topExtension() + NavigationBar::kHeight;
    const bool toolbarShown = !mToolbarHidden && !hidesBottomBar();
    const int bottom = toolbarShown ? v->height() - Toolbar::kHeight : v->height();
    return QRect(0, top, v->width(), qMax(0, bottom - top));
}

void NavigationController::layout()
{
    if (!isViewLoaded() || !mContainer)
        return;
    QWidget *v = view();
    const int w = v->width();
    const int ext = topExtension();
    mBar->setTopExtension(ext);
    mBar->setGeometry(0, 0, w, ext + NavigationBar::kHeight);
    mBar->setVisible(!mBarHidden);
    mBar->raise();
    const bool toolbarShown = !mToolbarHidden && !hidesBottomBar();
    mToolbar->setGeometry(0, v->height() - Toolbar::kHeight, w, Toolbar::kHeight);
    mToolbar->setVisible(toolbarShown);
    mToolbar->raise();
    Autoresizing::setFrame(mContainer, contentFrame());
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    if (hidden == mBarHidden)
        return;
    // Set before any geometry is worked out, since contentFrame() reads it to give the end
    // position of the content.
    mBarHidden = hidden;
    if (!isViewLoaded() || !mContainer)
        return;
    if (!animated || ViewAnimation::instant()) {
        layout();
        return;
    }
    // Slide the bar up out of sight or down into place, the content with it.
    const int full = mBar->height();
    // layout() keeps a hidden bar at y = 0, so it is first moved just above the view. With an
    // extension of 20 the slide runs from -64 to 0. When hiding, the bar stays visible until
    // layout() runs at the end.
    if (!hidden) {
        mBar->setGeometry(0, -full, mBar->width(), full);
        mBar->show();
        mBar->raise();
    }
    ViewAnimation::animateGeometry(mBar, QRect(0, hidden ? -full : 0, mBar->width(), full), kBarDuration,
                                   [this]() { layout(); });
    ViewAnimation::animateGeometry(mContainer, contentFrame(), kBarDuration);
}

void NavigationController::setToolbarHidden(bool hidden, bool animated)
{
    if (hidden == mToolbarHidden)
        return;
    mToolbarHidden = hidden;
    if (!isViewLoaded() || !mContainer)
        return;
    if (!animated || ViewAnimation::instant()) {
        layout();
        return;
    }
    QWidget *v = view();
    // If a screen in the stack hides bottom bars, the toolbar isn't shown even though the flag now
    // allows it; contentFrame() applies the same test.
    if (!hidden && !hidesBottomBar()) {
        mToolbar->setGeometry(0, v->height(), v->width(), Toolbar::kHeight);
        mToolbar->show();
        mToolbar->raise();
    }
    const int y = hidden ? v->height() : v->height() - Toolbar::kHeight;
    ViewAnimation::animateGeometry(mToolbar, QRect(0, y, v->width(), Toolbar::kHeight), kBarDuration,
                                   [this]() { layout(); });
    ViewAnimation::animateGeometry(mContainer, contentFrame(), kBarDuration);
}

// Only watches and never consumes an event. A move or new parent of the view matters as much as a
// resize, because topExtension() depends on where the view sits.
bool NavigationController::eventFilter(QObject *watched, QEvent *event)
{
    if (!isViewLoaded())
        return false;
    if (watched == view()
        && (event->type() == QEvent::Resize || event->type() == QEvent::Move
            || event->type() == QEvent::ParentChange)) {
        layout();
    } else if (watched == mContainer && event->type() == QEvent::Resize && !mTransitioning) {
        if (ViewController *top = topViewController()) {
            if (top->isViewLoaded())
                Autoresizing::setFrame(top->view(), mContainer->rect());
        }
    }
    return false;
}

} // namespace platform
