#pragma once

#include "forum/model/BBSModel.h"
#include "screens/browse/BoardDirectoryDelegate.h"
#include "screens/browse/BoardDirectoryModel.h"
#include "uikit/BBSPullRefreshTableViewController.h"
#include "uikit/CustomHeaderDelegate.h"

class CategoryViewController;

namespace platform {
class NavigationController;
class TableViewCell;
} // namespace platform

// The board directory: all boards by group, the favourite boards and the
// hot-board ranking, by the stored channel; a tap opens a board's page. It
// knows no address and no site parser: a subclass gives them through its
// hooks. What the channels hold, how they load and how the rows are laid
// out is the model's (BoardDirectoryModel); the screen draws and forwards.
class ListViewController : public BBSPullRefreshTableViewController,
                           public BoardDirectoryDelegate,
                           public CustomHeaderDelegate
{
    Q_OBJECT
public:
    static const QString kTitle; // "版块"

    explicit ListViewController(QObject *parent = nullptr);
    ~ListViewController() override;

    BoardDirectoryModel *model() const { return mModel; }
    QList<BBSTopicPtr> hotArray() const { return mModel->hotArray(); }
    bool firstLoadArea() const { return mModel->firstLoadArea(); }

    // --- Hooks ---
    std::unique_ptr<BBSIndexParser> newIndexParser() override;
    std::unique_ptr<BBSIndexParser> newHotParser() override;
    virtual QString itemCellIdentifier();
    virtual platform::TableViewCell *newItemCell();
    int defaultTopSectionSelectedIndex() override;
    QString navTitleViewText() override { return kTitle; }
    virtual platform::NavigationController *getNavigationController();
    // A new board page; null pushes nothing (didSelectTopic is told).
    virtual CategoryViewController *getCategoryController();
    virtual void willPushViewController(CategoryViewController *controller) {}
    virtual void didSelectTopic(const BBSTopicPtr &topic) {}
    void setProgress(float) override {}

    // --- Operations ---
    void refresh() override;
    void reloadTopicList() { mModel->reloadTopicList(); }
    void loadStop() { mModel->loadStop(); }
    void updateFavorList() { mModel->updateFavorList(); }
    void updateHotList() { mModel->updateHotList(); }
    void configureCell(platform::TableViewCell *cell);
    // The row of a cell's favourite button, handed to accessoryButtonTapped.
    virtual void checkTableViewCellButtonTapped(QWidget *button);
    void headerTap(CustomHeader *header) override;
    void didSelecteChannel(ChannelView *channelView, int index) override;

    // --- Model delegate ---
    bool isLoading() override { return PullRefreshTableViewController::isLoading(); }
    void startLoading() override { PullRefreshTableViewController::startLoading(); }
    void stopLoading() override { PullRefreshTableViewController::stopLoading(); }
    void updateLastRefresh() override { PullRefreshTableViewController::updateLastRefresh(); }
    bool startURLRequest(const QUrl &url) override { return DownloadViewController::startURLRequest(url); }
    void releaseRequest() override { DownloadViewController::releaseRequest(); }
    void reloadData() override { PullRefreshTableViewController::reloadData(); }
    void loadErrorPage() override { PullRefreshTableViewController::loadErrorPage(); }

    // --- Request base ---
    void requestFinished(HttpRequest *request) override;
    void requestFailed(HttpRequest *request) override;
    void requestCancel(HttpRequest *request) override;

    // --- Table ---
    int numberOfSections(platform::TableView *tableView) override;
    int numberOfRows(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    qreal heightForHeader(platform::TableView *tableView, int section) override;
    QWidget *viewForHeader(platform::TableView *tableView, int section) override;
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void accessoryButtonTapped(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

protected:
    // Builds the model; the edition's adds the micro-forum channel.
    ListViewController(bool microForum, QObject *parent);
    // Whether the table is the search results' (the edition's).
    virtual bool isSearchResultsTable(platform::TableView *tableView) const { return false; }
    // The cell for a board of the directory's or the results' table.
    platform::TableViewCell *boardCell(platform::TableView *tableView, const BBSTopicPtr &board);
    // Opens the board of a row (of the results when asked).
    void openRow(const platform::IndexPath &indexPath, bool searchResults);
    void toggleRow(platform::TableView *tableView, const platform::IndexPath &indexPath, bool searchResults);

private:
    BoardDirectoryModel *mModel = nullptr;
};
