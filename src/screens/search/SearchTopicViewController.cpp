/*
 * Searches the site from a topic list. The search button and a change of scope lead to
 * performSearch, which hands the bar's text to the current SPScope; the scope answers through the
 * blocks set in setScopes, and searchState then reloads the results table from the scope's own
 * list. This object answers for both tables, so the table methods first check which one is asking.
 * setSearchActive switches between list and search and fixes the order of the begin and end steps.
 * The bar, its holder and the results table do not exist from the start, so methods test these
 * pointers before use.
 */
#include "screens/search/SearchTopicViewController.h"

#include "forum/model/BBSItem.h"
#include "forum/model/Settings.h"
#include "forum/parsers/BBSSearchParser.h"
#include "foundation/AtomicFile.h"
#include "foundation/NSStringFilter.h"
#include "foundation/Utility.h"
#include "platform/Delayed.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"
#include "screens/browse/BoardSearchBar.h"
#include "screens/browse/ItemCell.h"
#include "uikit/MoreCell.h"

#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

const QString SearchTopicViewController::kSearchPlaceholder = QStringLiteral("站内搜索");
const QString SearchTopicViewController::kSearchFailed = QStringLiteral("搜索失败");
const QString SearchTopicViewController::kRetryText = QStringLiteral("加载失败，点击重试");

namespace {
// Names the one pending delayed search, so that a newer one replaces it and the search or cancel
// button can drop it.
const QString kDelayedSearchKey = QStringLiteral("delayPerformSearch");
} // namespace

SearchTopicViewController::SearchTopicViewController(QObject *parent) : TopicViewController(parent) {}

SearchTopicViewController::~SearchTopicViewController()
{
    // The delayed calls capture this, so they are dropped before anything else is taken down.
    platform::Delayed::cancelAll(this);
    // The scopes call back into this screen; they stop first.
    for (SPScope *scope : std::as_const(mScopes))
        scope->clearSearch();
    // The table is a child of the view, not of this object, and may still be there afterwards;
    // without data source and delegate it cannot call into a destroyed screen.
    if (mResultsTable) {
        mResultsTable->setDataSource(nullptr);
        mResultsTable->setDelegate(nullptr);
    }
}

// --- Scopes ---

void SearchTopicViewController::setScopes(const QList<SPScope *> &scopes)
{
    // Setting the same list again must not clear the searches of scopes that stay in use.
    if (scopes == mScopes)
        return;
    for (SPScope *old : std::as_const(mScopes)) {
        // Scopes that also appear in the new list are cleared too, but only those left out are
        // deleted. deleteLater waits for the event loop, so a scope that is just now calling this
        // screen can return first.
        old->clearSearch();
        if (!scopes.contains(old))
            old->deleteLater();
    }
    mScopes = scopes;
    for (SPScope *scope : std::as_const(mScopes)) {
        // The blocks below capture this. As a child, the scope is deleted with the screen at the
        // latest, so it cannot keep them longer than the screen's QObject part lives.
        scope->setParent(this);
        scope->setParserClassBlock([this] { return searchParserClass(); });
        scope->setConfigBlock(
            [this](SPScope *s, HttpRequest *request, const QUrl &url, HttpHeaders *headers) {
                return searchConfig(s, request, url, headers);
            });
        scope->setRequestStateBlock(
            [this](SPScope *s, HttpRequest *request, int state,
                   const std::optional<QList<BBSItemPtr>> &result, float progress,
                   const QString &error) { searchState(s, request, state, result, progress, error); });
    }
    // Once the bar is in place it shows the new scopes at once.
    if (mSearchBar && mHeaderHolder && mSearchBar->scopeButtonTitles() != scopeButtonTitles()) {
        mSearchBar->setScopeButtonTitles(scopeButtonTitles());
        // The old index may lie past the end of the new list.
        mCurrentScopeIndex = 0;
        // The header got its height from barHeight when it was last placed, so the bar is placed
        // again for the new titles.
        placeSearchBar();
    }
    if (isViewLoaded())
        searchResoultReloadData();
}

