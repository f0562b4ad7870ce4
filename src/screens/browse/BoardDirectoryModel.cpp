/*
 * Holds the data of a board directory and answers the table's questions about it for the channel
 * that the stored filter option selects. The delegate's startLoading() comes back into
 * reloadTopicList(), which can end the load with data already held or start a request, whose
 * outcome arrives in requestFinished(), requestFailed() or requestCancelled(). mRequestKind
 * decides which reader gets the bytes. The index and the favourites live in the shared Settings,
 * while the hot ranking, the micro-forum groups and the search results are kept here. Boards and
 * groups are shared objects, so a changed mark or fold shows wherever the same object is listed.
 */
#include "screens/browse/BoardDirectoryModel.h"

#include "forum/model/BBSArea.h"
#include "forum/model/BBSTopic.h"
#include "forum/model/Settings.h"
#include "forum/parsers/BBSIndexParser.h"
#include "forum/parsers/BBSJSONParser.h"
#include "foundation/IcuRegex.h"
#include "foundation/net/ServiceHosts.h"
#include "platform/Delayed.h"
#include "screens/browse/BoardDirectoryDelegate.h"

#include <QUrl>

// The key parameter stands last because searchAddress() appends the encoded text directly to this
// string.
const QString BoardDirectoryModel::kSearchPath =
    QStringLiteral("/api?method=bbs.ice.itemSearch&params.bOnlyReadWei=true&params.key=");

namespace {

// Narrows a parser's untyped objects to one class, keeping their order. Objects of another class
// are dropped and an absent list gives an empty one, so callers need only test for empty.
template <class T>
QList<QSharedPointer<T>> castAll(const std::optional<QList<QSharedPointer<QObject>>> &objects)
{
    QList<QSharedPointer<T>> typed;
    for (const QSharedPointer<QObject> &object : objects.value_or(QList<QSharedPointer<QObject>>())) {
        if (auto value = object.objectCast<T>())
            typed.append(value);
    }
    return typed;
}

Settings *settings()
{
    return Settings::defaultSetting();
}

} // namespace

BoardDirectoryModel::BoardDirectoryModel(BoardDirectoryDelegate *delegate, bool microForum, QObject *parent)
    : QObject(parent), mDelegate(delegate), mMicroForum(microForum)
{
}

BoardDirectoryModel::~BoardDirectoryModel()
{
    // The queued calls capture this and use the delegate, so none may run after the model is gone.
    platform::Delayed::cancelAll(this);
}

int BoardDirectoryModel::channel() const
{
    return settings()->filterOption();
}

