#pragma once

#include "platform/ui/ViewController.h"

#include <QPointer>
#include <functional>

namespace platform {

class TabBar;


// Screens side by side under a tab bar. The controller's view holds, in this
// order, the content view (the selected screen's view fills it) and the tab
// bar along the bottom. A tap on a tab asks shouldSelect, selects the tab and
// tells didSelect; a tap on the selected tab of a navigation controller
// takes it back to its root.
//
// The controller's own navigation item (shown by a navigation controller
// above it) belongs to the selected tab: on each change of tab it loses the
// last tab's buttons and title view and takes the new tab's title, before
// the new tab appears and sets what it shows there.
class TabBarController : public ViewController
{
    Q_OBJECT
public:
    explicit TabBarController(QObject *parent = nullptr);
    ~TabBarController() override;

    QList<ViewController *> viewControllers() const { return childViewControllers(); }
    void setViewControllers(const QList<ViewController *> &controllers);

    int selectedIndex() const { return mSelected; }
    void setSelectedIndex(int index);
    ViewController *selectedViewController() const;
    void setSelectedViewController(ViewController *controller);

    TabBar *tabBar();
    // The view the selected screen shows in (the view's first child).
    QWidget *contentView();

    // Delegate calls for taps (not for selections made in code).
    void setShouldSelect(std::function<bool(ViewController *)> test) { mShouldSelect = std::move(test); }
    void setDidSelect(std::function<void(ViewController *)> done) { mDidSelect = std::move(done); }

    // Hides the tab bar while the selected navigation controller shows a
    // screen that hides bottom bars, and shows it again after.
    void updateTabBarVisibility();

    void loadView() override;
    ViewController *childViewControllerForStatusBarStyle() const override { return selectedViewController(); }

protected:
    QList<ViewController *> childrenForAppearance() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tabTapped(int index);
    void show(ViewController *from, ViewController *to);
    void layout();

    QPointer<TabBar> mTabBar;
    QPointer<QWidget> mContent;
    int mSelected = -1;
    bool mHiddenForPush = false;
    std::function<bool(ViewController *)> mShouldSelect;
    std::function<void(ViewController *)> mDidSelect;
};

} // namespace platform