SPScope *SearchTopicViewController::currentScope() const
{
    if (mScopes.isEmpty())
        return nullptr;
    // The bar's own selection counts once there is a bar; mCurrentScopeIndex stands in before
    // that. Negative values become 0: with two scopes, -1 gives the first one and 2 gives null.
    const int index = std::max(0, mSearchBar ? mSearchBar->selectedScopeButtonIndex() : mCurrentScopeIndex);
    return index < mScopes.size() ? mScopes.at(index) : nullptr;
}

QStringList SearchTopicViewController::scopeButtonTitles() const
{
    QStringList titles;
    if (mScopes.size() == 1)
        return titles;
    for (const SPScope *scope : mScopes) {
        if (!scope->scopeName().isEmpty())
            titles.append(scope->scopeName());
    }
    return titles;
}

QString SearchTopicViewController::scopesFile()
{
    return Utility::appCacheFile(scopesKey());
}

// Replaces the scopes by the stored ones. Each scope read from the file is either deleted here or
// handed to setScopes, which takes ownership. If the file is missing, unreadable or holds no
// usable scope, the present scopes stay. The text "x" only serves to see whether a URL comes out.
void SearchTopicViewController::loadCacheScopes()
{
    QFile file(scopesFile());
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    QList<SPScope *> restored;
    for (SPScope *scope : SPScope::unarchivedScopes(file.readAll())) {
        // A stored format searches only on the configured search host.
        if (scope->searchURL(QStringLiteral("x")).isEmpty())
            delete scope;
        else
            restored.append(scope);
    }
    if (!restored.isEmpty())
        setScopes(restored);
}

void SearchTopicViewController::saveCacheScopes()
{
    // An empty list is not written, so what the file already holds stays there.
    if (mScopes.isEmpty())
        return;
    if (!AtomicFile::write(scopesFile(), SPScope::archivedData(mScopes)))
        qWarning() << "saveCacheScopes failed!";
}

// --- Searching ---

QString SearchTopicViewController::searchText() const
{
    return mSearchBar ? NSStringFilter::filterControlString(mSearchBar->text()) : QString();
}

// A true answer also covers a search for the same text that was already running, so the busy sign
// shows in both cases. False means there is nothing to wait for: no text, no scope, results that
// can stay, or a scope that did not start.
void SearchTopicViewController::performSearch(bool force)
{
    if (startSearchMessage(searchText(), force)) {
        hideKeyboard();
        searchResoultReloadData();
        showMBActive();
    } else {
        hideMBActive();
    }
}

void SearchTopicViewController::delayPerformSearch()
{
    // Cancelling first restarts the wait: calls at 0 ms and 200 ms give one search, at about 500
    // ms.
    platform::Delayed::cancel(this, kDelayedSearchKey);
    platform::Delayed::after(this, kDelayedSearchKey, kDelayPerformSearchMs,
                             [this] { startPerformSearch(); });
}

// Stops the current scope only; a request that another scope has running goes on.
void SearchTopicViewController::stopPerformSearch()
{
    if (SPScope *scope = currentScope(); scope && scope->isDownloading())
        scope->stopSearch();
    hideMBActive();
}

bool SearchTopicViewController::startSearchMessage(const QString &text, bool force)
{
    SPScope *scope = currentScope();
    if (text.isEmpty() || !scope)
        return false;
    // A running search for the same text is left alone, even with force. One for another text is
    // stopped, and the code goes on to startSearch below.
    if (scope->isDownloading()) {
        if (scope->searchText() == text)
            return true;
        scope->stopSearch();
    } else if (!force && text == scope->searchText() && !scope->results().isEmpty()) {
        // Results for the same text are kept unless force is set. With "abc" searched and 10
        // results there, performSearch(false) sends nothing and performSearch(true) asks again;
        // with an empty result list both ask again.
        return false;
    }
    return scope->startSearch(text);
}

