/*
 * Drives a thread table by passing work between three parties: the loader holds the rows, the
 * layout decides what each table row is, and this class makes the cells and pushes screens. Every
 * table callback builds a new layout from the loader's current state, so no row data is kept here.
 * A change in the loader comes back through updateListView(), which reloads the table on the next
 * turn. Network answers are handed to the loader only when they belong to the current request.
 * Switching lists relies on this: the old request is released before the rows are emptied and the
 * new load starts.
 */
#include "screens/browse/TopicViewController.h"

#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"
#include "forum/model/Settings.h"
#include "forum/parsers/BBSTopicParser.h"
#include "foundation/net/HttpRequest.h"
#include "platform/Delayed.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "screens/browse/BigItemCell.h"
#include "screens/browse/BrowseImages.h"
#include "screens/browse/BrowseServices.h"
#include "screens/browse/DoubleItemCell.h"
#include "screens/browse/ItemCell.h"
#include "screens/browse/PicItemCell.h"
#include "screens/browse/TopicCell.h"
#include "screens/browse/TopicListLoader.h"
#include "screens/browse/TopicNativeAd.h"
#include "shell/BBSDelegate.h"
#include "uikit/MoreCell.h"

#include <QDebug>
#include <QLabel>
#include <QToolButton>

const QString TopicViewController::kMoreText = QStringLiteral("更多内容");
const QString TopicViewController::kLoadFailedText = QStringLiteral("加载失败，点击或下拉重试");
// Doubles as the reuse identifier and the object name of the failure row. It has to differ from
// MoreCell::kReuseIdentifier, because didSelectRow() takes a cell with that identifier for the
// "more" row.
const QString TopicViewController::kLoadFailedIdentifier = QStringLiteral("loadFailedCell");
const QString TopicViewController::kNativeAdsNotification =
    QStringLiteral("__AD_GET_NATIVE_ADS_LOADFINISHED_NOTIFICATION__");

namespace {

// The button is made without a parent, so the caller must hand it to an owner; here that is a
// BarButtonItem. An image name that yields no picture leaves the button blank until an icon is
// set, which addRightFavorItem() makes use of.
QToolButton *imageButton(const QString &imageName, QObject *receiver, std::function<void()> action)
{
    auto *button = new QToolButton;
    button->setFixedSize(40, 40);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(40, 40));
    button->setIcon(QIcon(BrowseImages::imageNamed(imageName)));
    button->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
    // With the receiver as context object, Qt drops the connection when the receiver is destroyed,
    // so a button that outlives its screen does not call into it.
    QObject::connect(button, &QToolButton::clicked, receiver, [action = std::move(action)] { action(); });
    return button;
}

} // namespace

// No load is started in the body: virtual calls made during construction do not reach a subclass's
// hooks, so firstLoad() waits for viewDidLoad().
TopicViewController::TopicViewController(QObject *parent)
    : BBSPullRefreshTableViewController(parent), mLoader(new TopicListLoader(this, this))
{
}

TopicViewController::~TopicViewController()
{
    // Pending delayed blocks capture this screen, so they are cancelled before anything they use
    // is torn down.
    platform::Delayed::cancelAll(this);
    if (mNativeAd)
        mNativeAd->stop();
    // The loader calls back into this screen; it goes first.
    delete mLoader;
    // The observers go last but still inside this destructor, where virtual calls reach this
    // class's overrides; from a base destructor they no longer would.
    mLoader = nullptr;
    autoRemoveObservers();
}

// --- State ---

QString TopicViewController::topicURL() const
{
    return mLoader->topicURL();
}

void TopicViewController::setTopicURL(const QString &url)
{
    mLoader->setTopicURL(url);
}

BBSLinkPtr TopicViewController::linkInfo() const
{
    return mLoader->linkInfo();
}

int TopicViewController::loadingPage() const
{
    return mLoader->loadingPage();
}

