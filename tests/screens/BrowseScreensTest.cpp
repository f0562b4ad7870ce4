// The browsing screens on the fake service's sample forum, in a phone-sized
// window: the hot, focus and board lists and the board directory, their
// paging, failures and taps, with screenshots of each in both themes.
#include "BrowseTestSupport.h"
#include "NightPicture.h"
#include "support/TableTaps.h"

#include "forum/model/BBSArea.h"
#include "forum/model/BBSItem.h"
#include "forum/model/BBSTopic.h"
#include "forum/parsers/BBSTopicParser.h"
#include "foundation/net/DownloadObject.h"
#include "platform/Delayed.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "screens/browse/AreaTopicViewController.h"
#include "screens/browse/BoardSearchBar.h"
#include "screens/browse/BrowseServices.h"
#include "screens/browse/CategoryViewController_iPhone.h"
#include "screens/browse/DoubleItemCell.h"
#include "screens/browse/FocusViewController.h"
#include "screens/browse/HotViewController.h"
#include "screens/browse/ItemCell.h"
#include "screens/browse/ListViewController_iPhone.h"
#include "screens/browse/TopicCell.h"
#include "screens/browse/TopicListLoader.h"
#include "screens/browse/TopicNativeAd.h"
#include "screens/thread/ThreadViewController.h"
#include "shell/BBSDelegate.h"
#include "uikit/ChannelScrollView.h"
#include "uikit/ChannelView.h"
#include "uikit/MoreCell.h"
#include "uikit/NLBaseAlert.h"
#include "uikit/NavigtionTitleButton.h"
#include "uikit/PopoverButton.h"
#include "uikit/PopoverView.h"

#include "FakeService.h"
#include "support/MarkupCases.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// Runs the browsing screens in a real window against a fake forum service and checks rows,
// requests, tips and stored settings. A load finishes in two steps: the screen's items change
// first, and the table reloads in a later turn of the event loop. The tests therefore wait on a
// condition and settle before they touch the table. To steer the server, a test lays a route over
// a sample page and counts its hits. The settings, the hooks in BrowseServices and the request
// timeout outlive a screen, so changes to them have to be put back.
const QString kForum = u"bbs.dravik.example"_s;

// Adds a window that lives for one test. It also puts back what the tests change process-wide: the
// default request timeout, the thread screen hook and the tips. The window, the fake service and
// the recorded messages are inherited; the saved timeout is the only member declared here.
class BrowseScreensTest : public browsetest::BrowseServiceFixture
{
protected:
    void SetUp() override
    {
        // The base must be ready before anything here uses it. If it fails fatally, this returns
        // at once and the test body is skipped, but TearDown still runs, so TearDown has to cope
        // with a window that was never made.
        ASSERT_NO_FATAL_FAILURE(BrowseServiceFixture::SetUp());
        // Read before a test can change it; one test below lowers it to 1.
        mTimeout = DownloadObject::defaultRequestTimeout();
        recordMessages();
        mWindow = std::make_unique<platform::Window>();
    }

    void TearDown() override
    {
        NLBaseAlert::resetTips();
        // The window goes while the base fixture's service and settings still stand. The two
        // passes of the event loop after it let work that its end has queued run now and not in
        // the next test.
        mWindow.reset();
        QApplication::processEvents();
        QApplication::processEvents();
        // A test's hook may capture its local variables by reference. Left in place, it would be
        // called in a later test with those variables gone.
        BrowseServices::threadScreen() = nullptr;
        DownloadObject::setDefaultRequestTimeout(mTimeout);
        BrowseServiceFixture::TearDown();
    }

    // Shows `root` in a navigation controller as the window's root.
    platform::NavigationController *show(platform::ViewController *root)
    {
        auto *navigation = new platform::NavigationController(root);
        mWindow->setRootViewController(navigation);
        mWindow->show();
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions work only in functions that
        // return void. The tests need an exposed window, as they click into it and ask which rows
        // are visible.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(mWindow.get()));
        return navigation;
    }

    // The board's page (in `group` where given) as the window's root.
    CategoryViewController_iPhone *showBoard(const BBSTopicPtr &board, const BBSAreaPtr &group = nullptr)
    {
        auto *page = new CategoryViewController_iPhone;
        // The board and the group go in before the page is shown, because showing it starts the
        // first load.
        page->setTopic(board);
        if (group)
            page->setArea(group);
        show(page);
        return page;
    }

    // Boards of the sample forum: one with sub-boards, one without.
    static BBSTopicPtr freeChatBoard()
    {
        // A test that compares boards by pointer keeps the one it passed in and does not call this
        // again for the comparison.
        return BBSTopic::initWithValue(u"自由闲谈"_s, u"http://bbs.dravik.example/list-free-1.shtml"_s);
    }
    static BBSTopicPtr travelBoard()
    {
        return BBSTopic::initWithValue(u"旅游休闲"_s, u"http://bbs.dravik.example/list-travel-1.shtml"_s);
    }

    static void settle() { test::settle(); }

    // Both themes of what the window shows now.
    void screenshots(const QString &name, const std::function<void()> &again = {})
    {
        settle();
        test::saveScreenshot(mWindow.get(), name + u"-day"_s);
        // The theme is switched in the shared settings while the same window stays up. It is set
        // back to day at the end, so the rest of the test goes on as before the pictures.
        Settings::defaultSetting()->setNight(true);
        if (again)
            again();
        settle();
        // The night picture goes through the readability check; the day picture is only saved.
        test::expectReadable(mWindow.get(), name + u"-night"_s);
        Settings::defaultSetting()->setNight(false);
        settle();
    }

    // The tip on screen and those waiting.
    static QStringList tipTexts()
    {
        QStringList texts;
        if (QWidget *tip = NLBaseAlert::currentTip()) {
            for (QLabel *label : tip->findChildren<QLabel *>())
                texts << label->text();
        }
        // The tip on screen comes first, then the queue, so a search with contains() finds a tip
        // whether or not its turn has come. With no tip showing, the result is just the queue.
        return texts + NLBaseAlert::pendingTips();
    }

    static int rowCount(TopicViewController *screen)
    {
        // No list yet counts as 0 rows, so this can be polled from the moment a screen is made.
        return screen->items() ? int(screen->items()->size()) : 0;
    }

    // Whether the table shows the rows the list holds: its reload runs a
    // turn of the event loop after they come.
    static bool tableShowsList(TopicViewController *screen)
    {
        const TopicListLayout rows = screen->layout();
        platform::TableView *table = screen->tableView();
        // The section counts are compared first, so the loop asks the table only for sections that
        // both sides have. While an ad row shows, for example, there are two sections: one row in
        // the first, the threads in the second.
        if (table->numberOfSections() != rows.numberOfSections())
            return false;
        for (int section = 0; section < rows.numberOfSections(); ++section) {
            if (table->numberOfRows(section) != rows.numberOfRows(section))
                return false;
        }
        return true;
    }

    // Waits for the rows and the table's reload.
    static bool waitLoaded(TopicViewController *screen, int rows)
    {
        // All three conditions matter: enough rows, no load running, and a table that has caught
        // up. `rows` is a minimum, so a caller that needs the exact number compares it afterwards.
        // Straight after a channel change the count is 0, which is why waiting for a single row is
        // enough there.
        const bool loaded = test::waitUntil(
            [&] { return rowCount(screen) >= rows && !screen->isLoading() && tableShowsList(screen); }, 8000);
        settle();
        return loaded;
    }

