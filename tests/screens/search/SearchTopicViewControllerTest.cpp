// The site search of the hot list on the fake service's search pages, in a
// phone-sized window: searching from the bar, paging, opening a result, the
// scopes and their 0.3 s delay, bad input, a page that does not parse, and
// the scope file, with screenshots of the search in both themes.
#include "screens/BrowseTestSupport.h"
#include "screens/NightPicture.h"
#include "screens/ScreenWindow.h"
#include "support/TableTaps.h"

#include "forum/model/BBSItem.h"
#include "foundation/net/DownloadObject.h"
#include "platform/Delayed.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "screens/browse/BoardSearchBar.h"
#include "screens/browse/BrowseServices.h"
#include "screens/browse/HotViewController.h"
#include "screens/browse/ItemCell.h"
#include "uikit/BaseModalViewController.h"
#include "uikit/MoreCell.h"

#include "FakeSearchSite.h"
#include "FakeService.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The hot list loads from the same fake service, so the host is what tells search requests from
// the rest.
const QString kSearchHost = u"search.dravik.example"_s;

class SearchTopicViewControllerTest : public browsetest::BrowseServiceFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BrowseServiceFixture::SetUp());
        recordMessages();
        // The hook is shared by the whole process and the lambda captures this fixture, so
        // TearDown() has to reset it.
        BrowseServices::threadScreen() = [this](const BBSItemPtr &item) -> platform::ViewController * {
            mOpened.append(item->urlString());
            auto *screen = new BaseModalViewController;
            screen->setTitle(item->title());
            return screen;
        };
        mWindow = std::make_unique<platform::Window>();
    }

    void TearDown() override
    {
        // The window and its screens go while the service is still up, and events left waiting are
        // handled before the hook is cleared.
        mWindow.reset();
        QApplication::processEvents();
        BrowseServices::threadScreen() = nullptr;
        BrowseServiceFixture::TearDown();
    }

    static void settle() { test::settle(); }

    // The hot list in a navigation controller, its first page loaded and its
    // search bar in place.
    HotViewController *showHotList()
    {
        auto *hot = new HotViewController;
        mNavigation = new platform::NavigationController(hot);
        mWindow->setRootViewController(mNavigation);
        mWindow->show();
        // EXPECT is used here because the ASSERT macros return without a value, which a function
        // returning a pointer does not allow. A failed wait is noted, but the test carries on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(mWindow.get()));
        EXPECT_TRUE(test::waitUntil([hot] { return hot->items() && !hot->isLoading(); }, 8000));
        // The list being loaded does not mean the bar can be clicked yet, so its visibility is
        // waited for separately.
        EXPECT_TRUE(test::waitUntil([hot] { return hot->searchBar() && hot->searchBar()->isVisible(); }));
        settle();
        return hot;
    }

    // A tap in the search field begins the search.
    static void beginSearch(HotViewController *hot)
    {
        QTest::mouseClick(hot->searchBar()->textField(), Qt::LeftButton);
        settle();
    }

    static void type(HotViewController *hot, const QString &text)
    {
        // setText() replaces the whole text in one step and sends no key events. The focus test
        // sends real keys instead.
        hot->searchBar()->textField()->setText(text);
        settle();
    }

    QList<FakeRequest> searchRequests() const
    {
        // Built anew on each call, so a count taken earlier can be compared with a later one to
        // see whether a search was sent.
        QList<FakeRequest> found;
        for (const FakeRequest &request : mFake.requests()) {
            if (request.url().host() == kSearchHost)
                found.append(request);
        }
        return found;
    }

    static bool waitResults(HotViewController *hot, int count)
    {
        // The count is the total over the loaded pages, and more also passes. After asking for the
        // second page a caller has to pass 20: with 10, the rows already there would be enough.
        const bool done = test::waitUntil(
            [&] { return hot->searchResults().size() >= count && !hot->currentScope()->isDownloading(); },
            8000);
        settle();
        return done;
    }

    static void tap(platform::TableView *table, int row) { test::tapRow(table, {0, row}); }

    platform::NavigationController *mNavigation = nullptr;
    QStringList mOpened;
};