unsigned TopicViewController::mRequestFlag() const
{
    return mLoader->mRequestFlag();
}

// The optional tells "no list yet" from "an empty list"; askTopCellAdWhenShown() treats both as
// having no rows. The reference points into the loader and should not be kept past its life.
const std::optional<QList<BBSItemPtr>> &TopicViewController::items() const
{
    return mLoader->items();
}

// A snapshot taken anew on each call. A method that asks several questions about one row should
// keep a single layout, as cellForRow() does, so that the row's kind and its entry come from the
// same state.
TopicListLayout TopicViewController::layout()
{
    TopicListLayout::State state;
    state.items = mLoader->items();
    state.cellArray = mLoader->cellArray();
    state.hasPicItems = !mLoader->bbsPicItems().isEmpty();
    // The link info can be null, as it is after switchToList() clears it, so it is tested before
    // its next-page link is read.
    state.hasNextLink = mLoader->linkInfo() && !mLoader->linkInfo()->nextPageLink().isNull();
    // Ready is reported only when mNativeAd exists; cellForRow() relies on this when it uses the
    // ad without a null check.
    state.adReady = isRequestTopCellAd() && mNativeAd && mNativeAd->isReady();
    state.adHeight = mNativeAd ? mNativeAd->cellHeight() : 0;
    state.loadFailed = mLoader->loadFailed();
    return TopicListLayout(state);
}

// --- Loader hooks ---

std::unique_ptr<BBSTopicParser> TopicViewController::newParser()
{
    return std::make_unique<BBSTopicParser>();
}

void TopicViewController::doSupTopicParse(BBSTopicParser *parser)
{
    mLoader->buildSubTopics(parser);
}

void TopicViewController::downloadPaserDataState(bool yielded)
{
    mLoader->saveIfRefreshed(yielded);
}

void TopicViewController::updateListView()
{
    // Cancelling the block of the same name before scheduling it again merges repeated asks: three
    // calls in one turn leave one block, and so one reload. The ad is considered after that
    // reload, when the rows are in the table.
    platform::Delayed::cancel(this, QStringLiteral("updateListView"));
    platform::Delayed::after(this, QStringLiteral("updateListView"), 0, [this] {
        reloadData();
        askTopCellAdWhenShown();
    });
}

void TopicViewController::askTopCellAdWhenShown()
{
    // The ad row shows only above rows; it is asked for once the first rows
    // are painted, so that neither its request nor its answer delays them.
    const auto &rows = mLoader->items();
    if (mNativeAd || mTopCellAdAsked || !isRequestTopCellAd() || !BrowseServices::nativeAd() || !rows
        || rows->isEmpty())
        return;
    // Set before the paint callback is scheduled, so further reloads in the meantime do not ask
    // again. It is not reset in this class, so a factory that returns null is not asked a second
    // time by this screen.
    mTopCellAdAsked = true;
    platform::View::afterNextPaint(view(), this, [this] {
        // Checked again because the callback runs later, when the ad may have been set or the
        // factory taken away.
        if (mNativeAd || !BrowseServices::nativeAd())
            return;
        mNativeAd = BrowseServices::nativeAd()();
        // One that is ready at once sends no notice of its load.
        if (mNativeAd && mNativeAd->isReady())
            updateListView();
    });
}

std::optional<QList<QNetworkCookie>> TopicViewController::requestUseCustomCookies()
{
    return Settings::defaultSetting()->requestUseCustomCookies();
}

// --- Rows and bar hooks ---

QString TopicViewController::itemCellIdentifier()
{
    return ItemCell::kReuseIdentifier;
}

platform::TableViewCell *TopicViewController::newItemCell()
{
    return new ItemCell;
}

// The names keep the order of the sub-topic dictionary. didSelecteChannel() looks the link up by
// index in the same dictionary, so position 2 in this list must stay position 2 there; a subclass
// that reorders or filters the names has to override both.
QStringList TopicViewController::getSectionArray()
{
    const auto &subs = mLoader->subTopicDict();
    return subs ? subs->allKeys() : QStringList();
}

