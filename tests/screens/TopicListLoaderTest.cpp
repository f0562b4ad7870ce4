// The loading side of a topic list, driven without widgets: a recording
// delegate stands in for the screen and answers are handed in as the
// request base would hand them.
#include "BrowseTestSupport.h"
#include "RecordingLoadingState.h"

#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"
#include "forum/parsers/dravikNewFocusTopicParser.h"
#include "forum/parsers/dravikTopicParser.h"
#include "screens/browse/TopicListCache.h"
#include "screens/browse/TopicListLoader.h"
#include "screens/browse/TopicListLoaderDelegate.h"

#include <QCoreApplication>
#include <QCryptographicHash>

using namespace Qt::StringLiterals;
using browsetest::samplePage;

namespace {

const QString kBoardUrl = u"http://bbs.dravik.example/list-free-1.shtml"_s;
// Has to equal the next link inside the first sample page, because the next-page request is
// compared with it.
const QString kBoardPage2 = u"http://bbs.dravik.example/list-free-2.shtml"_s;

// Some overrides record a call, others pass it back into the loader as a screen would. Those use
// "loader" without a null check, so it must point to a live loader before a load starts.
class RecordingListDelegate : public RecordingLoadingState<TopicListLoaderDelegate>
{
public:
    TopicListLoader *loader = nullptr;
    int stamps = 0;
    int userMarks = 0;
    // The answer of startURLRequest(). The address is recorded before it is returned, so refused
    // requests count in "requests" too.
    bool startSucceeds = true;
    QList<QUrl> requests;
    QStringList messages;
    bool cache = true;
    bool doubles = false;
    QString cacheName = u"自由闲谈"_s;
    // Runs again for each newParser() call. A test for another kind of page swaps the function
    // instead of deriving a new delegate.
    std::function<std::unique_ptr<BBSTopicParser>()> parserMaker = [] { return std::make_unique<dravikTopicParser>(); };

    void updateLastRefresh() override { ++stamps; }
    void startUserReflushEvent() override { ++userMarks; }
    bool startURLRequest(const QUrl &url) override
    {
        requests.append(url);
        return startSucceeds;
    }
    void showStatusBarMessage(const QString &text) override { messages.append(text); }
    std::unique_ptr<BBSTopicParser> newParser() override { return parserMaker(); }
    void doSupTopicParse(BBSTopicParser *parser) override { loader->buildSubTopics(parser); }
    // The loader reports whether an answer brought rows and gets the report back here as its cue
    // to save. A delegate that just records the value, as the group list below does, does not pass
    // that cue on.
    void downloadPaserDataState(bool yielded) override { loader->saveIfRefreshed(yielded); }
    bool needCacheTopic() override { return cache; }
    QString cacheTopicKey() override { return cacheName; }
    bool needDoubleCell() override { return doubles; }

protected:
    // The loading state calls back here to fetch. A pull is therefore startLoading() on the
    // delegate, and its request follows later, which is why tests wait for it.
    void reload() override { loader->refresh(); }
};

class TopicListLoaderTest : public browsetest::BrowseFixture
{
protected:
    void SetUp() override
    {
        BrowseFixture::SetUp();
        // The two point at each other: the loader takes the delegate when it is built, and the
        // delegate gets its loader right after. A test that replaces the loader has to set this
        // pointer again.
        mLoader = std::make_unique<TopicListLoader>(&mDelegate);
        mDelegate.loader = mLoader.get();
        mLoader->setTopicURL(kBoardUrl);
    }
    void TearDown() override
    {
        mLoader.reset();
        BrowseFixture::TearDown();
    }

    // Runs the delayed steps until the loader asks for a request.
    bool waitForRequest(qsizetype count)
    {
        // Counts every request recorded so far, not just new ones, and is content with more than
        // "count". Tests that rule out an extra request compare the size as well.
        return test::waitUntil([&] { return mDelegate.requests.size() >= count; }, 2000);
    }

