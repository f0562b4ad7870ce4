#include <gtest/gtest.h>

#include "forum/model/BBSItem.h"
#include "forum/model/Favories.h"
#include "forum/model/History.h"
#include "forum/model/Settings.h"
#include "platform/CredentialStore.h"
#include "platform/KeyedArchive.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

namespace {

BBSItemPtr thread(const QString &url, const QString &title = QString())
{
    BBSItemPtr it(new BBSItem);
    it->setUrlString(url);
    it->setTitle(title.isNull() ? url : title);
    return it;
}

QList<BBSItemPtr> threads(int count, const QString &prefix = QStringLiteral("http://t/"))
{
    QList<BBSItemPtr> list;
    for (int i = 0; i < count; ++i)
        list.append(thread(prefix + QString::number(i)));
    return list;
}

// What another process would read from the user-defaults file now.
QList<QString> urlsOnDisk(const QString &key)
{
    platform::UserDefaults reader(platform::UserDefaults::standardUserDefaults().fileName());
    const auto root = platform::KeyedArchive::unarchive(reader.value(key).toByteArray());
    QList<QString> urls;
    if (!root)
        return urls;
    for (const QVariant &entry : root->value(QStringLiteral("root")).toList())
        urls << entry.toMap().value(QStringLiteral("urlString")).toString();
    return urls;
}

class ModelStores : public testing::Test
{
protected:
    void SetUp() override
    {
        mOldEntry = Settings::defaultSetting()->historyEntry();
        Favories::defaultFavories()->setList({});
        History::defaultHistory()->setList({});
    }
    void TearDown() override
    {
        Settings::defaultSetting()->setHistoryEntry(mOldEntry);
        Favories::defaultFavories()->setList({});
        History::defaultHistory()->setList({});
        // No write of the shared stores may be left pending for a later test.
        Favories::defaultFavories()->saveFavories();
        History::defaultHistory()->saveHistory();
    }

    test::ScopedHome mHome;
    platform::ScopedUserDefaults mDefaults;
    platform::ScopedCredentialStore mCredentials;
    int mOldEntry = 0;
};

} // namespace

TEST_F(ModelStores, HistoryLimitFollowsTheOption)
{
    const std::pair<int, int> cases[] = {{0, 100}, {1, 200}, {2, 500}, {3, 500}, {4, 100}, {7, 100}, {-1, 100}};
    for (const auto &[option, limit] : cases) {
        EXPECT_EQ(History::entryCountForOption(option), limit) << option;
        Settings::defaultSetting()->setHistoryEntry(option);
        EXPECT_EQ(History::defaultHistory()->getEntryCount(), limit) << option;
    }
}

TEST_F(ModelStores, FullHistoryDropsOneOldestAndHoldsLimitPlusOne)
{
    Settings::defaultSetting()->setHistoryEntry(0);
    auto history = History::load();
    const std::tuple<int, int, bool> cases[] = {
        // entries before, entries after, oldest dropped
        {100, 101, false},
        {101, 101, true},
        {150, 150, true}, // after the option was lowered: one at a time
        {0, 1, false},
    };
    for (const auto &[before, after, dropped] : cases) {
        const auto list = threads(before);
        history->setList(list);
        history->addHistory(thread(QStringLiteral("http://new")));
        EXPECT_EQ(history->list().size(), after) << before;
        EXPECT_EQ(history->list().first()->urlString(), QStringLiteral("http://new"));
        if (before > 0) {
            EXPECT_EQ(history->list().last() == list.last(), !dropped) << before;
        }
    }
}