void TopicViewController::didSelecteChannel(ChannelView *, int index)
{
    const auto &subs = mLoader->subTopicDict();
    if (!subs)
        return;
    const QVariant link = subs->objectAtIndex(index);
    // An index without an entry gives an invalid variant; the current list then stays as it is.
    if (!link.isValid())
        return;
    switchToList(link.toString(), kChannelRefreshDelayMs);
}

void TopicViewController::cleanContents()
{
    mLoader->cleanContents();
}

// The order matters. The address and link info change first, then the old request is released so
// that its answer fails the identity test in requestFinished(). Only then are the rows emptied and
// the table reloaded at once, so that no tap can open a row of the former list.
void TopicViewController::switchToList(const QString &url, int delayMs)
{
    setTopicURL(url);
    mLoader->setLinkInfo({});
    releaseRequest();
    // A running refresh would keep the loading state, and the new list
    // would never be asked for.
    if (isLoading())
        stopLoading();
    cleanContents();
    reloadData();
    // The start waits for the delay, 10 ms for a channel. startLoading() leads to refresh(), which
    // reads the address set above.
    platform::Delayed::after(this, QStringLiteral("switchToList"), delayMs, [this] { startLoading(); });
}

platform::ViewController *TopicViewController::getThreadViewController(const BBSItemPtr &item)
{
    return BrowseServices::makeThreadScreen(item);
}

platform::NavigationController *TopicViewController::getNavigationController()
{
    if (platform::TabBarController *tabs = tabBarController())
        return tabs->navigationController();
    return navigationController();
}

// Does nothing when the item, the navigation controller or the thread screen is missing. The
// navigation controller is looked up before the screen is made, so no screen is created without a
// place to push it.
void TopicViewController::willPresendThreadWithItem(const BBSItemPtr &item)
{
    if (!item)
        return;
    platform::NavigationController *navigation = getNavigationController();
    if (!navigation)
        return;
    platform::ViewController *screen = getThreadViewController(item);
    if (!screen)
        return;
    navigation->pushViewController(screen, true);
}

// --- Operations ---

void TopicViewController::refresh()
{
    mLoader->refresh();
}

void TopicViewController::loadMoreMessage(MoreCell *)
{
    mLoader->loadMoreMessage();
}

void TopicViewController::postThread()
{
    // The delegate decides on login, the board and the compose page.
    if (BBSDelegate *delegate = BBSDelegate::applicationDelegate())
        delegate->postNewThread(postThreadObject());
}

// The item is made on first use and then kept, but its content is updated on each call, so every
// appearance of the screen shows the current weather. Null when no factory is set or it made none.
platform::BarButtonItem *TopicViewController::getWeatherItem()
{
    if (!mWeatherTitleItem && BrowseServices::weatherItem()) {
        mWeatherTitleItem = BrowseServices::weatherItem()(this);
        // Kept for the screen's life, not by the bar that shows it.
        if (mWeatherTitleItem && !mWeatherTitleItem->parent())
            mWeatherTitleItem->setParent(this);
    }
    if (mWeatherTitleItem && BrowseServices::weatherItemUpdate())
        BrowseServices::weatherItemUpdate()(mWeatherTitleItem);
    return mWeatherTitleItem;
}

void TopicViewController::gotoWeatherController()
{
    if (!BrowseServices::weatherScreen())
        return;
    platform::ViewController *weather = BrowseServices::weatherScreen()();
    if (!weather)
        return;
    // A modal screen reports its closing to this delegate, which arrives in
    // DidDissModalViewController(). Other kinds of controller get no delegate.
    if (auto *modal = qobject_cast<BaseModalViewController *>(weather))
        modal->setDissDelegate(this);
    platform::ViewController *presenter = this;
    // Inside a tab bar the tab bar controller presents the screen instead of this list.
    if (platform::TabBarController *tabs = tabBarController())
        presenter = tabs;
    mWeatherScreen = weather;
    mWeatherPresenter = presenter;
    viewControllerPresentViewController(presenter, weather);
}