// Also true while a request is already running, so the caller leaves the "more" row in its loading
// state. False tells the caller to reload the row back to idle.
bool SearchTopicViewController::getSearchNextPage()
{
    SPScope *scope = currentScope();
    if (!scope || !scope->haveNextPage())
        return false;
    if (scope->isDownloading())
        return true;
    return scope->searchNextPage();
}

// The scopes reach this through their parser block at the time they need a parser, so an override
// in a subclass takes effect without touching setScopes.
std::unique_ptr<BBSSearchParser> SearchTopicViewController::searchParserClass()
{
    return std::make_unique<BBSSearchParser>();
}

// --- Results ---

QList<BBSItemPtr> SearchTopicViewController::searchResults() const
{
    const SPScope *scope = currentScope();
    return scope ? scope->results() : QList<BBSItemPtr>();
}

bool SearchTopicViewController::resultHaveNextPage() const
{
    const SPScope *scope = currentScope();
    return scope && scope->haveNextPage();
}

bool SearchTopicViewController::resultPageFailed() const
{
    const SPScope *scope = currentScope();
    // A failure counts only while the scope is idle: as soon as a retry downloads, the answer is
    // false, whatever lastPageFailed says.
    return scope && scope->lastPageFailed() && !scope->isDownloading();
}

int SearchTopicViewController::resultDataSourceNumberOfRows() const
{
    const int rows = int(searchResults().size());
    // The failure row and the "more" row share one place: 20 results give 21 rows if a page
    // failed, if another page exists or if both hold, else 20. The extra row's index equals the
    // number of results, which resultCell and didSelectRow rely on.
    return rows + (resultPageFailed() || resultHaveNextPage() ? 1 : 0);
}

BBSItemPtr SearchTopicViewController::resultObjectAtIndex(int index) const
{
    // QList::value gives a null item for an index outside the list, such as that of the "more"
    // row.
    return searchResults().value(index);
}

void SearchTopicViewController::searchResoultReloadData()
{
    if (mResultsTable)
        mResultsTable->reloadData();
}

// --- The bar and the search display ---

BoardSearchBar *SearchTopicViewController::searchBar() const
{
    return mSearchBar;
}

platform::TableView *SearchTopicViewController::resultsTable() const
{
    return mResultsTable;
}

void SearchTopicViewController::hideKeyboard()
{
    if (mSearchBar)
        mSearchBar->textField()->clearFocus();
}

void SearchTopicViewController::pushKeyboard()
{
    if (mSearchBar)
        mSearchBar->textField()->setFocus(Qt::OtherFocusReason);
}

// The bar asks this before editing begins, and false refuses it: the search does not open while
// the screen is loading.
bool SearchTopicViewController::searchBarShouldBeginEditing()
{
    if (isLoading())
        return false;
    if (mSearchBar) {
        // This comes first because reConfigSearchBarSubUI sets the button's text only when the
        // button is shown.
        mSearchBar->setShowsCancelButton(true);
        reConfigSearchBarSubUI();
    }
    // Has no effect when the search is already open, so tapping the field again only renews the
    // cancel button.
    setSearchActive(true);
    return true;
}

void SearchTopicViewController::searchBarSearchButtonClicked()
{
    // This search starts at once, so a delayed one must not fire on top of it.
    platform::Delayed::cancel(this, kDelayedSearchKey);
    performSearch(true);
}

void SearchTopicViewController::searchBarTextDidChange(const QString &)
{
    // Typing does not search; the results of a running search stay as they
    // are until its answer.
    const SPScope *scope = currentScope();
    if (!scope || !scope->isDownloading())
        searchResoultReloadData();
}

// Only the pending start and the busy sign are dropped. A request already sent is not stopped, and
// its scope may still take in the answer.
void SearchTopicViewController::searchBarCancelButtonClicked()
{
    platform::Delayed::cancel(this, kDelayedSearchKey);
    hideMBActive();
    setSearchActive(false);
}

