/*
 * Shows one child controller's view at a time above a tab bar and swaps it when the selection
 * moves. Taps and selections made in code end in show, which wraps the swap in begin and end
 * appearance calls while this controller is on screen. Before the view is loaded a selection just
 * updates mSelected and the bar, and loadView later installs the selected child's view. mSelected
 * indexes the child list, or is -1 for no selection.
 */
#include "platform/ui/TabBarController.h"

#include "platform/ui/Autoresizing.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <QEvent>

namespace platform {

TabBarController::TabBarController(QObject *parent) : ViewController(parent) {}

TabBarController::~TabBarController()
{
    // A bar requested before loadView has no parent widget to delete it; once parented, it goes
    // with the view.
    if (mTabBar && !mTabBar->parentWidget())
        delete mTabBar;
}

TabBar *TabBarController::tabBar()
{
    if (!mTabBar) {
        mTabBar = new TabBar;
        connect(mTabBar, &TabBar::tabTapped, this, &TabBarController::tabTapped);
        // The bar can be made after the children and the selection were set, so it catches up with
        // both here.
        QList<TabBarItem *> items;
        for (ViewController *c : viewControllers())
            items.append(c->tabBarItem());
        mTabBar->setItems(items);
        mTabBar->setSelectedIndex(mSelected);
    }
    return mTabBar;
}

QWidget *TabBarController::contentView()
{
    // loadView creates mContent, so the view has to be asked for first.
    view();
    return mContent;
}

void TabBarController::loadView()
{
    auto *view = new QWidget;
    view->resize(Window::defaultSize());
    View::setBackgroundColor(view, Qt::white);
    mContent = new QWidget(view);
    tabBar()->setParent(view);
    mTabBar->show();
    view->installEventFilter(this);
    mContent->installEventFilter(this);
    // layout returns early until the view is loaded, so setView has to precede it.
    setView(view);
    layout();
    if (ViewController *selected = selectedViewController()) {
        QWidget *v = selected->view();
        v->setParent(mContent);
        Autoresizing::setFrame(v, mContent->rect());
        v->show();
    }
}

ViewController *TabBarController::selectedViewController() const
{
    const QList<ViewController *> list = viewControllers();
    return mSelected >= 0 && mSelected < list.size() ? list.at(mSelected) : nullptr;
}

void TabBarController::setViewControllers(const QList<ViewController *> &controllers)
{
    // Taken before the child list changes, because selectedViewController looks mSelected up in
    // the live list.
    ViewController *from = selectedViewController();
    const QList<ViewController *> old = viewControllers();
    QList<ViewController *> wanted;
    for (ViewController *c : controllers) {
        // Nulls, this controller itself and repeats are dropped: a, null, a, b becomes a, b.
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
    // The selection follows the controller, not the index: with b selected in a, b, c, a new list
    // b, c moves mSelected from 1 to 0. If the selected one left, the first tab takes over.
    const qsizetype keep = wanted.indexOf(from);
    mSelected = keep >= 0 ? int(keep) : (wanted.isEmpty() ? -1 : 0);
    if (mTabBar) {
        QList<TabBarItem *> items;
        for (ViewController *c : std::as_const(wanted))
            items.append(c->tabBarItem());
        mTabBar->setItems(items);
        mTabBar->setSelectedIndex(mSelected);
    }
    ViewController *to = selectedViewController();
    if (from != to)
        show(from, to);
    // Removal is finished after show, so a departing selected tab gets its full disappearance
    // sequence before it is let go.
    for (ViewController *c : std::as_const(leaving)) {
        if (c->isViewLoaded())
            c->view()->hide();
        finishRemovingChild(c);
    }
    updateTabBarVisibility();
}

void TabBarController::setSelectedIndex(int index)
{
    const QList<ViewController *> list = viewControllers();
    if (index < 0 || index >= list.size() || index == mSelected)
        return;
    ViewController *from = selectedViewController();
    mSelected = index;
    if (mTabBar)
        mTabBar->setSelectedIndex(index);
    show(from, list.at(index));
    updateTabBarVisibility();
}

void TabBarController::setSelectedViewController(ViewController *controller)
{
    const qsizetype index = viewControllers().indexOf(controller);
    if (index >= 0)
        setSelectedIndex(int(index));
}

void TabBarController::show(ViewController *from, ViewController *to)
{
    if (!isViewLoaded())
        return;
    // Loaded early, so a title set during loading is already there when it is copied below.
    if (to)
        to->view();
    const bool shown = appearanceState() == AppearanceState::Appeared
        || appearanceState() == AppearanceState::Appearing;
    if (shown && from)
        from->beginAppearanceTransition(false, false);
    if (from != to) {
        // Nothing of the last tab stays on the bar; the new tab fills it.
        NavigationItem *item = navigationItem();
        // This follows the old tab's begin call, so buttons it puts there while disappearing are
        // cleared too.
        item->setLeftBarButtonItems({});
        item->setRightBarButtonItems({});
        item->setTitleView(nullptr);
        item->setTitle(to ? to->navigationItem()->title() : QString());
    }
    if (shown && to)
        to->beginAppearanceTransition(true, false);
    if (to) {
        QWidget *v = to->view();
        if (v->parentWidget() != mContent)
            v->setParent(mContent);
        Autoresizing::setFrame(v, mContent->rect());
        v->show();
    }
    // Hidden after the new view is up, so the content area is not left empty in between. The old
    // view stays a child of mContent for its next turn.
    if (from && from != to && from->isViewLoaded())
        from->view()->hide();
    if (shown) {
        if (from)
            from->endAppearanceTransition();
        if (to)
            to->endAppearanceTransition();
    }
    setNeedsStatusBarAppearanceUpdate();
}

void TabBarController::tabTapped(int index)
{
    const QList<ViewController *> list = viewControllers();
    if (index < 0 || index >= list.size())
        return;
    ViewController *target = list.at(index);
    if (mShouldSelect && !mShouldSelect(target))
        return;
    // A tap on the current tab changes no selection, yet shouldSelect was asked and didSelect
    // still follows.
    if (index == mSelected) {
        if (auto *nav = qobject_cast<NavigationController *>(target))
            nav->popToRootViewController(true);
    } else {
        setSelectedIndex(index);
    }
    if (mDidSelect)
        mDidSelect(target);
}

void TabBarController::updateTabBarVisibility()
{
    auto *nav = qobject_cast<NavigationController *>(selectedViewController());
    const bool hide = nav && nav->hidesBottomBar();
    // The bar is touched on a change of answer only, so a bar hidden directly by other code is not
    // shown again here.
    if (hide == mHiddenForPush)
        return;
    mHiddenForPush = hide;
    tabBar()->setVisible(!hide);
    layout();
}

QList<ViewController *> TabBarController::childrenForAppearance() const
{
    ViewController *selected = selectedViewController();
    if (selected && selected->isViewLoaded())
        return {selected};
    return {};
}

void TabBarController::layout()
{
    if (!isViewLoaded() || !mContent)
        return;
    QWidget *v = view();
    const int w = v->width();
    const int h = v->height();
    // In a 375 by 667 view the bar starts at 618 and the content is 618 high, or 667 with the bar
    // hidden.
    mTabBar->setGeometry(0, h - TabBar::kHeight, w, TabBar::kHeight);
    mTabBar->raise();
    // isHidden reports an explicit hide; isVisible would also be false while the window itself is
    // not yet shown.
    const bool barShown = !mTabBar->isHidden();
    Autoresizing::setFrame(mContent, QRect(0, 0, w, barShown ? h - TabBar::kHeight : h));
}

bool TabBarController::eventFilter(QObject *watched, QEvent *event)
{
    if (!isViewLoaded() || event->type() != QEvent::Resize)
        return false;
    if (watched == view()) {
        // Resizing mContent in layout sends it a resize event of its own, which comes back through
        // the branch below and fits the selected view.
        layout();
    } else if (watched == mContent) {
        if (ViewController *selected = selectedViewController()) {
            if (selected->isViewLoaded())
                Autoresizing::setFrame(selected->view(), mContent->rect());
        }
    }
    return false;
}

} // namespace platform
