#include "screens/browse/ListViewController.h"

#include "forum/model/BBSArea.h"
#include "forum/model/BBSTopic.h"
#include "forum/model/Settings.h"
#include "forum/parsers/BBSIndexParser.h"
#include "foundation/net/HttpRequest.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "screens/browse/BankCell.h"
#include "screens/browse/CategoryViewController_iPhone.h"
#include "uikit/CustomHeader.h"

#include <QDebug>
#include <QLabel>
#include <QToolButton>

const QString ListViewController::kTitle = QStringLiteral("版块");

ListViewController::ListViewController(QObject *parent) : ListViewController(false, parent)
{
}

ListViewController::ListViewController(bool microForum, QObject *parent)
    : BBSPullRefreshTableViewController(parent), mModel(new BoardDirectoryModel(this, microForum, this))
{
    setTitle(kTitle);
}

ListViewController::~ListViewController()
{
    // The model calls back into this screen; it goes first.
    delete mModel;
    mModel = nullptr;
}

// --- Hooks ---

std::unique_ptr<BBSIndexParser> ListViewController::newIndexParser()
{
    return std::make_unique<BBSIndexParser>();
}

std::unique_ptr<BBSIndexParser> ListViewController::newHotParser()
{
    return std::make_unique<BBSIndexParser>();
}

QString ListViewController::itemCellIdentifier()
{
    return BankCell::kReuseIdentifier;
}

platform::TableViewCell *ListViewController::newItemCell()
{
    return new BankCell;
}

int ListViewController::defaultTopSectionSelectedIndex()
{
    return mModel->defaultTopSectionSelectedIndex(int(topSectionScrollViewItems().size()));
}

platform::NavigationController *ListViewController::getNavigationController()
{
    if (platform::TabBarController *tabs = tabBarController())
        return tabs->navigationController();
    return navigationController();
}

CategoryViewController *ListViewController::getCategoryController()
{
    return new CategoryViewController_iPhone;
}

// --- Operations ---

void ListViewController::refresh()
{
    mModel->reloadTopicList();
}

void ListViewController::configureCell(platform::TableViewCell *cell)
{
    auto *topicCell = qobject_cast<TopicCell *>(cell);
    if (!topicCell || !topicCell->button())
        return;
    QToolButton *button = topicCell->button();
    QObject::disconnect(button, &QToolButton::clicked, this, nullptr);
    connect(button, &QToolButton::clicked, this, [this, button] { checkTableViewCellButtonTapped(button); });
}

void ListViewController::checkTableViewCellButtonTapped(QWidget *button)
{
    platform::TableView *table = tableView();
    if (!table || !button || !table->isAncestorOf(button))
        return;
    const QPoint centre = button->mapTo(table, button->rect().center());
    if (const auto path = table->indexPathForRow(table->contentPointFromView(centre)))
        accessoryButtonTapped(table, *path);
}

void ListViewController::toggleRow(platform::TableView *tableView, const platform::IndexPath &indexPath,
                                   bool searchResults)
{
    const BoardDirectoryModel::AccessoryResult result = mModel->accessoryTapped(indexPath, searchResults);
    if (result.toggled) {
        if (auto *cell = qobject_cast<TopicCell *>(tableView->cellForRow(indexPath)))
            cell->updatIndicator(true);
    }
    if (result.reload)
        tableView->reloadData();
}

void ListViewController::accessoryButtonTapped(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    toggleRow(tableView, indexPath, isSearchResultsTable(tableView));
}

void ListViewController::headerTap(CustomHeader *header)
{
    if (!header)
        return;
    const std::optional<bool> collapsed = mModel->headerTap(header->section());
    if (!collapsed)
        return;
    header->setCollapse(*collapsed);
    // The rows of the group come or go; the table is laid out afresh.
    reloadData();
}

void ListViewController::didSelecteChannel(ChannelView *, int index)
{
    mModel->didSelectChannel(index);
}

// --- Request base ---

void ListViewController::requestFinished(HttpRequest *request)
{
    if (!request || request != mURLRequest())
        return;
    const std::optional<QByteArray> bytes = NeedResponseData(request);
    const int status = request->responseStatusCode();
    // An error page or an empty answer is the forum not answering: shown as
    // the failure it is, not as an empty directory.
    if (!bytes || bytes->isEmpty() || status >= 400) {
        qInfo().noquote() << "board directory answer without a page:" << status << request->url().toString();
        mModel->requestFailed();
        return;
    }
    mModel->requestFinished(bytes);
}

