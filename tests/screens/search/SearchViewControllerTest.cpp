// The generic search screen: the base starts no request; a subclass that
// sends one searches, pages and opens results; its cancel button doubles as
// a search button.
#include "screens/BrowseTestSupport.h"
#include "screens/NightPicture.h"

#include "forum/model/BBSItem.h"
#include "forum/parsers/dravikBBSSearchParser.h"
#include "platform/Delayed.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "screens/browse/BoardSearchBar.h"
#include "screens/browse/BrowseServices.h"
#include "screens/search/SPScope.h"
#include "screens/search/SearchCategoryViewController.h"
#include "uikit/BaseModalViewController.h"
#include "uikit/MoreCell.h"

#include "FakeSearchSite.h"
#include "FakeService.h"
#include "support/MarkupCases.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A search screen that sends the forum's full-text search.
class SiteSearchScreen : public SearchCategoryViewController
{
public:
    int asked = 0;

    bool startSearchMessage(const QString &text) override
    {
        ++asked;
        SPScope scope(u"http://search.dravik.example/bbs?pn=1&s=0&f=0&q=%@"_s, QString());
        return startURLRequest(scope.searchURL(text));
    }
    std::unique_ptr<BBSSearchParser> parserClass() override
    {
        return std::make_unique<dravikBBSSearchParser>();
    }
};

// The same, searching authors: every result's author is the text.
class AuthorSearchScreen : public SiteSearchScreen
{
public:
    bool startSearchMessage(const QString &text) override
    {
        ++asked;
        SPScope scope(u"http://search.dravik.example/bbs?pn=1&s=0&f=2&q=%@"_s, QString());
        return startURLRequest(scope.searchURL(text));
    }
};

class SearchViewControllerTest : public browsetest::BrowseServiceFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BrowseServiceFixture::SetUp());
        BrowseServices::threadScreen() = [this](const BBSItemPtr &item) -> platform::ViewController * {
            mOpened.append(item->urlString());
            return new BaseModalViewController;
        };
        mWindow = std::make_unique<platform::Window>();
    }

    void TearDown() override
    {
        mWindow.reset();
        QApplication::processEvents();
        BrowseServices::threadScreen() = nullptr;
        BrowseServiceFixture::TearDown();
    }

    void installRoutes() override { FakeSearchSite::install(mFake); }

    template <class Screen> Screen *show()
    {
        auto *screen = new Screen;
        mNavigation = new platform::NavigationController(screen);
        mWindow->setRootViewController(mNavigation);
        mWindow->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(mWindow.get()));
        return screen;
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    static bool waitIdle(SearchViewController *screen)
    {
        const bool idle = test::waitUntil(
            [screen] { return !screen->isLoading() && !screen->loadingMore() && !screen->isDownloading(); },
            8000);
        settle();
        return idle;
    }

    platform::NavigationController *mNavigation = nullptr;
    QStringList mOpened;
};

TEST_F(SearchViewControllerTest, TheBaseScreenStartsNoRequest)
{
    platform::ScopedTimeScale instant(0);
    auto *screen = show<SearchViewController>();
    EXPECT_EQ(screen->navTitleViewText(), u"搜索"_s);
    screen->mSearchBar()->setText(u"雨"_s);
    screen->searchBarSearchButtonClicked();
    settle();
    EXPECT_FALSE(screen->startSearchMessage(u"雨"_s));
    EXPECT_FALSE(screen->isLoading());
    EXPECT_TRUE(screen->mSearchMSG().isEmpty());
    EXPECT_TRUE(mFake.requests().isEmpty());
}