TEST_F(ModelStores, RevisitMovesTheOldEntryUpWithTheNewPosition)
{
    auto history = History::load();
    const auto first = thread(QStringLiteral("http://a"), QStringLiteral("first title"));
    history->setList({thread(QStringLiteral("http://b")), first, thread(QStringLiteral("http://c"))});

    int announced = 0;
    QObject owner;
    platform::NotificationCenter::defaultCenter()->addObserver(
        &owner, QStringLiteral("HistoryBBSItemChanged"), [&](const platform::Notification &n) {
            ++announced;
            EXPECT_FALSE(n.object.isValid());
        });

    const auto again = thread(QStringLiteral("http://a"), QStringLiteral("new title"));
    again->setMLastPageIndex(4);
    again->setMLastAccessURL(QStringLiteral("http://a/4"));
    again->setMAccessNumber(900);
    again->setMReplyNumber(80);
    again->setMTotalPages(6);
    again->setMLastScrollOffset(33);
    history->addHistory(again);

    ASSERT_EQ(history->list().size(), 3);
    const auto top = history->list().first();
    EXPECT_EQ(top, first); // the stored entry, not the new item
    EXPECT_EQ(top->title(), QStringLiteral("first title"));
    EXPECT_EQ(top->mLastPageIndex(), 4);
    EXPECT_EQ(top->mLastAccessURL(), QStringLiteral("http://a/4"));
    EXPECT_EQ(top->mAccessNumber(), 900u);
    EXPECT_EQ(top->mReplyNumber(), 80u);
    EXPECT_EQ(top->mTotalPages(), 6);
    EXPECT_EQ(top->mLastScrollOffset(), 0); // not a position field
    EXPECT_EQ(history->list().at(1)->urlString(), QStringLiteral("http://b"));
    EXPECT_EQ(announced, 1);

    history->addHistory(thread(QStringLiteral("http://d")));
    history->addHistory(BBSItemPtr());
    EXPECT_EQ(announced, 2);
}

TEST_F(ModelStores, LastItemAndClear)
{
    auto history = History::load();
    EXPECT_TRUE(history->getLastItem().isNull());
    history->addHistory(thread(QStringLiteral("http://a")));
    history->addHistory(thread(QStringLiteral("http://b")));
    EXPECT_EQ(history->getLastItem()->urlString(), QStringLiteral("http://b"));

    history->clear();
    EXPECT_TRUE(history->list().isEmpty());
    EXPECT_TRUE(platform::UserDefaults::standardUserDefaults().hasStoredValue(QStringLiteral("historyList")));
    EXPECT_TRUE(urlsOnDisk(QStringLiteral("historyList")).isEmpty());
}

TEST_F(ModelStores, ChangesReachTheDiskWithoutAnExplicitSave)
{
    auto history = History::load();
    auto favourites = Favories::load();
    history->addHistory(thread(QStringLiteral("http://h1")));
    history->addHistory(thread(QStringLiteral("http://h2")));
    favourites->addFavor(thread(QStringLiteral("http://f1")));

    ASSERT_TRUE(test::waitUntil([] { return urlsOnDisk(QStringLiteral("historyList")).size() == 2; }, 3000));
    ASSERT_TRUE(test::waitUntil([] { return urlsOnDisk(QStringLiteral("favoriesList")).size() == 1; }, 3000));
    EXPECT_EQ(urlsOnDisk(QStringLiteral("historyList")), (QList<QString>{"http://h2", "http://h1"}));

    // And a new store reads them back with their positions.
    history->list().first()->setMReplyNumber(std::numeric_limits<quint64>::max());
    history->saveHistory();
    const auto reread = History::load();
    ASSERT_EQ(reread->list().size(), 2);
    EXPECT_EQ(reread->list().first()->urlString(), QStringLiteral("http://h2"));
    EXPECT_EQ(reread->list().first()->mReplyNumber(), std::numeric_limits<quint64>::max());
    EXPECT_EQ(Favories::load()->list().first()->urlString(), QStringLiteral("http://f1"));
}

TEST_F(ModelStores, UnreadableStoredListIsDropped)
{
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setValue(QStringLiteral("historyList"), QByteArray("broken"));
    QVariantMap notAList;
    notAList.insert(QStringLiteral("root"), QStringLiteral("text"));
    defaults.setValue(QStringLiteral("favoriesList"), platform::KeyedArchive::archive(notAList));

    EXPECT_TRUE(History::load()->list().isEmpty());
    EXPECT_TRUE(Favories::load()->list().isEmpty());
    EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("historyList")));
    EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("favoriesList")));
}

