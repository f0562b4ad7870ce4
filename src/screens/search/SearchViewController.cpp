/*
 * Shows a search bar above a table of results and loads further pages into it. The bar's buttons
 * start a delayed startPerformSearch, which asks startSearchMessage to send the request; here that
 * hook sends nothing and returns false. An answer comes in through requestFinished, and
 * customSearchData parses it into mFilteredListContent and mLinkInfo, from which the table draws
 * its rows and its "more" row. mIsLoading marks a search or refresh, whose rows replace the old
 * ones, and mLoadingMore a further page, whose rows are added.
 */
#include "screens/search/SearchViewController.h"

#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"
#include "forum/model/Settings.h"
#include "forum/parsers/BBSSearchParser.h"
#include "foundation/NSStringFilter.h"
#include "foundation/net/HttpRequest.h"
#include "platform/Delayed.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "screens/browse/BoardSearchBar.h"
#include "screens/browse/BrowseServices.h"
#include "screens/browse/ItemCell.h"
#include "uikit/ChannelScrollView.h"
#include "uikit/ChannelView.h"
#include "uikit/MoreCell.h"
#include "uikit/PullRefreshTableViewController.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

const QString SearchViewController::kSearchTitle = QStringLiteral("搜索");
const QString SearchViewController::kCancelTitle = QStringLiteral("取消");
const QString SearchViewController::kMoreText = QStringLiteral("更多内容");

namespace {
// The search button and the cancel button share this key, so pressing one after the other leaves a
// single pending search.
const QString kDelayedSearchKey = QStringLiteral("startPerformSearch");
const QString kBrightnessKey = QStringLiteral("updateFromBrightness");
} // namespace

SearchViewController::SearchViewController(QObject *parent) : DownloadViewController(parent) {}

SearchViewController::~SearchViewController()
{
    // The delayed calls capture this, so they go first. The table and the strip belong to the view
    // and may still exist later, which is why they then lose their pointers to this screen.
    platform::Delayed::cancelAll(this);
    if (mTable) {
        mTable->setDataSource(nullptr);
        mTable->setDelegate(nullptr);
    }
    if (mTopSectionScrollView)
        mTopSectionScrollView->channelView()->setDelegate(nullptr);
}

BoardSearchBar *SearchViewController::mSearchBar() const
{
    return mBar;
}

platform::TableView *SearchViewController::mTableView() const
{
    return mTable;
}

// --- Hooks ---

bool SearchViewController::startSearchMessage(const QString &)
{
    // This screen sends no request of its own.
    return false;
}

std::unique_ptr<BBSSearchParser> SearchViewController::parserClass()
{
    return std::make_unique<BBSSearchParser>();
}

// Belongs together with newCell: the table looks for reusable cells under this identifier, so a
// subclass that changes one has to keep the other in step.
QString SearchViewController::cellClassIdentifier()
{
    return ItemCell::kReuseIdentifier;
}

platform::TableViewCell *SearchViewController::newCell()
{
    return new ItemCell;
}

QString SearchViewController::navTitleViewText()
{
    return title().isEmpty() ? kSearchTitle : title();
}

ChannelScrollView *SearchViewController::topSectionScrollView()
{
    const QStringList items = topSectionScrollViewItems();
    // Without items no strip is made. One that already exists stays and is given the empty list.
    if (items.isEmpty() && !mTopSectionScrollView)
        return nullptr;
    if (!mTopSectionScrollView) {
        auto *bar = new ChannelScrollView;
        bar->setParent(view());
        bar->hide();
        bar->setFrame(QRect(0, 0, 280, 40));
        bar->setShowIndicator(false);
        bar->setShowBottomLine(false);
        bar->setBottomSingleLine(false);
        bar->setBackgroundColor(Settings::defaultSetting()->backgroundColor());
        ChannelView *channel = bar->channelView();
        channel->setDelegate(this);
        PullRefreshTableViewController::styleChannel(channel);
        // The default choice is made once, when the strip is created; viewWillAppear calls this
        // method each time, and later calls do not set it again.
        channel->setSelectedItem(defaultTopSectionSelectedIndex());
        mTopSectionScrollView = bar;
    }
    ChannelView *channel = mTopSectionScrollView->channelView();
    channel->setItems(items);
    // The width is read after setItems because it depends on the items. Items 400 wide in the 280
    // wide frame leave 120 to scroll.
    mTopSectionScrollView->setContentSize(QSizeF(channel->totalWidth(), 40));
    mTopSectionScrollView->update();
    return mTopSectionScrollView;
}

