#include "screens/account/FavorViewController.h"

#include "forum/model/Favories.h"
#include "forum/model/History.h"
#include "forum/model/Settings.h"
#include "platform/Delayed.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "screens/account/AccountViews.h"
#include "screens/browse/BrowseServices.h"
#include "screens/browse/ItemCell.h"
#include "screens/browse/TopicListLayout.h"
#include "uikit/MoreCell.h"
#include "uikit/NLBaseAlert.h"

#include <QLabel>

const QString FavorViewController::kHistoryChangedNotification = QStringLiteral("HistoryBBSItemChanged");
const QString FavorViewController::kClearHistoryText = QStringLiteral("清除历史记录");
const QString FavorViewController::kClearFavoritesText = QStringLiteral("清除所有收藏");
const QString FavorViewController::kClearHistoryMessage =
    QStringLiteral("你确定要删除所有历史记录吗？如果只删除部分，请在指定的项目上向右滑动，将显示删除按钮，然后点删除按钮，"
                   "删除对应的记录！");
const QString FavorViewController::kClearFavoritesMessage =
    QStringLiteral("你确定要删除所有收藏吗？如果只删除部分，请在指定的项目上向右滑动，将显示删除按钮，然后点删除按钮，"
                   "删除对应的记录！");

FavorViewController::FavorViewController(QObject *parent) : BBSPullRefreshTableViewController(parent)
{
    setPreferredContentSize(QSize(320, 660));
    setTitle(QStringLiteral("书签"));
}

FavorViewController::~FavorViewController()
{
    platform::NotificationCenter::defaultCenter()->removeObserver(&mObserver);
}

const QList<BBSItemPtr> *FavorViewController::chosenList() const
{
    switch (Settings::defaultSetting()->favorOption()) {
    case 0:
        return &History::defaultHistory()->list();
    case 1:
        return &Favories::defaultFavories()->list();
    default:
        return nullptr;
    }
}

bool FavorViewController::moreMessage() const
{
    const QList<BBSItemPtr> *list = chosenList();
    return list && !list->isEmpty();
}

int FavorViewController::defaultTopSectionSelectedIndex()
{
    Settings *settings = Settings::defaultSetting();
    if (settings->favorOption() >= topSectionScrollViewItems().size())
        settings->setFavorOption(0);
    return settings->favorOption();
}

void FavorViewController::didSelecteChannel(ChannelView *, int index)
{
    Settings::defaultSetting()->setFavorOption(index);
    reloadData();
}

void FavorViewController::historyBBSItemChanged(const platform::Notification &)
{
    reloadData();
}

platform::ViewController *FavorViewController::getThreadViewController(const BBSItemPtr &item)
{
    return BrowseServices::makeThreadScreen(item);
}

platform::NavigationController *FavorViewController::getNavigationController()
{
    if (platform::TabBarController *tabs = tabBarController())
        return tabs->navigationController();
    return navigationController();
}

bool FavorViewController::willPresendThreadWithItem(const BBSItemPtr &item)
{
    platform::NavigationController *navigation = getNavigationController();
    if (!navigation || !item)
        return false;
    platform::ViewController *screen = getThreadViewController(item);
    if (!screen)
        return false;
    navigation->pushViewController(screen, true);
    Q_EMIT threadOpened(screen);
    return true;
}

void FavorViewController::clearHistory()
{
    const int option = Settings::defaultSetting()->favorOption();
    if (!moreMessage() || (option != 0 && option != 1))
        return;
    const int answer = NLBaseAlert::ModeAlertTitle(QStringLiteral("警告"),
                                                   option == 0 ? kClearHistoryMessage : kClearFavoritesMessage,
                                                   QStringLiteral("确认"), QStringLiteral("取消"));
    // Only "确认" clears: "取消" and a closed alert keep the list.
    if (answer != 0)
        return;
    if (option == 0)
        History::defaultHistory()->clear();
    else
        Favories::defaultFavories()->clear();
    reloadData();
}

bool FavorViewController::canEditRow(const platform::IndexPath &indexPath) const
{
    const QList<BBSItemPtr> *list = chosenList();
    return list && indexPath.row >= 0 && indexPath.row < list->size();
}

void FavorViewController::commitEditingStyle(const platform::IndexPath &indexPath)
{
    if (!canEditRow(indexPath))
        return;
    const bool history = Settings::defaultSetting()->favorOption() == 0;
    QList<BBSItemPtr> list = *chosenList();
    if (list.size() < 2) {
        // The last entry: the store is emptied and saved at once.
        if (history)
            History::defaultHistory()->clear();
        else
            Favories::defaultFavories()->clear();
    } else {
        list.removeAt(indexPath.row);
        if (history)
            History::defaultHistory()->setList(list);
        else
            Favories::defaultFavories()->setList(list);
    }
    reloadData();
}

int FavorViewController::numberOfRows(platform::TableView *, int)
{
    const QList<BBSItemPtr> *list = chosenList();
    return list && !list->isEmpty() ? int(list->size()) + 1 : 0;
}

qreal FavorViewController::heightForRow(platform::TableView *, const platform::IndexPath &indexPath)
{
    const QList<BBSItemPtr> *list = chosenList();
    if (list && indexPath.row >= list->size())
        return 50;
    return TopicListLayout::kNormalRowHeight;
}

platform::TableViewCell *FavorViewController::cellForRow(platform::TableView *tableView,
                                                         const platform::IndexPath &indexPath)
{
    const QList<BBSItemPtr> *list = chosenList();
    if (!list)
        return nullptr;
    if (indexPath.row >= list->size()) {
        auto *cell = qobject_cast<MoreCell *>(tableView->dequeueReusableCell(MoreCell::kReuseIdentifier));
        if (!cell) {
            cell = new MoreCell;
            cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        }
        cell->textLabel()->setText(Settings::defaultSetting()->favorOption() == 0 ? kClearHistoryText
                                                                                  : kClearFavoritesText);
        cell->updateBackground();
        return cell;
    }
    auto *cell = qobject_cast<ItemCell *>(tableView->dequeueReusableCell(ItemCell::kReuseIdentifier));
    if (!cell) {
        cell = new ItemCell;
        configureCell(cell);
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::Default);
    }
    cell->setRevert(indexPath.row % 2 == 0);
    cell->setItem(list->at(indexPath.row));
    cell->updateBackground();
    return cell;
}

void FavorViewController::didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    tableView->deselectRow(indexPath, true);
    const QList<BBSItemPtr> *list = chosenList();
    if (!list)
        return;
    if (indexPath.row >= list->size()) {
        platform::Delayed::nextTurn(this, [this] { clearHistory(); });
        return;
    }
    willPresendThreadWithItem(list->at(indexPath.row));
}

void FavorViewController::addObservers()
{
    BBSPullRefreshTableViewController::addObservers();
    platform::NotificationCenter::defaultCenter()->addObserver(
        &mObserver, kHistoryChangedNotification, [this](const platform::Notification &n) { historyBBSItemChanged(n); });
}

void FavorViewController::removeObservers()
{
    platform::NotificationCenter::defaultCenter()->removeObserver(&mObserver);
    BBSPullRefreshTableViewController::removeObservers();
}

void FavorViewController::viewDidLoad()
{
    BBSPullRefreshTableViewController::viewDidLoad();
    AccountViews::installRowDelete(
        tableView(), [this](const platform::IndexPath &path) { return canEditRow(path); },
        [this](const platform::IndexPath &path) { commitEditingStyle(path); });
}