void SearchTopicViewController::searchDisplayControllerShouldReloadTableForSearchScope(int index)
{
    mCurrentScopeIndex = index;
    SPScope *scope = currentScope();
    // Text in the bar is carried over to the new scope and searched there after the delay, unless
    // that scope is still loading. With an empty bar it goes the other way round: the bar takes
    // the text the scope last searched.
    if (mSearchBar && !mSearchBar->text().isEmpty()) {
        if (scope && scope->isDownloading())
            pushKeyboard();
        else
            delayPerformSearch();
    } else if (scope && mSearchBar) {
        // Text put in by code is not typing, so the bar's signals are held back until the end of
        // this block.
        const QSignalBlocker quiet(mSearchBar);
        mSearchBar->setText(scope->searchText());
        if (scope->searchText().isEmpty())
            pushKeyboard();
    }
    // The rows of the newly chosen scope show at once, before any delayed search has begun.
    searchResoultReloadData();
}

void SearchTopicViewController::setBarsHidden(bool hidden)
{
    // mBarsHidden holds what this screen last asked for, so repeated calls from the search steps
    // and the life cycle do nothing.
    if (hidden == mBarsHidden)
        return;
    mBarsHidden = hidden;
    platform::TabBarController *tabs = tabBarController();
    // Inside tabs that sit in a navigation controller, that outer navigation bar and the tab bar
    // change together; otherwise only the screen's own navigation bar does.
    if (tabs && tabs->navigationController()) {
        tabs->navigationController()->setNavigationBarHidden(hidden, true);
        setTabBarHidden(hidden);
    } else if (platform::NavigationController *navigation = navigationController()) {
        navigation->setNavigationBarHidden(hidden, true);
    }
}

void SearchTopicViewController::searchDisplayControllerWillBeginSearch()
{
    setBarsHidden(true);
    if (!mResultsTable || !tableView())
        return;
    if (!mResultsTable->backgroundView())
        mResultsTable->setBackgroundView(new QWidget);
    // The colour is read from the list each time a search begins, so both tables match after a
    // change of theme.
    const QColor colour = platform::View::backgroundColor(tableView());
    platform::View::setBackgroundColor(mResultsTable->backgroundView(), colour);
    platform::View::setBackgroundColor(mResultsTable, colour);
    mResultsTable->setRowHeight(kResultRowHeight);
    mResultsTable->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
}

void SearchTopicViewController::searchDisplayControllerDidBeginSearch()
{
    if (!mResultsTable)
        return;
    // Needs the bar in its final place, because the table's top edge is taken from it;
    // setSearchActive therefore calls placeSearchBar before this step. The table is raised last to
    // lie over the list.
    layoutResultsTable();
    mResultsTable->reloadData();
    mResultsTable->show();
    mResultsTable->raise();
}

void SearchTopicViewController::searchDisplayControllerWillEndSearch()
{
    setBarsHidden(false);
    if (mResultsTable)
        mResultsTable->hide();
}

void SearchTopicViewController::searchDisplayControllerDidEndSearch()
{
    saveCacheScopes();
}

void SearchTopicViewController::setSearchActive(bool active)
{
    if (active == mSearchActive)
        return;
    // The flag changes before the steps run: hiding the bars can resize the view, and eventFilter
    // reads the flag to decide about the layout.
    mSearchActive = active;
    if (active) {
        searchDisplayControllerWillBeginSearch();
        if (mSearchBar)
            mSearchBar->setShowsScopeBar(true);
        // Comes after the scope bar is switched on, because the new header takes its height from
        // barHeight.
        placeSearchBar();
        // Scrolling to the top brings the header with the bar into sight; the results table is
        // then laid out below it.
        if (tableView())
            tableView()->setContentOffset(QPointF(0, 0));
        searchDisplayControllerDidBeginSearch();
        // The bar has just moved into a new header, which took the focus
        // from its field: the search opens ready for typing.
        pushKeyboard();
        return;
    }
    searchDisplayControllerWillEndSearch();
    if (mSearchBar) {
        // Without the blocker, clearing the text would run searchBarTextDidChange as if the user
        // had typed. The scope's own search text is not touched.
        const QSignalBlocker quiet(mSearchBar);
        mSearchBar->setText(QString());
        mSearchBar->setShowsCancelButton(false);
        mSearchBar->setShowsScopeBar(false);
        mSearchBar->endEditing();
    }
    // The scope bar is off now, so the header is built again with the present barHeight.
    placeSearchBar();
    searchDisplayControllerDidEndSearch();
}

