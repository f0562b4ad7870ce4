/*
 * Drives the loading of a topic list and holds its rows, pictures, paging link and sub-lists,
 * while the delegate supplies the loading state, the requests and the display. A refresh runs from
 * refresh through parseTopic, the next page from loadMoreMessage through parseNext. Both answers
 * arrive in requestFinished, where the delegate's loading state decides between replacing and
 * appending rows. That state must therefore last until the hooks have run, after which loadStop
 * ends the load. Rows of a good refresh are cached after a short delay and read back when a load
 * leaves the list empty.
 */
#include "screens/browse/TopicListLoader.h"

#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"
#include "forum/parsers/BBSTopicParser.h"
#include "platform/Delayed.h"
#include "screens/browse/TopicListCache.h"
#include "screens/browse/TopicListLoaderDelegate.h"

#include <QDebug>
#include <algorithm>
#include <utility>

const QString TopicListLoader::kNoUpdateText = QStringLiteral("无更新数据");

TopicListLoader::TopicListLoader(TopicListLoaderDelegate *delegate, QObject *parent)
    : QObject(parent), mDelegate(delegate)
{
}

TopicListLoader::~TopicListLoader()
{
    // The delayed calls hold this object's pointer, so they are dropped first. That also drops the
    // timer of a waiting save, which is why the save is written directly here.
    platform::Delayed::cancelAll(this);
    // A save still waiting is written before the screen goes.
    if (mPendingCache)
        TopicListCache::save(mPendingCache->name, mPendingCache->url, mPendingCache->items, mPendingCache->subTopics);
}

void TopicListLoader::firstLoad()
{
    if (mItems) {
        mDelegate->updateListView();
        return;
    }
    // Set now, not on the next turn: a second call in between then finds rows present and only
    // redraws, without starting another load.
    mItems = QList<BBSItemPtr>();
    mDelegate->startUserReflushEvent();
    platform::Delayed::nextTurn(this, [this] { mDelegate->startLoading(); });
}

void TopicListLoader::refresh()
{
    mLoadingPage = 1;
    mDelegate->removeErrorPage();
    if (mLoadingMore)
        mDelegate->stopLoading();
    // Paging can't go on from the old page's link while the first page is on its way, and a failed
    // refresh does not bring the link back.
    mLinkInfo.reset();
    platform::Delayed::nextTurn(this, [this] { parseTopic(); });
}

// A missing address, an unusable one or a request that does not start ends the loading state; the
// rows stay and no failure is recorded.
void TopicListLoader::parseTopic()
{
    if (mTopicURL.isNull()) {
        mDelegate->stopLoading();
        return;
    }
    mFlag = kRequestRefresh;
    const QUrl url = mDelegate->requestURLFormat(mTopicURL);
    if (url.isEmpty() || !url.isValid() || !mDelegate->startURLRequest(url))
        mDelegate->stopLoading();
}

void TopicListLoader::loadMoreMessage()
{
    if (mLoadingMore || mDelegate->isLoading())
        return;
    // Set before the delayed step, so a second tap in the same turn is ignored.
    mLoadingMore = true;
    qDebug() << "loading more...";
    platform::Delayed::nextTurn(this, [this] { parseNext(); });
}

void TopicListLoader::parseNext()
{
    if (mLinkInfo && !mLinkInfo->nextPageLink().isNull()) {
        const unsigned previous = mFlag;
        mFlag = kRequestNextPage;
        const QUrl url = mDelegate->requestURLFormat(mLinkInfo->nextPageLink());
        if (!url.isEmpty() && url.isValid()) {
            mDelegate->startUserReflushEvent();
            if (!mDelegate->startURLRequest(url))
                mDelegate->stopLoading();
        } else {
            // No request was started, so the flag goes back to describing the earlier one.
            mFlag = previous;
        }
    }
    // The next page loads outside the loading state, so its answer appends.
    mDelegate->stopLoading();
    mLoadingMore = false;
}

std::unique_ptr<BBSTopicParser> TopicListLoader::parserFroData(const std::optional<QByteArray> &bytes)
{
    if (!bytes || bytes->isEmpty())
        return nullptr;
    std::unique_ptr<BBSTopicParser> parser = mDelegate->newParser();
    if (!parser || !parser->loadGBKData(*bytes))
        return nullptr;
    // The number advances only after an answer with rows, so repeating a failed page uses the same
    // number again.
    parser->setCurrentPage(mLoadingPage);
    return parser;
}