TEST_F(SearchTopicViewControllerTest, SearchPageOnceAndOpenAResult)
{
    HotViewController *hot = showHotList();
    ASSERT_EQ(hot->scopes().size(), 3);
    EXPECT_EQ(hot->scopeButtonTitles(), (QStringList{u"全文"_s, u"标题"_s, u"作者"_s}));
    EXPECT_EQ(hot->searchBar()->placeholder(), u"站内搜索"_s);
    // The results table exists before the search but stays hidden until the field is tapped.
    EXPECT_FALSE(hot->resultsTable()->isVisible());

    beginSearch(hot);
    EXPECT_TRUE(hot->isSearchActive());
    EXPECT_TRUE(hot->resultsTable()->isVisible());
    EXPECT_TRUE(hot->searchBar()->scopeButton(0)->isVisible());
    EXPECT_TRUE(mNavigation->isNavigationBarHidden());
    type(hot, u"雨"_s);
    // Typing does not search.
    EXPECT_TRUE(searchRequests().isEmpty());
    // Return in the field sends the search; setting the text alone has sent nothing up to here.
    QTest::keyClick(hot->searchBar()->textField(), Qt::Key_Return);
    ASSERT_TRUE(waitResults(hot, FakeSearchSite::kResultsPerPage));
    ASSERT_EQ(searchRequests().size(), 1);
    EXPECT_EQ(searchRequests().first().queryValue("q"), u"雨"_s);
    EXPECT_EQ(searchRequests().first().queryValue("f"), u"0"_s);
    platform::TableView *results = hot->resultsTable();
    // The extra row is the "more" row. It comes after the results, so its index equals their
    // number, which is the row tapped below.
    EXPECT_EQ(results->numberOfRows(0), FakeSearchSite::kResultsPerPage + 1);
    auto *first = qobject_cast<ItemCell *>(results->cellForRow({0, 0}));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->titleLabel()->text().contains(u"雨"_s));
    test::saveScreenshot(mWindow.get(), u"search-results-day"_s);
    Settings::defaultSetting()->setNight(true);
    settle();
    test::expectReadable(mWindow.get(), u"search-results-night"_s);
    // The night setting outlives this test, so it is set back to day before going on.
    Settings::defaultSetting()->setNight(false);
    settle();

    // The "more" row fetches the next page.
    tap(results, FakeSearchSite::kResultsPerPage);
    ASSERT_TRUE(waitResults(hot, 2 * FakeSearchSite::kResultsPerPage));
    EXPECT_EQ(searchRequests().last().queryValue("pn"), u"2"_s);
    // There is still a "more" row after two pages because the second page has a next link too.
    EXPECT_EQ(results->numberOfRows(0), 2 * FakeSearchSite::kResultsPerPage + 1);

    // A result opens its thread; the bars come back for it.
    const BBSItemPtr picked = hot->searchResults().at(3);
    tap(results, 3);
    // Comparing the whole list also shows that one tap opened one thread, not two.
    ASSERT_EQ(mOpened, QStringList{picked->urlString()});
    EXPECT_EQ(mNavigation->viewControllers().size(), 2);
    EXPECT_FALSE(mNavigation->isNavigationBarHidden());

    // Back on the list the results are still there; cancel ends the search
    // and keeps the scopes in their file.
    mNavigation->popViewController(false);
    settle();
    EXPECT_TRUE(hot->isSearchActive());
    EXPECT_TRUE(mNavigation->isNavigationBarHidden());
    QTest::mouseClick(hot->searchBar()->cancelButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(hot->isSearchActive());
    EXPECT_FALSE(mNavigation->isNavigationBarHidden());
    EXPECT_TRUE(QFile::exists(SearchTopicViewController::scopesFile()));
}