void TopicViewController::DidDissModalViewController(platform::ViewController *controller)
{
    // The null test is needed on its own: mWeatherScreen is null when no weather screen is up, so
    // a null controller would otherwise match it. Closing some other modal screen changes nothing
    // here.
    if (!controller || controller != mWeatherScreen)
        return;
    viewControllerDismissViewController(controller);
    mWeatherScreen = nullptr;
}

void TopicViewController::addRightFavorItem()
{
    if (!mFavorButton) {
        // Made blank on purpose: updateFavorButtonState() picks the icon from the favourite state
        // and the night setting. It returns early while mFavorButton is null, so the member is
        // assigned before the call. Later calls show the same button again.
        QToolButton *button = imageButton(QString(), this, [this] { favorChanged(); });
        button->setObjectName(QStringLiteral("favorButton"));
        mFavorButton = new platform::BarButtonItem(button, this);
        updateFavorButtonState();
    }
    navigationItem()->setRightBarButtonItem(mFavorButton);
}

void TopicViewController::updateFavorButtonState()
{
    if (!mFavorButton)
        return;
    if (auto *button = qobject_cast<QToolButton *>(mFavorButton->customView()))
        button->setIcon(QIcon(BrowseImages::imageNamed(TopicCell::indicatorImageName(isFavor(),
                                                                                      Settings::defaultSetting()->night()))));
}

void TopicViewController::refreshPresendItemCell(platform::TableViewCell *cell)
{
    if (auto *itemCell = qobject_cast<ItemCell *>(cell))
        itemCell->setReaded();
}

void TopicViewController::checkTableViewCellButtonTapped(QWidget *button)
{
    platform::TableView *table = tableView();
    if (!table || !button)
        return;
    // Finds the row by position, since the button does not know it. The centre goes from button to
    // table widget to scrolled content coordinates; a 40 by 40 button starts from (19, 19).
    // QWidget::mapTo() requires the button to be a descendant of the table. A point outside the
    // rows gives no path and no call.
    const QPoint centre = button->mapTo(table, button->rect().center());
    if (const auto path = table->indexPathForRow(table->contentPointFromView(centre)))
        accessoryButtonTapped(table, *path);
}

bool TopicViewController::enableTopCellAd()
{
    return layout().adRowShows();
}

// Reloads only for a numeric type of 0 and only when the ad row would show. A missing type fails
// the number conversion. The string "0" would convert, so strings are ruled out by their type.
void TopicViewController::natvieAdsNotification(const platform::Notification &notification)
{
    const QVariant type = notification.userInfo.value(QStringLiteral("type"));
    bool isNumber = false;
    const int value = type.toInt(&isNumber);
    const bool numeric = type.typeId() != QMetaType::QString && isNumber;
    if (numeric && value == 0 && enableTopCellAd())
        reloadData();
}

// The thread is opened first, then the tapped half is marked as visited. The cell may be null, in
// which case only the opening happens.
void TopicViewController::onDoubleItemClick(const BBSItemPtr &item, DoubleItemCell *cell)
{
    willPresendThreadWithItem(item);
    if (cell)
        cell->setVisit(item);
}

// --- Request base ---

void TopicViewController::requestFinished(HttpRequest *request)
{
    // Compared by identity with the current request: an answer from a request since replaced or
    // released is ignored, and cannot put its rows into the list now shown.
    if (!request || request != mURLRequest())
        return;
    mLoader->requestFinished(NeedResponseData(request), request->url().toString(), request->responseStatusCode());
}

void TopicViewController::requestFailed(HttpRequest *request)
{
    // The same test as for an answer: the failure of an abandoned request must not mark the
    // current list as failed.
    if (!request || request != mURLRequest())
        return;
    mLoader->requestFailed();
}

