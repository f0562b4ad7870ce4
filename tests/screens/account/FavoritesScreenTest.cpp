// The bookmarks screen: the history and favourites lists with their clear
// row, the clear confirmation, deleting entries, the tabs, and opening a
// thread at its saved page.
#include "AccountTestSupport.h"

#include "forum/model/BBSItem.h"
#include "screens/account/AccountScreens.h"
#include "screens/account/FavorViewController_iPhone.h"
#include "screens/browse/BrowseServices.h"
#include "screens/browse/ItemCell.h"
#include "uikit/MoreCell.h"

#include <QLabel>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// The number runs through title, address and author, so entries can be told apart: thread(1) has
// the address post-free-1001-1. With lastPage 0 the saved page stays unset; thread(1, 3) also
// records page 3 and an address ending in 1001-3.
BBSItemPtr thread(int n, int lastPage = 0)
{
    auto item = BBSItemPtr(new BBSItem);
    item->setTitle(u"第%1个帖子"_s.arg(n));
    item->setUrlString(u"http://bbs.dravik.example/post-free-%1-1.shtml"_s.arg(1000 + n));
    item->setAuthor(u"作者%1"_s.arg(n));
    if (lastPage > 0) {
        item->setMLastPageIndex(lastPage);
        item->setMLastAccessURL(u"http://bbs.dravik.example/post-free-%1-%2.shtml"_s.arg(1000 + n).arg(lastPage));
    }
    return item;
}

QList<BBSItemPtr> threads(int count)
{
    QList<BBSItemPtr> list;
    for (int n = 1; n <= count; ++n)
        list << thread(n);
    return list;
}

class FavoritesScreenTest : public accounttest::AccountFixture
{
protected:
    void TearDown() override
    {
        // The hook is shared by the whole program, and the test that sets it captures a local
        // variable by reference. It has to be dropped here, or a later call would write to a
        // variable that is gone.
        BrowseServices::threadScreen() = nullptr;
        AccountFixture::TearDown();
    }

    FavorViewController_iPhone *showFavorites()
    {
        auto *screen = new FavorViewController_iPhone;
        show(screen);
        return screen;
    }

    // Counts the clear row along with the entries, so a list of three gives 4.
    static int rows(FavorViewController *screen) { return screen->tableView()->numberOfRows(0); }
};

TEST_F(FavoritesScreenTest, ListsWithTheirClearRowAndTabs)
{
    History::defaultHistory()->setList(threads(3));
    Favories::defaultFavories()->setList(threads(1));
    FavorViewController_iPhone *screen = showFavorites();
    EXPECT_EQ(rows(screen), 4) << "three entries and the clear row";
    // Rows count from 0: three entries fill rows 0 to 2, which puts the clear row at 3.
    auto *clear = qobject_cast<MoreCell *>(screen->tableView()->cellForRow({0, 3}));
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->textLabel()->text(), u"清除历史记录"_s);
    auto *first = qobject_cast<ItemCell *>(screen->tableView()->cellForRow({0, 0}));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->revert());
    EXPECT_EQ(first->item()->title(), u"第1个帖子"_s);
    screenshots(u"account-history"_s);

    // The tab choice is written to the settings as well as shown. The one favourite and its clear
    // row make two rows.
    screen->didSelecteChannel(nullptr, 1);
    EXPECT_EQ(Settings::defaultSetting()->favorOption(), 1);
    EXPECT_EQ(rows(screen), 2);
    EXPECT_EQ(qobject_cast<MoreCell *>(screen->tableView()->cellForRow({0, 1}))->textLabel()->text(),
              u"清除所有收藏"_s);
    screenshots(u"account-favorites"_s);

    // An empty list has no rows at all; a thread read elsewhere shows.
    screen->didSelecteChannel(nullptr, 0);
    History::defaultHistory()->setList({});
    screen->reloadData();
    EXPECT_EQ(rows(screen), 0);
    // No reloadData() follows, unlike above. The screen has to notice the new entry by itself, and
    // the two rows are that entry plus the clear row that returned with it.
    History::defaultHistory()->addHistory(thread(9));
    accounttest::settle();
    EXPECT_EQ(rows(screen), 2);

    // A stored tab the screen has not is the history.
    Settings::defaultSetting()->setFavorOption(5);
    EXPECT_EQ(screen->defaultTopSectionSelectedIndex(), 0);
    // The base screen answers 0 even for a stored 1, which the phone screen accepts. Asking also
    // has a side effect: the stored option is set back to 0.
    FavorViewController plain;
    Settings::defaultSetting()->setFavorOption(1);
    EXPECT_EQ(plain.defaultTopSectionSelectedIndex(), 0);
    EXPECT_EQ(Settings::defaultSetting()->favorOption(), 0);
}