void ListViewController::requestFailed(HttpRequest *request)
{
    if (!request || request != mURLRequest())
        return;
    mModel->requestFailed();
}

void ListViewController::requestCancel(HttpRequest *request)
{
    BBSPullRefreshTableViewController::requestCancel(request);
    mModel->requestCancelled();
}

// --- Table ---

int ListViewController::numberOfSections(platform::TableView *tableView)
{
    if (isSearchResultsTable(tableView))
        return 1;
    return mModel->numberOfSections();
}

int ListViewController::numberOfRows(platform::TableView *tableView, int section)
{
    if (isSearchResultsTable(tableView))
        return section == 0 ? int(mModel->searchArray().size()) : 0;
    return mModel->numberOfRows(section);
}

platform::TableViewCell *ListViewController::boardCell(platform::TableView *tableView, const BBSTopicPtr &board)
{
    auto *cell = qobject_cast<TopicCell *>(tableView->dequeueReusableCell(itemCellIdentifier()));
    if (!cell) {
        cell = qobject_cast<TopicCell *>(newItemCell());
        auto *background = new QWidget;
        platform::View::setBackgroundColor(background, Settings::defaultSetting()->hightLightColor());
        cell->setSelectedBackgroundView(background);
    }
    cell->setItem(board);
    configureCell(cell);
    cell->updateBackground();
    return cell;
}

platform::TableViewCell *ListViewController::cellForRow(platform::TableView *tableView,
                                                        const platform::IndexPath &indexPath)
{
    if (isSearchResultsTable(tableView))
        return boardCell(tableView, mModel->searchArray().value(indexPath.row));
    if (mModel->channelHasGroups() || !showAreaOnly())
        return boardCell(tableView, mModel->boardAt(indexPath));
    // One row per group, titled with its name.
    auto *cell = qobject_cast<TopicCell *>(boardCell(tableView, {}));
    cell->titleLabel()->setText(mModel->areaOnlyTitle(indexPath.row));
    return cell;
}

qreal ListViewController::heightForHeader(platform::TableView *tableView, int section)
{
    if (isSearchResultsTable(tableView))
        return 0;
    return mModel->heightForHeader(section);
}

QWidget *ListViewController::viewForHeader(platform::TableView *tableView, int section)
{
    if (isSearchResultsTable(tableView))
        return nullptr;
    const BBSAreaPtr area = mModel->areaAt(section);
    if (!area)
        return nullptr;
    auto *header = new CustomHeader(QSize(tableView->width(), int(BoardDirectoryModel::kHeaderHeight)));
    header->setSection(section);
    header->setDelegate(this);
    header->setTitle(area->name());
    header->setCollapse(area->collapse());
    return header;
}

void ListViewController::openRow(const platform::IndexPath &indexPath, bool searchResults)
{
    const std::optional<BoardDirectoryModel::Selection> selection = mModel->selectionAt(indexPath, searchResults);
    if (!selection)
        return;
    platform::NavigationController *navigation = getNavigationController();
    CategoryViewController *screen = navigation ? getCategoryController() : nullptr;
    if (!navigation || !screen) {
        delete screen;
        didSelectTopic(selection->board);
        return;
    }
    if (selection->setsArea)
        screen->setArea(selection->area);
    screen->setTopic(selection->board);
    screen->setHotTopic(selection->hotTopic);
    willPushViewController(screen);
    navigation->pushViewController(screen, true);
}

void ListViewController::didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    const bool results = isSearchResultsTable(tableView);
    // A found board stays selected while the results show.
    if (!results)
        tableView->deselectRow(indexPath, true);
    openRow(indexPath, results);
}

// --- Life cycle ---

void ListViewController::viewDidLoad()
{
    BBSPullRefreshTableViewController::viewDidLoad();
    mModel->viewDidLoad();
}

void ListViewController::viewWillAppear(bool animated)
{
    mModel->updateFavorList();
    BBSPullRefreshTableViewController::viewWillAppear(animated);
}