    // Holds this value only if SetUp stops before it reads the real one; TearDown writes it back
    // in either case.
    double mTimeout = 60;
};

// Follows the hot list from its first page to a fourth, always through the row after the last
// thread. The request counts and the query of the latest request show which page was asked for.
TEST_F(BrowseScreensTest, HotListPagesThroughTheMoreRow)
{
    auto *hot = new HotViewController;
    platform::NavigationController *navigation = show(hot);
    ASSERT_TRUE(waitLoaded(hot, 3));
    // Exactly one request: showing the screen must not load the list twice.
    EXPECT_EQ(mFake.requests(kForum, "/hotArticle.jsp").size(), 1);
    EXPECT_EQ(navigation->navigationBar()->topItem()->title(), u"岫原热帖"_s);
    platform::TableView *table = hot->tableView();
    const int rows = rowCount(hot);
    ASSERT_EQ(table->numberOfRows(0), rows + 1) << "the more row follows the rows";
    screenshots(u"browse-hot"_s);

    // The more row: page 2, then page 3, the last.
    for (int page = 2; page <= 3; ++page) {
        // The count and the row index are taken anew in each pass, because every page moves the
        // "more" row further down.
        const int before = rowCount(hot);
        test::tapRow(table, {0, table->numberOfRows(0) - 1});
        // The next tap goes to the "more" row the table shows once it has
        // taken the new rows (the row counted before is now a thread).
        ASSERT_TRUE(test::waitUntil([&] { return rowCount(hot) > before && tableShowsList(hot); }, 8000)) << page;
        // loadingPage() is the page to ask for next and not the one just shown: 3 once page 2 is
        // in, 4 once page 3 is in.
        EXPECT_EQ(hot->loader()->loadingPage(), page + 1);
    }
    EXPECT_EQ(mFake.requests(kForum, "/hotArticle.jsp").size(), 3);
    EXPECT_EQ(mFake.requests().last().url().query(), u"pn=3"_s);
    // The hot list always offers a next page (the sample serves the first
    // page for any other number).
    const int before = rowCount(hot);
    // There is no further tap after this one, so the wait below needs only the items and not the
    // table's reload. The page served repeats the first, yet the list must grow and no message may
    // appear.
    test::tapRow(table, {0, table->numberOfRows(0) - 1});
    ASSERT_TRUE(test::waitUntil([&] { return rowCount(hot) > before; }, 8000));
    EXPECT_TRUE(mMessages.isEmpty());
    EXPECT_EQ(mFake.requests().last().url().query(), u"pn=4"_s);
}

// Covers the gap between new items and the table's reload. With N threads the "more" row is row N.
// Once the next page is in the list, N is the index of a thread, though the table still shows
// "more" there. The tap must follow what the reader saw.
TEST_F(BrowseScreensTest, AMoreRowTappedBeforeTheTableTakesNewRowsStillPages)
{
    auto *hot = new HotViewController;
    platform::NavigationController *navigation = show(hot);
    ASSERT_TRUE(waitLoaded(hot, 3));
    platform::TableView *table = hot->tableView();
    const platform::IndexPath more{0, table->numberOfRows(0) - 1};
    // Makes sure that the remembered index really is the "more" row before the list changes under
    // it.
    ASSERT_TRUE(qobject_cast<MoreCell *>(table->cellForRow(more)));
    // The page handed to the loader below makes no request of its own, so a count above this one
    // can only come from the tap.
    const qsizetype asked = mFake.requests(kForum, "/hotArticle.jsp").size();

    // Rows come; in the same turn, before the table reloads, the reader's
    // tap lands on the "more" row still on screen.
    hot->loader()->requestFinished(browsetest::samplePage(u"bbs.dravik.example/hot/hot-2.gbk.html"_s),
                                   hot->topicURL());
    ASSERT_EQ(table->numberOfRows(0), more.row + 1) << "the table has not reloaded yet";
    // Called directly, not through a simulated click, so that the event loop gets no turn in which
    // the table could reload and close the gap.
    hot->didSelectRow(table, more);
    ASSERT_TRUE(test::waitUntil([&] { return mFake.requests(kForum, "/hotArticle.jsp").size() > asked; }, 8000));
    settle();
    // The list itself is the one controller on the stack; a second would be a thread's screen.
    EXPECT_EQ(navigation->viewControllers().size(), 1) << "a thread opened instead of the next page";
}

TEST_F(BrowseScreensTest, FocusListDoubleRowsOpenThreads)
{
    auto *focus = new FocusViewController;
    platform::NavigationController *navigation = show(focus);
    ASSERT_TRUE(waitLoaded(focus, 2));
    EXPECT_EQ(mFake.requests(u"www.dravik.example"_s, "/focus.html").size(), 1);
    ASSERT_TRUE(focus->loader()->cellArray());
    screenshots(u"browse-focus"_s);

    // A tap on the left half of the first double row opens its thread.
    platform::TableView *table = focus->tableView();
    // The first double row is searched for, since its place depends on the sample page. -1 means
    // none was found and stops the test before the index is used.
    int doubleRow = -1;
    for (int row = 0; row < table->numberOfRows(0); ++row) {
        if (focus->layout().rowKind({0, row}) == TopicListLayout::RowKind::Double) {
            doubleRow = row;
            break;
        }
    }
    ASSERT_GE(doubleRow, 0);
    // The left half shows the entry's first thread. The pointer is kept to check below that the
    // reader gets this very object and not a copy.
    const BBSItemPtr left = focus->layout().entryAt({0, doubleRow})->first();
    // Brought into view without animation, so the cell is in place for the click as soon as the
    // events have settled.
    table->scrollToRow({0, doubleRow}, platform::TableView::ScrollPosition::Middle, false);
    settle();
    auto *cell = qobject_cast<DoubleItemCell *>(table->cellForRow({0, doubleRow}));
    ASSERT_TRUE(cell);
    QWidget *area = cell->findChild<QWidget *>(u"doubleItemTouchArea"_s);
    // The touch area decides by position which half was hit; a point 40 from its left edge falls
    // in the left one.
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(40, 30));
    ASSERT_TRUE(test::waitUntil([&] { return navigation->viewControllers().size() == 2; }, 3000));
    // This edition's thread screen, with the row's own item.
    auto *reader = qobject_cast<ThreadViewController *>(navigation->topViewController());
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->mBBSItem(), left);
    EXPECT_FALSE(cell->leftTitle()->font().bold());
    // The thread opens from the cell's own touch area, and the table must not be left with a
    // selected row.
    EXPECT_FALSE(table->indexPathForSelectedRow());
}

