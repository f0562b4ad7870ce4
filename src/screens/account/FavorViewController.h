#pragma once

#include "forum/model/BBSModel.h"
#include "uikit/BBSPullRefreshTableViewController.h"

#include <QObject>

namespace platform {
class NavigationController;
struct Notification;
}

// The bookmarks screen ("书签"): the reading history or the favourite
// threads, newest first, as the stores hold them (the settings' favorOption
// chooses: 0 history, 1 favourites). A tap opens the thread at its saved
// page; a row's delete removes one entry; the last row clears the whole list
// once the reader confirms.
class FavorViewController : public BBSPullRefreshTableViewController
{
    Q_OBJECT

public:
    static const QString kHistoryChangedNotification; // "HistoryBBSItemChanged"
    static const QString kClearHistoryText;
    static const QString kClearFavoritesText;
    static const QString kClearHistoryMessage;
    static const QString kClearFavoritesMessage;

    explicit FavorViewController(QObject *parent = nullptr);
    ~FavorViewController() override;

    // The list shown now; null for a favorOption that names none.
    const QList<BBSItemPtr> *chosenList() const;
    bool moreMessage() const;

    QString navTitleViewText() override { return QStringLiteral("书签"); }
    bool showPullRefresh() override { return false; }
    int defaultTopSectionSelectedIndex() override;
    void didSelecteChannel(ChannelView *channelView, int index) override;

    void historyBBSItemChanged(const platform::Notification &notification);
    virtual platform::ViewController *getThreadViewController(const BBSItemPtr &item);
    virtual platform::NavigationController *getNavigationController();
    bool willPresendThreadWithItem(const BBSItemPtr &item);
    virtual void configureCell(platform::TableViewCell *cell) {}
    // Asks, and clears the chosen list on the confirming answer.
    void clearHistory();

    bool canEditRow(const platform::IndexPath &indexPath) const;
    void commitEditingStyle(const platform::IndexPath &indexPath);

    int numberOfRows(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    qreal heightForRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void addObservers() override;
    void removeObservers() override;
    void viewDidLoad() override;

Q_SIGNALS:
    // A thread screen was pushed for a row (tests).
    void threadOpened(platform::ViewController *screen);

private:
    QObject mObserver;
};