    // The first load up to its answer.
    void loadFirstPage(const QByteArray &bytes)
    {
        // The request goes out some time after firstLoad() returns, so the answer may be handed in
        // only once it was seen. Expects that no request was recorded before.
        mLoader->firstLoad();
        ASSERT_TRUE(waitForRequest(1));
        mLoader->requestFinished(bytes, kBoardUrl);
    }

    QStringList titles() const
    {
        QStringList out;
        // A list that was not loaded and one that came back empty both give no titles here. Where
        // the difference matters, tests look at items() itself.
        for (const BBSItemPtr &item : mLoader->items().value_or(QList<BBSItemPtr>()))
            out.append(item->title());
        return out;
    }

    // Declared before the loader and so destroyed after it; the loader holds a pointer to it.
    RecordingListDelegate mDelegate;
    std::unique_ptr<TopicListLoader> mLoader;
};

TEST_F(TopicListLoaderTest, FirstLoadMarksAUserRefreshAndFetchesTheFirstPage)
{
    EXPECT_FALSE(mLoader->items().has_value());
    mLoader->firstLoad();
    // The rows exist at once; the request comes after the loading state.
    ASSERT_TRUE(mLoader->items().has_value());
    // Checked before the event loop runs: the user mark is set inside firstLoad() itself, while
    // the request is still waiting its turn.
    EXPECT_EQ(mDelegate.userMarks, 1);
    EXPECT_TRUE(mDelegate.requests.isEmpty());
    ASSERT_TRUE(waitForRequest(1));
    EXPECT_EQ(mDelegate.loadingStarts, 1);
    EXPECT_EQ(mDelegate.requests.first(), QUrl(kBoardUrl));
    // The flag decides what the answer does to the rows: a refresh replaces them, a next page is
    // appended.
    EXPECT_EQ(mLoader->mRequestFlag(), TopicListLoader::kRequestRefresh);

    mLoader->requestFinished(samplePage(u"bbs.dravik.example/list-free-1.gbk.shtml"_s), kBoardUrl);
    // The promotion row off the forum is not a thread.
    EXPECT_EQ(titles().join(u'|').toStdString(), "春天的第一场雨|老街上的那家面馆还在吗|周末去爬山，有同行的吗？");
    EXPECT_FALSE(mDelegate.loading);
    EXPECT_EQ(mDelegate.stamps, 1);
    // The counter moves when an answer brings rows: 1 while the first page loads, 2 once it is in.
    EXPECT_EQ(mLoader->loadingPage(), 2);
    ASSERT_TRUE(mLoader->linkInfo());
    EXPECT_EQ(mLoader->linkInfo()->nextPageLink(), kBoardPage2);
    EXPECT_TRUE(mDelegate.messages.isEmpty());

    // A view loaded again only reloads.
    mDelegate.requests.clear();
    // The rows exist by now, so this call takes the short way: no request and no second user mark.
    // The record was cleared to make a new request visible.
    mLoader->firstLoad();
    QCoreApplication::processEvents();
    EXPECT_TRUE(mDelegate.requests.isEmpty());
    EXPECT_EQ(mDelegate.userMarks, 1);
}

TEST_F(TopicListLoaderTest, NextPageAppendsAndTheLastPageEndsPaging)
{
    loadFirstPage(samplePage(u"bbs.dravik.example/list-free-1.gbk.shtml"_s));
    mLoader->loadMoreMessage();
    // Set at once, before the request exists. This is what turns the second tap away.
    EXPECT_TRUE(mLoader->loadingMore());
    // A second tap before the step ran is ignored.
    mLoader->loadMoreMessage();
    ASSERT_TRUE(waitForRequest(2));
    // One more pass of the event loop gives a request queued by the second tap the chance to show
    // up before the exact count.
    QCoreApplication::processEvents();
    EXPECT_EQ(mDelegate.requests.size(), 2);
    EXPECT_EQ(mDelegate.requests.last(), QUrl(kBoardPage2));
    EXPECT_EQ(mLoader->mRequestFlag(), TopicListLoader::kRequestNextPage);
    // One mark from the first load and one from the accepted tap; the ignored tap adds none.
    EXPECT_EQ(mDelegate.userMarks, 2);
    // The next page loads outside the loading state.
    EXPECT_FALSE(mLoader->loadingMore());
    EXPECT_FALSE(mDelegate.loading);

    mLoader->requestFinished(samplePage(u"bbs.dravik.example/list-free-2.gbk.shtml"_s), kBoardPage2);
    // Three rows from the first page and one from the second: the answer was appended.
    EXPECT_EQ(titles().size(), 4);
    EXPECT_EQ(titles().last(), u"旧照片里的小城"_s);
    EXPECT_EQ(mLoader->loadingPage(), 3);
    // The last page has no next link: no more paging.
    EXPECT_TRUE(!mLoader->linkInfo() || mLoader->linkInfo()->nextPageLink().isNull());
    // Two passes follow, so that a step queued during the first pass would run as well and its
    // request would be counted.
    mLoader->loadMoreMessage();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(mDelegate.requests.size(), 2);
}

TEST_F(TopicListLoaderTest, NextPageIsIgnoredWhileRefreshing)
{
    loadFirstPage(samplePage(u"bbs.dravik.example/list-free-1.gbk.shtml"_s));
    // Sets the state directly instead of calling startLoading(), which would fetch by itself and
    // spoil the request count.
    mDelegate.loading = true;
    mLoader->loadMoreMessage();
    EXPECT_FALSE(mLoader->loadingMore());
    QCoreApplication::processEvents();
    EXPECT_EQ(mDelegate.requests.size(), 1);
}

TEST_F(TopicListLoaderTest, PullDuringANextPageRequestReplacesTheRows)
{
    loadFirstPage(samplePage(u"bbs.dravik.example/list-free-1.gbk.shtml"_s));
    mLoader->loadMoreMessage();
    // The next page's request is out but unanswered at this point, so the pull has to undo what
    // that request set up.
    ASSERT_TRUE(waitForRequest(2));
    // The pull: the loading state, then the first page again (the request
    // base cancels the next page's request).
    mDelegate.startLoading();
    ASSERT_TRUE(waitForRequest(3));
    EXPECT_EQ(mDelegate.requests.last(), QUrl(kBoardUrl));
    // Without the switch back to a refresh, the answer below would be appended and leave 6 rows
    // instead of 3.
    EXPECT_EQ(mLoader->mRequestFlag(), TopicListLoader::kRequestRefresh);
    // The old next link and page number go when the refresh starts, not when it is answered, so
    // the old position is not carried into the new list.
    EXPECT_FALSE(mLoader->linkInfo());
    EXPECT_EQ(mLoader->loadingPage(), 1);

    mLoader->requestFinished(samplePage(u"bbs.dravik.example/list-free-1.gbk.shtml"_s), kBoardUrl);
    EXPECT_EQ(titles().size(), 3);
    EXPECT_EQ(mLoader->loadingPage(), 2);
}

TEST_F(TopicListLoaderTest, EmptyNextPageKeepsRowsAndPage)
{
    loadFirstPage(samplePage(u"bbs.dravik.example/list-free-1.gbk.shtml"_s));
    mLoader->loadMoreMessage();
    ASSERT_TRUE(waitForRequest(2));
    // A readable page without threads. It counts as an answer that brought nothing, not as a
    // failure: the user gets the "no update" text, and the page number stays at 2 for lack of
    // rows.
    mLoader->requestFinished(browsetest::gbk(u"<html><body><p>没有帖子</p></body></html>"_s), kBoardPage2);
    EXPECT_EQ(mDelegate.messages, QStringList{TopicListLoader::kNoUpdateText});
    EXPECT_EQ(titles().size(), 3);
    EXPECT_EQ(mLoader->loadingPage(), 2);
    // The empty page's own link (none) ends paging.
    EXPECT_FALSE(mLoader->linkInfo() && !mLoader->linkInfo()->nextPageLink().isNull());
}

TEST_F(TopicListLoaderTest, EmptyRefreshShowsNoUpdateThenTheCache)
{
    loadFirstPage(samplePage(u"bbs.dravik.example/list-free-1.gbk.shtml"_s));
    // The rows are written shortly after they show.
    EXPECT_TRUE(mLoader->hasPendingCacheWrite());
    EXPECT_FALSE(TopicListCache::loadRows(mDelegate.cacheName, kBoardUrl).has_value());
    ASSERT_TRUE(test::waitUntil([&] { return TopicListCache::loadRows(mDelegate.cacheName, kBoardUrl).has_value(); },
                                2000));
    EXPECT_FALSE(mLoader->hasPendingCacheWrite());

    mDelegate.startLoading();
    ASSERT_TRUE(waitForRequest(2));
    // An empty refresh leaves the list without rows, which is the condition for falling back to
    // the cache. This works because the write was awaited above.
    mLoader->requestFinished(browsetest::gbk(u"<html><body></body></html>"_s), kBoardUrl);
    EXPECT_EQ(mDelegate.messages, QStringList{TopicListLoader::kNoUpdateText});
    // The refresh emptied the rows; the cache filled them again.
    EXPECT_EQ(titles().size(), 3);
    EXPECT_EQ(titles().first(), u"春天的第一场雨"_s);
    EXPECT_FALSE(mDelegate.loading);
}

TEST_F(TopicListLoaderTest, FailureShowsTheCacheOnlyWhenTheListIsEmpty)
{
    // A cache from an earlier run.
    loadFirstPage(samplePage(u"bbs.dravik.example/list-free-1.gbk.shtml"_s));
    // The loader goes right after the load, with no flushCache() in between. The three cached
    // titles expected below rely on the rows being written all the same.
    mLoader.reset();
    mLoader = std::make_unique<TopicListLoader>(&mDelegate);
    mDelegate.loader = mLoader.get();
    mLoader->setTopicURL(kBoardUrl);
    // The earlier request has to be forgotten, or waitForRequest(1) would be satisfied before the
    // new loader asked for anything.
    mDelegate.requests.clear();

    mLoader->firstLoad();
    ASSERT_TRUE(waitForRequest(1));
    // The cache is never shown before the first answer.
    EXPECT_TRUE(titles().isEmpty());
    mLoader->requestFailed();
    // The cached rows fill the list, but the load still failed, so the tip is shown as well.
    EXPECT_EQ(titles().size(), 3);
    EXPECT_EQ(mDelegate.errorTips, 1);
    EXPECT_FALSE(mDelegate.loading);

    // Without a cache the list stays empty with the tip.
    mDelegate.cacheName = u"另一个版块"_s;
    // The rows are stored under the name and the sub-lists under name and address, so both change
    // to reach a list with nothing stored.
    mLoader->setTopicURL(u"http://bbs.dravik.example/list-none-1.shtml"_s);
    // The rows just taken from the cache have to go first: a failure looks at the cache only when
    // the list is empty.
    mLoader->cleanContents();
    mLoader->requestFailed();
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_EQ(mDelegate.errorTips, 2);
}

TEST_F(TopicListLoaderTest, UnreadableBytesAreAFailureThatKeepsTheRows)
{
    loadFirstPage(samplePage(u"bbs.dravik.example/list-free-1.gbk.shtml"_s));
    // Taken after the successful load, so the comparison below catches a stamp added by either bad
    // answer.
    const int stamps = mDelegate.stamps;
    mDelegate.startLoading();
    ASSERT_TRUE(waitForRequest(2));
    // Bytes that no Chinese charset reads, then no bytes at all.
    for (const std::optional<QByteArray> &bytes : {std::optional<QByteArray>(QByteArray("\xff\xfe\xff\x80\x81", 5)),
                                                   std::optional<QByteArray>()}) {
        // The first bad answer ended the loading state, so it is set again for the second one;
        // otherwise the check that loading stops would prove nothing there.
        mDelegate.loading = true;
        mLoader->requestFinished(bytes, kBoardUrl);
        EXPECT_EQ(titles().size(), 3);
        EXPECT_FALSE(mDelegate.loading);
        EXPECT_EQ(mDelegate.stamps, stamps) << "an unreadable refresh is not a refresh";
    }
    // One tip for each of the two answers and no "no update" text: unreadable bytes are an error,
    // unlike a readable page without threads.
    EXPECT_EQ(mDelegate.errorTips, 2);
    EXPECT_TRUE(mDelegate.messages.isEmpty());
}

TEST_F(TopicListLoaderTest, MissingOrInvalidAddressOnlyStopsLoading)
{
    for (const QString &address : {QString(), u"not an address"_s}) {
        mLoader->setTopicURL(address);
        mDelegate.loading = true;
        mLoader->parseTopic();
        EXPECT_FALSE(mDelegate.loading);
    }
    mLoader->setTopicURL(kBoardUrl);
    // A request that could not be started will bring no answer, so parseTopic() has to end the
    // loading state itself.
    mDelegate.startSucceeds = false;
    mDelegate.loading = true;
    mLoader->parseTopic();
    EXPECT_FALSE(mDelegate.loading);
    // The one recorded request is the refused one. The missing and the invalid address were turned
    // away before startURLRequest().
    EXPECT_EQ(mDelegate.requests.size(), 1);
}

TEST_F(TopicListLoaderTest, CacheKeys)
{
    struct Case
    {
        QString name;
        QString url;
        std::optional<QString> rows;
        std::optional<QString> subs;
    };
    // The hex digest of the address in UTF-8. It ends the sub-list key and keeps lists of the same
    // name apart.
    const QString md5 = u"%1"_s.arg(QString::fromLatin1(
        QCryptographicHash::hash(kBoardUrl.toUtf8(), QCryptographicHash::Md5).toHex()));
    const Case cases[] = {
        {u"自由闲谈"_s, kBoardUrl, u"_topic_cache_key_自由闲谈_"_s, u"_sub_topic_cache_key_自由闲谈_"_s + md5},
        {u""_s, kBoardUrl, u"_topic_cache_key_"_s + kBoardUrl + u"_"_s,
         u"_sub_topic_cache_key_"_s + kBoardUrl + u"_"_s + md5},
        {QString(), kBoardUrl, u"_topic_cache_key_"_s + kBoardUrl + u"_"_s,
         u"_sub_topic_cache_key_"_s + kBoardUrl + u"_"_s + md5},
        {u"hotArticle.jsp"_s, QString(), u"_topic_cache_key_hotArticle.jsp_"_s,
         u"_sub_topic_cache_key_hotArticle.jsp_"_s},
        {QString(), QString(), std::nullopt, std::nullopt},
        {u""_s, QString(), std::nullopt, std::nullopt},
    };
    // The name goes into the key, and the address takes its place when the name is null or empty.
    // Without an address the sub-list key ends at the last underscore, with no digest of an empty
    // string. With neither there is no key at all.
    for (const Case &c : cases) {
        EXPECT_EQ(TopicListCache::rowsKey(c.name, c.url), c.rows) << c.name.toStdString();
        EXPECT_EQ(TopicListCache::subListKey(c.name, c.url), c.subs) << c.name.toStdString();
    }
    // A list without a cache has no keys.
    mDelegate.cache = false;
    EXPECT_FALSE(mLoader->inter_cacheTopicKey());
    EXPECT_FALSE(mLoader->subTopicCacheKey());
}

TEST_F(TopicListLoaderTest, SameTitleSharesRowsButNotSubLists)
{
    loadFirstPage(samplePage(u"bbs.dravik.example/list-free-1.gbk.shtml"_s));
    // Sub-lists in page order, the page's own entries as they stand.
    ASSERT_TRUE(mLoader->subTopicDict());
    // The order of the keys is part of the result, so the lists are compared and not sorted. The
    // first three are named here; the full order is compared after reading the cache back.
    const QStringList names = mLoader->subTopicDict()->allKeys();
    ASSERT_GE(names.size(), 3);
    EXPECT_EQ(names.mid(0, 3), QStringList({u"全部"_s, u"闲聊灌水"_s, u"故事会"_s}));

    // Writes at once what would otherwise wait for the delay, so that the loaders below can read
    // it.
    mLoader->flushCache();
    // Another list of the same name at another address: the rows cache is
    // shared, the sub-lists are not.
    TopicListLoader other(&mDelegate);
    // The delegate is shared, so the name and with it the rows key are the same: three rows. The
    // address gives another digest, so no sub-lists are found.
    other.setTopicURL(u"http://bbs.dravik.example/list-free-9.shtml"_s);
    other.loadCacheTopic();
    ASSERT_TRUE(other.items());
    EXPECT_EQ(other.items()->size(), 3);
    EXPECT_FALSE(other.subTopicDict());

    // The same address reads its sub-lists back in their order.
    TopicListLoader same(&mDelegate);
    same.setTopicURL(kBoardUrl);
    same.loadCacheTopic();
    ASSERT_TRUE(same.subTopicDict());
    EXPECT_EQ(same.subTopicDict()->allKeys(), names);
}

TEST_F(TopicListLoaderTest, SubListsKeepEveryUsableElementInPageOrder)
{
    // Returns a fixed list, so buildSubTopics() can be fed elements that a real page would hardly
    // contain.
    class SubListParser : public BBSTopicParser
    {
    public:
        explicit SubListParser(QVariantList list) : mList(std::move(list)) {}
        std::optional<QVariantList> getTopicSubItem() override { return mList; }

    private:
        QVariantList mList;
    };
    // An invalid value leaves the key out altogether, so "without a link" means an absent key, not
    // an empty one.
    const auto entry = [](const QVariant &name, const QVariant &link) {
        QVariantMap map;
        if (name.isValid())
            map.insert(u"name"_s, name);
        if (link.isValid())
            map.insert(u"link"_s, link);
        return QVariant(map);
    };
    struct Case
    {
        const char *what;
        QVariantList list;
        QStringList names;
    };
    // An unusable element is skipped and the ones after it still count. A repeated name shows up
    // once, at its first place: two entries with the same name and one other give two names.
    const Case cases[] = {
        {"all usable", {entry(u"全部"_s, u"/a"_s), entry(u"故事会"_s, u"/b"_s)}, {u"全部"_s, u"故事会"_s}},
        {"one without a link",
         {entry(u"全部"_s, u"/a"_s), entry(u"无链接"_s, {}), entry(u"故事会"_s, u"/b"_s), entry(u"灌水"_s, u"/c"_s)},
         {u"全部"_s, u"故事会"_s, u"灌水"_s}},
        {"the first without a link", {entry(u"无链接"_s, {}), entry(u"故事会"_s, u"/b"_s)}, {u"故事会"_s}},
        {"an element that is no dictionary",
         {QVariant(u"text"_s), entry(u"全部"_s, u"/a"_s), entry(u"故事会"_s, u"/b"_s)},
         {u"全部"_s, u"故事会"_s}},
        {"a name twice", {entry(u"全部"_s, u"/a"_s), entry(u"全部"_s, u"/z"_s), entry(u"故事会"_s, u"/b"_s)},
         {u"全部"_s, u"故事会"_s}},
    };
    for (const Case &c : cases) {
        // A new loader for each case, so that sub-lists of the previous case cannot stand in for
        // missing ones.
        TopicListLoader loader(&mDelegate);
        SubListParser parser(c.list);
        loader.buildSubTopics(&parser);
        ASSERT_TRUE(loader.subTopicDict()) << c.what;
        EXPECT_EQ(loader.subTopicDict()->allKeys(), c.names) << c.what;
    }
}

TEST_F(TopicListLoaderTest, ACacheValueOfAnotherFormIsIgnored)
{
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    // Written past the cache's own functions: a string where the rows are stored, and bytes that
    // are no archive where the sub-lists are. Both keys exist because the name and the address are
    // set.
    defaults.setValue(*TopicListCache::rowsKey(mDelegate.cacheName, kBoardUrl), u"not an archive"_s);
    defaults.setValue(*TopicListCache::subListKey(mDelegate.cacheName, kBoardUrl), QByteArray("garbage"));
    // Gives the list a value, so items() can be dereferenced below and the check shows that the
    // bad cache added nothing.
    mLoader->setItems(QList<BBSItemPtr>());
    mLoader->loadCacheTopic();
    EXPECT_TRUE(mLoader->items()->isEmpty());
    EXPECT_FALSE(mLoader->subTopicDict());
}

TEST_F(TopicListLoaderTest, DoubleRowsAreRebuiltAfterAnswersAndCacheLoads)
{
    mDelegate.doubles = true;
    mDelegate.cacheName = u"focus.shtml"_s;
    mDelegate.parserMaker = [] { return std::make_unique<dravikNewFocusTopicParser>(); };
    const QString focus = u"http://www.dravik.example/focus.html"_s;
    mLoader->setTopicURL(focus);
    mLoader->firstLoad();
    ASSERT_TRUE(waitForRequest(1));
    mLoader->requestFinished(samplePage(u"www.dravik.example/focus.gbk.html"_s), focus);
    ASSERT_TRUE(mLoader->items());
    ASSERT_FALSE(mLoader->items()->isEmpty());
    ASSERT_TRUE(mLoader->cellArray());
    // Entries hold one or two threads, so their number says little. The sum over all entries has
    // to match the rows, or the pairing dropped or repeated a thread.
    qsizetype shown = 0;
    for (const TopicListEntry &entry : *mLoader->cellArray())
        shown += entry.items.size();
    EXPECT_EQ(shown, mLoader->items()->size());

    mLoader->flushCache();
    // Network down on the next start: the cached rows, in double rows too.
    TopicListLoader next(&mDelegate);
    next.setTopicURL(focus);
    // An empty list is what a started load has before its first answer, and it lets the failure
    // turn to the cache.
    next.setItems(QList<BBSItemPtr>());
    // The delegate calls back through this pointer, so it has to name the loader under test while
    // the failure is handled. It is set back before "next" goes out of scope.
    mDelegate.loader = &next;
    next.requestFailed();
    ASSERT_TRUE(next.cellArray());
    EXPECT_EQ(next.cellArray()->size(), mLoader->cellArray()->size());
    mDelegate.loader = mLoader.get();
}

} // namespace