void SearchTopicViewController::layoutResultsTable()
{
    if (!mResultsTable || !mSearchBar || !view())
        return;
    // mapTo gives the bar's lower edge in the view's coordinates, even when the list has scrolled
    // its header. With a bar 44 high at the top of a view 480 high, the table starts at 44 and is
    // 436 high. Scrolled up by 100, the edge would be -56, and max makes it 0. A bar not yet on
    // screen counts with its height alone.
    const int top = mSearchBar->isVisible() ? mSearchBar->mapTo(view(), QPoint(0, mSearchBar->height())).y()
                                            : mSearchBar->barHeight();
    mResultsTable->setGeometry(view()->rect().adjusted(0, std::max(0, top), 0, 0));
}

// --- Callbacks of the scopes ---

HttpRequest *SearchTopicViewController::searchConfig(SPScope *, HttpRequest *request, const QUrl &url,
                                                     HttpHeaders *requestHead)
{
    // Called without a request, this returns what searchRequest supplies, which is null unless a
    // subclass overrides it. Called with one, it fills in the headers and returns the same
    // request.
    if (!request)
        return searchRequest(url);
    if (requestHead)
        customConfigSearchRequest(request, *requestHead);
    return request;
}

// Search requests go through the inherited customConfig; a subclass can override this to set up
// searches differently from its other requests.
void SearchTopicViewController::customConfigSearchRequest(HttpRequest *request, HttpHeaders &requestHead)
{
    customConfig(request, requestHead);
}

void SearchTopicViewController::searchState(SPScope *scope, HttpRequest *, int state,
                                            const std::optional<QList<BBSItemPtr>> &, float,
                                            const QString &error)
{
    // Scopes in the background report here as well. The message and the busy sign belong to the
    // selected scope, so another scope's end must not change them.
    const bool current = scope == currentScope();
    switch (state) {
    case SPScope::Failed:
        if (current) {
            showStatusBarMessage(error.isEmpty() ? kSearchFailed : error);
            hideMBActive();
        }
        searchResoultReloadData();
        break;
    case SPScope::Finished:
        searchResoultReloadData();
        if (current)
            hideMBActive();
        break;
    default:
        break;
    }
}

// --- Theme ---

void SearchTopicViewController::configureSearchBar()
{
    if (!mSearchBar)
        return;
    const Settings *settings = Settings::defaultSetting();
    mSearchBar->setColors(settings->backgroundColor(), settings->backgroundColor2(), settings->frontColor());
    mSearchBar->setScopeColors(settings->channelTitleColor(false), settings->channelTitleColor(true));
    // The hook runs last, so a subclass can adjust the buttons over the colours just set.
    configureSearchBarScopeButtons();
}

void SearchTopicViewController::reConfigSearchBarSubUI()
{
    if (mSearchBar && mSearchBar->showsCancelButton())
        mSearchBar->cancelButton()->setText(QStringLiteral("取消"));
}

void SearchTopicViewController::updateSearchBackground()
{
    configureSearchBar();
    reConfigSearchBarSubUI();
    if (mResultsTable && tableView()) {
        const QColor colour = platform::View::backgroundColor(tableView());
        platform::View::setBackgroundColor(mResultsTable, colour);
        if (QWidget *background = mResultsTable->backgroundView())
            platform::View::setBackgroundColor(background, colour);
        // Rows on screen take their colours when they are configured, so they are asked for again.
        mResultsTable->reloadData();
    }
}