// --- Table ---

int TopicViewController::numberOfSections(platform::TableView *)
{
    return layout().numberOfSections();
}

int TopicViewController::numberOfRows(platform::TableView *, int section)
{
    return layout().numberOfRows(section);
}

// A new widget for each cell, because the cell takes it as its own selected background. The colour
// is read once, when the cell is made, and not again on reuse.
void TopicViewController::setHighlightBackground(platform::TableViewCell *cell)
{
    auto *background = new QWidget;
    background->setAutoFillBackground(true);
    platform::View::setBackgroundColor(background, Settings::defaultSetting()->hightLightColor());
    cell->setSelectedBackgroundView(background);
}

platform::TableViewCell *TopicViewController::defaultMoreCell(platform::TableView *tableView)
{
    auto *cell = qobject_cast<MoreCell *>(tableView->dequeueReusableCell(MoreCell::kReuseIdentifier));
    if (!cell) {
        cell = new MoreCell;
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    }
    cell->textLabel()->setText(kMoreText);
    configureCell(cell);
    // Both states are set explicitly: a reused cell may still have its spinner running from an
    // earlier page load.
    if (mLoader->loadingMore())
        cell->startLoad();
    else
        cell->stopLoad();
    return cell;
}

platform::TableViewCell *TopicViewController::failureCell(platform::TableView *tableView)
{
    auto *cell = qobject_cast<MoreCell *>(tableView->dequeueReusableCell(kLoadFailedIdentifier));
    if (!cell) {
        cell = new MoreCell(kLoadFailedIdentifier);
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        cell->setObjectName(kLoadFailedIdentifier);
    }
    cell->textLabel()->setText(kLoadFailedText);
    // Called here because cellForRow() returns this cell directly and skips the shared theme step
    // at its end.
    cell->updateBackground();
    // In the text colour, to be read in either theme; the retry turns the
    // spinner until the list comes, or fails again.
    if (isLoading())
        cell->startLoad();
    else
        cell->stopLoad();
    return cell;
}