QString BoardDirectoryModel::forumRoot()
{
    QString root = ServiceHosts::root(ServiceHosts::Service::Forum).toString();
    // The paths added to the root begin with a slash, so trailing ones are cut to avoid a double
    // slash.
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

// --- Loading ---

void BoardDirectoryModel::viewDidLoad()
{
    mFirstLoadArea = true;
    const auto index = settings()->bbsArray();
    if (!index || index->isEmpty() || channel() == kChannelHot)
        mDelegate->startLoading();
}

int BoardDirectoryModel::defaultTopSectionSelectedIndex(int titleCount)
{
    // Guards against a stored channel that this directory has no title for: with 3 titles, a
    // stored 3 or more falls back to 0, while 2 is kept.
    if (settings()->filterOption() >= titleCount)
        settings()->setFilterOption(0);
    return settings()->filterOption();
}

void BoardDirectoryModel::reloadTopicList()
{
    switch (channel()) {
    case kChannelAll: {
        // The flag is spent on the first reload of this channel. That one is content with a
        // non-empty stored index unless the delegate asks for a reload; later ones go on to
        // doReloadTopic().
        if (mFirstLoadArea) {
            mFirstLoadArea = false;
            const auto index = settings()->bbsArray();
            if (index && !index->isEmpty() && !mDelegate->needReloadTopic()) {
                mDelegate->stopLoading();
                return;
            }
        }
        doReloadTopic();
        return;
    }
    case kChannelFavor:
        mDelegate->stopLoading();
        return;
    case kChannelHot:
        // A hot ranking already held ends the load at once, so a refresh of this channel fetches
        // only while the list is empty.
        if (!mHotArray.isEmpty())
            mDelegate->stopLoading();
        else
            doReloadHot();
        return;
    case kChannelWeilun:
        if (!mMicroForum)
            return;
        if (!mWeilunArray.isEmpty())
            mDelegate->stopLoading();
        else
            doReloadSelf();
        return;
    default:
        return;
    }
}

bool BoardDirectoryModel::start(const QString &address, RequestKind kind)
{
    // Starting cancels the request before, which hears of it as the kind it
    // was; the new kind holds from here.
    if (!mDelegate->startURLRequest(QUrl(address)))
        return false;
    mRequestKind = kind;
    return true;
}

void BoardDirectoryModel::doReloadTopic()
{
    const QString address = mDelegate->indexPageURL();
    if (!address.isNull()) {
        // When no request starts, no outcome will be reported, so the loading state has to be
        // ended here.
        if (!start(address, RequestKind::Index))
            mDelegate->stopLoading();
        return;
    }
    // No page to fetch: the parser's own list.
    if (std::unique_ptr<BBSIndexParser> parser = mDelegate->newIndexParser())
        settings()->setBbsArray(castAll<BBSArea>(parser->getAllAreas()));
    mDelegate->stopLoading();
    mDelegate->reloadData();
}

void BoardDirectoryModel::doReloadHot()
{
    const QString address = mDelegate->hotPageURL();
    if (address.isNull() || !start(address, RequestKind::Hot))
        mDelegate->stopLoading();
}

void BoardDirectoryModel::doReloadSelf()
{
    const QString address = mDelegate->selfIndexURL();
    if (address.isNull() || !start(address, RequestKind::SelfIndex))
        mDelegate->stopLoading();
}

void BoardDirectoryModel::requestFinished(const std::optional<QByteArray> &bytes)
{
    // The kind is taken and cleared first, so anything started later sets its own kind without
    // this answer wiping it.
    const RequestKind kind = mRequestKind;
    mRequestKind = RequestKind::None;
    if (kind == RequestKind::Search) {
        readSearch(bytes);
        return;
    }
    // An empty answer skips the readers and keeps the data held, but still reaches queueEnd(),
    // which ends the loading state.
    if (bytes && !bytes->isEmpty()) {
        switch (kind) {
        case RequestKind::Index:
            readIndex(*bytes);
            break;
        case RequestKind::Hot:
            readHot(*bytes);
            break;
        case RequestKind::SelfIndex:
            readSelfIndex(*bytes);
            break;
        default:
            break;
        }
    }
    queueEnd(kind);
}

void BoardDirectoryModel::queueEnd(RequestKind answered)
{
    // If the index arrives after the user moved to an empty hot channel, startLoading() leads to
    // doReloadHot(). The answered kind is compared so that a hot answer without boards does not
    // set off the same fetch again and again.
    platform::Delayed::nextTurn(this, [this, answered] {
        loadStop();
        mDelegate->releaseRequest();
        // The channel changed while another channel's answer was on its
        // way: fetch what the channel now shown lacks.
        const int shown = channel();
        if ((shown == kChannelHot && answered != RequestKind::Hot && mHotArray.isEmpty())
            || (mMicroForum && shown == kChannelWeilun && answered != RequestKind::SelfIndex
                && mWeilunArray.isEmpty()))
            mDelegate->startLoading();
    });
}

void BoardDirectoryModel::requestFailed()
{
    // Remembered before the kind is reset, since only a search has a busy overlay to take down.
    const bool search = mRequestKind == RequestKind::Search;
    mRequestKind = RequestKind::None;
    if (search) {
        mSelfSearch = false;
        mDelegate->hideSearchBusy();
    }
    // A search does not enter the loading state, so there may be nothing to stop.
    if (mDelegate->isLoading())
        mDelegate->stopLoading();
    mDelegate->reloadData();
    platform::Delayed::nextTurn(this, [this] { mDelegate->releaseRequest(); });
    mDelegate->loadErrorPage();
}

void BoardDirectoryModel::requestCancelled()
{
    // Only a search has state to undo here. For a cancelled page load the kind may stay, because
    // start() overwrites it once the next request is under way.
    if (mRequestKind != RequestKind::Search && !mSelfSearch)
        return;
    mRequestKind = RequestKind::None;
    mSelfSearch = false;
    mDelegate->hideSearchBusy();
}

void BoardDirectoryModel::loadStop()
{
    // The refresh time is updated only when a load was really in progress; the table is reloaded
    // either way.
    if (mDelegate->isLoading()) {
        mDelegate->stopLoading();
        mDelegate->updateLastRefresh();
    }
    mDelegate->reloadData();
}

bool BoardDirectoryModel::pageHasBoardBlocks(const BBSHtmlParser *parser)
{
    if (!parser)
        return false;
    const HTMLNode body = parser->mHTMLParser().body();
    if (body.isNull())
        return false;
    // The test compares the whole class attribute, so an element that carries a further class
    // beside this one does not count.
    const auto blocks = body.nodesForXPath(QStringLiteral("//*[@class='bbs-block-detail']"));
    return blocks && !blocks->isEmpty();
}

void BoardDirectoryModel::readIndex(const QByteArray &bytes)
{
    std::unique_ptr<BBSIndexParser> parser = mDelegate->newIndexParser();
    if (!parser || !parser->loadGBKData(bytes))
        return;
    parser->setMHtmlUrl(mDelegate->indexPageURL());
    // The index parser answers the shipped list for a page without boards;
    // the stored index is better than that.
    if (!mDelegate->indexPageHasBoards(parser.get()))
        return;
    const QList<BBSAreaPtr> areas = castAll<BBSArea>(parser->getAllAreas());
    if (areas.isEmpty())
        return;
    // The new list must be stored before updateFavorList(), which reads it back from Settings to
    // mark the fresh boards. Saving comes last so that the marks are included.
    settings()->setBbsArray(areas);
    updateFavorList();
    settings()->saveSetting();
}

void BoardDirectoryModel::readHot(const QByteArray &bytes)
{
    std::unique_ptr<BBSIndexParser> parser = mDelegate->newHotParser();
    if (!parser || !parser->loadGBKData(bytes))
        return;
    parser->setMHtmlUrl(mDelegate->indexPageURL());
    const QList<BBSTopicPtr> boards = castAll<BBSTopic>(parser->getAllAreas());
    // A page that yields no boards leaves the earlier ranking in place; the marks are refreshed in
    // both cases.
    if (!boards.isEmpty())
        mHotArray = boards;
    updateHotList();
    settings()->saveSetting();
}

void BoardDirectoryModel::readSelfIndex(const QByteArray &bytes)
{
    std::unique_ptr<BBSIndexParser> parser = mDelegate->newSelfIndexParser();
    if (!parser || !parser->loadGBKData(bytes))
        return;
    parser->setMHtmlUrl(mDelegate->indexPageURL());
    const QList<BBSAreaPtr> groups = castAll<BBSArea>(parser->getAllAreas());
    if (!groups.isEmpty())
        mWeilunArray = groups;
}

// --- Favourites ---

void BoardDirectoryModel::markFromFavourites(const BBSTopicPtr &topic, const QList<BBSTopicPtr> &favourites)
{
    if (!topic)
        return;
    // Cleared first, so a board that has left the favourites loses its old mark. Boards are
    // matched with isEqual(), since the favourite may be a different object for the same board.
    topic->setFavor(false);
    for (const BBSTopicPtr &favourite : favourites) {
        if (favourite && topic->isEqual(favourite.data())) {
            topic->setFavor(true);
            return;
        }
    }
}

void BoardDirectoryModel::updateFavorList()
{
    const QList<BBSTopicPtr> favourites = settings()->favorTopics();
    const auto index = settings()->bbsArray();
    for (const BBSAreaPtr &area : index.value_or(QList<BBSAreaPtr>())) {
        if (!area)
            continue;
        for (const BBSTopicPtr &topic : area->list())
            markFromFavourites(topic, favourites);
    }
}

void BoardDirectoryModel::updateHotList()
{
    const QList<BBSTopicPtr> favourites = settings()->favorTopics();
    for (const BBSTopicPtr &topic : std::as_const(mHotArray))
        markFromFavourites(topic, favourites);
}

bool BoardDirectoryModel::activeRowButtonObject(const BBSTopicPtr &topic, const BBSAreaPtr &area,
                                                bool *removedFromGroup)
{
    if (!topic)
        return false;
    // The mark is flipped before Settings is told, and the branch below goes by the new value.
    // removedFromGroup is written only when a favourite is taken away, so the caller must set it
    // beforehand.
    topic->setFavor(!topic->favor());
    Settings *record = settings();
    // The favourites are built on first use; build them before changing them.
    record->favorTopics();
    record->updateTopic(topic);
    if (topic->favor()) {
        record->saveSetting();
    } else {
        const bool removed = record->setFavorTopic(topic, area);
        if (removedFromGroup)
            *removedFromGroup = removed;
    }
    return true;
}

BoardDirectoryModel::AccessoryResult BoardDirectoryModel::accessoryTapped(const platform::IndexPath &indexPath,
                                                                          bool searchResults)
{
    AccessoryResult result;
    if (searchResults) {
        const BBSTopicPtr board = mSearchArray.value(indexPath.row);
        // Search results belong to no group, so the board is toggled with a null area; a row past
        // the end gives a null board and no toggle.
        result.toggled = board && activeRowButtonObject(board, {});
        return result;
    }
    switch (channel()) {
    case kChannelAll:
    case kChannelWeilun: {
        if (channel() == kChannelWeilun && !mMicroForum)
            return result;
        const BBSAreaPtr area = areaAt(indexPath.section);
        const BBSTopicPtr board = boardAt(indexPath);
        if (!board)
            return result;
        bool removed = false;
        result.toggled = activeRowButtonObject(board, area, &removed);
        // Only the stored index can lose a row this way, so the micro-forum channel does not ask
        // for a reload.
        result.reload = channel() == kChannelAll && removed;
        return result;
    }
    case kChannelFavor: {
        QList<BBSTopicPtr> favourites = settings()->favorTopics();
        if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= favourites.size())
            return result;
        // This works on a copy that is then written back. The row itself disappears, so the whole
        // table has to be reloaded rather than one mark redrawn.
        favourites.removeAt(indexPath.row);
        settings()->setFavorTopics(favourites);
        result.reload = true;
        return result;
    }
    case kChannelHot: {
        const BBSTopicPtr board = boardAt(indexPath);
        result.toggled = board && activeRowButtonObject(board, {});
        return result;
    }
    default:
        return result;
    }
}

