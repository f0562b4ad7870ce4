#pragma once

#include "forum/model/BBSModel.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "uikit/ChannelDelegate.h"
#include "uikit/DownloadViewController.h"

#include <QPointer>
#include <QSize>
#include <memory>
#include <optional>

class BBSSearchParser;
class BoardSearchBar;
class ChannelScrollView;
class MoreCell;
class QPushButton;

namespace platform {
class NavigationController;
class TableView;
class TableViewCell;
} // namespace platform

// A generic search screen: a search bar, a table of thread results with a
// load-more row, paging by the result page's next link, and opening a
// result in the thread screen. Which request a search sends is a
// subclass's: startSearchMessage() starts it (through startURLRequest) and
// answers whether it did; here it starts none and answers false.
class SearchViewController : public DownloadViewController,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate,
                             public ChannelDelegate
{
    Q_OBJECT
public:
    static const QString kSearchTitle; // "搜索"
    static const QString kCancelTitle; // "取消"
    static const QString kMoreText;    // "更多内容"
    static constexpr int kDelayedSearchMs = 300;
    static constexpr int kBrightnessDelayMs = 100;
    static constexpr qreal kRowHeight = 70;

    explicit SearchViewController(QObject *parent = nullptr);
    ~SearchViewController() override;

    // --- Hooks ---
    // Starts the first-page request for the text; whether it started.
    virtual bool startSearchMessage(const QString &text);
    virtual std::unique_ptr<BBSSearchParser> parserClass();
    virtual QString cellClassIdentifier();
    virtual platform::TableViewCell *newCell();
    virtual QStringList scopeButtonTitles() { return {}; }
    virtual QStringList topSectionScrollViewItems() { return {}; }
    virtual int defaultTopSectionSelectedIndex() { return 0; }
    virtual QString searchBaseURL() { return QString(); }
    virtual bool replaceCancelTitle() { return true; }
    virtual QString navTitleViewText();
    virtual bool needAddImagBackButton() { return false; }
    bool isSetRequestAcceptEncodingSDCH() override { return true; }
    virtual QSize contentSizeForViewInPopover() { return QSize(320, 660); }
    virtual void configResult(QList<BBSItemPtr> &results) {}
    virtual void SearchResultError(const QString &error) {}
    virtual void SearchResultParserError() {}
    virtual void refreshPresendItemCell(platform::TableViewCell *cell) {}
    void didSelecteChannel(ChannelView *channelView, int index) override {}
    void setProgress(float) override {}
    void requestStarted(HttpRequest *) override {}

    // --- State ---
    BoardSearchBar *mSearchBar() const;
    platform::TableView *mTableView() const;
    const QList<BBSItemPtr> &filteredListContent() const { return mFilteredListContent; }
    QString mSearchMSG() const { return mSearchMSGText; }
    QString mCurrentPageURL() const { return mCurrentPageURLText; }
    BBSLinkPtr linkInfo() const { return mLinkInfo; }
    void setLinkInfo(const BBSLinkPtr &link) { mLinkInfo = link; }
    bool isLoading() const { return mIsLoading; }
    bool loadingMore() const { return mLoadingMore; }
    bool isNextPage() const { return mIsNextPage; }
    bool searchScopeIsChanged() const { return mSearchScopeIsChanged; }
    ChannelScrollView *topSectionScrollView();
    int selectedScopeButtonIndex() const;

    // --- Searching ---
    void startPerformSearch() { startPerformSearch(mSearchScopeIsChanged); }
    void startForcePerformSearch() { startPerformSearch(true); }
    void startPerformSearch(bool force);
    void stopPerformSearch();
    void refreshSearch();
    void parseNext();
    void loadMoreMessage();
    QUrl nextPageUrl();
    bool moreMessage() const;
    // The bar's text without line breaks and tabs, trimmed.
    QString searchText() const;
    void hideKeyboard();
    void pushKeyboard();
    void didCancelSearch();
    // The cancel button's title: "搜索" while the bar holds text, else "取消".
    QString cancelTitle() const;
    void handleSearchBarCancelButton();
    void SetSearchBarButton(bool enabled);
    // Titles a button "搜索" in white (grey while pressed).
    static void setSearchButton(QPushButton *button);
    // The scope look of a segmented control on old systems; nothing here.
    static void configureSegmentController(QWidget *) {}
    void updateSearchBarScopes();
    std::unique_ptr<BBSSearchParser> searchParserFromRequest(HttpRequest *request);
    void customSearchData(HttpRequest *request);
    void SearchResultRequest(HttpRequest *request);
    bool isNextPageRequest() const { return mIsNextPage; }

    // --- The search bar's calls ---
    void searchBarSearchButtonClicked();
    void searchBarCancelButtonClicked();
    void searchBarTextDidBeginEditing();
    void searchBarTextDidChange(const QString &text);
    void searchBarTextDidEndEditing();
    void searchBarSelectedScopeButtonIndexDidChange(int index);

    // --- Opening a result ---
    platform::NavigationController *getNavigationController();
    platform::ViewController *getThreadViewController(const BBSItemPtr &item);
    bool willPresendThreadWithItem(const BBSItemPtr &item);
    void didSelectRowAtIndexPath(const platform::IndexPath &indexPath, const BBSItemPtr &item);
    void Back();

    // --- Theme ---
    void updateBackground();
    void configureSearchBar();
    void reConfigSearchBarSubUI();

    // --- Request base ---
    void requestFinished(HttpRequest *request) override;
    void requestFailed(HttpRequest *request) override;

    // --- Table ---
    int numberOfRows(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override;
    platform::TableViewCell *contentCellForRowAtIndexPath(platform::TableView *tableView,
                                                          const platform::IndexPath &indexPath);
    qreal heightForRow(platform::TableView *, const platform::IndexPath &) override { return kRowHeight; }
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void addObservers() override;
    void removeObservers() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutViews();
    void finishReply();
    void releaseLater(HttpRequest *request);

    QPointer<BoardSearchBar> mBar;
    QPointer<platform::TableView> mTable;
    QPointer<ChannelScrollView> mTopSectionScrollView;
    QList<BBSItemPtr> mFilteredListContent;
    QString mSearchMSGText;
    QString mCurrentPageURLText;
    BBSLinkPtr mLinkInfo;
    bool mIsLoading = false;
    bool mLoadingMore = false;
    bool mIsNextPage = false;
    bool mSearchScopeIsChanged = false;
};