int SearchViewController::selectedScopeButtonIndex() const
{
    // Once the strip exists its selection counts, even if the bar has scope buttons too.
    if (mTopSectionScrollView)
        return mTopSectionScrollView->channelView()->selectedItem();
    return mBar ? mBar->selectedScopeButtonIndex() : 0;
}

// --- Searching ---

QString SearchViewController::searchText() const
{
    return mBar ? NSStringFilter::filterControlString(mBar->text()) : QString();
}

void SearchViewController::startPerformSearch(bool force)
{
    // A press during a search is dropped, not queued.
    if (mIsLoading)
        return;
    const QString text = searchText();
    if (text.isEmpty())
        return;
    // The same text is searched again only with force or when there are no rows to keep.
    if (!force && NSStringFilter::isEqualToNOCASEString(text, mSearchMSGText) &&
        !mFilteredListContent.isEmpty())
        return;
    // Nothing has been changed up to here, so when no request starts, the old rows and the last
    // searched text stay as they are.
    if (!startSearchMessage(text))
        return;
    mIsLoading = true;
    hideKeyboard();
    mSearchMSGText = text;
    mFilteredListContent.clear();
    // The button stays off during the search; stopPerformSearch turns it on again.
    SetSearchBarButton(false);
    if (mTable)
        mTable->reloadData();
    showMBActive();
}

void SearchViewController::refreshSearch()
{
    // Repeats the address of the last answered request instead of building a new search from the
    // text. Without an earlier answer, or with an empty bar, there is nothing to repeat.
    if (mCurrentPageURLText.isEmpty() || searchText().isEmpty())
        return;
    if (!startURLRequest(requestURLFormat(mCurrentPageURLText)))
        return;
    // With this flag set, customSearchData replaces the rows by the new answer. Until then the old
    // ones stay, unlike in startPerformSearch, which clears them at once.
    mIsLoading = true;
    hideKeyboard();
    mSearchMSGText = searchText();
    SetSearchBarButton(false);
    if (mTable)
        mTable->reloadData();
    showMBActive();
}

// Ends the busy state and does not cancel the request. Success and failure both pass through here;
// mLoadingMore is left to the callers.
void SearchViewController::stopPerformSearch()
{
    SetSearchBarButton(true);
    mIsLoading = false;
    hideMBActive();
}

QUrl SearchViewController::nextPageUrl()
{
    // moreMessage tests the same link, so the "more" row depends on the same condition as this
    // address.
    if (!mLinkInfo || mLinkInfo->nextPageLink().isEmpty())
        return QUrl();
    return requestURLFormat(mLinkInfo->nextPageLink());
}

bool SearchViewController::moreMessage() const
{
    return mLinkInfo && !mLinkInfo->nextPageLink().isEmpty();
}

void SearchViewController::loadMoreMessage()
{
    // didSelectRow has tested these flags too, but its call arrives a turn later, when they may
    // have changed.
    if (mLoadingMore || mIsLoading)
        return;
    // Set now and not in parseNext, so that a second tap before the next turn is refused.
    mLoadingMore = true;
    platform::Delayed::nextTurn(this, [this] { parseNext(); });
}

void SearchViewController::parseNext()
{
    const QUrl url = nextPageUrl();
    if (url.isEmpty()) {
        // Nothing to fetch: the row goes back to idle.
        mLoadingMore = false;
        if (mTable)
            mTable->reloadData();
        return;
    }
    showMBActive();
    // Set before the start, so it already holds if a callback comes early, and taken back below
    // when no request starts.
    mIsNextPage = true;
    if (!startURLRequest(url)) {
        mIsNextPage = false;
        // No request will come back to clear this flag, and while it is set further taps on the
        // row are refused.
        mLoadingMore = false;
        hideMBActive();
        if (mTable)
            mTable->reloadData();
    }
}