TEST_F(ModelStores, FavouritesKeepOneEntryPerAddress)
{
    auto favourites = Favories::load();
    const auto a = thread(QStringLiteral("http://a"));
    favourites->addFavor(a);
    favourites->addFavor(thread(QStringLiteral("http://b")));
    EXPECT_EQ(favourites->list().first()->urlString(), QStringLiteral("http://b"));

    // The same address again changes nothing, not even the position.
    const auto again = thread(QStringLiteral("http://a"), QStringLiteral("other"));
    again->setMLastPageIndex(9);
    favourites->addFavor(again);
    ASSERT_EQ(favourites->list().size(), 2);
    EXPECT_EQ(a->mLastPageIndex(), 1);
    EXPECT_TRUE(favourites->isFavor(again));

    // Without an address nothing matches, not even another item without one.
    BBSItemPtr bare(new BBSItem);
    favourites->addFavor(bare);
    EXPECT_EQ(favourites->list().size(), 3);
    EXPECT_FALSE(favourites->isFavor(BBSItemPtr(new BBSItem)));
    EXPECT_FALSE(favourites->isFavor(bare));
    EXPECT_FALSE(favourites->isFavor(BBSItemPtr()));

    // Updating copies the position and keeps the place.
    again->setMLastAccessURL(QStringLiteral("http://a/9"));
    again->setMTotalPages(12);
    favourites->updateFavor(again);
    EXPECT_EQ(favourites->list().at(2), a);
    EXPECT_EQ(a->mLastPageIndex(), 9);
    EXPECT_EQ(a->mLastAccessURL(), QStringLiteral("http://a/9"));
    EXPECT_EQ(a->mTotalPages(), 12);
    EXPECT_EQ(a->title(), QStringLiteral("http://a"));

    favourites->removeFavor(thread(QStringLiteral("http://a")));
    EXPECT_FALSE(favourites->isFavor(a));
    EXPECT_EQ(favourites->list().size(), 2);
}

TEST_F(ModelStores, HistoryUrlPrefersTheFavourite)
{
    const auto fav = thread(QStringLiteral("http://t"));
    fav->setMLastPageIndex(3);
    fav->setMLastAccessURL(QStringLiteral("http://t/3"));
    fav->setMLastScrollOffset(120);
    fav->setMAccessNumber(10);
    fav->setMReplyNumber(20);
    fav->setMTotalPages(8);
    fav->setAuthor(QStringLiteral("fav author"));
    const auto seen = thread(QStringLiteral("http://t"));
    seen->setMLastPageIndex(5);
    seen->setMLastAccessURL(QStringLiteral("http://t/5"));
    seen->setAuthor(QStringLiteral("history author"));
    Favories::defaultFavories()->setList({fav});
    History::defaultHistory()->setList({thread(QStringLiteral("http://other")), seen});

    const auto opened = thread(QStringLiteral("http://t"));
    opened->setMTotalPages(2);
    EXPECT_EQ(opened->getHistoryUrl(), QStringLiteral("http://t/3"));
    EXPECT_EQ(opened->mLastPageIndex(), 3);
    EXPECT_EQ(opened->mLastScrollOffset(), 120);
    EXPECT_EQ(opened->mAccessNumber(), 10u);
    EXPECT_EQ(opened->mReplyNumber(), 20u);
    EXPECT_EQ(opened->author(), QStringLiteral("fav author"));
    EXPECT_EQ(opened->mTotalPages(), 2); // not copied

    Favories::defaultFavories()->setList({});
    EXPECT_EQ(opened->getHistoryUrl(), QStringLiteral("http://t/5"));
    EXPECT_EQ(opened->author(), QStringLiteral("history author"));

    const auto unknown = thread(QStringLiteral("http://never"));
    unknown->setAuthor(QStringLiteral("kept"));
    EXPECT_TRUE(unknown->getHistoryUrl().isNull());
    EXPECT_EQ(unknown->mLastPageIndex(), 1);
    EXPECT_EQ(unknown->author(), QStringLiteral("kept"));
}
