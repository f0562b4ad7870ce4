// The site search as a reader uses it, on the fake service's sample forum:
// launch, search on the hot list, page once, open a result in the reader.
#include "app/MainInterface.h"
#include "forum/model/BBSItem.h"
#include "forum/model/Settings.h"
#include "platform/Animations.h"
#include "platform/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "screens/browse/BoardSearchBar.h"
#include "screens/browse/BrowseScreens.h"
#include "screens/browse/HotViewController.h"
#include "screens/thread/ReaderPagePool.h"
#include "screens/thread/ThreadViewController.h"
#include "shell/AppDelegate.h"
#include "shell/ApplicationLifecycle.h"
#include "shell/EditionConfig.h"
#include "support/TableTaps.h"
#include "support/TestSupport.h"

#include "FakeSampleSite.h"
#include "FakeSearchSite.h"
#include "FakeService.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using test::settle;
using test::tapRow;

TEST(SearchEndToEnd, SearchOnTheHotListPageOnceAndOpenAResult)
{
    test::ScopedHome home;
    platform::ScopedUserDefaults defaults;
    platform::ScopedInstantAnimations instant;
    FakeService fake;
    FakeSampleSite(QStringLiteral(FAKE_SERVICE_SAMPLE_DIR)).install(fake);
    ASSERT_TRUE(fake.start());
    test::ScopedApplicationProxy proxy(fake.networkProxy());

    MainInterface::setScreenFactory(MainInterface::Tab::Hot, &BrowseScreens::hotScreen);
    {
        MainInterface interface {
            EditionConfig()
        };
        AppDelegate *delegate = interface.delegate();
        ApplicationLifecycle lifecycle(delegate);
        lifecycle.launch();
        platform::Window *window = delegate->window();
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        platform::TabBarController *tabs = delegate->tabBarController();
        platform::NavigationController *navigation = delegate->navigationController();
        ASSERT_TRUE(tabs && navigation);
        auto *hot = qobject_cast<HotViewController *>(tabs->selectedViewController());
        ASSERT_TRUE(hot);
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
        const auto searches = fake.requests(u"search.dravik.example"_s, "/bbs");
        ASSERT_EQ(searches.size(), 1);
        EXPECT_EQ(searches.first().queryValue("q"), u"春雨"_s);
        test::saveScreenshot(window, u"search-e2e-results"_s);

        // Page once.
        platform::TableView *results = hot->resultsTable();
        tapRow(results, {0, results->numberOfRows(0) - 1});
        ASSERT_TRUE(test::waitUntil(
            [hot] {
                return hot->searchResults().size() == 2 * FakeSearchSite::kResultsPerPage &&
                       !hot->currentScope()->isDownloading();
            },
            8000));
        settle();
        EXPECT_EQ(fake.requests(u"search.dravik.example"_s, "/bbs").last().queryValue("pn"), u"2"_s);

        // Open a result of the second page in the reader.
        const BBSItemPtr picked = hot->searchResults().at(12);
        tapRow(results, {0, 12});
        ASSERT_TRUE(test::waitUntil([&] { return navigation->viewControllers().size() == 2; }, 5000));
        auto *reader = qobject_cast<ThreadViewController *>(navigation->topViewController());
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->mBBSItem()->urlString(), picked->urlString());
        EXPECT_TRUE(fake.waitForRequest(
            [&](const FakeRequest &r) { return r.url().toString() == picked->urlString(); }, 8000));
        test::saveScreenshot(window, u"search-e2e-reader"_s);
        navigation->popViewController(false);
        settle();
        lifecycle.terminate();
    }
    ReaderPagePool::shared()->clear();
    MainInterface::setScreenFactory(MainInterface::Tab::Hot, {});
}

} // namespace