// --- Tables ---

int SearchTopicViewController::numberOfSections(platform::TableView *table)
{
    return table == mResultsTable ? 1 : TopicViewController::numberOfSections(table);
}

int SearchTopicViewController::numberOfRows(platform::TableView *table, int section)
{
    return table == mResultsTable ? resultDataSourceNumberOfRows()
                                  : TopicViewController::numberOfRows(table, section);
}

qreal SearchTopicViewController::heightForRow(platform::TableView *table,
                                              const platform::IndexPath &indexPath)
{
    return table == mResultsTable ? kResultRowHeight : TopicViewController::heightForRow(table, indexPath);
}

platform::TableViewCell *SearchTopicViewController::cellForRow(platform::TableView *table,
                                                               const platform::IndexPath &indexPath)
{
    if (table != mResultsTable)
        return TopicViewController::cellForRow(table, indexPath);
    return resultCell(table, indexPath.row);
}

platform::TableViewCell *SearchTopicViewController::resultCell(platform::TableView *table, int row)
{
    const QList<BBSItemPtr> results = searchResults();
    // The row after the last result is the "more" or failure row. Its text is set only for a
    // failure; otherwise the text from defaultMoreCell stays.
    if (row >= results.size()) {
        auto *more = qobject_cast<MoreCell *>(defaultMoreCell(table));
        if (!more)
            return nullptr;
        const SPScope *scope = currentScope();
        if (resultPageFailed())
            more->textLabel()->setText(kRetryText);
        if (scope && scope->isDownloading())
            more->startLoad();
        else
            more->stopLoad();
        more->updateBackground();
        return more;
    }
    platform::TableViewCell *cell = table->dequeueReusableCell(itemCellIdentifier());
    if (!cell) {
        // Selection style and highlight are set once, when a cell is made; what follows below is
        // set again on each use.
        cell = newItemCell();
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::Blue);
        setHighlightBackground(cell);
    }
    auto *itemCell = qobject_cast<ItemCell *>(cell);
    // Even rows pass true and odd rows false. A reused cell may come from a row of the other kind,
    // so this is set each time.
    if (itemCell)
        itemCell->setRevert(row % 2 == 0);
    configureCell(cell);
    if (itemCell) {
        // A cell that already holds this very item is not filled again and only has its background
        // refreshed.
        if (itemCell->item() != results.at(row)) {
            itemCell->setItem(results.at(row));
            return cell;
        }
        itemCell->updateBackground();
    }
    return cell;
}

void SearchTopicViewController::didSelectRow(platform::TableView *table, const platform::IndexPath &indexPath)
{
    if (table != mResultsTable) {
        TopicViewController::didSelectRow(table, indexPath);
        return;
    }
    table->deselectRow(indexPath, true);
    platform::TableViewCell *cell = table->cellForRow(indexPath);
    const QList<BBSItemPtr> results = searchResults();
    if (indexPath.row >= results.size()) {
        auto *more = qobject_cast<MoreCell *>(cell);
        // The cast also gives null when the table has no cell for the row, and then nothing is
        // loaded.
        if (!more) {
            qDebug() << "should not come here!!!!";
            return;
        }
        more->startLoad();
        // Retry or next page is decided at the tap, because the scope's state may differ when the
        // delayed call runs. The scope itself is looked up again then.
        const bool retry = resultPageFailed();
        platform::Delayed::nextTurn(this, [this, retry] {
            SPScope *scope = currentScope();
            const bool started = retry ? scope && scope->retry() : getSearchNextPage();
            // Nothing was started, so no answer will come to end the loading state; the reload
            // does it.
            if (!started)
                searchResoultReloadData();
        });
        return;
    }
    hideKeyboard();
    willPresendThreadWithItem(results.at(indexPath.row));
    refreshPresendItemCell(cell);
}

// --- Life cycle ---