void SearchViewController::hideKeyboard()
{
    if (mBar)
        mBar->endEditing();
}

void SearchViewController::pushKeyboard()
{
    if (mBar)
        mBar->textField()->setFocus(Qt::OtherFocusReason);
}

void SearchViewController::didCancelSearch()
{
    // Text still in the bar keeps the results.
    if (!searchText().isEmpty())
        return;
    mFilteredListContent.clear();
    // The link goes together with the rows, or moreMessage would still add a "more" row to the
    // empty table. mSearchMSGText may stay: with no rows left, startPerformSearch searches the
    // same text again.
    mLinkInfo.reset();
    if (mTable)
        mTable->reloadData();
}

QString SearchViewController::cancelTitle() const
{
    // One button has two uses: with text in the bar it reads as search, with an empty bar as
    // cancel. searchBarCancelButtonClicked makes the same distinction.
    return mBar && !mBar->text().isEmpty() ? kSearchTitle : kCancelTitle;
}

void SearchViewController::handleSearchBarCancelButton()
{
    // replaceCancelTitle decides whether the button changes its title at all; if not, the bar's
    // own one stays.
    if (!replaceCancelTitle() || !mBar)
        return;
    QPushButton *button = mBar->cancelButton();
    button->setText(cancelTitle());
    button->setEnabled(true);
}

void SearchViewController::reConfigSearchBarSubUI()
{
    if (mBar && mBar->showsCancelButton())
        handleSearchBarCancelButton();
}

void SearchViewController::SetSearchBarButton(bool enabled)
{
    if (mBar)
        mBar->cancelButton()->setEnabled(enabled);
}

void SearchViewController::setSearchButton(QPushButton *button)
{
    if (!button)
        return;
    button->setText(kSearchTitle);
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; } QPushButton:pressed { color: gray; }"));
}

void SearchViewController::updateSearchBarScopes()
{
    if (!mBar)
        return;
    const QStringList titles = scopeButtonTitles();
    mBar->setScopeButtonTitles(titles);
    mBar->setShowsScopeBar(!titles.isEmpty());
    // Comes last because the layout reads barHeight, which must already count the scope bar.
    layoutViews();
}

// Gives a parser that has loaded the answer, or null if there is no data, no parser, or
// loadGBKData refuses the bytes. The bytes are passed on undecoded. customSearchData treats every
// null alike, as a parser error.
std::unique_ptr<BBSSearchParser> SearchViewController::searchParserFromRequest(HttpRequest *request)
{
    const std::optional<QByteArray> data = NeedResponseData(request);
    if (!data || data->isEmpty())
        return nullptr;
    std::unique_ptr<BBSSearchParser> parser = parserClass();
    if (!parser || !parser->loadGBKData(*data))
        return nullptr;
    return parser;
}

void SearchViewController::SearchResultRequest(HttpRequest *request)
{
    // refreshSearch later asks for this address again. The fully encoded form keeps the percent
    // escapes, so the text can be turned back into the same URL.
    mCurrentPageURLText = request->url().toString(QUrl::FullyEncoded);
}

void SearchViewController::customSearchData(HttpRequest *request)
{
    if (!request)
        return;
    SearchResultRequest(request);
    if (std::unique_ptr<BBSSearchParser> parser = searchParserFromRequest(request)) {
        parser->setMHtmlUrl(mCurrentPageURLText);
        // Only a search or refresh has mIsLoading set; a further page finds it false and is added.
        // 20 rows and a next page of 20 give 40, while a refresh answered with 20 leaves 20.
        if (mIsLoading)
            mFilteredListContent.clear();
        mLoadingMore = false;
        // An answer without a result list adds no rows, but its link and its error text are still
        // taken over below.
        if (std::optional<QList<BBSItemPtr>> results = parser->searchResultList()) {
            configResult(*results);
            mFilteredListContent.append(*results);
        }
        // The link of the newest page replaces the old one, so the "more" row leads on from there
        // or disappears after the last page.
        mLinkInfo = parser->getLinkInfo();
        SearchResultError(parser->getErrorInfo());
        if (mTable)
            mTable->reloadData();
    } else {
        SearchResultParserError();
    }
    // Must follow the test of mIsLoading above, because it clears that flag.
    stopPerformSearch();
}

