#include "screens/browse/ListViewController_iPhone.h"

#include "forum/model/Settings.h"
#include "forum/parsers/dravikHotIndexParser.h"
#include "forum/parsers/dravikIndexParser.h"
#include "forum/parsers/dravikSelfIndexParser.h"
#include "foundation/net/ServiceHosts.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "screens/browse/BoardSearchBar.h"
#include "screens/browse/TopicCell.h"

#include <QLineEdit>
#include <QToolButton>

const QString ListViewController_iPhone::kSearchPlaceholder = QStringLiteral("微论搜索");

ListViewController_iPhone::ListViewController_iPhone(QObject *parent) : ListViewController(true, parent)
{
}

ListViewController_iPhone::~ListViewController_iPhone()
{
    if (mResultsTable) {
        mResultsTable->setDataSource(nullptr);
        mResultsTable->setDelegate(nullptr);
    }
}

// --- Hooks ---

QString ListViewController_iPhone::indexPageURL()
{
    return ServiceHosts::root(ServiceHosts::Service::Forum).toString();
}

QString ListViewController_iPhone::hotPageURL()
{
    return indexPageURL();
}

QString ListViewController_iPhone::selfIndexURL()
{
    return BoardDirectoryModel::forumRoot() + QStringLiteral("/index_self.jsp");
}

std::unique_ptr<BBSIndexParser> ListViewController_iPhone::newIndexParser()
{
    return std::make_unique<dravikIndexParser>();
}

std::unique_ptr<BBSIndexParser> ListViewController_iPhone::newHotParser()
{
    return std::make_unique<dravikHotIndexParser>();
}

std::unique_ptr<BBSIndexParser> ListViewController_iPhone::newSelfIndexParser()
{
    return std::make_unique<dravikSelfIndexParser>();
}

bool ListViewController_iPhone::indexPageHasBoards(const BBSIndexParser *parser)
{
    return BoardDirectoryModel::pageHasBoardBlocks(parser);
}

QStringList ListViewController_iPhone::topSectionScrollViewItems()
{
    return {QStringLiteral("所有"), QStringLiteral("收藏"), QStringLiteral("热门"), QStringLiteral("微论")};
}

// --- Search ---

bool ListViewController_iPhone::searchBarShouldBeginEditing()
{
    if (!model()->searchBarShouldBeginEditing())
        return false;
    mSearchBar->setShowsCancelButton(true);
    refreshSearchBar();
    setSearchActive(true);
    return true;
}

void ListViewController_iPhone::searchBarSearchButtonClicked()
{
    model()->searchBarSearchButtonClicked(mSearchBar->text());
}

void ListViewController_iPhone::searchDisplayControllerWillBeginSearch()
{
    platform::TableView *table = tableView();
    if (!mResultsTable || !table)
        return;
    if (!mResultsTable->backgroundView()) {
        auto *background = new QWidget;
        background->setGeometry(mResultsTable->rect());
        mResultsTable->setBackgroundView(background);
    }
    const QColor colour = platform::View::backgroundColor(table);
    platform::View::setBackgroundColor(mResultsTable->backgroundView(), colour);
    platform::View::setBackgroundColor(mResultsTable, colour);
    mResultsTable->setRowHeight(table->rowHeight());
    mResultsTable->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
}

void ListViewController_iPhone::setSearchActive(bool active)
{
    if (active == mSearchActive || !mResultsTable)
        return;
    mSearchActive = active;
    if (active) {
        searchDisplayControllerWillBeginSearch();
        // The bar sits at the top of the directory; the results fill the
        // rest.
        tableView()->setContentOffset(QPointF(0, 0));
        const QRect area = view()->rect().adjusted(0, BoardSearchBar::kHeight, 0, 0);
        mResultsTable->setGeometry(area);
        mResultsTable->reloadData();
        mResultsTable->show();
        mResultsTable->raise();
        return;
    }
    mResultsTable->hide();
    if (mSearchBar) {
        mSearchBar->setText(QString());
        mSearchBar->setShowsCancelButton(false);
        mSearchBar->endEditing();
    }
}

void ListViewController_iPhone::reloadSearchResults()
{
    if (mResultsTable)
        mResultsTable->reloadData();
}