TEST_F(TopicListLoaderTest, APageReadPastBadBytesShowsItsRowsButIsNotCached)
{
    // A stray lead byte after the second row's author: the page reads with a
    // replacement character.
    QByteArray damaged = samplePage(u"bbs.dravik.example/list-free-1.gbk.shtml"_s);
    // A position in bytes, not characters. The author's name has three characters of two bytes
    // each in GBK, so the stray byte goes in at + 6, right behind it.
    const qsizetype at = damaged.indexOf(browsetest::gbk(u"面条控"_s));
    ASSERT_GT(at, 0);
    damaged.insert(at + 6, QByteArray("\xa1", 1));
    loadFirstPage(damaged);
    EXPECT_EQ(titles().size(), 3);
    EXPECT_FALSE(mLoader->loadFailed());
    // The damaged page counts as a success on screen, yet no write is scheduled, so a replacement
    // character does not get into the store.
    EXPECT_FALSE(mLoader->hasPendingCacheWrite());
    // The condition is never true, so this simply runs the event loop for twice the write delay,
    // long enough for a scheduled write to happen.
    test::waitUntil([] { return false; }, 2 * TopicListLoader::kCacheWriteDelayMs);
    EXPECT_FALSE(TopicListCache::loadRows(mDelegate.cacheName, kBoardUrl).has_value());

    // The same page read whole is kept.
    mDelegate.startLoading();
    ASSERT_TRUE(waitForRequest(2));
    mLoader->requestFinished(samplePage(u"bbs.dravik.example/list-free-1.gbk.shtml"_s), kBoardUrl);
    // The second read had no replacement character, so its rows are waiting to be written and the
    // flush stores them.
    mLoader->flushCache();
    const auto cached = TopicListCache::loadRows(mDelegate.cacheName, kBoardUrl);
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(cached->size(), 3);
}