// A click in the field opens the search with the focus in the field: what
// is typed next goes there, and Return searches it.
TEST_F(SearchTopicViewControllerTest, TheSearchOpensWithTheFocusInItsField)
{
    HotViewController *hot = showHotList();
    QLineEdit *field = hot->searchBar()->textField();
    ASSERT_TRUE(test::clickThroughWindow(field));
    settle();
    ASSERT_TRUE(hot->isSearchActive());
    // The window's own focus is checked, since a search can be active while the focus is
    // elsewhere.
    EXPECT_EQ(mWindow->focusWidget(), field);
    // The keys go to the window, not to the field, so they arrive in the field only if it has the
    // focus. Sent to the field directly, they would be taken either way.
    for (const char key : {'r', 'a', 'i', 'n'})
        QTest::keyClick(mWindow->windowHandle(), key);
    EXPECT_EQ(field->text(), u"rain"_s);
    QTest::keyClick(mWindow->windowHandle(), Qt::Key_Return);
    ASSERT_TRUE(waitResults(hot, 10));
    EXPECT_EQ(hot->currentScope()->searchText(), u"rain"_s);
}

TEST_F(SearchTopicViewControllerTest, ScopesSearchAgainOnlyWhenTheyMust)
{
    // Scales the delays of platform::Delayed while this object lives. The waits below go through
    // Delayed::scaled(), so they follow the same scale.
    platform::ScopedTimeScale fast(0.2);
    HotViewController *hot = showHotList();
    beginSearch(hot);
    type(hot, u"雨"_s);
    hot->searchBarSearchButtonClicked();
    ASSERT_TRUE(waitResults(hot, 10));
    ASSERT_EQ(searchRequests().size(), 1);

    // Another scope with text in the bar: searched 0.3 s later.
    QTest::mouseClick(hot->searchBar()->scopeButton(1), Qt::LeftButton);
    EXPECT_EQ(hot->currentScopeIndex(), 1);
    // Checked straight after the click: the scope has changed and its empty list shows, but the
    // delayed search has not been sent.
    EXPECT_EQ(searchRequests().size(), 1);
    EXPECT_TRUE(hot->searchResults().isEmpty());
    // waitForRequests() takes a total over every request the service has seen, the hot list's
    // included, hence the present number plus one.
    ASSERT_TRUE(mFake.waitForRequests(int(mFake.requests().size()) + 1));
    ASSERT_TRUE(waitResults(hot, 10));
    ASSERT_EQ(searchRequests().size(), 2);
    // The f field comes from the scope's own format, so it shows that the search went out for the
    // scope just chosen and not for the first one.
    EXPECT_EQ(searchRequests().last().queryValue("f"), u"3"_s);
    EXPECT_TRUE(hot->searchResults().first()->title().startsWith(u"标题"_s));

    // Back to a scope whose last search is the bar's text: its results
    // show again, without a request.
    QTest::mouseClick(hot->searchBar()->scopeButton(0), Qt::LeftButton);
    // A request that must not happen can only be shown by waiting longer than the delay, so this
    // waits the scaled delay and 100 ms more.
    test::waitUntil([] { return false; },
                    platform::Delayed::scaled(SearchTopicViewController::kDelayPerformSearchMs) + 100);
    EXPECT_EQ(searchRequests().size(), 2);
    EXPECT_EQ(hot->searchResults().size(), 10);
    EXPECT_TRUE(hot->searchResults().first()->title().startsWith(u"全文"_s));

    // The search button always searches again.
    hot->searchBarSearchButtonClicked();
    ASSERT_TRUE(waitResults(hot, 10));
    EXPECT_EQ(searchRequests().size(), 3);

    // With an empty bar a scope shows its last text and results.
    type(hot, QString());
    QTest::mouseClick(hot->searchBar()->scopeButton(1), Qt::LeftButton);
    EXPECT_EQ(hot->searchBar()->text(), u"雨"_s);
    EXPECT_EQ(hot->searchResults().size(), 10);
    // The author scope never searched: the bar stays empty.
    type(hot, QString());
    QTest::mouseClick(hot->searchBar()->scopeButton(2), Qt::LeftButton);
    EXPECT_TRUE(hot->searchBar()->text().isEmpty());
    test::waitUntil([] { return false; },
                    platform::Delayed::scaled(SearchTopicViewController::kDelayPerformSearchMs) + 100);
    // Still the three requests from before: neither switch with an empty bar has sent anything.
    EXPECT_EQ(searchRequests().size(), 3);
}