void ListViewController_iPhone::showSearchBarHeader(bool show)
{
    platform::TableView *table = tableView();
    if (!table || !mSearchBar)
        return;
    if (show) {
        if (mHeaderHolder && table->tableHeaderView() == mHeaderHolder)
            return;
        // The table owns its header view; the bar lives in a holder so that
        // taking the header away keeps the bar.
        auto *holder = new QWidget;
        holder->resize(table->width(), BoardSearchBar::kHeight);
        mSearchBar->setParent(holder);
        mSearchBar->setGeometry(holder->rect());
        mSearchBar->show();
        mHeaderHolder = holder;
        table->setTableHeaderView(holder);
        return;
    }
    mSearchBar->hide();
    mSearchBar->setParent(view());
    if (mHeaderHolder && table->tableHeaderView() == mHeaderHolder)
        table->setTableHeaderView(nullptr);
    mHeaderHolder = nullptr;
}

void ListViewController_iPhone::refreshSearchBar()
{
    const Settings *settings = Settings::defaultSetting();
    if (mSearchBar)
        mSearchBar->setColors(settings->backgroundColor2(), settings->backgroundColor(), settings->frontColor());
    if (mResultsTable && tableView()) {
        platform::View::setBackgroundColor(mResultsTable, platform::View::backgroundColor(tableView()));
        if (QWidget *background = mResultsTable->backgroundView())
            platform::View::setBackgroundColor(background, platform::View::backgroundColor(tableView()));
        // The found boards take the new colours too.
        mResultsTable->reloadData();
    }
}

bool ListViewController_iPhone::isSearchResultsTable(platform::TableView *table) const
{
    return table && table == mResultsTable;
}

void ListViewController_iPhone::checkTableViewCellButtonTapped(QWidget *button)
{
    if (mSearchActive && mResultsTable && button && mResultsTable->isAncestorOf(button)) {
        const QPoint centre = button->mapTo(mResultsTable, button->rect().center());
        if (const auto path = mResultsTable->indexPathForRow(mResultsTable->contentPointFromView(centre)))
            accessoryButtonTapped(mResultsTable, *path);
        return;
    }
    ListViewController::checkTableViewCellButtonTapped(button);
}

void ListViewController_iPhone::didSelecteChannel(ChannelView *channelView, int index)
{
    if (index == BoardDirectoryModel::kChannelWeilun) {
        showSearchBarHeader(true);
    } else {
        showSearchBarHeader(false);
        setSearchActive(false);
    }
    ListViewController::didSelecteChannel(channelView, index);
}

// --- Life cycle ---

void ListViewController_iPhone::loadView()
{
    ListViewController::loadView();
    auto *bar = new BoardSearchBar(view());
    bar->resize(view()->width(), BoardSearchBar::kHeight);
    bar->setPlaceholder(kSearchPlaceholder);
    bar->hide();
    bar->setShouldBeginEditing([this] { return searchBarShouldBeginEditing(); });
    connect(bar, &BoardSearchBar::searchButtonClicked, this, &ListViewController_iPhone::searchBarSearchButtonClicked);
    connect(bar, &BoardSearchBar::cancelButtonClicked, this, [this] {
        searchBarCancelButtonClicked();
        setSearchActive(false);
    });
    mSearchBar = bar;

    auto *results = new platform::TableView(view());
    results->setObjectName(QStringLiteral("searchResultsTable"));
    results->setDataSource(this);
    results->setDelegate(this);
    results->hide();
    mResultsTable = results;
    refreshSearchBar();
}

void ListViewController_iPhone::vt_viewDidLoad()
{
    ListViewController::vt_viewDidLoad();
    if (model()->channel() == BoardDirectoryModel::kChannelWeilun) {
        showSearchBarHeader(true);
        startLoading();
    }
}

void ListViewController_iPhone::viewWillDisappear(bool animated)
{
    setSearchActive(false);
    ListViewController::viewWillDisappear(animated);
}

void ListViewController_iPhone::addObservers()
{
    ListViewController::addObservers();
    Settings::onLookChanged(this, [this] { refreshSearchBar(); });
}
