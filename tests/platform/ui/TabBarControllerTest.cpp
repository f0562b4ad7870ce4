#include "UiTestSupport.h"

#include "platform/Animations.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace platform;
using uitest::RecordingViewController;

namespace {

class UiTabBarControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mA = new RecordingViewController(QStringLiteral("A"), &mLog);
        mB = new RecordingViewController(QStringLiteral("B"), &mLog);
        mTabs->setViewControllers({mA, mB});
        mWindow.setRootViewController(mTabs);
        mWindow.show();
        mLog.clear();
    }

    void tapTab(int index)
    {
        TabBar *bar = mTabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    }

    ScopedInstantAnimations mInstant;
    QStringList mLog;
    Window mWindow;
    TabBarController *mTabs = new TabBarController;
    RecordingViewController *mA = nullptr;
    RecordingViewController *mB = nullptr;
};

TEST_F(UiTabBarControllerTest, ViewHoldsTheContentFirstAndTheBarSecond)
{
    const auto children = mTabs->view()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(children.size(), 2);
    EXPECT_EQ(children.at(0), mTabs->contentView());
    EXPECT_EQ(children.at(1), mTabs->tabBar());
    EXPECT_EQ(mTabs->contentView()->geometry(), QRect(0, 0, 375, 667 - 49));
    EXPECT_EQ(mTabs->tabBar()->geometry(), QRect(0, 667 - 49, 375, 49));
    EXPECT_EQ(mA->view()->geometry(), QRect(0, 0, 375, 667 - 49));
    EXPECT_EQ(mTabs->tabBar()->items(), (QList<TabBarItem *>{mA->tabBarItem(), mB->tabBarItem()}));
    EXPECT_EQ(mA->tabBarItem()->title(), QStringLiteral("A"));
}

TEST_F(UiTabBarControllerTest, SwitchingTabsCallsTheHooksInOrder)
{
    mTabs->setSelectedIndex(1);
    EXPECT_EQ(mLog, (QStringList{"B:didLoad", "A:willDisappear", "B:willAppear", "A:didDisappear", "B:didAppear"}));
    mLog.clear();
    mTabs->setSelectedIndex(0);
    EXPECT_EQ(mLog, (QStringList{"B:willDisappear", "A:willAppear", "B:didDisappear", "A:didAppear"}));
    mLog.clear();
    mTabs->setSelectedIndex(0);
    mTabs->setSelectedIndex(7);
    EXPECT_TRUE(mLog.isEmpty());
}

TEST_F(UiTabBarControllerTest, TapsAskAndTellTheDelegate)
{
    QList<ViewController *> selected;
    bool allow = false;
    mTabs->setShouldSelect([&](ViewController *) { return allow; });
    mTabs->setDidSelect([&](ViewController *vc) { selected.append(vc); });
    tapTab(1);
    EXPECT_EQ(mTabs->selectedIndex(), 0);
    EXPECT_TRUE(selected.isEmpty());
    allow = true;
    tapTab(1);
    EXPECT_EQ(mTabs->selectedIndex(), 1);
    EXPECT_EQ(selected, QList<ViewController *>{mB});
    // Selecting in code tells nobody.
    mTabs->setSelectedIndex(0);
    EXPECT_EQ(selected.size(), 1);
}

TEST_F(UiTabBarControllerTest, NavigationTabHidesTheBarForScreensThatAskAndPopsToRootOnRetap)
{
    auto *root = new RecordingViewController(QStringLiteral("R"), &mLog);
    auto *nav = new NavigationController(root);
    mTabs->setViewControllers({nav, mB});
    EXPECT_EQ(mTabs->selectedViewController(), nav);
    auto *detail = new RecordingViewController(QStringLiteral("D"), &mLog);
    detail->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(detail, false);
    EXPECT_FALSE(mTabs->tabBar()->isVisible());
    EXPECT_EQ(mTabs->contentView()->height(), 667);
    EXPECT_EQ(detail->view()->height(), 667 - 64);

    nav->popViewController(false);
    EXPECT_TRUE(mTabs->tabBar()->isVisible());
    EXPECT_EQ(mTabs->contentView()->height(), 667 - 49);

    nav->pushViewController(new RecordingViewController(QStringLiteral("E"), &mLog), false);
    tapTab(0);
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(UiTabBarControllerTest, ReplacingTheTabsKeepsTheSelectedOneWhenItStays)
{
    auto *c = new RecordingViewController(QStringLiteral("C"), &mLog);
    mTabs->setSelectedIndex(1);
    mTabs->setViewControllers({c, mB});
    EXPECT_EQ(mTabs->selectedViewController(), mB);
    EXPECT_EQ(mTabs->selectedIndex(), 1);
    mLog.clear();
    mTabs->setViewControllers({c});
    EXPECT_EQ(mTabs->selectedViewController(), c);
    EXPECT_EQ(mLog, (QStringList{"C:didLoad", "B:willDisappear", "C:willAppear", "B:didDisappear", "C:didAppear"}));
}

} // namespace

namespace {

// A tab that puts a button and a title view on the tab bar controller's item,
// as the list screens do.
class SharedItemTab : public RecordingViewController
{
public:
    using RecordingViewController::RecordingViewController;

    void viewWillAppear(bool animated) override
    {
        RecordingViewController::viewWillAppear(animated);
        NavigationItem *item = tabBarController()->navigationItem();
        item->setRightBarButtonItem(new BarButtonItem(QStringLiteral("写"), [] {}));
        item->setTitleView(strip);
    }

    QWidget *strip = new QWidget;
};

} // namespace

TEST(UiTabBarSharedItem, ATabsItemsLeaveWithIt)
{
    ScopedInstantAnimations instant;
    QStringList log;
    Window window;
    auto *tabs = new TabBarController;
    auto *lists = new SharedItemTab(QStringLiteral("热帖"), &log);
    auto *empty = new RecordingViewController(QStringLiteral("书签"), &log);
    tabs->setViewControllers({lists, empty});
    auto *navigation = new NavigationController(tabs);
    window.setRootViewController(navigation);
    window.show();
    NavigationItem *item = tabs->navigationItem();
    ASSERT_EQ(item->rightBarButtonItems().size(), 1);
    EXPECT_EQ(item->titleView(), lists->strip);

    tabs->setSelectedIndex(1);
    EXPECT_TRUE(item->rightBarButtonItems().isEmpty());
    EXPECT_TRUE(item->leftBarButtonItems().isEmpty());
    EXPECT_EQ(item->titleView(), nullptr);
    EXPECT_EQ(item->title(), QStringLiteral("书签"));
    EXPECT_EQ(navigation->navigationBar()->topItem(), item);
    EXPECT_EQ(navigation->navigationBar()->titleLabel()->text(), QStringLiteral("书签"));

    tabs->setSelectedIndex(0);
    EXPECT_EQ(item->rightBarButtonItems().size(), 1);
    EXPECT_EQ(item->titleView(), lists->strip);
}