void SearchViewController::releaseLater(HttpRequest *request)
{
    // The request is still in the middle of calling this screen, so it is released a turn later.
    // By then it may be gone, which the QPointer shows, or a newer request may have taken its
    // place, which must not be released instead.
    QPointer<HttpRequest> guard(request);
    platform::Delayed::nextTurn(this, [this, guard] {
        if (guard && guard == mURLRequest())
            releaseRequest();
    });
}

void SearchViewController::requestFinished(HttpRequest *request)
{
    // An answer from a request that is no longer the current one is ignored.
    if (!request || request != mURLRequest())
        return;
    customSearchData(request);
    // Cleared only after customSearchData, so the hooks called from there can still tell a further
    // page from a new search.
    mIsNextPage = false;
    mSearchScopeIsChanged = false;
    releaseLater(request);
}

void SearchViewController::requestFailed(HttpRequest *request)
{
    if (!request || request != mURLRequest())
        return;
    mIsNextPage = false;
    stopPerformSearch();
    // When a further page fails, the rows and mLinkInfo are as before; the reload brings the
    // "more" row back to idle, and it can be tapped again.
    mLoadingMore = false;
    if (mTable)
        mTable->reloadData();
    releaseLater(request);
}

// --- The search bar's calls ---

void SearchViewController::searchBarSearchButtonClicked()
{
    hideKeyboard();
    // Cancelling first restarts the wait, so quick repeated presses give one search.
    platform::Delayed::cancel(this, kDelayedSearchKey);
    platform::Delayed::after(this, kDelayedSearchKey, kDelayedSearchMs, [this] { startPerformSearch(); });
}

void SearchViewController::searchBarCancelButtonClicked()
{
    // With text in the bar the button starts a search, just as the search button does; only with
    // an empty bar does it cancel.
    if (mBar && !mBar->text().isEmpty()) {
        platform::Delayed::cancel(this, kDelayedSearchKey);
        platform::Delayed::after(this, kDelayedSearchKey, kDelayedSearchMs, [this] { startPerformSearch(); });
        return;
    }
    hideKeyboard();
    // loadView connects no signal for the end of editing, so the step is called directly.
    searchBarTextDidEndEditing();
    didCancelSearch();
}

void SearchViewController::searchBarTextDidBeginEditing()
{
    if (!mBar)
        return;
    mBar->setShowsCancelButton(true);
    handleSearchBarCancelButton();
}

void SearchViewController::searchBarTextDidChange(const QString &)
{
    // Each change of the text can turn the button from cancel to search or back.
    handleSearchBarCancelButton();
}

void SearchViewController::searchBarTextDidEndEditing()
{
    handleSearchBarCancelButton();
    if (mBar)
        mBar->setShowsCancelButton(false);
}

void SearchViewController::searchBarSelectedScopeButtonIndexDidChange(int)
{
    // A new scope is only noted here and starts no search; requestFinished clears the note.
    mSearchScopeIsChanged = true;
    // Nothing is left to do only when the button already shows and the bar is not being edited.
    if (mBar && (mBar->isEditing() || !mBar->showsCancelButton())) {
        mBar->setShowsCancelButton(true);
        handleSearchBarCancelButton();
    }
}

// --- Opening a result ---

platform::NavigationController *SearchViewController::getNavigationController()
{
    // Inside tabs the outer navigation controller is the answer, even if it is null; the screen's
    // own one is not tried then.
    if (platform::TabBarController *tabs = tabBarController())
        return tabs->navigationController();
    return navigationController();
}

