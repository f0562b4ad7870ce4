#pragma once

#include "platform/ui/ViewController.h"

#include <QColor>
#include <QList>
#include <QPointer>

namespace platform {

class NavigationBar;
class Toolbar;

// A stack of screens under a navigation bar. Pushing slides the new screen
// in from the right (0.35 s when animated), popping slides the top one out;
// the bar shows the top screen's navigation item with a back button to the
// one below. The bar can hide; a toolbar at the bottom can show (hidden by
// default) with the top screen's toolbar items.
//
// A popped screen stays alive until the end of its disappearance and is
// deleted after that when the stack owned it (see ViewController).
class NavigationController : public ViewController
{
    Q_OBJECT
public:
    explicit NavigationController(ViewController *root = nullptr, QObject *parent = nullptr);
    ~NavigationController() override;

    QList<ViewController *> viewControllers() const { return childViewControllers(); }
    void setViewControllers(const QList<ViewController *> &controllers, bool animated = false);
    ViewController *topViewController() const;
    // What the user sees: the top screen, or what it presents.
    ViewController *visibleViewController() const;

    virtual void pushViewController(ViewController *controller, bool animated);
    // The popped screen, or null at the root.
    virtual ViewController *popViewController(bool animated);
    QList<ViewController *> popToRootViewController(bool animated);
    QList<ViewController *> popToViewController(ViewController *controller, bool animated);

    NavigationBar *navigationBar();
    bool isNavigationBarHidden() const { return mBarHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    Toolbar *toolbar();
    bool isToolbarHidden() const { return mToolbarHidden; }
    void setToolbarHidden(bool hidden, bool animated = false);

    // True while the top screen (above the root) hides bottom bars.
    bool hidesBottomBar() const;

    void loadView() override;

protected:
    QList<ViewController *> childrenForAppearance() const override;
    void childToolbarChanged(ViewController *child) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void transition(ViewController *from, ViewController *to, bool push, bool animated,
                     const QList<ViewController *> &leaving);
    void finishTransition();
    void updateBars();
    void layout();
    QRect contentFrame() const;
    int topExtension() const;
    bool inWindow() const;
    void notifyTabBar();

    QPointer<NavigationBar> mBar;
    QPointer<Toolbar> mToolbar;
    QPointer<QWidget> mContainer;
    bool mBarHidden = false;
    bool mToolbarHidden = true;
    bool mTransitioning = false;
    int mTransitionId = 0;
};

} // namespace platform