TEST_F(BrowseScreensTest, BoardPageChannelsAndThreadTap)
{
    auto board = freeChatBoard();
    QStringList opened;
    // Puts a bare screen in place of the thread reader, so a tap can be checked by the address it
    // would open without loading a thread. It captures a local list by reference; TearDown removes
    // the hook.
    BrowseServices::threadScreen() = [&opened](const BBSItemPtr &item) -> platform::ViewController * {
        opened.append(item->urlString());
        auto *screen = new BaseModalViewController;
        screen->setTitle(item->title());
        return screen;
    };
    auto *page = showBoard(board);
    platform::NavigationController *navigation = page->navigationController();
    ASSERT_TRUE(waitLoaded(page, 3));
    EXPECT_EQ(navigation->navigationBar()->topItem()->title(), u"自由闲谈"_s);
    // Sub-boards as channels: the bar shows.
    EXPECT_GE(page->sectionArray().size(), 2);
    ASSERT_TRUE(page->sectionScrollView());
    EXPECT_TRUE(page->sectionScrollView()->isVisible());
    // The write button, not the favourite button, on this edition's page.
    EXPECT_TRUE(page->navigationItem()->rightBarButtonItem());
    EXPECT_EQ(page->navigationItem()->rightBarButtonItem()->customView()->objectName(), u"writeButton"_s);
    screenshots(u"browse-board"_s);

    // The write button hands the board to the application delegate.
    class ComposeDelegate : public BBSDelegate
    {
    public:
        // Keeps the boards it is given, so the test can check that the button passed on the page's
        // own board object and did so once.
        QList<BBSTopicPtr> boards;
        void postNewThread(const BBSTopicPtr &board) override { boards.append(board); }
    } delegate;
    // Registered only around the click, because the delegate is a local object and must not stay
    // reachable after this test.
    BBSDelegate::setApplicationDelegate(&delegate);
    qobject_cast<QToolButton *>(page->navigationItem()->rightBarButtonItem()->customView())->click();
    BBSDelegate::setApplicationDelegate(nullptr);
    ASSERT_EQ(delegate.boards.size(), 1);
    EXPECT_EQ(delegate.boards.first(), board);

    test::tapRow(page->tableView(), {0, 0});
    // Checked without a wait: the hook has run by the time the tap returns. Only the navigation
    // stack is waited for afterwards.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), u"http://bbs.dravik.example/post-free-1001-1.shtml"_s);
    ASSERT_TRUE(test::waitUntil([&] { return navigation->viewControllers().size() == 2; }, 3000));
    // Returns to the board page without animation, so that the channel change below happens on the
    // screen in front.
    navigation->popViewController(false);
    settle();

    // The second channel: the list empties at once and loads its link; the
    // channels stay.
    const QStringList channels = page->getSectionArray();
    // Passes the choice as the channel strip would. The strip argument may be null here, since the
    // index alone picks the sub-board.
    page->didSelecteChannel(nullptr, 1);
    EXPECT_EQ(rowCount(page), 0);
    ASSERT_TRUE(test::waitUntil([&] { return mFake.requests(kForum, "/list-freechat-1.shtml").size() == 1; }, 5000));
    ASSERT_TRUE(waitLoaded(page, 1));
    // The sub-board's page must not replace the strip with channels of its own, or the reader
    // could not get back to the others.
    EXPECT_EQ(page->getSectionArray(), channels);
    EXPECT_EQ(page->topicURL(), u"http://bbs.dravik.example/list-freechat-1.shtml"_s);
}