platform::ViewController *SearchViewController::getThreadViewController(const BBSItemPtr &item)
{
    return BrowseServices::makeThreadScreen(item);
}

// False means that nothing was opened: no item, no navigation controller or no screen for the
// item. didSelectRowAtIndexPath then leaves the row as it is.
bool SearchViewController::willPresendThreadWithItem(const BBSItemPtr &item)
{
    platform::NavigationController *navigation = getNavigationController();
    if (!item || !navigation)
        return false;
    platform::ViewController *screen = getThreadViewController(item);
    if (!screen)
        return false;
    navigation->pushViewController(screen, true);
    return true;
}

void SearchViewController::didSelectRowAtIndexPath(const platform::IndexPath &indexPath,
                                                   const BBSItemPtr &item)
{
    if (willPresendThreadWithItem(item) && mTable)
        refreshPresendItemCell(mTable->cellForRow(indexPath));
}

void SearchViewController::Back()
{
    vtDismissModalViewControllerAnimated(true);
}

// --- Theme ---

void SearchViewController::configureSearchBar()
{
    if (!mBar)
        return;
    const Settings *settings = Settings::defaultSetting();
    mBar->setColors(settings->backgroundColor(), settings->borderColor(), settings->frontColor());
    mBar->setScopeColors(settings->channelTitleColor(false), settings->channelTitleColor(true));
    // The strip gets the same styling here as when it was made, so it follows a change of theme.
    if (mTopSectionScrollView)
        PullRefreshTableViewController::styleChannel(mTopSectionScrollView->channelView());
}

void SearchViewController::updateBackground()
{
    if (mTable)
        platform::View::setBackgroundColor(mTable, Settings::defaultSetting()->backgroundColor2());
    if (mBar) {
        configureSearchBar();
        handleSearchBarCancelButton();
    }
}

// --- Table ---

int SearchViewController::numberOfRows(platform::TableView *, int)
{
    // 20 results with a next page give 21 rows, and row 20 is the "more" row. cellForRow and
    // didSelectRow recognise it by an index not below the number of results.
    return int(mFilteredListContent.size()) + (moreMessage() ? 1 : 0);
}

platform::TableViewCell *SearchViewController::cellForRow(platform::TableView *tableView,
                                                          const platform::IndexPath &indexPath)
{
    if (indexPath.row < mFilteredListContent.size())
        return contentCellForRowAtIndexPath(tableView, indexPath);
    auto *more = qobject_cast<MoreCell *>(tableView->dequeueReusableCell(MoreCell::kReuseIdentifier));
    if (!more) {
        more = new MoreCell;
        more->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    }
    more->textLabel()->setText(kMoreText);
    // Set on each use, since a reused cell may still show the loading state of an earlier one.
    if (mLoadingMore)
        more->startLoad();
    else
        more->stopLoad();
    more->updateBackground();
    return more;
}

platform::TableViewCell *
SearchViewController::contentCellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath)
{
    platform::TableViewCell *cell = tableView->dequeueReusableCell(cellClassIdentifier());
    if (!cell) {
        cell = newCell();
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::Blue);
    }
    if (auto *itemCell = qobject_cast<ItemCell *>(cell)) {
        // Even rows pass true and odd rows false, set each time because a reused cell may have
        // served a row of the other kind.
        itemCell->setRevert(indexPath.row % 2 == 0);
        itemCell->setItem(mFilteredListContent.at(indexPath.row));
        itemCell->updateBackground();
    }
    return cell;
}

void SearchViewController::didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    hideKeyboard();
    tableView->deselectRow(indexPath, true);
    if (indexPath.row >= mFilteredListContent.size()) {
        if (mLoadingMore || mIsLoading)
            return;
        // The row shows its loading state at once, while the request waits for the next turn. The
        // table may have no cell for the row, and the cast then gives null.
        if (auto *more = qobject_cast<MoreCell *>(tableView->cellForRow(indexPath)))
            more->startLoad();
        platform::Delayed::nextTurn(this, [this] { loadMoreMessage(); });
        return;
    }
    didSelectRowAtIndexPath(indexPath, mFilteredListContent.at(indexPath.row));
}

