#pragma once

#include "screens/browse/ListViewController.h"

#include "platform/ui/TableView.h"

#include <QPointer>

#include "screens/browse/BoardSearchBar.h"

// This edition's board directory: the forum host's index page read by the
// site's parsers, a four-title channel strip in the navigation bar ("所有",
// "收藏", "热门", "微论"), and the micro-forum channel with its search bar,
// which finds micro-forum boards through the service's search interface.
class ListViewController_iPhone : public ListViewController
{
    Q_OBJECT
public:
    static const QString kSearchPlaceholder; // "微论搜索"

    explicit ListViewController_iPhone(QObject *parent = nullptr);
    ~ListViewController_iPhone() override;

    QList<BBSAreaPtr> weilunArray() const { return model()->weilunArray(); }
    QList<BBSTopicPtr> searchArray() const { return model()->searchArray(); }
    bool selfSearch() const { return model()->selfSearch(); }
    BoardSearchBar *searchBar() const { return mSearchBar; }
    // The search results' table, shown while a search is active.
    platform::TableView *searchResultsTable() const { return mResultsTable; }
    bool isSearchActive() const { return mSearchActive; }

    // --- Hooks ---
    QString indexPageURL() override;
    QString hotPageURL() override;
    QString selfIndexURL() override;
    std::unique_ptr<BBSIndexParser> newIndexParser() override;
    std::unique_ptr<BBSIndexParser> newHotParser() override;
    std::unique_ptr<BBSIndexParser> newSelfIndexParser() override;
    bool indexPageHasBoards(const BBSIndexParser *parser) override;
    QStringList topSectionScrollViewItems() override;
    void updateWeilun() override {}

    // --- Search ---
    bool searchBarShouldBeginEditing();
    void searchBarSearchButtonClicked();
    void searchBarCancelButtonClicked() {}
    void searchDisplayControllerWillBeginSearch();
    // Shows or ends the search display (results over the directory).
    void setSearchActive(bool active);
    void showSearchBusy() override { showMBActive(); }
    void hideSearchBusy() override { hideMBActive(); }
    void reloadSearchResults() override;
    // The bar as the table's header (channel 3), or out of the table.
    void showSearchBarHeader(bool show);
    void refreshSearchBar();

    void didSelecteChannel(ChannelView *channelView, int index) override;
    void checkTableViewCellButtonTapped(QWidget *button) override;

    void loadView() override;
    void vt_viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void addObservers() override;

protected:
    bool isSearchResultsTable(platform::TableView *tableView) const override;

private:
    QPointer<BoardSearchBar> mSearchBar;
    QPointer<platform::TableView> mResultsTable;
    QPointer<QWidget> mHeaderHolder;
    bool mSearchActive = false;
};
