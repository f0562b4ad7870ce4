#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "uikit/ChannelDelegate.h"
#include "uikit/DownloadViewController.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/TableView.h"
#include "uikit/ChannelScrollView.h"
#include "uikit/PullRefreshRingView.h"

#include <QLabel>

class QWheelEvent;

// The base of every list screen: a table filling the screen's view, with
// - a 60-point pull-to-refresh header above the rows (a progress ring, a
//   spinner, the texts "下拉刷新", "释放立即刷新", "正在刷新..." and the age
//   of the last refresh): a pull released at 60 points or more marks a
//   user refresh and starts loading (refresh()); stopLoading() ends it;
// - an optional channel bar under the navigation bar (section bar, from
//   getSectionArray) and one used as the navigation title (top bar, from
//   topSectionScrollViewItems);
// - the night and reading-theme colours of the settings record, applied at
//   load and whenever "night" or "threadBKOption" changes, and the header
//   colours again shortly after "brightness" changes.
//
// The screen is the table's data source and delegate; subclasses supply
// the rows. Main thread only.
class PullRefreshTableViewController : public DownloadViewController,
                                       public ChannelDelegate,
                                       public platform::TableViewDataSource,
                                       public platform::TableViewDelegate
{
    Q_OBJECT
public:
    static const QString kTextPull;
    static const QString kTextRelease;
    static const QString kTextLoading;
    static const QString kLoadErrorTip;
    // Colours a channel strip's titles and underline for the theme of the
    // moment (Settings::channelTitleColor).
    static void styleChannel(ChannelView *channel);
    // Theme and status-bar animations.
    static constexpr double kInsetAnimationSeconds = 0.3;
    // A burst of brightness changes updates the header once, this long after
    // the last.
    static constexpr int kBrightnessDelayMs = 100;
    // Without an override of refresh() the header returns after this.
    static constexpr int kDefaultRefreshMs = 2000;

    explicit PullRefreshTableViewController(QObject *parent = nullptr);
    ~PullRefreshTableViewController() override;

    platform::TableView *tableView();

    QWidget *refreshHeaderView() const { return mRefreshHeaderView; }
    QLabel *refreshLabel() const { return mRefreshLabel; }
    QLabel *refreshDateLable() const { return mRefreshDateLable; }
    platform::ActivityIndicatorView *refreshSpinner() const { return mRefreshSpinner; }
    PullRefreshRingView *shapeLayer() const { return mShapeLayer; }
    QString textPull() const { return mTextPull; }
    QString textRelease() const { return mTextRelease; }
    QString textLoading() const { return mTextLoading; }

    QDateTime lastRefresh() const { return mLastRefresh; }
    void setLastRefresh(const QDateTime &date) { mLastRefresh = date; }
    bool isLoading() const { return mIsLoading; }
    bool isDragging() const { return mIsDragging; }

    ChannelScrollView *sectionScrollView() const { return mSectionScrollView; }
    bool sectionShow() const { return mSectionShow; }

    // --- Hooks ---
    // False leaves out the pull header and all its handling.
    virtual bool showPullRefresh() { return true; }
    // Starts the reload; the base stops loading again after 2.0 s.
    virtual void refresh();
    virtual void removeErrorPage() {}
    // The section bar's titles; a bar is made for two or more.
    virtual QStringList getSectionArray() { return {}; }
    virtual int defaultSelectedIndex() { return 0; }
    // The top bar's titles, and its selection (applied on every access).
    virtual QStringList topSectionScrollViewItems() { return {}; }
    virtual int defaultTopSectionSelectedIndex() { return 0; }
    void didSelecteChannel(ChannelView *channelView, int index) override {}
    virtual int sectionXOffset() { return 5; }
    virtual qreal sectionYOffset() { return 0.0; }
    virtual int sectionHeight() { return 40; }
    virtual qreal pullTopViewHeight() { return 60.0; }
    virtual bool havePullBottomView() { return false; }
    virtual QWidget *loadPullBottomView() { return nullptr; }
    virtual qreal loadPullButtomViewMinHeight() { return 0.0; }
    // Runs at the end of every header layout.
    virtual void customRefreshHeader() {}
    // The rotation of the present orientation (degrees); always portrait.
    virtual void viewControllerTransformMakeRotation(qreal degrees) {}

    // The list screens' status bar: light at night, strip in the background
    // colour.
    bool lightStatusBar() const override;
    QColor statusBarBackgroundColor() const override;

    // Observes the settings' "night", "threadBKOption" and "brightness".
    void addObservers() override;
    void removeObservers() override;

    // --- Operations ---
    // Enters the refreshing state (nothing while already in it): loading
    // text, spinner, the header held open, then refresh().
    void startLoading();
    // Leaves it: clears the user-refresh mark; the header closes over 0.3 s.
    void stopLoading();
    // The pull's desktop inputs (F5, Ctrl+R, the wheel turned on past the
    // top): a user refresh, as a pull released far enough starts one.
    void pullToRefresh();
    // Stamps now as the last refresh.
    void updateLastRefresh();
    // Writes the age line.
    void updateRefreshText();
    // The age line for a last refresh (null: none) at `now`.
    static QString refreshAgeText(const QDateTime &lastRefresh, const QDateTime &now);
    // The tip "刷新失败，请检查网络或下拉再次刷新。".
    void loadErrorPage();
    void reloadData();
    // Builds, refreshes or removes the section bar.
    void loadSection();
    // The top bar (null without titles), with the hooks applied again.
    ChannelScrollView *topSectionScrollView();
    void updateBackground();
    void updateHeaderView();
    void updateFromBrightness();
    // From system 7: true moves the table 20 points down and shows the
    // status strip, false moves it back and hides the strip.
    void autoFullLayoutTableView(bool full);
    void setDragProgress(qreal progress);
    void showSection(int index);
    void showSectionNoAnimation(int index);
    void hidSection();
    void hidSectionNoAnimation();
    void revertSection();
    void resetSectionArray(const QStringList &titles);
    int currentSectionIndex() const;
    // Re-places the section bar and the table.
    void setNeedsSectionDisplay();
    // The optional bottom view of the header.
    void headerViewExtendHeight(qreal height, bool didEnd);
    void upex();
    void headerViewExtendReset();
    // The header's height: 60, plus the bottom view's while one is shown.
    qreal pullBackgroundViewHeight();

    // --- Table ---
    int numberOfRows(platform::TableView *tableView, int section) override { return 0; }
    platform::TableViewCell *cellForRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override
    {
        return nullptr;
    }
    void scrollViewWillBeginDragging(platform::ScrollView *scrollView) override;
    void scrollViewDidScroll(platform::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(platform::ScrollView *scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(platform::ScrollView *scrollView) override {}

    void loadView() override;
    void viewDidLoad() override;

protected:
    void addPullToRefreshHeader();
    void settingChanged(const QString &key);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ChannelScrollView *makeChannelBar(const QSize &size);
    void animateTopInset(qreal top, std::function<void()> done = {});
    void placeSection();
    bool pullBottomViewShown();
    // The wheel turned up while the list is at its top pulls; two notches
    // in a row refresh. True when the event was taken as a pull.
    bool wheelPull(QWheelEvent *event);

    QPointer<platform::TableView> mTableView;
    // The table this controller filters the events of.
    QPointer<QObject> mFilteredTable;
    QPointer<QWidget> mRefreshHeaderView;
    QPointer<QLabel> mRefreshLabel;
    QPointer<QLabel> mRefreshDateLable;
    QPointer<platform::ActivityIndicatorView> mRefreshSpinner;
    QPointer<PullRefreshRingView> mShapeLayer;
    QString mTextPull;
    QString mTextRelease;
    QString mTextLoading;
    QDateTime mLastRefresh;
    bool mIsLoading = false;
    bool mIsDragging = false;
    bool mAdjustingInset = false;
    int mInsetAnimation = 0;
    qreal mWheelPull = 0;
    QElapsedTimer mWheelPullTimer;

    QPointer<ChannelScrollView> mSectionScrollView;
    bool mSectionShow = false;
    QPointer<ChannelScrollView> mTopSectionScrollView;

    QPointer<QWidget> mPullBottomView;
    bool mShowPullBottomView = false;
    bool mPullBottomViewVisable = false;
    QMetaObject::Connection mSettingsConnection;
};