TEST_F(FavoritesScreenTest, ClearingTakesTheConfirmingAnswerOnly)
{
    FavorViewController_iPhone *screen = showFavorites();
    struct Case
    {
        int answer;
        bool cleared;
    };
    // The answer is a button index: 0 is the confirming button and 1 the cancelling one, while -1
    // names no button. Only 0 may clear. It has to stay the last case, because the check after the
    // loop needs an empty history.
    for (const Case c : {Case{-1, false}, Case{1, false}, Case{0, true}}) {
        SCOPED_TRACE(c.answer);
        History::defaultHistory()->setList(threads(3));
        screen->reloadData();
        // Earlier questions are forgotten, so the wait below can only be ended by the question of
        // this pass.
        mAlerts.presenter().clear();
        mAlerts.presenter().answer(c.answer);
        tap(screen->tableView(), {0, 3});
        ASSERT_TRUE(test::waitUntil([&] { return !mAlerts.presenter().asked().isEmpty(); }));
        const platform::AskedAlert asked = mAlerts.presenter().asked().last();
        EXPECT_EQ(asked.title, u"警告"_s);
        EXPECT_EQ(asked.buttons, (QStringList{u"确认"_s, u"取消"_s}));
        EXPECT_EQ(History::defaultHistory()->list().isEmpty(), c.cleared);
        EXPECT_EQ(rows(screen), c.cleared ? 0 : 4);
    }
    // Nothing to clear: no question.
    mAlerts.presenter().clear();
    screen->clearHistory();
    EXPECT_TRUE(mAlerts.presenter().asked().isEmpty());
}

TEST_F(FavoritesScreenTest, DeletingOneEntryOrTheLast)
{
    Settings::defaultSetting()->setFavorOption(1);
    Favories::defaultFavories()->setList(threads(2));
    // Saved first, so that the empty result of load() at the end proves the deletion reached the
    // store and not that nothing was ever stored.
    Favories::defaultFavories()->saveFavories();
    FavorViewController_iPhone *screen = showFavorites();
    EXPECT_FALSE(screen->canEditRow({0, 2})) << "the clear row";
    EXPECT_TRUE(screen->canEditRow({0, 1}));
    // Deleting row 0 moves the second thread up. One entry and the clear row remain, hence two
    // rows.
    screen->commitEditingStyle({0, 0});
    ASSERT_EQ(Favories::defaultFavories()->list().size(), 1);
    EXPECT_EQ(Favories::defaultFavories()->list().first()->title(), u"第2个帖子"_s);
    EXPECT_EQ(rows(screen), 2);
    // The only entry: the store is emptied and saved at once.
    screen->commitEditingStyle({0, 0});
    EXPECT_TRUE(Favories::defaultFavories()->list().isEmpty());
    EXPECT_TRUE(Favories::load()->list().isEmpty());
    EXPECT_EQ(rows(screen), 0);
    Settings::defaultSetting()->setFavorOption(7);
    EXPECT_FALSE(screen->canEditRow({0, 0}));
}

TEST_F(FavoritesScreenTest, ATapOpensTheThreadAtItsSavedPage)
{
    // Only the first thread has a saved page, and the tap goes to its row.
    History::defaultHistory()->setList({thread(1, 3), thread(2)});
    BBSItemPtr opened;
    // Records which thread the screen asks for and gives back a plain controller, which must end
    // up on top of the navigation stack and in the signal.
    BrowseServices::threadScreen() = [&opened](const BBSItemPtr &item) -> platform::ViewController * {
        opened = item;
        return new BaseModalViewController;
    };
    FavorViewController_iPhone *screen = showFavorites();
    QSignalSpy spy(screen, &FavorViewController::threadOpened);
    tap(screen->tableView(), {0, 0});
    ASSERT_EQ(spy.size(), 1);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->mLastPageIndex(), 3);
    // The history address is that of the saved page 3, not the first-page address the thread also
    // carries.
    EXPECT_EQ(opened->getHistoryUrl(), u"http://bbs.dravik.example/post-free-1001-3.shtml"_s);
    EXPECT_EQ(screen->getNavigationController()->topViewController(), spy.last().at(0).value<platform::ViewController *>());
}

} // namespace