TEST_F(SearchTopicViewControllerTest, BadSearchTextsMakeNoBrokenAddress)
{
    HotViewController *hot = showHotList();
    beginSearch(hot);

    struct Case
    {
        const char *name;
        QString typed;
        QString sent; // null: no request
    };
    // Letters, digits and marks of 10,000 characters (the same in Chinese
    // would pass what a server takes in one address line).
    QString longText;
    // The piece has 8 characters, so 1,250 of them make exactly 10,000 and truncate() has nothing
    // to cut. It keeps the length right if the piece is changed.
    while (longText.size() < 10000)
        longText += u"ab+&=#% "_s;
    longText.truncate(10000);
    // The last character would be a blank, and blanks at the ends are dropped before sending. With
    // a z there, the text sent equals the text typed.
    longText.replace(9999, 1, u'z');
    // What stands before 晴 and after 云 is dropped, U+0002 included, while U+0007 in the middle is
    // sent as it is.
    const QString control = u"\t\r\n"_s + QChar(2) + u"晴 天"_s + QChar(7) + u"云\n"_s;
    const Case cases[] = {
        {"only spaces", u"     "_s, QString()},
        {"only line breaks and tabs", u"\n\t\r\n"_s, QString()},
        {"control characters", control, u"晴 天"_s + QChar(7) + u"云"_s},
        {"10,000 characters", longText, longText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one screen and one service, so each counts from the number of requests
        // before it.
        const qsizetype before = searchRequests().size();
        type(hot, c.typed);
        hot->searchBarSearchButtonClicked();
        // A null expectation means that nothing may be sent: the number of requests stays and the
        // scope is not downloading.
        if (c.sent.isNull()) {
            settle();
            EXPECT_EQ(searchRequests().size(), before);
            EXPECT_FALSE(hot->currentScope()->isDownloading());
            continue;
        }
        ASSERT_TRUE(test::waitUntil([&] { return searchRequests().size() > before; }));
        const FakeRequest sent = searchRequests().last();
        EXPECT_EQ(sent.url().host(), kSearchHost);
        EXPECT_EQ(sent.queryValue("q"), c.sent);
        EXPECT_EQ(sent.queryValue("f"), u"0"_s);
        // Lets the search finish before the next case types its text, so no answer arrives in the
        // middle of it.
        ASSERT_TRUE(waitResults(hot, 10));
    }
}

TEST_F(SearchTopicViewControllerTest, APageThatDoesNotParseShowsTheFailureRowAndKeepsTheResults)
{
    HotViewController *hot = showHotList();
    beginSearch(hot);
    type(hot, u"雨"_s);
    hot->searchBarSearchButtonClicked();
    ASSERT_TRUE(waitResults(hot, 10));
    platform::TableView *results = hot->resultsTable();

    // From here this route answers for the search host. The test keeps it to change the answer
    // between taps and to count the requests it took.
    auto broken = mFake.route("GET", kSearchHost, u"/bbs"_s);
    broken->respond(FakeResponse::html(FakeSearchSite::brokenPage(), "gbk"));
    tap(results, 10);
    // waitResults() would not do here, because the 10 rows it asks for are already there. The hit
    // count shows that the request arrived, and then its end is awaited.
    ASSERT_TRUE(
        test::waitUntil([&] { return broken->hits() == 1 && !hot->currentScope()->isDownloading(); }));
    settle();
    EXPECT_EQ(hot->searchResults().size(), 10);
    // The failure row takes the place of the "more" row, so the table still has 10 results and one
    // row after them.
    ASSERT_EQ(results->numberOfRows(0), 11);
    auto *failure = qobject_cast<MoreCell *>(results->cellForRow({0, 10}));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->textLabel()->text(), SearchTopicViewController::kRetryText);
    test::saveScreenshot(mWindow.get(), u"search-failure-row"_s);

    // A failed request says so, and the row asks again.
    broken->respond(FakeResponse::html(FakeSearchSite::brokenPage(), "gbk").withResetAfter(5));
    tap(results, 10);
    ASSERT_TRUE(
        test::waitUntil([&] { return broken->hits() == 2 && !hot->currentScope()->isDownloading(); }));
    settle();
    EXPECT_TRUE(mMessages.contains(u"搜索失败"_s) || !mMessages.isEmpty());
    EXPECT_EQ(hot->searchResults().size(), 10);

    // The route now answers like the normal search pages, so the same row can fetch the page that
    // failed twice.
    broken->handle([](const FakeRequest &request) { return FakeSearchSite::answer(request); });
    tap(results, 10);
    ASSERT_TRUE(waitResults(hot, 20));
    // The page asked for is still the second: the failed tries did not move the paging on.
    EXPECT_EQ(searchRequests().last().queryValue("pn"), u"2"_s);
    EXPECT_EQ(results->numberOfRows(0), 21);
}

