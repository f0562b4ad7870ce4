/*
 * Drives a pull-to-refresh table screen in a phone-size window and checks its header, section bar,
 * top bar and colours. ListScreen answers the controller's hooks from plain public fields and
 * records the calls it gets back, so a test sets fields, shows the screen, acts on it and then
 * reads the records. UikitPullRefreshTest puts the screen under a navigation controller and
 * imitates a finger by calling the scroll callbacks directly. Fields that shape the screen at load
 * time have to be set before it is shown. Some results arrive on a later event-loop turn, which is
 * why settle() or waitUntil() often stands before a check.
 */
#include "UikitScreenFixture.h"
#include "platform/ui/UiTestSupport.h"

#include "platform/Clock.h"
#include "platform/Delayed.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"
#include "uikit/BBSPullRefreshTableViewController.h"
#include "uikit/ChannelView.h"
#include "uikit/MoreCell.h"
#include "uikit/PullRefreshRingView.h"
#include "uikit/VTTableViewCell.h"

#include <QLabel>

using namespace platform;

namespace {

// A list of numbered rows with an optional section bar.
class ListScreen : public BBSPullRefreshTableViewController
{
public:
    explicit ListScreen(const QString &title = QStringLiteral("列表")) { setTitle(title); }

    // These hooks return the fields as they stand at the moment of the call, so a test can change
    // one later and have the controller pick it up, as when mSections is cleared before
    // loadSection().
    bool showPullRefresh() override { return mPull; }
    QStringList getSectionArray() override { return mSections; }
    QStringList topSectionScrollViewItems() override { return mTopItems; }
    int defaultTopSectionSelectedIndex() override { return mTopSelected; }
    void refresh() override
    {
        // Keeps the user-refresh flag as it is during the call, since it reads false again after
        // stopLoading(). Unless mDefaultRefresh is set, the base version is not called and loading
        // lasts until the test stops it.
        mRefreshMarks.append(userReflushEvent());
        if (mDefaultRefresh)
            PullRefreshTableViewController::refresh();
    }
    void didSelecteChannel(ChannelView *, int index) override { mChannels.append(index); }

    int numberOfSections(TableView *) override
    {
        // A reload asks for the section count, so counting these calls gives the tests a reload
        // counter. The brightness test relies on one call per reload.
        ++mReloads;
        return 1;
    }
    int numberOfRows(TableView *, int) override { return mRows + (mMore ? 1 : 0); }
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override
    {
        // Posts take the indices 0 to mRows - 1, so the extra row sits at index mRows: with mRows
        // = 9 and mMore set there are 10 rows and index 9 is this one.
        if (mMore && indexPath.row == mRows) {
            auto *more = new MoreCell;
            more->textLabel()->setText(QStringLiteral("更多内容"));
            more->updateBackground();
            more->stopLoad();
            return more;
        }
        // The unchecked cast holds because cells with the "row" identifier are created just below,
        // as VTTableViewCell. Another cell type under the same identifier would break it.
        auto *cell = static_cast<VTTableViewCell *>(table->dequeueReusableCell(QStringLiteral("row")));
        if (!cell)
            cell = new VTTableViewCell(VTTableViewCell::Style::Subtitle, QStringLiteral("row"));
        // Texts and colours are set on new and reused cells alike: a reused cell still shows its
        // former row, perhaps in the colours of the former day or night mode. Row index 3 becomes
        // post 4 with 21 replies.
        const Settings *settings = Settings::defaultSetting();
        cell->textLabel()->setText(QStringLiteral("第%1个帖子的标题").arg(indexPath.row + 1));
        cell->textLabel()->setFont(View::systemFont(16));
        cell->detailTextLabel()->setText(QStringLiteral("作者%1 · %2 回复").arg(indexPath.row + 1).arg(indexPath.row * 7));
        QPalette title = cell->textLabel()->palette();
        title.setColor(QPalette::WindowText, settings->frontColor());
        cell->textLabel()->setPalette(title);
        QPalette detail = cell->detailTextLabel()->palette();
        detail.setColor(QPalette::WindowText, settings->frontGrayColor());
        cell->detailTextLabel()->setPalette(detail);
        cell->updateBackground();
        return cell;
    }
    qreal heightForRow(TableView *, const IndexPath &) override { return 56; }