TEST_F(TopicListLoaderTest, AFailureIsRememberedUntilALoadSucceeds)
{
    // Without a cache a failure cannot fill the list, so the rows stay empty and the failure mark
    // is seen by itself.
    mDelegate.cache = false;
    mLoader->firstLoad();
    ASSERT_TRUE(waitForRequest(1));
    // A server error page, then a refused connection.
    mLoader->requestFinished(browsetest::gbk(u"<html><body>服务器错误</body></html>"_s), kBoardUrl, 500);
    EXPECT_TRUE(mLoader->loadFailed());
    EXPECT_TRUE(titles().isEmpty());
    mDelegate.startLoading();
    ASSERT_TRUE(waitForRequest(2));
    mLoader->requestFailed();
    EXPECT_TRUE(mLoader->loadFailed());
    // The server error page and the refused connection each bring a tip, although the list was
    // already marked as failed.
    EXPECT_EQ(mDelegate.errorTips, 2);

    // The list of another channel starts afresh.
    mLoader->cleanContents();
    EXPECT_FALSE(mLoader->loadFailed());
    // Sets the mark again after cleanContents() cleared it. Otherwise the last check would hold
    // even if a good page left the mark alone.
    mLoader->requestFailed();
    // A page that came ends it.
    mDelegate.startLoading();
    ASSERT_TRUE(waitForRequest(3));
    mLoader->requestFinished(samplePage(u"bbs.dravik.example/list-free-1.gbk.shtml"_s), kBoardUrl);
    EXPECT_FALSE(mLoader->loadFailed());
    EXPECT_EQ(titles().size(), 3);
}