// --- Life cycle ---

void SearchViewController::loadView()
{
    DownloadViewController::loadView();
    auto *bar = new BoardSearchBar(view());
    bar->setPlaceholder(kSearchTitle);
    connect(bar, &BoardSearchBar::searchButtonClicked, this,
            &SearchViewController::searchBarSearchButtonClicked);
    connect(bar, &BoardSearchBar::cancelButtonClicked, this,
            &SearchViewController::searchBarCancelButtonClicked);
    connect(bar, &BoardSearchBar::editingBegan, this, &SearchViewController::searchBarTextDidBeginEditing);
    connect(bar, &BoardSearchBar::textDidChange, this, &SearchViewController::searchBarTextDidChange);
    connect(bar, &BoardSearchBar::selectedScopeButtonIndexDidChange, this,
            &SearchViewController::searchBarSelectedScopeButtonIndexDidChange);
    mBar = bar;
    auto *table = new platform::TableView(view());
    table->setObjectName(QStringLiteral("searchTable"));
    table->setRowHeight(kRowHeight);
    table->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    table->setDataSource(this);
    table->setDelegate(this);
    mTable = table;
    // The view's size changes reach this object only through the filter; eventFilter then lays bar
    // and table out again.
    view()->installEventFilter(this);
    layoutViews();
}

void SearchViewController::layoutViews()
{
    // loadView sets both pointers before its call here; with one of them missing there is nothing
    // to lay out.
    if (!mBar || !mTable || !view())
        return;
    mBar->setGeometry(0, 0, view()->width(), mBar->barHeight());
    // The table takes what the bar leaves: with a bar 50 high in a view 400 high it starts at 50
    // and is 350 high.
    mTable->setGeometry(view()->rect().adjusted(0, mBar->barHeight(), 0, 0));
}

bool SearchViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::Resize)
        layoutViews();
    return DownloadViewController::eventFilter(watched, event);
}

void SearchViewController::viewDidLoad()
{
    DownloadViewController::viewDidLoad();
    updateBackground();
    updateSearchBarScopes();
}

void SearchViewController::viewWillAppear(bool animated)
{
    DownloadViewController::viewWillAppear(animated);
    platform::TabBarController *tabs = tabBarController();
    // Inside tabs the screens share the outer navigation item, so what another tab left there is
    // removed before this screen puts in its own title and buttons.
    platform::NavigationItem *item = tabs ? tabs->navigationItem() : navigationItem();
    item->setTitleView(nullptr);
    item->setLeftBarButtonItem(nullptr);
    item->setRightBarButtonItem(nullptr);
    item->setTitle(navTitleViewText());
    // Has to follow the clearing above, which would otherwise remove the button again.
    if (needAddImagBackButton())
        setUpImageBackButton();
    // Only the tabs' shared navigation item gets the strip as its title view. Without tabs the
    // call still makes or refreshes the strip, but the plain title stays.
    if (ChannelScrollView *strip = topSectionScrollView(); strip && tabs)
        tabs->navigationItem()->setTitleView(strip);
    if (mTable)
        mTable->reloadData();
}

void SearchViewController::addObservers()
{
    DownloadViewController::addObservers();
    connect(Settings::defaultSetting(), &Settings::changed, this, [this](const QString &key) {
        if (key == QLatin1String("night")) {
            updateBackground();
            if (mTable)
                mTable->reloadData();
        } else if (key == QLatin1String("brightness")) {
            // Brightness can change many times in a row. Each change restarts the wait, so the
            // table reloads once, after the last one.
            platform::Delayed::cancel(this, kBrightnessKey);
            platform::Delayed::after(this, kBrightnessKey, kBrightnessDelayMs, [this] {
                if (mTable)
                    mTable->reloadData();
            });
        }
    });
}

void SearchViewController::removeObservers()
{
    // The null slot matches every connection from this signal to this object, which includes the
    // lambda made in addObservers.
    disconnect(Settings::defaultSetting(), &Settings::changed, this, nullptr);
    DownloadViewController::removeObservers();
}
