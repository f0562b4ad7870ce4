#pragma once

#include "forum/model/BBSModel.h"
#include "foundation/OrderedDictionary.h"
#include "screens/browse/TopicListLayout.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class BBSTopicParser;
class TopicListLoaderDelegate;

// The loading side of a topic list: the first page, paging through the
// parser's next link, the first-page cache, and the page's sub-lists.
//
// States: idle; refreshing (the delegate's loading state: first load, pull,
// channel change; request kind 1; the answer replaces the rows); loading the
// next page (request kind 2; the answer is appended). A new request
// replaces the current one; the screen hands in only the current request's
// answer.
//
// An answer without rows that is not a list page is a failure: no bytes, an
// error status (the service's error pages), or bytes that are valid in no
// charset. The rows stay, the "refresh failed" tip shows, and the refresh is
// not stamped as done. Only a readable page without rows is "无更新数据".
// A page cut short or with a stray byte still gives the rows it holds, but
// they are not kept in the cache.
//
// Steps are chained through calls on the next turn of the event loop, as
// the screen's taps and pulls expect. Main thread only.
class TopicListLoader : public QObject
{
    Q_OBJECT
public:
    enum RequestFlag : unsigned { kRequestNone = 0, kRequestRefresh = 1, kRequestNextPage = 2 };
    // The cache is written this long after the rows it keeps came, so that
    // the rows show first.
    static constexpr int kCacheWriteDelayMs = 100;
    static const QString kNoUpdateText; // "无更新数据"

    // The delegate is not owned and must outlive the loader.
    explicit TopicListLoader(TopicListLoaderDelegate *delegate, QObject *parent = nullptr);
    ~TopicListLoader() override;

    // --- State ---
    QString topicURL() const { return mTopicURL; }
    void setTopicURL(const QString &url) { mTopicURL = url; }
    // Null until the first load.
    const std::optional<QList<BBSItemPtr>> &items() const { return mItems; }
    void setItems(const std::optional<QList<BBSItemPtr>> &items) { mItems = items; }
    BBSLinkPtr linkInfo() const { return mLinkInfo; }
    void setLinkInfo(const BBSLinkPtr &link) { mLinkInfo = link; }
    int loadingPage() const { return mLoadingPage; }
    void setLoadingPage(int page) { mLoadingPage = page; }
    unsigned mRequestFlag() const { return mFlag; }
    void setMRequestFlag(unsigned flag) { mFlag = flag; }
    bool loadingMore() const { return mLoadingMore; }
    // The last load failed, and none has succeeded since (a list shown in
    // its place starts afresh).
    bool loadFailed() const { return mLoadFailed; }
    const std::optional<OrderedDictionary> &subTopicDict() const { return mSubTopicDict; }
    void setSubTopicDict(const std::optional<OrderedDictionary> &dict) { mSubTopicDict = dict; }
    // The double-row entries; null when the list has no double rows.
    const std::optional<QList<TopicListEntry>> &cellArray() const { return mCellArray; }
    const QList<BBSItemPtr> &bbsPicItems() const { return mPicItems; }

    // --- Operations ---
    // The first load when the view has loaded: a reload when rows exist,
    // else empty rows, a user-refresh mark and, on the next turn of the
    // event loop (once the screen is in place), the loading state (which
    // calls refresh()). No fixed pause: it would only delay every list's
    // first rows.
    void firstLoad();
    // Reload from the first page (from the delegate's loading state).
    void refresh();
    // The tap on the "more" row: the next page, unless one is on its way or
    // a refresh runs.
    void loadMoreMessage();
    void parseTopic();
    void parseNext();

    // The current request's answer: its bytes (null for none), address and
    // HTTP status (0 where there is none, as for a file).
    void requestFinished(const std::optional<QByteArray> &bytes, const QString &url, int status = 200);
    void requestFailed();

    // A blank parser of the delegate's class loaded with the bytes; null for
    // no bytes or bytes it can't read.
    std::unique_ptr<BBSTopicParser> parserFroData(const std::optional<QByteArray> &bytes);

    // The base answers of the delegate's hooks.
    // Fills the sub-lists from the page once, then refreshes the bar.
    void buildSubTopics(BBSTopicParser *parser);
    // Saves the cache when a refresh yielded rows from a page read whole.
    void saveIfRefreshed(bool yielded);

    // Rows, pictures and double rows emptied (a channel change).
    void cleanContents();
    // Pairs the rows into double rows when the list asks for them.
    void setupDoubleItem();

    // --- Cache ---
    std::optional<QString> inter_cacheTopicKey() const;
    std::optional<QString> subTopicCacheKey() const;
    // Keeps the rows (and sub-lists) for the cache and writes them shortly
    // after; flushCache() writes a pending save at once.
    void saveCacheTopic();
    void flushCache();
    bool hasPendingCacheWrite() const { return mPendingCache.has_value(); }
    // Reads the cache (after writing a pending save).
    void loadCacheTopic();

    // Ends a load: leaves the loading state (stamping the refresh) when in
    // it, clears the next-page mark, reloads the table.
    void loadStop();

private:
    void failed();
    QString cacheName() const;

    TopicListLoaderDelegate *mDelegate;
    QString mTopicURL;
    std::optional<QList<BBSItemPtr>> mItems;
    BBSLinkPtr mLinkInfo;
    int mLoadingPage = 1;
    unsigned mFlag = kRequestNone;
    bool mLoadingMore = false;
    bool mLoadFailed = false;
    bool mPageReadLossily = false;
    std::optional<OrderedDictionary> mSubTopicDict;
    std::optional<QList<TopicListEntry>> mCellArray;
    QList<BBSItemPtr> mPicItems;

    struct PendingCache
    {
        QString name;
        QString url;
        QList<BBSItemPtr> items;
        std::optional<OrderedDictionary> subTopics;
    };
    std::optional<PendingCache> mPendingCache;
};