    bool mPull = true;
    bool mDefaultRefresh = false;
    bool mMore = false;
    int mRows = 20;
    QStringList mSections;
    QStringList mTopItems;
    int mTopSelected = 0;
    QList<bool> mRefreshMarks;
    QList<int> mChannels;
    int mReloads = 0;
};

class UikitPullRefreshTest : public uikittest::ScreenFixture
{
protected:
    // Without an argument a default ListScreen is shown. A test that needs other fields builds the
    // screen, sets them and passes it in. Either way mScreen is set, which pullTo() and release()
    // depend on.
    ListScreen *showList(ListScreen *screen = nullptr)
    {
        mScreen = screen ? screen : new ListScreen;
        mNavigation = new NavigationController(mScreen);
        showWithRoot(mNavigation);
        return mScreen;
    }

    // Pulls the table to `offset` as a finger would, keeping it held.
    void pullTo(qreal offset)
    {
        // The drag is announced before the offset changes, so the change arrives as part of a held
        // drag. Negative offsets lie above the first row: -60 uncovers 60 points of header. Tests
        // may call this several times before one release().
        mScreen->scrollViewWillBeginDragging(mScreen->tableView());
        mScreen->tableView()->setContentOffset(QPointF(0, offset));
    }

    void release() { mScreen->scrollViewDidEndDragging(mScreen->tableView(), true); }