// --- Folding ---

std::optional<bool> BoardDirectoryModel::headerTap(int section)
{
    const QList<BBSAreaPtr> list = groups();
    if (section < 0 || section >= list.size() || !list.at(section))
        return std::nullopt;
    const BBSAreaPtr area = list.at(section);
    // The group is shared with the list it came from, so the fold is seen by numberOfRows() on the
    // next query. The new state is returned; no value means there is no such group.
    area->setCollapse(!area->collapse());
    return area->collapse();
}

// --- Channels ---

void BoardDirectoryModel::didSelectChannel(int index)
{
    // Stored before anything else, because startLoading() leads to reloadTopicList(), which reads
    // the channel from Settings.
    settings()->setFilterOption(index);
    switch (index) {
    case kChannelAll:
        if (mMicroForum)
            updateFavorList();
        break;
    case kChannelHot:
        if (!mHotArray.isEmpty())
            updateHotList();
        else
            mDelegate->startLoading();
        break;
    case kChannelWeilun:
        if (!mMicroForum)
            break;
        if (!mWeilunArray.isEmpty())
            mDelegate->updateWeilun();
        else
            mDelegate->startLoading();
        break;
    default:
        break;
    }
    mDelegate->reloadData();
}

// --- Table ---

QList<BBSAreaPtr> BoardDirectoryModel::groups() const
{
    if (channel() == kChannelWeilun && mMicroForum)
        return mWeilunArray;
    // The favourite and hot channels also end up here with the index, so table code checks
    // channelHasGroups() before using the groups.
    return settings()->bbsArray().value_or(QList<BBSAreaPtr>());
}

