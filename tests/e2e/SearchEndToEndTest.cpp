// The site search as a reader uses it, on the fake service's sample forum:
// launch, search on the hot list, page once, open a result in the reader.
#include "app/MainInterface.h"
#include "forum/model/BBSItem.h"
#include "forum/model/Settings.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "screens/browse/BoardSearchBar.h"
#include "screens/browse/BrowseScreens.h"
#include "screens/browse/HotViewController.h"
#include "screens/thread/ReaderPagePool.h"
#include "screens/thread/ThreadViewController.h"
#include "support/TableTaps.h"
#include "support/TestSupport.h"

#include "FakeSearchSite.h"
#include "FakeService.h"
#include "SampleForumLaunch.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using test::settle;
using test::tapRow;

// The steps run on one thread with the event loop, so each asynchronous result is awaited with a
// bounded wait and settle() lets the layout come to rest before the next tap.
TEST(SearchEndToEnd, SearchOnTheHotListPageOnceAndOpenAResult)
{
    // Lives in the outer scope so that the fake service and its proxy outlast the application,
    // which may still have requests under way when it closes.
    e2e::SampleForum forum;
    ASSERT_NO_FATAL_FAILURE(forum.start());

    // The factory belongs to the class, not to one interface: it has to be set before LaunchedApp
    // builds its interface, and it stays set until the end of the test removes it.
    MainInterface::setScreenFactory(MainInterface::Tab::Hot, &BrowseScreens::hotScreen);
    {
        e2e::LaunchedApp app;
        ASSERT_NO_FATAL_FAILURE(app.launch());
        auto *hot = qobject_cast<HotViewController *>(app.tabs->selectedViewController());
        ASSERT_TRUE(hot);
        // Both halves are needed, since a list that has not begun to load is not loading either.
        ASSERT_TRUE(test::waitUntil([hot] { return hot->items() && !hot->isLoading(); }, 8000));
        ASSERT_TRUE(test::waitUntil([hot] { return hot->searchBar() && hot->searchBar()->isVisible(); }));
        settle();

        // Tap the bar, type, press Return.
        QLineEdit *field = hot->searchBar()->textField();
        QTest::mouseClick(field, Qt::LeftButton);
        settle();
        ASSERT_TRUE(hot->isSearchActive());
        // Chinese comes through the input method.
        QInputMethodEvent typed;
        // Key events cannot carry these characters; the commit string hands them over at once, and
        // sendEvent() returns after delivery, so the field is filled before Return is pressed.
        typed.setCommitString(u"春雨"_s);
        QApplication::sendEvent(field, &typed);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil(
            [hot] {
                return hot->searchResults().size() == FakeSearchSite::kResultsPerPage &&
                       !hot->currentScope()->isDownloading();
            },
            8000));
        settle();
        const auto searches = forum.fake.requests(u"search.dravik.example"_s, "/bbs");
        // Exactly one request means that typing alone sent no search. It also guards first(),
        // which needs a list that is not empty.
        ASSERT_EQ(searches.size(), 1);
        EXPECT_EQ(searches.first().queryValue("q"), u"春雨"_s);
        test::saveScreenshot(app.window, u"search-e2e-results"_s);

        // Page once.
        platform::TableView *results = hot->resultsTable();
        // Row numbers start at 0, so the last row is the count less one; tapping it asks for the
        // next page, which is added to the results already there.
        tapRow(results, {0, results->numberOfRows(0) - 1});
        ASSERT_TRUE(test::waitUntil(
            [hot] {
                return hot->searchResults().size() == 2 * FakeSearchSite::kResultsPerPage &&
                       !hot->currentScope()->isDownloading();
            },
            8000));
        settle();
        EXPECT_EQ(forum.fake.requests(u"search.dravik.example"_s, "/bbs").last().queryValue("pn"), u"2"_s);

        // Open a result of the second page in the reader.
        const BBSItemPtr picked = hot->searchResults().at(12);
        // Row and result share their index. With ten results to a page, for example, index 12 is
        // the third result of the second page.
        tapRow(results, {0, 12});
        // The tab bar controller is the stack's first entry, so a size of 2 means that the reader
        // has been pushed on it.
        ASSERT_TRUE(test::waitUntil([&] { return app.navigation->viewControllers().size() == 2; }, 5000));
        auto *reader = qobject_cast<ThreadViewController *>(app.navigation->topViewController());
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->mBBSItem()->urlString(), picked->urlString());
        EXPECT_TRUE(forum.fake.waitForRequest(
            [&](const FakeRequest &r) { return r.url().toString() == picked->urlString(); }, 8000));
        test::saveScreenshot(app.window, u"search-e2e-reader"_s);
        app.navigation->popViewController(false);
        settle();
        app.lifecycle.terminate();
    }
    // The pool is shared by the process and outlives the application, so its pages are dropped
    // after the application is gone and while the fake service still stands.
    ReaderPagePool::shared()->clear();
    MainInterface::setScreenFactory(MainInterface::Tab::Hot, {});
}

} // namespace