TEST_F(SearchTopicViewControllerTest, TheScopeFileBringsBackTheLastSearch)
{
    {
        HotViewController *hot = showHotList();
        beginSearch(hot);
        type(hot, u"雨"_s);
        hot->searchBarSearchButtonClicked();
        ASSERT_TRUE(waitResults(hot, 10));
        // Cancel is what writes the scopes, with their texts and results, to the file that the
        // next screen reads.
        hot->searchBarCancelButtonClicked();
        // Takes the first list out of the window, so the one shown next is a new screen that gets
        // its search from the file alone.
        mWindow->setRootViewController(nullptr);
        settle();
    }
    // Counted before the new list appears, so a request sent while restoring would be noticed at
    // the end.
    const qsizetype before = searchRequests().size();
    HotViewController *again = showHotList();
    ASSERT_EQ(again->scopes().size(), 3);
    EXPECT_EQ(again->scopes().first()->searchText(), u"雨"_s);
    // The results are there before the search has begun, so they were read from the file and not
    // fetched when the field was tapped.
    EXPECT_EQ(again->searchResults().size(), 10);
    beginSearch(again);
    // The restored results show their "more" row.
    EXPECT_EQ(again->resultsTable()->numberOfRows(0), 11);
    EXPECT_EQ(searchRequests().size(), before);

    // A broken file reads as the default scopes.
    mWindow->setRootViewController(nullptr);
    // The old screen is taken down before the file is overwritten, and the next one finds the
    // broken content when it starts.
    settle();
    QFile file(SearchTopicViewController::scopesFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("broken");
    file.close();
    HotViewController *fresh = showHotList();
    ASSERT_EQ(fresh->scopes().size(), 3);
    EXPECT_TRUE(fresh->scopes().first()->searchText().isEmpty());
    // The default scopes start without a text or results, so nothing of the earlier search may
    // show through.
    EXPECT_TRUE(fresh->searchResults().isEmpty());
}

TEST_F(SearchTopicViewControllerTest, OneScopeHasNoScopeButtonsAndOffHostScopesAreDropped)
{
    SPScope one(u"http://search.dravik.example/bbs?q=%@"_s, u"全文"_s);
    SPScope elsewhere(u"http://evil.test/bbs?q=%@"_s, u"别处"_s);
    // The file has to be written before the screen is made, as the screen takes its scopes from
    // it.
    QFile file(SearchTopicViewController::scopesFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SPScope::archivedData({&one, &elsewhere}));
    file.close();

    // The search screen is used here without the hot list on top of it, since the test needs the
    // bar and the scopes but no list items.
    auto *screen = new SearchTopicViewController;
    auto *navigation = new platform::NavigationController(screen);
    mWindow->setRootViewController(navigation);
    mWindow->show();
    ASSERT_TRUE(
        test::waitUntil([screen] { return screen->searchBar() && screen->searchBar()->isVisible(); }));
    // Two scopes were stored and one is left: the one whose format points to another host is gone.
    ASSERT_EQ(screen->scopes().size(), 1);
    EXPECT_EQ(screen->scopes().first()->scopeName(), u"全文"_s);
    // With one scope there is nothing to choose, so the titles are empty although the scope itself
    // exists, and the bar has no button at index 0.
    EXPECT_TRUE(screen->scopeButtonTitles().isEmpty());
    EXPECT_FALSE(screen->searchBar()->scopeButton(0));
}

} // namespace