TEST_F(TopicListLoaderTest, RowsAListTakesBesidesThreadsCountAsYielded)
{
    // A group list: its rows are the page's boards, not threads.
    struct GroupDelegate : RecordingListDelegate
    {
        qsizetype boards = 0;
        QList<bool> yields;
        // What this one page holds, while customRowCount() is the running total that
        // doCustomParse() raises. Here the page has 2 boards and the total goes from 0 to 2.
        qsizetype pageCustomRowCount(BBSTopicParser *) override { return 2; }
        qsizetype customRowCount() override { return boards; }
        void doCustomParse(BBSTopicParser *) override { boards += 2; }
        void downloadPaserDataState(bool yielded) override { yields.append(yielded); }
    } group;
    group.cache = false;
    mLoader = std::make_unique<TopicListLoader>(&group);
    group.loader = mLoader.get();
    mLoader->setTopicURL(kBoardUrl);
    mLoader->firstLoad();
    // waitForRequest() watches the fixture's own delegate, so the group's record is polled
    // directly.
    ASSERT_TRUE(test::waitUntil([&] { return !group.requests.isEmpty(); }, 2000));
    mLoader->requestFinished(browsetest::gbk(u"<html><body><ul><li>版块</li></ul></body></html>"_s), kBoardUrl);
    // The page has no threads, so the single "true" comes from the boards. They also move the page
    // number on to 2, just as threads do.
    EXPECT_EQ(group.yields, QList<bool>{true});
    EXPECT_EQ(mLoader->loadingPage(), 2);
    EXPECT_TRUE(group.messages.isEmpty()) << "a page of boards is news";
    EXPECT_FALSE(mLoader->loadFailed());
}