// The answer is judged before the rows are touched, so a failure leaves the list as it was. Then
// come the rows, the delegate's hooks and the end of the load, in that order.
void TopicListLoader::requestFinished(const std::optional<QByteArray> &bytes, const QString &url, int status)
{
    std::unique_ptr<BBSTopicParser> parser = parserFroData(bytes);
    if (!parser) {
        // Nothing could be read: no page to show, so not a refresh that
        // brought news.
        qInfo().noquote() << "list page could not be read:" << url;
        failed();
        return;
    }
    parser->setMHtmlUrl(url);
    mDelegate->initParser(parser.get());
    const std::optional<QList<BBSItemPtr>> pageItems = parser->getAllItems();
    // Rows that the delegate draws itself count too, so a page holding only those is not taken for
    // an empty one.
    const bool yielded = (pageItems && !pageItems->isEmpty()) || mDelegate->pageCustomRowCount(parser.get()) > 0;
    // Status 0 means there was none and passes, as 204 does; 304 and 404 count as errors. This
    // matters only for a page without rows, since one with rows is shown whatever its status.
    const bool errorStatus = status != 0 && (status < 200 || status >= 300);
    if (!yielded && (errorStatus || !parser->htmlReadly() || parser->readLossily())) {
        // An error page, an empty body or bytes that are no page: the forum
        // did not answer, which is not the same as having nothing new.
        qInfo().noquote() << "list answer without rows:" << status << url;
        failed();
        return;
    }
    mLoadFailed = false;
    // Rows read past bytes that are no text are shown but not kept: the
    // cache would bring the damage back on every later failure.
    mPageReadLossily = parser->readLossily();
    if (!mItems)
        mItems = QList<BBSItemPtr>();

    // Only a refresh gets here in the loading state. The old rows are dropped now, not when the
    // request started, so they stay visible while it runs. Pictures are taken from the first page
    // alone.
    if (mDelegate->isLoading()) {
        mPicItems.clear();
        mItems->clear();
        mDelegate->willReloadItems();
        mDelegate->updateListView();
        if (const auto pictures = parser->getAllPicItems())
            mPicItems.append(*pictures);
    }
    // A page without a next link ends paging.
    mLinkInfo = parser->getLinkInfo();

    const bool filter = mDelegate->isFilterSameItem();
    for (const BBSItemPtr &item : pageItems.value_or(QList<BBSItemPtr>())) {
        if (!item)
            continue;
        if (filter) {
            // The search covers rows added earlier from this same page as well as those of
            // previous pages, and the first copy stays. A thread that slid from page one to page
            // two between the requests is thus listed once.
            const bool listed = std::any_of(mItems->cbegin(), mItems->cend(),
                                            [&item](const BBSItemPtr &row) { return row && row->isEqual(item.data()); });
            if (listed)
                continue;
        }
        mItems->append(item);
    }

    mDelegate->doSupTopicParse(parser.get());
    mDelegate->doCustomParse(parser.get());

    if (!mItems->isEmpty() || mDelegate->customRowCount() > 0) {
        if (!yielded)
            mDelegate->showStatusBarMessage(kNoUpdateText);
        // All the rows are paired again after each page, because an unpaired last one may now have
        // a partner: three ordinary rows plus two more turn (1,2), (3) into (1,2), (3,4), (5).
        setupDoubleItem();
    } else {
        mDelegate->showStatusBarMessage(kNoUpdateText);
        // The page was readable but the list is still empty, so the cached rows are shown if there
        // are any.
        loadCacheTopic();
    }

    if (yielded)
        ++mLoadingPage;
    // Must come before loadStop, which leaves the loading state: saveIfRefreshed saves only while
    // that state holds.
    mDelegate->downloadPaserDataState(yielded);
    loadStop();
}

void TopicListLoader::requestFailed()
{
    failed();
}

void TopicListLoader::failed()
{
    mLoadFailed = true;
    // Unlike loadStop, this leaves the loading state without marking the refresh as done.
    if (mDelegate->isLoading())
        mDelegate->stopLoading();
    mLoadingMore = false;
    // The cache only fills an empty list and does not replace rows on show. The failure mark stays
    // set even when cached rows appear.
    if (!mItems || mItems->isEmpty())
        loadCacheTopic();
    mDelegate->downloadPaserDataState(false);
    mDelegate->updateListView();
    mDelegate->loadErrorPage();
}

void TopicListLoader::loadStop()
{
    if (mDelegate->isLoading()) {
        mDelegate->stopLoading();
        mDelegate->updateLastRefresh();
    }
    mLoadingMore = false;
    mDelegate->updateListView();
}

