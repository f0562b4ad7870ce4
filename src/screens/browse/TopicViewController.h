#pragma once

#include "forum/model/BBSModel.h"
#include "platform/ui/BarButtonItem.h"
#include "screens/browse/DoubleItemCellDelegate.h"
#include "screens/browse/TopicListLayout.h"
#include "screens/browse/TopicListLoaderDelegate.h"
#include "uikit/BBSPullRefreshTableViewController.h"

#include <QPointer>
#include <memory>

class MoreCell;
class TopicListLoader;
class TopicNativeAd;

namespace platform {
class NavigationController;
class TableViewCell;
struct Notification;
} // namespace platform

// The generic thread list: the first page of a forum list from its address,
// paged forward through the "more" row, with a first-page cache, the page's
// sub-lists as channels, and single or double rows. Loading, paging and the
// cache are its loader's (TopicListLoader); the rows, their heights and
// what a tap does are its layout's (TopicListLayout). The screen makes and
// fills the cells, sets the bar items and forwards taps.
//
// Every list of threads derives from it and fills its hooks: the board page,
// the hot and focus lists.
class TopicViewController : public BBSPullRefreshTableViewController,
                            public TopicListLoaderDelegate,
                            public DoubleItemCellDelegate
{
    Q_OBJECT
public:
    static const QString kMoreText; // "更多内容"
    // The row of a list whose load failed with no rows; a tap retries.
    static const QString kLoadFailedText; // "加载失败，点击或下拉重试"
    static const QString kLoadFailedIdentifier;
    static const QString kNativeAdsNotification; // "__AD_GET_NATIVE_ADS_LOADFINISHED_NOTIFICATION__"
    static constexpr int kChannelRefreshDelayMs = 10;

    explicit TopicViewController(QObject *parent = nullptr);
    ~TopicViewController() override;

    TopicListLoader *loader() const { return mLoader; }
    // The table layout of the list as it stands now.
    TopicListLayout layout();

    // --- Plain state (the loader's) ---
    QString topicURL() const;
    void setTopicURL(const QString &url);
    BBSLinkPtr linkInfo() const;
    int loadingPage() const;
    unsigned mRequestFlag() const;
    const std::optional<QList<BBSItemPtr>> &items() const;

    // --- Hooks of the loader (see TopicListLoaderDelegate) ---
    // The list's parser class; BBSTopicParser here.
    std::unique_ptr<BBSTopicParser> newParser() override;
    void doSupTopicParse(BBSTopicParser *parser) override;
    void downloadPaserDataState(bool yielded) override;
    bool needCacheTopic() override { return false; }
    // The screen's title.
    QString cacheTopicKey() override { return title(); }
    bool needDoubleCell() override { return false; }

    // --- Hooks of the rows and bar ---
    // The reuse identifier and a new cell of the single rows.
    virtual QString itemCellIdentifier();
    virtual platform::TableViewCell *newItemCell();
    virtual void configureCell(platform::TableViewCell *cell) {}
    virtual bool hasWeather() { return false; }
    virtual bool hasPostThread() { return false; }
    virtual bool haveFavorBtn() { return false; }
    virtual bool isFavor() { return false; }
    virtual void favorChanged() {}
    // The board the write button posts into; null off a board.
    virtual BBSTopicPtr postThreadObject() { return {}; }
    bool needAddImagBackButton() override { return true; }
    virtual bool isRequestTopCellAd() { return true; }
    virtual qreal normalCellHeight(const platform::IndexPath &indexPath) { return TopicListLayout::kNormalRowHeight; }
    // The names of the sub-lists, in page order.
    QStringList getSectionArray() override;
    void didSelecteChannel(ChannelView *channelView, int index) override;
    // Opens the thread (pushes the thread screen).
    virtual void willPresendThreadWithItem(const BBSItemPtr &item);
    // A new thread screen for the item; null for none.
    virtual platform::ViewController *getThreadViewController(const BBSItemPtr &item);
    // The tab bar controller's navigation controller, else the screen's own.
    virtual platform::NavigationController *getNavigationController();

    // --- Operations ---
    void refresh() override;
    void loadMoreMessage(MoreCell *cell);
    // Empties rows, pictures and double rows.
    void cleanContents();
    // Shows another list in this one's place (a channel, a tab): the rows go
    // at once, an answer still on its way for the list before is dropped
    // (it would land under the new list and in its cache), and the new list
    // loads `delayMs` later, also when a refresh was running.
    void switchToList(const QString &url, int delayMs);
    void postThread();
    platform::BarButtonItem *getWeatherItem();
    void gotoWeatherController();
    void DidDissModalViewController(platform::ViewController *controller) override;
    void addRightFavorItem();
    void updateFavorButtonState();
    // The read font on the tapped cell.
    void refreshPresendItemCell(platform::TableViewCell *cell);
    // The row of a cell's button, handed to accessoryButtonTapped.
    void checkTableViewCellButtonTapped(QWidget *button);
    bool enableTopCellAd();
    void natvieAdsNotification(const platform::Notification &notification);
    TopicNativeAd *nativeAdsCell() const { return mNativeAd.get(); }
    platform::BarButtonItem *favorButton() const { return mFavorButton; }

    // --- Loader delegate ---
    bool isLoading() override { return PullRefreshTableViewController::isLoading(); }
    void startLoading() override { PullRefreshTableViewController::startLoading(); }
    void stopLoading() override { PullRefreshTableViewController::stopLoading(); }
    void updateLastRefresh() override { PullRefreshTableViewController::updateLastRefresh(); }
    QUrl requestURLFormat(const QString &text) override { return DownloadViewController::requestURLFormat(text); }
    void startUserReflushEvent() override { DownloadViewController::startUserReflushEvent(); }
    bool startURLRequest(const QUrl &url) override { return DownloadViewController::startURLRequest(url); }
    void removeErrorPage() override {}
    void loadErrorPage() override { PullRefreshTableViewController::loadErrorPage(); }
    void showStatusBarMessage(const QString &text) override { BaseModalViewController::showStatusBarMessage(text); }
    void updateListView() override;
    void loadSection() override { PullRefreshTableViewController::loadSection(); }

    // --- Request base ---
    bool isSetRequestAcceptEncodingSDCH() override { return true; }
    // The account's session cookies (the request sends them only to the
    // forum's own hosts); the cookie store when there are none.
    std::optional<QList<QNetworkCookie>> requestUseCustomCookies() override;
    void responseRequestCookies(const QList<QNetworkCookie> &) override {}
    void requestFinished(HttpRequest *request) override;
    void requestFailed(HttpRequest *request) override;

    // --- Table ---
    int numberOfSections(platform::TableView *tableView) override;
    int numberOfRows(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    qreal heightForRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void accessoryButtonTapped(platform::TableView *tableView, const platform::IndexPath &indexPath) override {}

    void onDoubleItemClick(const BBSItemPtr &item, DoubleItemCell *cell) override;

    void addObservers() override;
    void removeObservers() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

protected:
    platform::TableViewCell *defaultMoreCell(platform::TableView *tableView);
    platform::TableViewCell *failureCell(platform::TableView *tableView);
    // The highlight background of a selectable row.
    static void setHighlightBackground(platform::TableViewCell *cell);

private:
    void askTopCellAdWhenShown();

    TopicListLoader *mLoader = nullptr;
    std::unique_ptr<TopicNativeAd> mNativeAd;
    bool mTopCellAdAsked = false; // the ad row waits for the first rows' paint
    QPointer<platform::BarButtonItem> mWeatherTitleItem;
    QPointer<platform::BarButtonItem> mFavorButton;
    QPointer<platform::ViewController> mWeatherScreen;
    QPointer<platform::ViewController> mWeatherPresenter;
};