TEST_F(BrowseScreensTest, AChannelChosenDuringARefreshLoadsThatChannel)
{
    auto *page = showBoard(freeChatBoard());
    ASSERT_TRUE(waitLoaded(page, 3));
    ASSERT_GE(page->sectionArray().size(), 2);

    // A pull whose answer comes late.
    QFile file(QStringLiteral(FAKE_SERVICE_SAMPLE_DIR "/bbs.dravik.example/list-free-1.gbk.shtml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Laid down only after the first load, so the board opens from the ordinary sample and just
    // the refresh is slow.
    auto slow = mFake.route("GET", kForum, u"/list-free-1.shtml"_s);
    // The sample file is read as UTF-8 text, and the second argument names the encoding it is sent
    // in. The answer is held back for 600 ms.
    slow->respond(FakeResponse::html(QString::fromUtf8(file.readAll()), "gbk").withDelay(600));
    // Marks the coming load as one the reader asked for, as a pull does, and so has to come before
    // startLoading().
    page->startUserReflushEvent();
    page->startLoading();
    // The channel may change only once the refresh has reached the server. Otherwise there would
    // be no late answer to ignore.
    ASSERT_TRUE(test::waitUntil([&] { return slow->hits() == 1; }, 5000));
    ASSERT_TRUE(page->isLoading());

    // The second channel while it runs: the channel's own page is fetched,
    // and the board's late answer is not shown under it.
    page->didSelecteChannel(nullptr, 1);
    EXPECT_EQ(rowCount(page), 0);
    ASSERT_TRUE(test::waitUntil([&] { return mFake.requests(kForum, "/list-freechat-1.shtml").size() == 1; }, 5000));
    ASSERT_TRUE(waitLoaded(page, 1));
    // Longer than the 600 ms delay, so the old answer has had its chance to arrive before the rows
    // are checked.
    QTest::qWait(900);
    settle();
    const QList<BBSItemPtr> rows = page->items().value_or(QList<BBSItemPtr>());
    // Without this an empty list would pass, as the loop below would have nothing to look at.
    ASSERT_FALSE(rows.isEmpty());
    // The board's own threads have this piece in their addresses, the first being number 1001, so
    // one such row would show that the late answer got in.
    for (const BBSItemPtr &row : rows)
        EXPECT_FALSE(row->urlString().contains(u"post-free-100"_s)) << row->title().toStdString();
    EXPECT_EQ(page->topicURL(), u"http://bbs.dravik.example/list-freechat-1.shtml"_s);
    EXPECT_FALSE(page->isLoading());
}

TEST_F(BrowseScreensTest, AListThatFailsWithNoRowsKeepsAFailureRowUntilALoadSucceeds)
{
    // A board never visited, under a server error.
    auto route = mFake.route("GET", kForum, u"/list-food-1.shtml"_s);
    route->respond(FakeResponse::html(u"<html><body><h1>服务器错误</h1></body></html>"_s, "gbk").withStatus(500));
    auto board = BBSTopic::initWithValue(u"美食天地"_s, u"http://bbs.dravik.example/list-food-1.shtml"_s);
    auto *page = showBoard(board);
    // The hit count is needed beside isLoading(), which is also false before a load has begun.
    // Alone it could end the wait too early.
    ASSERT_TRUE(test::waitUntil([&] { return route->hits() == 1 && !page->isLoading(); }, 8000));
    settle();
    platform::TableView *table = page->tableView();
    // Gives the row's text only when the table consists of a single visible MoreCell. In any other
    // state it gives an empty string, so the comparisons below fail instead of reading some other
    // row.
    auto failureRow = [&] {
        if (table->numberOfSections() != 1 || table->numberOfRows(0) != 1)
            return QString();
        auto *cell = qobject_cast<MoreCell *>(table->cellForRow({0, 0}));
        return cell && cell->isVisible() ? cell->textLabel()->text() : QString();
    };
    EXPECT_EQ(failureRow(), TopicViewController::kLoadFailedText);
    EXPECT_TRUE(tipTexts().contains(PullRefreshTableViewController::kLoadErrorTip));
    // Still there once the tip has gone.
    NLBaseAlert::resetTips();
    settle();
    EXPECT_EQ(failureRow(), TopicViewController::kLoadFailedText);
    screenshots(u"browse-board-load-failed"_s);

    // A tap tries again; a second failure keeps the row.
    test::tapRow(table, {0, 0});
    // Counts this route's second hit, which proves that tapping the failure row sent a new
    // request.
    ASSERT_TRUE(test::waitUntil([&] { return route->hits() == 2 && !page->isLoading(); }, 8000));
    settle();
    EXPECT_EQ(failureRow(), TopicViewController::kLoadFailedText);

    // Once the page comes, the rows take its place.
    QFile file(QStringLiteral(FAKE_SERVICE_SAMPLE_DIR "/bbs.dravik.example/list-food-1.gbk.shtml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The same route now answers with the real page, so the next tap on the failure row succeeds.
    route->respond(FakeResponse::html(QString::fromUtf8(file.readAll()), "gbk"));
    test::tapRow(table, {0, 0});
    ASSERT_TRUE(waitLoaded(page, 2));
    // Exactly the two threads: the failure row is gone and no "more" row follows.
    EXPECT_EQ(table->numberOfRows(0), 2);
    EXPECT_EQ(page->layout().rowKind({0, 0}), TopicListLayout::RowKind::Single);
}

TEST_F(BrowseScreensTest, MicroForumBoardsOpenTheirLists)
{
    auto *directory = new ListViewController_iPhone;
    platform::NavigationController *navigation = show(directory);
    // The board index has to be in the settings before a channel is chosen; it arrives with the
    // directory's own first load.
    ASSERT_TRUE(test::waitUntil([&] { return Settings::defaultSetting()->bbsArray().has_value(); }, 8000));
    directory->didSelecteChannel(nullptr, BoardDirectoryModel::kChannelWeilun);
    ASSERT_TRUE(test::waitUntil([&] { return directory->weilunArray().size() == 2; }, 8000));
    settle();
    platform::TableView *table = directory->tableView();
    // A folded group reports 0 rows. The header is clicked only in that case, so a group that is
    // already open is left alone.
    if (table->numberOfRows(0) == 0) {
        QWidget *header = table->headerView(0);
        ASSERT_TRUE(header);
        QTest::mouseClick(header, Qt::LeftButton, {}, header->rect().center());
        settle();
    }
    ASSERT_GT(table->numberOfRows(0), 0);
    test::tapRow(table, {0, 0});
    ASSERT_TRUE(test::waitUntil([&] { return navigation->viewControllers().size() == 2; }, 3000));
    auto *page = qobject_cast<CategoryViewController_iPhone *>(navigation->topViewController());
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitLoaded(page, 1)) << page->topicURL().toStdString();
    // The address has to be that of a micro-forum list; the checks after it make sure that it
    // loaded and did not just open an empty page.
    EXPECT_TRUE(page->topicURL().contains(u"/list-wl-"_s)) << page->topicURL().toStdString();
    EXPECT_FALSE(page->loader()->loadFailed());
    EXPECT_FALSE(tipTexts().contains(PullRefreshTableViewController::kLoadErrorTip));
}

TEST_F(BrowseScreensTest, AGroupListShowsThePagesBoardsAndUpdatesTheStoredGroup)
{
    // A group list whose parser gives boards: the page's links.
    class GroupList : public AreaTopicViewController
    {
    public:
        // Turns each link in a list item into a board: its trimmed text becomes the name, and its
        // relative address is joined to the forum's host. A null parser or a query without a
        // result gives an empty list.
        QList<BBSTopicPtr> boardsFromParser(BBSTopicParser *parser) override
        {
            QList<BBSTopicPtr> boards;
            const auto links = parser ? parser->mHTMLParser().body().nodesForXPath(u"//li/a"_s) : std::nullopt;
            for (const HTMLNode &link : links.value_or(QList<HTMLNode>()))
                boards.append(BBSTopic::initWithValue(link.allContents().trimmed(),
                                                      u"http://bbs.dravik.example"_s + link.getAttributeNamed(u"href"_s)));
            return boards;
        }
    };
    mFake.route("GET", kForum, u"/group.html"_s)
        ->respond(FakeResponse::html(u"<html><body><ul><li><a href=\"/list-free-1.shtml\">自由闲谈</a></li>"
                                     u"<li><a href=\"/list-food-1.shtml\">美食天地</a></li></ul></body></html>"_s,
                                     "gbk"));
    // The reader's group holds the first board under an old name.
    auto stored = BBSTopic::initWithValue(u"旧名字"_s, u"http://bbs.dravik.example/list-free-1.shtml"_s);
    auto group = BBSArea::initWithValue(u"我的分组"_s);
    group->setList(BBSTopicList{stored});
    // The group is put in the settings first, so that the list has a stored copy to update when
    // the page arrives.
    Settings::defaultSetting()->setBbsDynamicArray({group});

    auto *list = new GroupList;
    // Title, group and address are all set before the screen is shown, since showing it sends the
    // request.
    list->setTitle(u"我的分组"_s);
    list->setBbsArea(group);
    list->setTopicURL(u"http://bbs.dravik.example/group.html"_s);
    show(list);
    ASSERT_TRUE(test::waitUntil([&] { return list->boards().size() == 2 && !list->isLoading(); }, 8000));
    settle();
    EXPECT_EQ(list->tableView()->numberOfRows(0), 2);
    // The page holds boards and no threads, yet it counts as a page that came: the next one to ask
    // for is 2, and the "no update" message stays away.
    EXPECT_EQ(list->loader()->loadingPage(), 2) << "a page of boards yielded rows";
    EXPECT_FALSE(mMessages.contains(TopicListLoader::kNoUpdateText));
    // The stored board took the page's data and stands in the row's place.
    EXPECT_EQ(stored->name(), u"自由闲谈"_s);
    // Same object, new name. The two boards share an address but not a name, so the match goes by
    // address, and whoever holds the stored board sees the change.
    EXPECT_EQ(list->boards().first(), stored);
    // Read back from the saved defaults and not from the objects in memory, so this shows that the
    // new name was written out.
    EXPECT_EQ(Settings::loadFromDefaults()->bbsDynamicArray().value(0)->list().value(0)->name(), u"自由闲谈"_s);
    screenshots(u"browse-group-list"_s);
}

TEST_F(BrowseScreensTest, BoardWithoutSubBoardsPagesToItsLastPage)
{
    auto *page = showBoard(travelBoard());
    ASSERT_TRUE(waitLoaded(page, 4));
    EXPECT_FALSE(page->sectionScrollView());
    platform::TableView *table = page->tableView();
    // Four threads at rows 0 to 3 and the "more" row at 4, which is the row tapped next.
    ASSERT_EQ(table->numberOfRows(0), 5);
    test::tapRow(table, {0, 4});
    // Waits for exactly 6, the 4 threads of the first page and 2 of the second.
    ASSERT_TRUE(test::waitUntil([&] { return rowCount(page) == 6; }, 8000));
    settle();
    // The last page has no "下一页": no more row.
    EXPECT_EQ(table->numberOfRows(0), 6);
}

TEST_F(BrowseScreensTest, PullDuringANextPageRequestKeepsOnlyTheFirstPage)
{
    auto slowPage2 = mFake.route("GET", kForum, u"/list-free-2.shtml"_s);
    // Page 2 comes late.
    QFile file(QStringLiteral(FAKE_SERVICE_SAMPLE_DIR "/bbs.dravik.example/list-free-2.gbk.shtml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Set before the page opens, so the very first request for page 2 is slow. 800 ms leaves time
    // for the whole refresh to run in between.
    slowPage2->respond(FakeResponse::html(QString::fromUtf8(file.readAll()), "gbk").withDelay(800));

    auto *page = showBoard(freeChatBoard());
    ASSERT_TRUE(waitLoaded(page, 3));
    platform::TableView *table = page->tableView();
    test::tapRow(table, {0, table->numberOfRows(0) - 1});
    // The pull must start after page 2 has been asked for, or the two requests would not overlap.
    ASSERT_TRUE(mFake.waitForRequest([](const FakeRequest &r) { return r.path() == "/list-free-2.shtml"; }));
    // The pull: the first page again, while page 2 is on its way.
    page->startUserReflushEvent();
    page->startLoading();
    // Two requests in all: one from opening the board, one from the pull.
    ASSERT_TRUE(test::waitUntil([&] { return mFake.requests(kForum, "/list-free-1.shtml").size() == 2; }, 5000));
    ASSERT_TRUE(test::waitUntil([&] { return !page->isLoading(); }, 5000));
    // Outlasts the 800 ms delay, so page 2's answer would be in the list by now if it were still
    // wanted.
    QTest::qWait(1200);
    EXPECT_EQ(rowCount(page), 3) << "the next page's answer is not used";
    // Page 2 is still the next to fetch. Had the late answer been used, this would be 3 and the
    // list longer than 3 rows.
    EXPECT_EQ(page->loader()->loadingPage(), 2);
}

TEST_F(BrowseScreensTest, FailuresKeepTheRowsAndRefetchServerPages)
{
    // Short enough for the "slow" case, held back 3000 ms, to fail inside the 6000 ms that the
    // loop waits. TearDown restores the old value.
    DownloadObject::setDefaultRequestTimeout(1);
    auto *page = showBoard(travelBoard());
    ASSERT_TRUE(waitLoaded(page, 4));
    // The time of the one good load. Every failure below has to leave it as it is.
    const QDateTime stamped = page->lastRefresh();
    ASSERT_TRUE(stamped.isValid());

    auto route = mFake.route("GET", kForum, u"/list-travel-1.shtml"_s);
    QFile file(QStringLiteral(FAKE_SERVICE_SAMPLE_DIR "/bbs.dravik.example/list-travel-1.gbk.shtml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    struct Case
    {
        const char *name;
        FakeResponse response;
    };
    const QString errorPage = u"<html><body><h1>服务器错误</h1><p>请稍后再试。</p></body></html>"_s;
    QByteArray noise(2048, Qt::Uninitialized);
    // Fills the buffer with bytes that look random but are the same on each run: 13, 151, 38 and
    // so on, all below 251. A failure can therefore be repeated.
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    // The cases fail at different stages: the connection, the waiting time, the decoding, the HTTP
    // status and an empty body. The reader must see the same result for each: the old rows and the
    // error tip.
    const Case failures[] = {
        {"refused", FakeResponse::html(html, "gbk").withResetAfter(0)},
        {"reset mid-page", FakeResponse::html(html, "gbk").withResetAfter(300)},
        {"slow", FakeResponse::html(html, "gbk").withDelay(3000)},
        {"undecodable", FakeResponse::bytes(QByteArray("\xff\xfe\xff\x80\x81\xfe\xff", 7), "text/html")},
        {"random bytes", FakeResponse::bytes(noise, "text/html")},
        {"500 page", FakeResponse::html(errorPage, "gbk").withStatus(500)},
        {"404 page", FakeResponse::html(errorPage, "gbk").withStatus(404)},
        {"empty 200", FakeResponse::bytes(QByteArray(), "text/html")},
    };
    for (const Case &c : failures) {
        SCOPED_TRACE(c.name);
        route->respond(c.response);
        // Taken before each load and compared with ">", so the wait holds until this case's own
        // request has arrived and also allows for more than one.
        const int hits = route->hits();
        // Tips and messages of the case before are cleared, or an old error tip could satisfy the
        // check for this one.
        NLBaseAlert::resetTips();
        mMessages.clear();
        page->startLoading();
        ASSERT_TRUE(test::waitUntil([&] { return route->hits() > hits && !page->isLoading(); }, 6000));
        settle();
        EXPECT_EQ(rowCount(page), 4);
        EXPECT_EQ(page->lastRefresh(), stamped) << "a failed refresh is not stamped";
        const QStringList shown = tipTexts();
        EXPECT_TRUE(shown.contains(PullRefreshTableViewController::kLoadErrorTip)) << shown.join(u" / "_s).toStdString();
        EXPECT_FALSE(mMessages.contains(TopicListLoader::kNoUpdateText)) << "a failure is not \"nothing new\"";
    }
    screenshots(u"browse-board-failed"_s);

    // The script-redirect and cache-server pages are fetched once more.
    const QString redirect = u"<html><head><script>"_s + DownloadObject::kScriptRedirectMark
                             + u";</script></head><body></body></html>"_s;
    const QString cacheServer = u"<html><body><h1>Error 503 Service Unavailable</h1><p>503 Service Unavailable</p>"
                                u"<p>Dravik cache server</p><p>Dravik Cache Meditation: 1</p></body></html>"_s;
    for (const QString &first : {redirect, cacheServer}) {
        route = mFake.route("GET", kForum, u"/list-travel-1.shtml"_s);
        // The first request gets the special page and the second the real one, so the list can
        // load only if the page is fetched again.
        route->respondSequence({FakeResponse::html(first, "gbk"), FakeResponse::html(html, "gbk")});
        const int hits = route->hits();
        page->startLoading();
        // One startLoading() must lead to exactly two requests. A third would mean that the loader
        // kept on asking after the good page.
        ASSERT_TRUE(test::waitUntil([&] { return route->hits() == hits + 2 && !page->isLoading(); }, 6000));
        EXPECT_EQ(rowCount(page), 4);
    }
}

TEST_F(BrowseScreensTest, DamagedPagesShowTheRowsThatArrived)
{
    auto *page = showBoard(travelBoard());
    ASSERT_TRUE(waitLoaded(page, 4));

    QFile file(QStringLiteral(FAKE_SERVICE_SAMPLE_DIR "/bbs.dravik.example/list-travel-1.gbk.shtml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    // Encoded here because the cut has to be made by bytes; in the QString a character could not
    // be split.
    const QByteArray bytes = browsetest::gbk(html);
    // Cut inside the first character of the third row's title.
    const qsizetype third = bytes.indexOf(browsetest::gbk(u"海边小城的清晨"_s));
    // A title that is not found gives -1, and left(third + 1) would then be an empty page, which
    // is a different case.
    ASSERT_GT(third, 0);
    // 100,000 nested elements before the list.
    QString deep = html;
    // The opening and closing tags both go in before the table. The list thus follows the nesting
    // and is not inside it, and the parser has to get through 100,000 levels to reach it.
    deep.insert(html.indexOf(u"<table"_s), u"<div>"_s.repeated(100000) + u"</div>"_s.repeated(100000));

    struct Case
    {
        const char *name;
        FakeResponse response;
        QStringList titles;
    };
    const QStringList all = {u"雨季去云南要带些什么"_s, u"第一次自驾川西，路线求建议"_s, u"海边小城的清晨"_s,
                             u"高铁上遇见的老同学"_s};
    // GBK takes two bytes for a Han character, so left(third + 1) keeps the first byte of the
    // third title and drops the rest. Two whole titles remain, hence mid(0, 2).
    const Case cases[] = {
        {"cut inside a character", FakeResponse::bytes(bytes.left(third + 1), "text/html"), all.mid(0, 2)},
        {"deep nesting", FakeResponse::html(deep, "gbk"), all},
    };
    auto route = mFake.route("GET", kForum, u"/list-travel-1.shtml"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        route->respond(c.response);
        const int hits = route->hits();
        NLBaseAlert::resetTips();
        page->startLoading();
        ASSERT_TRUE(test::waitUntil([&] { return route->hits() > hits && !page->isLoading(); }, 10000));
        settle();
        QStringList titles;
        for (const BBSItemPtr &item : *page->items())
            titles << item->title();
        // Only the expected titles at the front are compared, so a remnant of the cut third row
        // may be there or not.
        EXPECT_EQ(titles.mid(0, c.titles.size()), c.titles);
        // A page that is only partly readable still counts as loaded, unlike the failures that
        // bring up the error tip.
        EXPECT_FALSE(tipTexts().contains(PullRefreshTableViewController::kLoadErrorTip));
    }
}

TEST_F(BrowseScreensTest, TitlesThatLookLikeMarkupShowAsTheirCharacters)
{
    QFile file(QStringLiteral(FAKE_SERVICE_SAMPLE_DIR "/bbs.dravik.example/list-travel-1.gbk.shtml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString html = QString::fromUtf8(file.readAll());
    const QStringList plain = {u"雨季去云南要带些什么"_s, u"第一次自驾川西，路线求建议"_s, u"海边小城的清晨"_s,
                               u"高铁上遇见的老同学"_s};
    QStringList texts;
    // Each sample title gives way to one of the markup cases; the modulo starts again from the
    // first when there are fewer cases than titles.
    for (int i = 0; i < plain.size(); ++i) {
        const QString text = markup::cases().at(i % markup::cases().size()).text;
        // The page gets the form that inPage() makes of the text, while `texts` keeps the plain
        // characters that the rows have to show.
        html.replace(plain.at(i), markup::inPage(text));
        texts << text;
    }
    mFake.route("GET", kForum, u"/list-travel-1.shtml"_s)->respond(FakeResponse::html(html, "gbk"));

    auto *page = showBoard(travelBoard());
    ASSERT_TRUE(waitLoaded(page, 4));
    markup::expectAllShown(page->tableView(), texts, "board page");
    screenshots(u"browse-markup-titles"_s);
}

// A board of a group with other boards titles its bar with the switcher:
// its popover lists the group's boards with the current one selected, and
// a pick shows the picked board's threads.
TEST_F(BrowseScreensTest, TheBoardSwitcherShowsAnotherBoardOfTheGroup)
{
    auto travel = travelBoard();
    auto free = freeChatBoard();
    auto group = BBSArea::initWithValue(u"生活"_s);
    // The order in the group is the order in the popover: the current board gets index 0, the
    // other index 1.
    group->setList(BBSTopicList{travel, free});
    auto *page = showBoard(travel, group);
    platform::NavigationController *navigation = page->navigationController();
    ASSERT_TRUE(waitLoaded(page, 4));
    NavigtionTitleButton *button = page->titleButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(navigation->navigationBar()->topItem()->titleView(), button);
    EXPECT_EQ(button->text(), NavigtionTitleButton::paddedTitle(u"旅游休闲"_s));
    // menuDown() is true while the popover is closed and turns false once a click has opened it.
    EXPECT_TRUE(button->menuDown());

    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    EXPECT_FALSE(button->menuDown());
    auto *popover = mWindow->findChild<PopoverView *>();
    ASSERT_TRUE(popover);
    ASSERT_EQ(popover->subviewsArray().size(), 2);
    EXPECT_EQ(popover->selectedIndex(), 0);
    EXPECT_EQ(popover->mSelectedTitleColor(), Settings::defaultSetting()->titleSelectedColor());
    screenshots(u"browse-board-switcher"_s);

    // Counted before the pick, so the wait below sees only the request that the pick causes.
    const int before = int(mFake.requests(kForum, "/list-free-1.shtml").size());
    auto *second = qobject_cast<PopoverButton *>(popover->subviewsArray().at(1));
    ASSERT_TRUE(second);
    second->click();
    ASSERT_TRUE(test::waitUntil([&] { return mFake.requests(kForum, "/list-free-1.shtml").size() > before; }));
    // The popover must be gone from the window altogether, not just hidden, since findChild()
    // would still find a hidden one.
    ASSERT_TRUE(test::waitUntil([&] { return !mWindow->findChild<PopoverView *>(); }));
    ASSERT_TRUE(waitLoaded(page, 1));
    EXPECT_EQ(page->topic(), free);
    // Asked for again instead of using `button`, so the check also holds if the switch has given
    // the page a new title button.
    ASSERT_TRUE(page->titleButton());
    EXPECT_EQ(page->titleButton()->text(), NavigtionTitleButton::paddedTitle(u"自由闲谈"_s));
    EXPECT_TRUE(page->titleButton()->menuDown());

    // A board alone in its group has a plain title.
    auto *alone = new CategoryViewController_iPhone;
    auto single = BBSArea::initWithValue(u"单独"_s);
    single->setList(BBSTopicList{travel});
    alone->setTopic(travel);
    alone->setArea(single);
    // Pushed onto the same stack, so the bar's top item is now that of the new page.
    navigation->pushViewController(alone, false);
    settle();
    EXPECT_FALSE(alone->titleButton());
    EXPECT_EQ(navigation->navigationBar()->topItem()->titleView(), nullptr);
}

TEST_F(BrowseScreensTest, ABlankListAfterAFailureIsRetriedWithTheWheelOrAKey)
{
    auto route = mFake.route("GET", kForum, u"/list-travel-1.shtml"_s);
    // An error status with an empty body on the first visit leaves nothing to show, neither new
    // rows nor old ones.
    route->respond(FakeResponse::bytes(QByteArray(), "text/html").withStatus(503));
    auto *page = showBoard(travelBoard());
    ASSERT_TRUE(test::waitUntil([&] { return route->hits() >= 1 && !page->isLoading(); }, 8000));
    settle();
    EXPECT_EQ(rowCount(page), 0);
    EXPECT_TRUE(tipTexts().contains(PullRefreshTableViewController::kLoadErrorTip));
    screenshots(u"browse-board-blank-after-failure"_s);

    struct Way
    {
        const char *name;
        std::function<void()> retry;
    };
    platform::TableView *table = page->tableView();
    // Shortcuts go to the active window.
    mWindow->activateWindow();
    QApplication::setActiveWindow(mWindow.get());
    const Way ways[] = {
        {"wheel",
         [table] {
             // Two notches up at the top; the first alone is not a pull.
             for (int i = 0; i < 2; ++i) {
                 // An angle delta of 120 is one notch of an ordinary mouse wheel. It comes without
                 // a scroll phase, which a touchpad may report.
                 QWheelEvent wheel(QPointF(100, 100), table->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120),
                                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                 QApplication::sendEvent(table, &wheel);
             }
         }},
        {"F5", [this] { QTest::keyClick(mWindow.get(), Qt::Key_F5); }},
        {"Ctrl+R", [this] { QTest::keyClick(mWindow.get(), Qt::Key_R, Qt::ControlModifier); }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        // The route goes on failing through the loop, so each way starts from the same blank list
        // and has to cause a request of its own.
        const int hits = route->hits();
        way.retry();
        ASSERT_TRUE(test::waitUntil([&] { return route->hits() > hits && !page->isLoading(); }, 8000));
        settle();
    }
    // Once the forum answers (the sample page again), the retry fills the
    // list.
    mFake.removeRoute(route);
    QTest::keyClick(mWindow.get(), Qt::Key_F5);
    EXPECT_TRUE(waitLoaded(page, 4));
}

TEST_F(BrowseScreensTest, AFailureOverTheCachedListIsStillShown)
{
    // A first visit leaves the list in the cache.
    auto board = travelBoard();
    {
        auto *page = showBoard(board);
        ASSERT_TRUE(waitLoaded(page, 4));
        // Writes the cache now, so that the second visit is sure to find the four rows.
        page->loader()->flushCache();
    }
    // The next visit gets the forum's error page: the cached rows show, and
    // so does the failure.
    auto route = mFake.route("GET", kForum, u"/list-travel-1.shtml"_s);
    route->respond(FakeResponse::html(u"<html><body><h1>502 Bad Gateway</h1></body></html>"_s, "gbk").withStatus(502));
    // Clears what the first visit may have left, so the tip and the messages checked below belong
    // to the second.
    NLBaseAlert::resetTips();
    mMessages.clear();
    auto *page = showBoard(board);
    ASSERT_TRUE(test::waitUntil([&] { return route->hits() >= 1 && !page->isLoading(); }, 8000));
    settle();
    // The request failed, so these four rows can only have come from the cache.
    EXPECT_EQ(rowCount(page), 4);
    EXPECT_TRUE(tipTexts().contains(PullRefreshTableViewController::kLoadErrorTip));
    EXPECT_FALSE(mMessages.contains(TopicListLoader::kNoUpdateText));
    screenshots(u"browse-board-cached-failure"_s);
}

TEST_F(BrowseScreensTest, TheBoardDirectoryShowsAnErrorPageAsAFailure)
{
    auto route = mFake.route("GET", kForum, u"/"_s);
    route->respond(FakeResponse::html(u"<html><body><h1>500 Internal Server Error</h1></body></html>"_s, "gbk")
                       .withStatus(500));
    auto *directory = new ListViewController_iPhone;
    show(directory);
    ASSERT_TRUE(test::waitUntil([&] { return route->hits() >= 1 && !directory->isLoading(); }, 8000));
    settle();
    EXPECT_TRUE(tipTexts().contains(PullRefreshTableViewController::kLoadErrorTip));
    // An error page must not be stored as a board index, not even as an empty one. The setting
    // stays unset, and the wait after F5 relies on that.
    EXPECT_FALSE(Settings::defaultSetting()->bbsArray().has_value());

    // F5 asks again; once the forum answers, the boards come.
    mFake.removeRoute(route);
    mWindow->activateWindow();
    QApplication::setActiveWindow(mWindow.get());
    QTest::keyClick(mWindow.get(), Qt::Key_F5);
    EXPECT_TRUE(test::waitUntil([] { return Settings::defaultSetting()->bbsArray().has_value(); }, 8000));
}

TEST_F(BrowseScreensTest, SessionCookiesGoOnlyToForumHosts)
{
    // A list whose address comes from a page and points elsewhere.
    class CookieList : public TopicViewController
    {
    public:
        // Offers two cookies that differ only in their domain, one for the forum's hosts and one
        // for the foreign host. The test can then see whether the list's host is checked apart
        // from the cookie's domain.
        std::optional<QList<QNetworkCookie>> requestUseCustomCookies() override
        {
            QNetworkCookie session("sid", "secret");
            session.setDomain(u".dravik.example"_s);
            session.setPath(u"/"_s);
            QNetworkCookie foreign("sid", "secret");
            foreign.setDomain(u".other.example"_s);
            foreign.setPath(u"/"_s);
            return QList<QNetworkCookie>{session, foreign};
        }
    };
    mFake.route("GET", u"list.other.example"_s, u"/hot.jsp"_s)
        ->respond(FakeResponse::html(u"<html><body></body></html>"_s, "gbk"));
    auto *list = new CookieList;
    list->setTopicURL(u"http://list.other.example/hot.jsp"_s);
    show(list);
    ASSERT_TRUE(mFake.waitForRequest([](const FakeRequest &r) { return r.url().host() == u"list.other.example"_s; }));
    // Even the cookie whose domain fits this host is held back, because the host is not one of the
    // forum's.
    EXPECT_TRUE(mFake.requests(u"list.other.example"_s).first().cookie("sid").isNull());

    list->setTopicURL(u"http://bbs.dravik.example/list-travel-1.shtml"_s);
    // Lets the load from the foreign host end first, so startLoading() below begins a new one with
    // the new address.
    ASSERT_TRUE(test::waitUntil([&] { return !list->isLoading(); }, 5000));
    list->startLoading();
    ASSERT_TRUE(mFake.waitForRequest([](const FakeRequest &r) { return r.path() == "/list-travel-1.shtml"; }));
    const FakeRequest sent = mFake.requests(kForum, "/list-travel-1.shtml").first();
    EXPECT_EQ(sent.cookie("sid"), "secret");
    EXPECT_EQ(sent.header("Accept-Encoding"), "sdch");

    // A rule that points the hot list off the forum is not followed.
    QVariantMap rules = mCenter->shell().toMap();
    // The nested maps are values, so each is a copy. The change is made in the innermost one and
    // then put back level by level, hot rules into topic and topic into rules, or it would be
    // lost.
    QVariantMap topic = rules.value(u"topic"_s).toMap();
    QVariantMap hotRules = topic.value(u"hot"_s).toMap();
    hotRules.insert(u"url"_s, u"{{value:http://evil.example/hotArticle.jsp}}-|-"_s);
    topic.insert(u"hot"_s, hotRules);
    rules.insert(u"topic"_s, topic);
    mCenter->setShell(rules);
    // The address stays on the forum's own host although the rule names another.
    EXPECT_EQ(HotViewController::hotURL(), u"http://bbs.dravik.example/hotArticle.jsp"_s);
}

TEST_F(BrowseScreensTest, BoardDirectoryChannelsAndBoards)
{
    auto *directory = new ListViewController_iPhone;
    platform::NavigationController *navigation = show(directory);
    ASSERT_TRUE(test::waitUntil([&] { return Settings::defaultSetting()->bbsArray().has_value(); }, 8000));
    settle();
    EXPECT_EQ(navigation->navigationBar()->topItem()->title(), u"版块"_s);
    // The strip in the bar's title.
    EXPECT_TRUE(qobject_cast<ChannelScrollView *>(navigation->navigationBar()->topItem()->titleView()));
    platform::TableView *table = directory->tableView();
    // Three groups, all present as sections while folded; the first shows 0 rows until its header
    // is clicked.
    ASSERT_EQ(table->numberOfSections(), 3);
    EXPECT_EQ(table->numberOfRows(0), 0);
    // Unfold the first group from its header.
    QWidget *header = table->headerView(0);
    ASSERT_TRUE(header);
    QTest::mouseClick(header, Qt::LeftButton, {}, header->rect().center());
    settle();
    ASSERT_EQ(table->numberOfRows(0), 3);
    // Mark a favourite from the row's button.
    auto *cell = qobject_cast<TopicCell *>(table->cellForRow({0, 1}));
    ASSERT_TRUE(cell);
    QTest::mouseClick(cell->button(), Qt::LeftButton);
    // Checked without a wait: the click marks the board and stores the favourite at once.
    EXPECT_TRUE(cell->item()->favor());
    ASSERT_EQ(Settings::defaultSetting()->favorTopics().size(), 1);
    screenshots(u"browse-directory-all"_s);

    directory->didSelecteChannel(nullptr, BoardDirectoryModel::kChannelFavor);
    settle();
    // This channel lists only the board marked above.
    EXPECT_EQ(table->numberOfRows(0), 1);
    screenshots(u"browse-directory-favourites"_s);

    directory->didSelecteChannel(nullptr, BoardDirectoryModel::kChannelHot);
    ASSERT_TRUE(test::waitUntil([&] { return directory->hotArray().size() == 4; }, 8000));
    settle();
    screenshots(u"browse-directory-hot"_s);

    directory->didSelecteChannel(nullptr, BoardDirectoryModel::kChannelWeilun);
    ASSERT_TRUE(test::waitUntil([&] { return directory->weilunArray().size() == 2; }, 8000));
    settle();
    ASSERT_TRUE(directory->searchBar());
    EXPECT_TRUE(directory->searchBar()->isVisible());
    EXPECT_EQ(directory->searchBar()->placeholder(), u"微论搜索"_s);
    screenshots(u"browse-directory-weilun"_s);

    // A micro-forum search through the service's interface.
    QLineEdit *field = directory->searchBar()->textField();
    // A click in the field starts the search mode, which has to be on before text is entered.
    QTest::mouseClick(field, Qt::LeftButton);
    settle();
    ASSERT_TRUE(directory->isSearchActive());
    // Inserted directly, as the text holds Han characters and a space. Return then sends the
    // search.
    field->insert(u"猫 咪"_s);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return directory->searchArray().size() == 2; }, 8000));
    const FakeRequest search = mFake.requests(kForum, "/api").last();
    // Compared in its fully encoded form, which shows how the key is sent: each Han character as
    // three UTF-8 bytes, the space as %20 and not as a plus sign.
    EXPECT_EQ(search.url().query(QUrl::FullyEncoded),
              u"method=bbs.ice.itemSearch&params.bOnlyReadWei=true&params.key=%E7%8C%AB%20%E5%92%AA"_s);
    settle();
    screenshots(u"browse-directory-search"_s);
    QTest::mouseClick(directory->searchBar()->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(directory->isSearchActive());

    // Back to all boards: the search bar goes; a board opens its page.
    directory->didSelecteChannel(nullptr, BoardDirectoryModel::kChannelAll);
    settle();
    EXPECT_FALSE(directory->searchBar()->isVisible());
    test::tapRow(table, {0, 0});
    ASSERT_TRUE(test::waitUntil([&] { return navigation->viewControllers().size() == 2; }, 3000));
    auto *page = qobject_cast<CategoryViewController_iPhone *>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->topic()->name(), u"自由闲谈"_s);
    // A board opened from a group takes the group along, which the title's switcher needs. It also
    // does not count as one from the hot channel.
    EXPECT_TRUE(page->area());
    EXPECT_FALSE(page->hotTopic());
}

TEST_F(BrowseScreensTest, AdRowAndWeatherItemComeFromTheirModules)
{
    class ReadyAd : public TopicNativeAd
    {
    public:
        explicit ReadyAd(int *shows) : mShows(shows)
        {
            // The cell starts as a child of a widget owned by the ad, so it has a parent until a
            // table takes it over.
            mCell = new platform::TableViewCell(platform::TableViewCell::Style::Default, QString(), &mKeeper);
        }
        // The cell may have moved to a table by now. If the table has deleted it, the QPointer is
        // null and this does nothing. Otherwise the cell goes here, before mKeeper is destroyed,
        // and is not deleted twice.
        ~ReadyAd() override { delete mCell.data(); }
        bool isReady() const override { return true; }
        platform::TableViewCell *cell() override { return mCell; }
        double cellHeight() const override { return 90; }
        void willShow() override { ++*mShows; }

    private:
        QWidget mKeeper;
        QPointer<platform::TableViewCell> mCell;
        int *mShows;
    };
    int shows = 0;
    // Declared before the hook that captures it and null until the screen is made, so the hook can
    // tell whether there is a list to look at.
    HotViewController *hot = nullptr;
    // The ad is asked for only once the list's own rows are on screen.
    int rowsOnScreenWhenAsked = -1;
    // Records the visible rows at the first request for an ad only; -1 means that none has been
    // made. The value must come out above 0.
    BrowseServices::nativeAd() = [&] {
        if (hot && rowsOnScreenWhenAsked < 0)
            rowsOnScreenWhenAsked = int(hot->tableView()->indexPathsForVisibleRows().size());
        return std::make_unique<ReadyAd>(&shows);
    };
    int weatherItems = 0;
    BrowseServices::weatherItem() = [&weatherItems](TopicViewController *) {
        ++weatherItems;
        return new platform::BarButtonItem(u"晴 21°"_s);
    };
    hot = new HotViewController;
    show(hot);
    ASSERT_TRUE(waitLoaded(hot, 3));
    platform::TableView *table = hot->tableView();
    ASSERT_TRUE(test::waitUntil([&] { return shows >= 1; }));
    EXPECT_GT(rowsOnScreenWhenAsked, 0);
    // Section 0 holds the ad, section 1 the list.
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRows(0), 1);
    // The threads and the "more" row move to section 1 as a whole; their count does not change
    // because of the ad.
    EXPECT_EQ(table->numberOfRows(1), rowCount(hot) + 1);
    EXPECT_EQ(hot->heightForRow(table, {0, 0}), 90);
    EXPECT_GE(shows, 1);
    // The weather item on the left, made once.
    ASSERT_TRUE(hot->activeNavigationItem()->leftBarButtonItem());
    EXPECT_EQ(hot->activeNavigationItem()->leftBarButtonItem()->title(), u"晴 21°"_s);
    // Plays a second appearance of the screen. The weather item must be kept, so its count stays
    // at 1.
    hot->viewWillAppear(false);
    EXPECT_EQ(weatherItems, 1);
    // Weather off: the image back button in its place on the next
    // appearance.
    Settings::defaultSetting()->setHasWeather(false);
    hot->viewWillAppear(false);
    platform::BarButtonItem *left = hot->activeNavigationItem()->leftBarButtonItem();
    // Either no item or a different one will do; only the weather item must be gone.
    EXPECT_TRUE(!left || left->title() != u"晴 21°"_s);
    // Both hooks capture local variables by reference, so they are removed before those variables
    // go out of scope.
    BrowseServices::nativeAd() = nullptr;
    BrowseServices::weatherItem() = nullptr;
}

TEST_F(BrowseScreensTest, FavouriteToggleOnABoardPageLastsInTheDirectory)
{
    // The generic board page shows the favourite button.
    auto *directory = new ListViewController_iPhone;
    platform::NavigationController *navigation = show(directory);
    ASSERT_TRUE(test::waitUntil([&] { return Settings::defaultSetting()->bbsArray().has_value(); }, 8000));
    directory->didSelecteChannel(nullptr, BoardDirectoryModel::kChannelHot);
    ASSERT_TRUE(test::waitUntil([&] { return directory->hotArray().size() == 4; }, 8000));
    auto *page = new CategoryViewController;
    // A board from the hot channel that is also in the index, where it is a separate object with
    // the same name.
    page->setTopic(directory->hotArray().at(1));
    page->setHotTopic(true);
    navigation->pushViewController(page, false);
    settle();
    platform::BarButtonItem *favourite = page->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(favourite);
    ASSERT_EQ(favourite, page->favorButton());
    // The button in the bar is a tool button inside the item's custom view, so the click goes to
    // that.
    qobject_cast<QToolButton *>(favourite->customView())->click();
    EXPECT_TRUE(page->isFavor());
    // The same-named board of the index is marked too.
    const BBSTopicPtr indexed = Settings::defaultSetting()->bbsArray()->at(1)->list().at(0);
    EXPECT_EQ(indexed->name(), u"旅游休闲"_s);
    EXPECT_TRUE(indexed->favor());
    navigation->popViewController(false);
    settle();
    // The directory shows again: the marks come from the favourites.
    EXPECT_TRUE(indexed->favor());
    // Leaving the page brings the directory back, and both objects, the index's and the hot
    // channel's, must carry the mark.
    EXPECT_TRUE(directory->hotArray().at(1)->favor());
}

} // namespace
