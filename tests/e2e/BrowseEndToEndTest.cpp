// The application as a reader starts it, on the fake service's sample
// forum: launch, open the "版块" tab, open a board, page once, come back.
#include "app/MainInterface.h"
#include "forum/model/Settings.h"
#include "foundation/net/DownloadObject.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "screens/browse/BrowseScreens.h"
#include "screens/browse/CategoryViewController_iPhone.h"
#include "screens/browse/ListViewController_iPhone.h"
#include "support/TableTaps.h"
#include "support/TestSupport.h"

#include "FakeService.h"
#include "SampleForumLaunch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using test::settle;
using test::tapRow;

// Each step waits for a condition before the next one reads anything, because the service's
// answers arrive while the event loop runs. `directory` and its table are used again after coming
// back, so the last checks also prove that the tab kept the same screen object.
TEST(BrowseEndToEnd, OpenABoardFromTheDirectoryPageOnceAndComeBack)
{
    e2e::SampleForum forum;
    ASSERT_NO_FATAL_FAILURE(forum.start());
    // The settings object is shared by the whole process. Emptying the board list here lets the
    // later wait on `bbsArray()` mean that this launch loaded the directory, not that an earlier
    // test left a list behind.
    Settings::defaultSetting()->setFilterOption(0);
    Settings::defaultSetting()->setBbsArray(std::nullopt);

    // The factories are static state of MainInterface, so they are set before the launch and
    // outlive the app object.
    MainInterface::setScreenFactory(MainInterface::Tab::Hot, &BrowseScreens::hotScreen);
    MainInterface::setScreenFactory(MainInterface::Tab::Focus, &BrowseScreens::focusScreen);
    MainInterface::setScreenFactory(MainInterface::Tab::Boards, &BrowseScreens::boardDirectory);
    {
        // The inner block destroys the app before the factories are replaced below.
        e2e::LaunchedApp app;
        ASSERT_NO_FATAL_FAILURE(app.launch());
        // The hot list is the first tab and loads at once.
        ASSERT_TRUE(forum.fake.waitForRequest(
            [](const FakeRequest &r) { return r.path() == "/hotArticle.jsp"; }, 8000));

        // "版块".
        platform::TabBar *bar = app.tabs->tabBar();
        // The tab's position is looked up in `tabOrder()`, so the click still lands on the right
        // tab if the order changes.
        const int boardsTab = int(MainInterface::tabOrder().indexOf(MainInterface::Tab::Boards));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(boardsTab).center());
        settle();
        auto *directory = qobject_cast<ListViewController_iPhone *>(app.tabs->selectedViewController());
        ASSERT_TRUE(directory);
        ASSERT_TRUE(test::waitUntil([] { return Settings::defaultSetting()->bbsArray().has_value(); }, 8000));
        settle();
        EXPECT_EQ(app.navigation->navigationBar()->topItem()->title(), u"版块"_s);
        test::saveScreenshot(app.window, u"browse-e2e-directory"_s);

        // Unfold the first group and open its first board.
        platform::TableView *table = directory->tableView();
        QWidget *header = table->headerView(0);
        ASSERT_TRUE(header);
        QTest::mouseClick(header, Qt::LeftButton, {}, header->rect().center());
        settle();
        ASSERT_GT(table->numberOfRows(0), 0);
        tapRow(table, {0, 0});
        ASSERT_TRUE(test::waitUntil([&] { return app.navigation->viewControllers().size() == 2; }, 5000));
        auto *board = qobject_cast<CategoryViewController_iPhone *>(app.navigation->topViewController());
        ASSERT_TRUE(board);
        // `items()` can be null before the first answer, so it is tested before `isEmpty()`.
        // Waiting for loading to end as well keeps `firstPage` from being counted too early.
        ASSERT_TRUE(test::waitUntil([&] { return board->items() && !board->items()->isEmpty() && !board->isLoading(); },
                                    8000));
        settle();
        const qsizetype firstPage = board->items()->size();
        EXPECT_EQ(app.navigation->navigationBar()->topItem()->title(), u"自由闲谈"_s);
        test::saveScreenshot(app.window, u"browse-e2e-board"_s);

        // Page once through the "more" row.
        platform::TableView *rows = board->tableView();
        // The "more" row is the last of section 0, at the row count minus one: with 21 rows, the
        // tap goes to row 20.
        tapRow(rows, {0, rows->numberOfRows(0) - 1});
        ASSERT_TRUE(test::waitUntil([&] { return board->items()->size() > firstPage; }, 8000));
        // Growth alone would not show how the rows came. Exactly one request for page two proves
        // that a single tap loads a single page.
        EXPECT_EQ(forum.fake.requests(u"bbs.dravik.example"_s, "/list-free-2.shtml").size(), 1);

        // Back: the image back button on the board's bar.
        platform::BarButtonItem *back = app.navigation->navigationBar()->topItem()->leftBarButtonItem();
        ASSERT_TRUE(back);
        // A custom view that is a button gets a real click. An item with no custom view, or one of
        // another kind, makes the cast null and is triggered directly.
        if (auto *button = qobject_cast<QAbstractButton *>(back->customView()))
            button->click();
        else
            back->trigger();
        ASSERT_TRUE(test::waitUntil([&] { return app.navigation->viewControllers().size() == 1; }, 5000));
        settle();
        EXPECT_EQ(app.tabs->selectedViewController(), directory);
        EXPECT_EQ(app.navigation->navigationBar()->topItem()->title(), u"版块"_s);
        EXPECT_GT(table->numberOfRows(0), 0);
        test::saveScreenshot(app.window, u"browse-e2e-back"_s);
        app.lifecycle.terminate();
    }
    // Empty factories leave nothing of this test's setup for later tests in the same process.
    for (const MainInterface::Tab tab : {MainInterface::Tab::Hot, MainInterface::Tab::Focus, MainInterface::Tab::Boards})
        MainInterface::setScreenFactory(tab, {});
}

} // namespace