platform::TableViewCell *TopicViewController::cellForRow(platform::TableView *tableView,
                                                         const platform::IndexPath &indexPath)
{
    // One snapshot serves the whole call. Branches that leave the switch with break get the theme
    // update at the end; those that return have dealt with their look themselves.
    const TopicListLayout rows = layout();
    platform::TableViewCell *cell = nullptr;
    switch (rows.rowKind(indexPath)) {
    case TopicListLayout::RowKind::Ad: {
        cell = mNativeAd->cell();
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::Blue);
        mNativeAd->updateBackground();
        mNativeAd->willShow();
        // The ad cell follows its own theme.
        return cell;
    }
    case TopicListLayout::RowKind::More:
        cell = defaultMoreCell(tableView);
        break;
    case TopicListLayout::RowKind::Failure:
        return failureCell(tableView);
    case TopicListLayout::RowKind::Gallery: {
        auto *gallery =
            qobject_cast<PicItemCell *>(tableView->dequeueReusableCell(PicItemCell::kReuseIdentifier));
        if (!gallery) {
            gallery = new PicItemCell;
            gallery->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
            gallery->initCell();
        }
        // Refilled only when the pictures differ, so a plain table reload leaves an unchanged
        // gallery alone.
        if (gallery->bbsItemArray() != mLoader->bbsPicItems()) {
            gallery->setBbsItemArray(mLoader->bbsPicItems());
            gallery->updateCell();
        }
        gallery->updateBackground();
        return gallery;
    }
    case TopicListLayout::RowKind::Big: {
        auto *big = qobject_cast<BigItemCell *>(tableView->dequeueReusableCell(BigItemCell::kReuseIdentifier));
        if (!big) {
            big = new BigItemCell;
            big->setSelectionStyle(platform::TableViewCell::SelectionStyle::Blue);
            setHighlightBackground(big);
        }
        big->setItem(rows.entryAt(indexPath)->first());
        cell = big;
        break;
    }
    case TopicListLayout::RowKind::Double: {
        auto *pair = qobject_cast<DoubleItemCell *>(tableView->dequeueReusableCell(DoubleItemCell::kReuseIdentifier));
        if (!pair) {
            pair = new DoubleItemCell;
            pair->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
            pair->setDoubleItemDelegate(this);
        }
        // The entry is copied out of the layout, so both halves are filled from the same pair.
        const TopicListEntry entry = *rows.entryAt(indexPath);
        pair->setLeftItem(entry.first());
        pair->setRightItem(entry.second());
        cell = pair;
        break;
    }
    case TopicListLayout::RowKind::Single: {
        cell = tableView->dequeueReusableCell(itemCellIdentifier());
        if (!cell) {
            cell = newItemCell();
            cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::Blue);
            setHighlightBackground(cell);
        }
        // The shading alternates by entry index, not by table row: entries 0, 2 and 4 get true, 1
        // and 3 get false. It is set before setItem(), so the redraw for a new item already uses
        // it.
        const int index = rows.entryIndex(indexPath);
        if (auto *itemCell = qobject_cast<ItemCell *>(cell))
            itemCell->setRevert(index % 2 == 0);
        else if (auto *topicCell = qobject_cast<TopicCell *>(cell))
            topicCell->setRevert(index % 2 == 0);
        // The hook runs before the item is set: a reused cell still holds the item of its former
        // row here, so an override must not read the row's thread from the cell.
        configureCell(cell);
        if (auto *itemCell = qobject_cast<ItemCell *>(cell)) {
            const BBSItemPtr item = rows.itemAt(indexPath);
            if (itemCell->item() != item) {
                // A new item redraws the whole cell, its theme included.
                itemCell->setItem(item);
                return cell;
            }
        }
        break;
    }
    case TopicListLayout::RowKind::None:
        return nullptr;
    }
    // Reached by an item cell whose thread did not change, among others; without this step it
    // would keep its old colours after a switch between day and night.
    if (auto *themed = qobject_cast<VTTableViewCell *>(cell))
        themed->updateBackground();
    else if (auto *more = qobject_cast<MoreCell *>(cell))
        more->updateBackground();
    return cell;
}

qreal TopicViewController::heightForRow(platform::TableView *, const platform::IndexPath &indexPath)
{
    const TopicListLayout rows = layout();
    switch (rows.rowKind(indexPath)) {
    case TopicListLayout::RowKind::Ad:
    case TopicListLayout::RowKind::More:
    case TopicListLayout::RowKind::Gallery:
    case TopicListLayout::RowKind::Failure:
        return rows.heightForRow(indexPath);
    // Single, double and big rows take their height from the overridable hook, so a subclass can
    // change them without touching the fixed heights of the layout.
    default:
        return normalCellHeight(indexPath);
    }
}