void SearchTopicViewController::loadView()
{
    TopicViewController::loadView();
    auto *bar = new BoardSearchBar(view());
    bar->resize(view()->width(), BoardSearchBar::kHeight);
    bar->setPlaceholder(kSearchPlaceholder);
    // Hidden until placeSearchBar has put it into the table's header.
    bar->hide();
    bar->setShouldBeginEditing([this] { return searchBarShouldBeginEditing(); });
    connect(bar, &BoardSearchBar::searchButtonClicked, this,
            &SearchTopicViewController::searchBarSearchButtonClicked);
    connect(bar, &BoardSearchBar::cancelButtonClicked, this,
            &SearchTopicViewController::searchBarCancelButtonClicked);
    connect(bar, &BoardSearchBar::textDidChange, this, &SearchTopicViewController::searchBarTextDidChange);
    connect(bar, &BoardSearchBar::selectedScopeButtonIndexDidChange, this,
            &SearchTopicViewController::searchDisplayControllerShouldReloadTableForSearchScope);
    mSearchBar = bar;

    auto *results = new platform::TableView(view());
    results->setObjectName(QStringLiteral("searchResultsTable"));
    results->setDataSource(this);
    results->setDelegate(this);
    results->hide();
    mResultsTable = results;
    view()->installEventFilter(this);
    // There is no header holder yet, so setScopes leaves the bar's titles alone; addSerchBar sets
    // them later from whatever scopes exist then.
    loadCacheScopes();
    configureSearchBar();
}

void SearchTopicViewController::viewDidLoad()
{
    TopicViewController::viewDidLoad();
    // Scopes set during this delay still reach the bar, because addSerchBar reads the titles only
    // when it runs.
    platform::Delayed::after(this, kAddSearchBarDelayMs, [this] { addSerchBar(); });
}

void SearchTopicViewController::addSerchBar()
{
    if (!mSearchBar)
        return;
    // The titles go in before the index, which selects one of them.
    mSearchBar->setScopeButtonTitles(scopeButtonTitles());
    mSearchBar->setSelectedScopeButtonIndex(mCurrentScopeIndex);
    configureSearchBar();
    placeSearchBar();
}

void SearchTopicViewController::placeSearchBar()
{
    platform::TableView *table = tableView();
    if (!table || !mSearchBar)
        return;
    // The table owns its header view; the bar lives in a holder so that the
    // header can be replaced without losing the bar.
    auto *holder = new QWidget;
    holder->resize(table->width(), mSearchBar->barHeight());
    // The bar has to leave the old holder before setTableHeaderView replaces it, or it could be
    // destroyed along with it.
    mSearchBar->setParent(holder);
    mSearchBar->setGeometry(holder->rect());
    // Qt hides a widget when its parent changes, so the bar must be shown again.
    mSearchBar->show();
    mHeaderHolder = holder;
    table->setTableHeaderView(holder);
    layoutResultsTable();
}

void SearchTopicViewController::viewWillAppear(bool animated)
{
    TopicViewController::viewWillAppear(animated);
    if (mSearchActive) {
        setBarsHidden(true);
        layoutResultsTable();
    }
}

void SearchTopicViewController::viewWillDisappear(bool animated)
{
    // The screen pushed over the results gets the bars back; they go again
    // when the results show again.
    setBarsHidden(false);
    // The search can still be active when the screen goes away, so saving only at its end would
    // not be enough.
    saveCacheScopes();
    TopicViewController::viewWillDisappear(animated);
}

void SearchTopicViewController::addObservers()
{
    TopicViewController::addObservers();
    Settings::onLookChanged(this, [this] { updateSearchBackground(); });
}

bool SearchTopicViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Outside a search no layout is needed, since opening one lays the table out again. The event
    // is only watched and still goes to the base class.
    if (watched == view() && event->type() == QEvent::Resize && mSearchActive)
        layoutResultsTable();
    return TopicViewController::eventFilter(watched, event);
}