bool BoardDirectoryModel::channelHasGroups() const
{
    return !mDelegate->showAreaOnly()
        && (channel() == kChannelAll || (channel() == kChannelWeilun && mMicroForum));
}

int BoardDirectoryModel::numberOfSections() const
{
    // The area-only view is one section with a row per group, whatever the channel.
    if (mDelegate->showAreaOnly())
        return 1;
    if (channelHasGroups())
        return int(groups().size());
    return 1;
}

int BoardDirectoryModel::numberOfRows(int section) const
{
    if (mDelegate->showAreaOnly())
        return section == 0 ? int(settings()->bbsArray().value_or(QList<BBSAreaPtr>()).size()) : 0;
    if (channelHasGroups()) {
        const BBSAreaPtr area = areaAt(section);
        // A folded group keeps its section but has no rows: one with 12 boards gives 0 when folded
        // and 12 when open.
        return !area || area->collapse() ? 0 : int(area->list().size());
    }
    if (section != 0)
        return 0;
    switch (channel()) {
    case kChannelFavor:
        return int(settings()->favorTopics().size());
    case kChannelHot:
        return int(mHotArray.size());
    default:
        return 0;
    }
}

qreal BoardDirectoryModel::heightForHeader(int section) const
{
    return channelHasGroups() && areaAt(section) ? kHeaderHeight : 0;
}

BBSAreaPtr BoardDirectoryModel::areaAt(int section) const
{
    if (!channelHasGroups())
        return {};
    const QList<BBSAreaPtr> list = groups();
    // Answers null for a section out of range, which lets the row, header and board lookups do
    // without range checks of their own.
    return section >= 0 && section < list.size() ? list.at(section) : BBSAreaPtr();
}