TEST_F(SearchViewControllerTest, SearchPageAndOpen)
{
    platform::ScopedTimeScale instant(0);
    auto *screen = show<SiteSearchScreen>();
    BoardSearchBar *bar = screen->mSearchBar();

    // The cancel button reads "搜索" while the bar holds text.
    screen->searchBarTextDidBeginEditing();
    EXPECT_EQ(bar->cancelButton()->text(), u"取消"_s);
    bar->setText(u"雨"_s);
    EXPECT_EQ(bar->cancelButton()->text(), u"搜索"_s);

    // Spaces and line breaks start nothing.
    bar->setText(u"  \n\t "_s);
    screen->searchBarSearchButtonClicked();
    settle();
    EXPECT_EQ(screen->asked, 0);

    bar->setText(u"Rain"_s);
    screen->searchBarCancelButtonClicked(); // reads "搜索": searches
    ASSERT_TRUE(test::waitUntil([screen] { return screen->asked == 1; }));
    ASSERT_TRUE(waitIdle(screen));
    EXPECT_EQ(screen->filteredListContent().size(), 10);
    EXPECT_EQ(screen->mSearchMSG(), u"Rain"_s);
    platform::TableView *table = screen->mTableView();
    EXPECT_EQ(table->numberOfRows(0), 11);
    test::saveScreenshot(mWindow.get(), u"search-screen-day"_s);
    Settings::defaultSetting()->setNight(true);
    settle();
    test::expectReadable(mWindow.get(), u"search-screen-night"_s);
    Settings::defaultSetting()->setNight(false);
    settle();

    // The same text in another case does not search again.
    bar->setText(u"rain"_s);
    screen->searchBarSearchButtonClicked();
    settle();
    EXPECT_EQ(screen->asked, 1);
    // A changed scope forces it.
    screen->searchBarSelectedScopeButtonIndexDidChange(1);
    screen->searchBarSearchButtonClicked();
    ASSERT_TRUE(test::waitUntil([screen] { return screen->asked == 2; }));
    ASSERT_TRUE(waitIdle(screen));
    EXPECT_FALSE(screen->searchScopeIsChanged());

    // A failed next page leaves the row idle and tappable again.
    auto next = mFake.route("GET", u"search.dravik.example"_s, u"/bbs"_s);
    next->respond(FakeResponse::html(FakeSearchSite::brokenPage(), "gbk").withResetAfter(3));
    screen->didSelectRow(table, {0, 10});
    ASSERT_TRUE(test::waitUntil([&] { return next->hits() == 1; }));
    ASSERT_TRUE(waitIdle(screen));
    EXPECT_FALSE(screen->loadingMore());
    EXPECT_EQ(screen->filteredListContent().size(), 10);
    EXPECT_TRUE(screen->moreMessage());
    table->scrollToRow({0, 10}, platform::TableView::ScrollPosition::Bottom, false);
    settle();
    auto *more = qobject_cast<MoreCell *>(table->cellForRow({0, 10}));
    ASSERT_TRUE(more);
    EXPECT_FALSE(more->activeView()->isAnimating());

    next->handle([](const FakeRequest &request) { return FakeSearchSite::answer(request); });
    screen->didSelectRow(table, {0, 10});
    ASSERT_TRUE(test::waitUntil([&] { return next->hits() == 2; }));
    ASSERT_TRUE(waitIdle(screen));
    EXPECT_EQ(screen->filteredListContent().size(), 20);
    screen->didSelectRow(table, {0, 20});
    ASSERT_TRUE(test::waitUntil([&] { return next->hits() == 3; }));
    ASSERT_TRUE(waitIdle(screen));
    // The last page has no next link: the row goes.
    EXPECT_EQ(screen->filteredListContent().size(), 30);
    EXPECT_EQ(table->numberOfRows(0), 30);

    screen->didSelectRow(table, {0, 2});
    ASSERT_EQ(mOpened.size(), 1);
    EXPECT_EQ(mOpened.first(), screen->filteredListContent().at(2)->urlString());
    settle();

    // Cancel on an empty bar clears the results.
    mNavigation->popViewController(false);
    settle();
    bar->setText(QString());
    screen->searchBarCancelButtonClicked();
    EXPECT_TRUE(screen->filteredListContent().isEmpty());
    EXPECT_FALSE(screen->moreMessage());
}

// An author search shows the searched name as each result's author: a name
// that looks like markup shows as its characters.
TEST_F(SearchViewControllerTest, ResultsThatLookLikeMarkupShowAsTheirCharacters)
{
    platform::ScopedTimeScale instant(0);
    auto *screen = show<AuthorSearchScreen>();
    int asked = 0;
    for (const markup::Case &c : markup::cases()) {
        SCOPED_TRACE(c.name);
        screen->mSearchBar()->setText(c.text);
        screen->searchBarSearchButtonClicked();
        ASSERT_TRUE(test::waitUntil([&] { return screen->asked == asked + 1; }));
        asked = screen->asked;
        ASSERT_TRUE(waitIdle(screen));
        ASSERT_FALSE(screen->filteredListContent().isEmpty());
        EXPECT_EQ(screen->filteredListContent().first()->author(), c.text);
        markup::expectAllShown(screen->mTableView(), {c.text}, "search results");
    }
    test::saveScreenshot(mWindow.get(), u"search-markup-results-day"_s);
}

TEST_F(SearchViewControllerTest, TwoTapsWithinTheDelayStartOneSearch)
{
    auto *screen = show<SiteSearchScreen>();
    screen->mSearchBar()->setText(u"雨"_s);
    screen->searchBarSearchButtonClicked();
    screen->searchBarSearchButtonClicked();
    ASSERT_TRUE(test::waitUntil([screen] { return screen->asked == 1; }));
    ASSERT_TRUE(waitIdle(screen));
    test::waitUntil([] { return false; }, SearchViewController::kDelayedSearchMs + 100);
    EXPECT_EQ(screen->asked, 1);
}

} // namespace