    ListScreen *mScreen = nullptr;
    NavigationController *mNavigation = nullptr;
};

// The two limits differ at exactly 60 points: releasing there already refreshes, while the text
// asking for release needs more than 60. The last pull before the release therefore goes back from
// -61 to -60, where the label still shows the plain pull text.
TEST_F(UikitPullRefreshTest, ReleaseAtExactlySixtyPointsRefreshesAndTheTextTurnsOnlyBelowIt)
{
    showList();
    pullTo(-59);
    EXPECT_EQ(mScreen->refreshLabel()->text(), QStringLiteral("下拉刷新"));
    pullTo(-60);
    EXPECT_EQ(mScreen->refreshLabel()->text(), QStringLiteral("下拉刷新"));
    pullTo(-61);
    EXPECT_EQ(mScreen->refreshLabel()->text(), QStringLiteral("释放立即刷新"));
    pullTo(-60);
    EXPECT_EQ(mScreen->refreshLabel()->text(), QStringLiteral("下拉刷新"));
    release();

    EXPECT_TRUE(mScreen->isLoading());
    // A single entry, and true: the release called refresh() once, with the user-refresh flag
    // already set.
    EXPECT_EQ(mScreen->mRefreshMarks, QList<bool>{true});
    EXPECT_EQ(mScreen->refreshLabel()->text(), QStringLiteral("正在刷新..."));
    EXPECT_TRUE(mScreen->refreshSpinner()->isAnimating());
    EXPECT_TRUE(mScreen->shapeLayer()->isHidden());
    // The inset of 60 keeps the header in view above the rows while loading; stopLoading() takes
    // it back to 0.
    EXPECT_EQ(mScreen->tableView()->contentInset().top(), 60);

    // A second start while refreshing changes nothing.
    mScreen->startLoading();
    EXPECT_EQ(mScreen->mRefreshMarks.size(), 1);

    mScreen->stopLoading();
    settle();
    EXPECT_FALSE(mScreen->isLoading());
    EXPECT_FALSE(mScreen->userReflushEvent());
    EXPECT_EQ(mScreen->refreshLabel()->text(), QStringLiteral("下拉刷新"));
    EXPECT_FALSE(mScreen->refreshSpinner()->isAnimating());
    EXPECT_FALSE(mScreen->shapeLayer()->isHidden());
    EXPECT_EQ(mScreen->tableView()->contentInset().top(), 0);
}

// One point less than the limit. Neither the loading state nor the user flag may be left set,
// since a flag left behind would mark a later refresh as the user's.
TEST_F(UikitPullRefreshTest, ReleaseShortOfTheHeaderDoesNotRefresh)
{
    showList();
    pullTo(-59);
    release();
    EXPECT_FALSE(mScreen->isLoading());
    EXPECT_TRUE(mScreen->mRefreshMarks.isEmpty());
    EXPECT_FALSE(mScreen->userReflushEvent());
}

TEST_F(UikitPullRefreshTest, AFingerPullingTheListDownRefreshesIt)
{
    showList();
    TableView *table = mScreen->tableView();
    // The drag takes window coordinates, so the starting point, 60 points below the table's top,
    // is mapped from the table to the window. Unlike pullTo(), this sends the movement through the
    // window.
    const QPoint start = table->mapTo(mWindow.get(), QPoint(180, 60));
    uitest::drag(mWindow.get(), start, start + QPoint(0, 260), 13, 16);
    settle();
    EXPECT_TRUE(mScreen->isLoading());
    EXPECT_EQ(mScreen->mRefreshMarks, QList<bool>{true});
    EXPECT_EQ(table->contentInset().top(), 60);
    // The table may still be gliding after the finger lifts, so the offset is read only once it
    // has come to rest. It settles at -60, the negative of the top inset, with the whole header
    // showing.
    ASSERT_TRUE(test::waitUntil([&] { return !table->isDecelerating(); }, 3000));
    EXPECT_EQ(table->contentOffset().y(), -60);
    screenshot(QStringLiteral("uikit-pull-refreshing"));
}

// The ring fills in proportion to the 60-point header: 30 / 60 gives 0.5, and 120 / 60 would give
// 2 but is held at 1.
TEST_F(UikitPullRefreshTest, RingFollowsThePullAndIgnoresScrollingUp)
{
    showList();
    pullTo(-30);
    EXPECT_DOUBLE_EQ(mScreen->shapeLayer()->targetStrokeEnd(), 0.5);
    // The shown value equals the target without waiting because the fixture keeps animations
    // instant.
    EXPECT_DOUBLE_EQ(mScreen->shapeLayer()->strokeEnd(), 0.5);
    pullTo(-120);
    EXPECT_DOUBLE_EQ(mScreen->shapeLayer()->targetStrokeEnd(), 1.0);
    // A positive offset means scrolling up into the list, which leaves the ring's last value alone
    // rather than emptying it.
    pullTo(50);
    EXPECT_DOUBLE_EQ(mScreen->shapeLayer()->targetStrokeEnd(), 1.0);
    // NaN compares false with everything, so an ordinary range clamp could let it through to the
    // ring. The former value has to stay.
    mScreen->setDragProgress(std::nan(""));
    EXPECT_DOUBLE_EQ(mScreen->shapeLayer()->targetStrokeEnd(), 1.0);
}

TEST_F(UikitPullRefreshTest, WithoutItsOwnRefreshTheHeaderReturnsAfterTwoSeconds)
{
    auto *screen = new ListScreen;
    screen->mDefaultRefresh = true;
    showList(screen);
    // The scale has to be in place before startLoading() sets the delay going. At 0.01 the two
    // seconds shrink to about 20 ms, well within the wait below.
    ScopedTimeScale scale(0.01);
    screen->startLoading();
    EXPECT_TRUE(screen->isLoading());
    ASSERT_TRUE(test::waitUntil([&] { return !screen->isLoading(); }, 2000));
    settle();
    EXPECT_EQ(screen->refreshLabel()->text(), QStringLiteral("下拉刷新"));
    EXPECT_EQ(screen->tableView()->contentInset().top(), 0);
}

// Each case is measured from the same moment and drops the remainder: 303 seconds are 5 minutes,
// 61 minutes are 1 hour, 2 days and an hour are 2 days. Months are the largest unit, so 14 months
// are not turned into a year. A time before the last refresh reads as "just now", and that text
// has no space after its colon while the counted ones do.
TEST_F(UikitPullRefreshTest, AgeLineCountsTheLargestWholeUnit)
{
    const QDateTime last(QDate(2024, 1, 10), QTime(10, 0), Qt::UTC);
    struct Case
    {
        QDateTime now;
        QString text;
    };
    const Case cases[] = {
        {last.addSecs(59), QStringLiteral("上次刷新时间:刚刚")},
        {last.addSecs(5 * 60 + 3), QStringLiteral("上次刷新时间: 5分钟前")},
        {last.addSecs(61 * 60), QStringLiteral("上次刷新时间: 1小时前")},
        {last.addDays(2).addSecs(3600), QStringLiteral("上次刷新时间: 2天前")},
        {last.addMonths(1).addDays(3), QStringLiteral("上次刷新时间: 1个月前")},
        {last.addMonths(14), QStringLiteral("上次刷新时间: 14个月前")},
        {last.addSecs(-30), QStringLiteral("上次刷新时间:刚刚")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PullRefreshTableViewController::refreshAgeText(last, c.now), c.text) << c.text.toStdString();
    // A null last-refresh time also gives the "just now" text instead of a huge age.
    EXPECT_EQ(PullRefreshTableViewController::refreshAgeText(QDateTime(), last), QStringLiteral("上次刷新时间:刚刚"));

    // The clock is fixed before the screen exists, so updateLastRefresh() stores exactly `last`.
    // Moving the clock does not rewrite the label by itself; updateRefreshText() works out the age
    // again, here 3 hours.
    ScopedClock clock(last);
    showList();
    mScreen->updateLastRefresh();
    clock.advanceMSecs(3 * 3600 * 1000);
    mScreen->updateRefreshText();
    EXPECT_EQ(mScreen->refreshDateLable()->text(), QStringLiteral("上次刷新时间: 3小时前"));
}

TEST_F(UikitPullRefreshTest, SectionBarComesWithTwoTitlesAndMovesTheTableDown)
{
    // One title leaves nothing to choose between, so no bar is made and the table fills the view.
    auto *single = new ListScreen;
    single->mSections = {QStringLiteral("全部")};
    showList(single);
    EXPECT_EQ(single->sectionScrollView(), nullptr);
    EXPECT_EQ(single->tableView()->geometry(), single->view()->rect());
    // Takes the first screen down and lets its deferred release run before the second is shown in
    // the same window.
    mWindow->setRootViewController(nullptr);
    settle();

    auto *two = new ListScreen;
    two->mSections = {QStringLiteral("全部"), QStringLiteral("精华")};
    showList(two);
    const QRect view = two->view()->rect();
    ASSERT_NE(two->sectionScrollView(), nullptr);
    EXPECT_TRUE(two->sectionShow());
    // The bar is 40 points high with a margin of 5 on both sides, hence width - 10. The table
    // starts at y = 40 and loses the same 40 in height, so its bottom edge stays put.
    EXPECT_EQ(two->sectionScrollView()->geometry(), QRect(5, 0, view.width() - 10, 40));
    EXPECT_EQ(two->tableView()->geometry(), QRect(0, 40, view.width(), view.height() - 40));
    EXPECT_EQ(two->currentSectionIndex(), 0);

    // A tap on a channel reaches the screen.
    ChannelView *channel = two->sectionScrollView()->channelView();
    // Item rectangles are in the channel view's own coordinates, so the centre of the second one
    // is mapped to the window for the tap.
    const QRectF second = channel->itemRects().at(1);
    uitest::tap(mWindow.get(), channel->mapTo(mWindow.get(), second.center().toPoint()));
    EXPECT_EQ(two->mChannels, QList<int>{1});
    EXPECT_EQ(two->currentSectionIndex(), 1);

    // No titles any more: the bar goes and the table takes its place.
    two->mSections.clear();
    // Reads getSectionArray() again; changing the field alone has no effect on a bar already
    // built.
    two->loadSection();
    settle();
    EXPECT_EQ(two->sectionScrollView(), nullptr);
    EXPECT_EQ(two->tableView()->geometry(), view);
}

TEST_F(UikitPullRefreshTest, SectionBarHidesAndShowsAgain)
{
    auto *screen = new ListScreen;
    screen->mSections = {QStringLiteral("全部"), QStringLiteral("精华"), QStringLiteral("投票")};
    showList(screen);
    const QRect view = screen->view()->rect();
    screen->hidSectionNoAnimation();
    EXPECT_FALSE(screen->sectionShow());
    EXPECT_EQ(screen->tableView()->geometry(), view);
    // Hiding moves the bar up by its own height of 40 but keeps the object, so revertSection() can
    // bring it back to y = 0 with the table below it.
    EXPECT_EQ(screen->sectionScrollView()->y(), -40);
    screen->revertSection();
    EXPECT_TRUE(screen->sectionShow());
    EXPECT_EQ(screen->tableView()->geometry(), QRect(0, 40, view.width(), view.height() - 40));
    EXPECT_EQ(screen->sectionScrollView()->y(), 0);
}

TEST_F(UikitPullRefreshTest, BurstOfBrightnessChangesUpdatesTheHeaderOnce)
{
    showList();
    // Reloads still pending from showing the screen have to run before the count is taken, or they
    // would be mistaken for the brightness update.
    settle();
    const int before = mScreen->mReloads;
    for (int i = 0; i < 10; ++i)
        Settings::defaultSetting()->setBrightness(100 + i);
    // Ten different values in a row cause no reload on the spot; the update is put off so that the
    // whole burst shares one.
    EXPECT_EQ(mScreen->mReloads, before);
    ASSERT_TRUE(test::waitUntil([&] { return mScreen->mReloads > before; }, 2000));
    // The wait above ends at the first reload. This extra pause gives a second one time to appear,
    // so the exact count means something.
    QTest::qWait(150);
    EXPECT_EQ(mScreen->mReloads, before + 1);
}

TEST_F(UikitPullRefreshTest, ListWithoutPullHeaderIgnoresPulls)
{
    auto *screen = new ListScreen;
    screen->mPull = false;
    showList(screen);
    EXPECT_EQ(screen->refreshHeaderView(), nullptr);
    // 100 points is well past the 60 that would start a refresh if there were a header.
    pullTo(-100);
    release();
    EXPECT_FALSE(screen->isLoading());
    EXPECT_TRUE(screen->mRefreshMarks.isEmpty());
}

TEST_F(UikitPullRefreshTest, NightModeRepaintsTheList)
{
    showList();
    const int before = mScreen->mReloads;
    // No settle() follows: unlike the brightness update, the change to night mode has to reach
    // colours, spinner and rows before setNight() returns.
    Settings::defaultSetting()->setNight(true);
    const Settings *settings = Settings::defaultSetting();
    EXPECT_EQ(View::backgroundColor(mScreen->view()), settings->backgroundColor2());
    EXPECT_EQ(View::backgroundColor(mScreen->tableView()), settings->backgroundColor2());
    EXPECT_EQ(mScreen->refreshLabel()->palette().color(QPalette::WindowText), settings->frontColor());
    EXPECT_EQ(mScreen->refreshSpinner()->style(), ActivityIndicatorView::Style::White);
    EXPECT_GT(mScreen->mReloads, before);
    EXPECT_TRUE(mScreen->lightStatusBar());
}

TEST_F(UikitPullRefreshTest, ListGoverningTheStatusBarLightensItAtNight)
{
    // Shown as the root itself, with no navigation controller around it, so this screen's own
    // choice decides the status bar style.
    auto *screen = new ListScreen;
    showWithRoot(screen);
    EXPECT_EQ(StatusBar::shared().style(), StatusBar::Style::Default);
    Settings::defaultSetting()->setNight(true);
    EXPECT_EQ(StatusBar::shared().style(), StatusBar::Style::LightContent);
    EXPECT_EQ(View::backgroundColor(screen->statusBarBackgroundView()), Settings::defaultSetting()->backgroundColor());
}

TEST_F(UikitPullRefreshTest, LoadErrorShowsTheRefreshFailureTip)
{
    showList();
    mScreen->loadErrorPage();
    QWidget *tip = NLBaseAlert::currentTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->findChild<QLabel *>()->text(), QStringLiteral("刷新失败，请检查网络或下拉再次刷新。"));
}

TEST_F(UikitPullRefreshTest, TabListTitlesTheTabBarControllerAndShowsItsTopBar)
{
    auto *list = new ListScreen(QStringLiteral("书签"));
    list->mTopItems = {QStringLiteral("历史"), QStringLiteral("收藏")};
    list->mTopSelected = 1;
    auto *tabs = new TabBarController;
    tabs->setViewControllers({list});
    auto *navigation = new NavigationController(tabs);
    // The button is put on the tab controller's item before the list is shown, so that the null
    // check below proves the list removes it.
    tabs->navigationItem()->setRightBarButtonItem(new BarButtonItem(QStringLiteral("编辑")));
    showWithRoot(navigation);

    NavigationItem *item = tabs->navigationItem();
    // The navigation bar shows the item of the tab controller, not that of the list inside it, so
    // the list has to write its title and top bar there.
    EXPECT_EQ(item->title(), QStringLiteral("书签"));
    EXPECT_EQ(item->rightBarButtonItem(), nullptr);
    ChannelScrollView *top = list->topSectionScrollView();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(item->titleView(), top);
    EXPECT_EQ(top->size(), QSize(280, 40));
    EXPECT_EQ(top->channelView()->selectedItem(), 1);
    EXPECT_FALSE(top->showBottomLine());
    EXPECT_TRUE(top->isVisible());

    // The hooks apply on every access.
    list->mTopSelected = 0;
    // Asking for the bar runs the selection hook again, so the index changed a line above is
    // applied without a reload.
    EXPECT_EQ(list->topSectionScrollView()->channelView()->selectedItem(), 0);
}

TEST_F(UikitPullRefreshTest, ListScreenshots)
{
    for (const bool night : {false, true}) {
        // The mode is set before the screens are built, so they take their colours from it at the
        // start. It also decides the ending of the saved name, which keeps the two passes apart.
        Settings::defaultSetting()->setNight(night);
        auto *screen = new ListScreen(QStringLiteral("数码版"));
        screen->mSections = {QStringLiteral("全部"), QStringLiteral("精华"), QStringLiteral("图片"),
                             QStringLiteral("投票")};
        screen->mRows = 9;
        screen->mMore = true;
        auto *navigation = new NavigationController(new ListScreen(QStringLiteral("首页")));
        navigation->navigationBar()->setBarTintColor(Settings::defaultSetting()->backgroundColor());
        navigation->navigationBar()->setTitleTextAttributes(Settings::defaultSetting()->frontColor(),
                                                            View::systemFont(17));
        showWithRoot(navigation);
        // Pushed onto another list rather than shown as root, so that the picture includes a
        // screen with something to go back to.
        navigation->pushViewController(screen, false);
        settle();
        screen->setUpImageBackButton();
        screen->updateLastRefresh();
        screen->updateRefreshText();
        screenshot(QStringLiteral("uikit-pull-list"));

        // showList() was not used here, so the helper's target is set by hand. At -70 the pull is
        // past 60 and the header shows the release text; the drag stays held for the picture.
        mScreen = screen;
        pullTo(-70);
        screenshot(QStringLiteral("uikit-pull-release"));
        mWindow->setRootViewController(nullptr);
        settle();
    }
}

TEST_F(UikitPullRefreshTest, TabListScreenshots)
{
    for (const bool night : {false, true}) {
        Settings::defaultSetting()->setNight(night);
        auto *list = new ListScreen(QStringLiteral("书签"));
        list->mTopItems = {QStringLiteral("历史"), QStringLiteral("收藏")};
        list->mRows = 6;
        auto *tabs = new TabBarController;
        tabs->setViewControllers({list, new ListScreen(QStringLiteral("设置"))});
        auto *navigation = new NavigationController(tabs);
        navigation->navigationBar()->setBarTintColor(Settings::defaultSetting()->backgroundColor());
        tabs->tabBar();
        showWithRoot(navigation);
        // The tab bar is the platform's own here, in its day colours (the
        // application's tab bar controller themes its bar).
        screenshot(QStringLiteral("uikit-pull-tablist"), false);
        mWindow->setRootViewController(nullptr);
        settle();
    }
}

} // namespace