BBSTopicPtr BoardDirectoryModel::boardAt(const platform::IndexPath &indexPath) const
{
    if (mDelegate->showAreaOnly())
        return {};
    if (channelHasGroups()) {
        const BBSAreaPtr area = areaAt(indexPath.section);
        return area ? area->list().value(indexPath.row) : BBSTopicPtr();
    }
    if (indexPath.section != 0)
        return {};
    switch (channel()) {
    case kChannelFavor:
        return settings()->favorTopics().value(indexPath.row);
    case kChannelHot:
        return mHotArray.value(indexPath.row);
    default:
        return {};
    }
}

QString BoardDirectoryModel::areaOnlyTitle(int row) const
{
    const BBSAreaPtr area = settings()->bbsArray().value_or(QList<BBSAreaPtr>()).value(row);
    return area ? area->name() : QString();
}

std::optional<BoardDirectoryModel::Selection> BoardDirectoryModel::selectionAt(const platform::IndexPath &indexPath,
                                                                               bool searchResults) const
{
    Selection selection;
    if (searchResults) {
        selection.board = mSearchArray.value(indexPath.row);
        selection.setsArea = false;
    } else {
        selection.board = boardAt(indexPath);
        // Null in the favourite and hot channels, which have no groups.
        selection.area = areaAt(indexPath.section);
        selection.hotTopic = channel() == kChannelHot;
    }
    if (!selection.board)
        return std::nullopt;
    return selection;
}

// --- Micro-forum search ---

bool BoardDirectoryModel::searchBarShouldBeginEditing()
{
    // Starting a search replaces the current request, so editing is refused while a directory load
    // is still running.
    if (mDelegate->isLoading())
        return false;
    mSearchArray.clear();
    return true;
}

QString BoardDirectoryModel::searchAddress(const QString &text)
{
    // Encoding keeps the text inside its parameter: "a&b" is sent as "a%26b" and does not begin a
    // new one.
    return forumRoot() + kSearchPath + QString::fromLatin1(QUrl::toPercentEncoding(text));
}

bool BoardDirectoryModel::searchBarSearchButtonClicked(const QString &text)
{
    if (!start(searchAddress(text), RequestKind::Search))
        return false;
    // Set only after start(), because cancelling an earlier search there runs requestCancelled(),
    // which clears this flag and hides the overlay.
    mSelfSearch = true;
    mDelegate->showSearchBusy();
    return true;
}

QList<BBSTopicPtr> BoardDirectoryModel::searchResults(const QVariant &json)
{
    static const IcuRegex kRow(QStringLiteral("\\S+/\\S+"));
    static const IcuRegex kParts(QStringLiteral("(\\S+)/(\\S+)"));
    QList<BBSTopicPtr> boards;
    // Each level is checked for its exact type, so an answer of another shape gives an empty list.
    if (json.typeId() != QMetaType::QVariantMap)
        return boards;
    const QVariant data = json.toMap().value(QStringLiteral("data"));
    if (data.typeId() != QMetaType::QVariantMap)
        return boards;
    const QVariant rows = data.toMap().value(QStringLiteral("rows"));
    if (rows.typeId() != QMetaType::QVariantList)
        return boards;
    for (const QVariant &row : rows.toList()) {
        if (row.typeId() != QMetaType::QString)
            continue;
        const QString text = row.toString();
        if (!kRow.hasMatch(text))
            continue;
        // A row "123/cars" gives id "123" and name "cars", and the address ends in
        // "/list-123-1.shtml". The first group is greedy, so "a/b/c" splits at the last slash into
        // "a/b" and "c".
        const QString id = kParts.capture(text, 1);
        const QString name = kParts.capture(text, 2);
        if (id.isEmpty() || name.isEmpty())
            continue;
        boards.append(BBSTopic::initWithValue(name, forumRoot() + QStringLiteral("/list-") + id
                                                        + QStringLiteral("-1.shtml")));
    }
    return boards;
}

void BoardDirectoryModel::readSearch(const std::optional<QByteArray> &bytes)
{
    mSelfSearch = false;
    mDelegate->hideSearchBusy();
    // An empty answer leaves the result list as it is, while bytes that cannot be parsed replace
    // it with an empty one.
    if (!bytes || bytes->isEmpty())
        return;
    std::unique_ptr<BBSJSONParser> parser = BBSJSONParser::initWithGBKData<BBSJSONParser>(*bytes);
    mSearchArray = searchResults(parser ? parser->jsonResultObject() : QVariant());
    mDelegate->reloadSearchResults();
    platform::Delayed::nextTurn(this, [this] { mDelegate->releaseRequest(); });
}