void TopicListLoader::buildSubTopics(BBSTopicParser *parser)
{
    // Sub-lists already present, including those read from the cache, are kept and only the bar is
    // refreshed. An empty set is built again from the next page.
    if (mSubTopicDict && !mSubTopicDict->isEmpty()) {
        mDelegate->loadSection();
        return;
    }
    OrderedDictionary dict;
    const std::optional<QVariantList> subItems = parser ? parser->getTopicSubItem() : std::nullopt;
    const QVariantList list = subItems.value_or(QVariantList());
    for (const QVariant &element : list) {
        if (element.typeId() != QMetaType::QVariantMap)
            continue;
        // The element's place among the names taken so far: one skipped for
        // a missing name or link must not push every later one out of range.
        const QVariantMap entry = element.toMap();
        const QString name = entry.value(QStringLiteral("name")).toString();
        // With two names taken, a new one is placed at 2, but a repeated one at 1, because the
        // count still includes its present entry.
        dict.insertObject(entry.value(QStringLiteral("link")), name, dict.count() - (dict.contains(name) ? 1 : 0));
    }
    mSubTopicDict = dict;
    mDelegate->loadSection();
}

void TopicListLoader::saveIfRefreshed(bool yielded)
{
    // The loading state singles out a refresh, so an answer to a next-page request does not
    // overwrite the first-page cache.
    if (yielded && mDelegate->isLoading() && !mPageReadLossily)
        saveCacheTopic();
}

// Lists are emptied, not reset to null, so the list still counts as loaded. The paging link, page
// number and sub-lists are left for the caller to change.
void TopicListLoader::cleanContents()
{
    mLoadFailed = false;
    if (mItems)
        mItems->clear();
    mPicItems.clear();
    if (mCellArray)
        mCellArray->clear();
}

void TopicListLoader::setupDoubleItem()
{
    if (!mDelegate->needDoubleCell()) {
        // Null tells the layout to show single rows; an empty list would mean double rows with no
        // entries.
        mCellArray.reset();
        return;
    }
    mCellArray = TopicListLayout::setupDoubleItem(mItems.value_or(QList<BBSItemPtr>()));
}

QString TopicListLoader::cacheName() const
{
    return mDelegate->cacheTopicKey();
}

std::optional<QString> TopicListLoader::inter_cacheTopicKey() const
{
    if (!mDelegate->needCacheTopic())
        return std::nullopt;
    return TopicListCache::rowsKey(cacheName(), mTopicURL);
}

std::optional<QString> TopicListLoader::subTopicCacheKey() const
{
    if (!mDelegate->needCacheTopic())
        return std::nullopt;
    return TopicListCache::subListKey(cacheName(), mTopicURL);
}

void TopicListLoader::saveCacheTopic()
{
    if (!mDelegate->needCacheTopic() || !mItems || mItems->isEmpty() || !inter_cacheTopicKey())
        return;
    // The rows as they are now; archiving and writing them waits until they
    // are on screen.
    mPendingCache = PendingCache{cacheName(), mTopicURL, *mItems, mSubTopicDict};
    platform::Delayed::after(this, QStringLiteral("saveCache"), kCacheWriteDelayMs, [this] { flushCache(); });
}

void TopicListLoader::flushCache()
{
    platform::Delayed::cancel(this, QStringLiteral("saveCache"));
    if (!mPendingCache)
        return;
    // Empties the slot before writing, so the same save is not written twice.
    const PendingCache pending = *std::exchange(mPendingCache, std::nullopt);
    TopicListCache::save(pending.name, pending.url, pending.items, pending.subTopics);
}

void TopicListLoader::loadCacheTopic()
{
    // A waiting save holds newer rows than the store, so it has to be written before reading.
    flushCache();
    if (!mDelegate->needCacheTopic() || !inter_cacheTopicKey())
        return;
    // Sub-lists and rows are read independently; whichever is missing leaves the present value
    // alone.
    if (const std::optional<OrderedDictionary> subs = TopicListCache::loadSubTopics(cacheName(), mTopicURL)) {
        mSubTopicDict = subs;
        mDelegate->loadSection();
    }
    if (const std::optional<QList<BBSItemPtr>> rows = TopicListCache::loadRows(cacheName(), mTopicURL)) {
        mItems = *rows;
        // The entries still describe the old rows and must be rebuilt before the table is redrawn.
        setupDoubleItem();
        mDelegate->updateListView();
    }
}