void TopicViewController::didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    tableView->deselectRow(indexPath, true);
    const TopicListLayout rows = layout();
    // May be null. The casts below then give null too, and the branches fall back to the layout's
    // item or skip the work on the cell.
    platform::TableViewCell *cell = tableView->cellForRow(indexPath);
    TopicListLayout::TapAction action = rows.tapAction(indexPath);
    // The rows may have changed under a table not yet reloaded: the "more"
    // row the reader tapped still asks for the next page.
    if (cell && cell->reuseIdentifier() == MoreCell::kReuseIdentifier && rows.moreMessage())
        action = TopicListLayout::TapAction::LoadMore;
    switch (action) {
    case TopicListLayout::TapAction::Retry:
        // A tap during a running load is ignored. The request is marked as the user's before
        // startLoading() sends it, and the table is reloaded afterwards so that failureCell() sees
        // the loading state and turns its spinner.
        if (!isLoading()) {
            startUserReflushEvent();
            startLoading();
            updateListView();
        }
        return;
    case TopicListLayout::TapAction::LoadMore: {
        auto *more = qobject_cast<MoreCell *>(cell);
        if (more)
            more->startLoad();
        // The load starts on the next turn, by which time a reload may have deleted the cell. The
        // guard then turns null instead of dangling, which loadMoreMessage() accepts because it
        // does not use the cell.
        QPointer<MoreCell> guard(more);
        platform::Delayed::nextTurn(this, [this, guard] { loadMoreMessage(guard); });
        return;
    }
    case TopicListLayout::TapAction::OpenEntry: {
        // The cell's own thread when it shows one, else the list's row.
        BBSItemPtr item = rows.itemAt(indexPath);
        if (auto *itemCell = qobject_cast<ItemCell *>(cell); itemCell && itemCell->item())
            item = itemCell->item();
        willPresendThreadWithItem(item);
        // Gives the tapped cell its read look directly, without a table reload. Cells that are not
        // an ItemCell are left unchanged.
        refreshPresendItemCell(cell);
        return;
    }
    case TopicListLayout::TapAction::OpenPicture:
        if (auto *gallery = qobject_cast<PicItemCell *>(cell)) {
            const QList<BBSItemPtr> &pictures = mLoader->bbsPicItems();
            const int index = gallery->currentPageIndex();
            // The page shown may not match the picture list just now, so it is range checked: with
            // 3 pictures only pages 0 to 2 open a thread.
            if (index >= 0 && index < pictures.size())
                willPresendThreadWithItem(pictures.at(index));
        }
        return;
    case TopicListLayout::TapAction::Nothing:
        if (rows.rowKind(indexPath) == TopicListLayout::RowKind::None)
            qDebug() << "should not come here!!!!";
        return;
    }
}

// --- Life cycle ---

void TopicViewController::addObservers()
{
    BBSPullRefreshTableViewController::addObservers();
    platform::NotificationCenter::defaultCenter()->addObserver(this, kNativeAdsNotification,
                                                                &TopicViewController::natvieAdsNotification);
}

// Undoes addObservers() in reverse: this class's notification goes first, then those of the base.
// An observer added in one must be removed in the other.
void TopicViewController::removeObservers()
{
    platform::NotificationCenter::defaultCenter()->removeObserver(this, kNativeAdsNotification);
    BBSPullRefreshTableViewController::removeObservers();
}

// The page number is set before the base builds the view, and firstLoad() comes last, so that its
// calls back into the screen meet a base that has finished its own viewDidLoad().
void TopicViewController::viewDidLoad()
{
    mLoader->setLoadingPage(1);
    BBSPullRefreshTableViewController::viewDidLoad();
    mLoader->firstLoad();
}

void TopicViewController::viewWillAppear(bool animated)
{
    BBSPullRefreshTableViewController::viewWillAppear(animated);
    platform::NavigationItem *item = activeNavigationItem();
    // A custom title view left on the shared item would take the place of the text, so it is
    // cleared before the title is set.
    item->setTitleView(nullptr);
    item->setTitle(navTitleViewText());

    if (hasWeather())
        item->setLeftBarButtonItem(getWeatherItem());

    // The right side holds one button: a list with both hooks on shows the write button and not
    // the favourite one. The write button is made anew at each appearance, so its image follows
    // the night setting of that moment.
    if (hasPostThread()) {
        QToolButton *button = imageButton(Settings::defaultSetting()->night() ? QStringLiteral("nav_btn_write_nt.png")
                                                                               : QStringLiteral("nav_btn_write.png"),
                                          this, [this] { postThread(); });
        button->setObjectName(QStringLiteral("writeButton"));
        item->setRightBarButtonItem(new platform::BarButtonItem(button));
    } else if (haveFavorBtn()) {
        addRightFavorItem();
    }
    // Rows may have aged while the screen was hidden, for example in their theme. The reload also
    // gives the ad its chance to be asked for when rows are already there.
    updateListView();
}
