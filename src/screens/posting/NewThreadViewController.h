#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "screens/posting/PostSendSequence.h"
#include "uikit/VTProgressKeyViewController.h"

#include <QPointer>
#include <QString>

class NavigationView;
class PostNewThreadProtocal;
class PostTitleCell;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class ReplyTextThreadProtocal;

namespace platform {
class TableView;
}

// The native form that starts a thread: title, account row and text, sent
// through the posting sequence with the application delegate's side as its
// new-thread delegate. Title and text are kept as a draft. No screen of
// this edition opens it (threads are started on the service's compose
// page); the edition's form is DKNewThreadViewController.
class NewThreadViewController : public VTProgressKeyViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public PostSendSequence::Host
{
    Q_OBJECT
public:
    static constexpr int kSendDelayMs = 100;

    explicit NewThreadViewController(QObject *parent = nullptr);
    ~NewThreadViewController() override;

    PostNewThreadProtocal *mPostDelegate() const { return mPostDelegateRef; }
    void setMPostDelegate(PostNewThreadProtocal *delegate);
    // The delegate asked for verify codes.
    ReplyTextThreadProtocal *delegate() const { return mDelegate; }
    void setDelegate(ReplyTextThreadProtocal *delegate);
    PostSendSequence *sequence() const { return mSequence; }

    // The stored title when there is one, else the title field's.
    QString postTitle() const;
    void setPostTitle(const QString &title);
    QString initContent() const { return mInitContent; }
    void setInitContent(const QString &text) { mInitContent = text; }
    // The text, line feeds sent as CR LF.
    QString postMessage() const;

    // --- drafts (title and text) ---
    QString cacheKey(const QString &field) const;
    void loadCacheData();
    bool needSaveCacheData() const;
    void saveCacheData();
    void deleteCacheData() override;
    bool exitCancelAtSaveCacheData();

    // --- actions ---
    void sendAction();
    void backAction();
    void autoPopViewController() override;

    // --- PostSendSequence::Host ---
    void hideMBActive() override { VTProgressViewController::hideMBActive(); }
    void setRequestCurrentUserAgent(HttpRequest *request) override
    {
        DownloadViewController::setRequestCurrentUserAgent(request);
    }

    // --- table ---
    int numberOfRows(platform::TableView *tableView, int section) override { return 3; }
    platform::TableViewCell *cellForRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    qreal heightForRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    platform::TableView *tableView() const { return mTableView; }
    QToolButton *btnBack() const { return mBtnBack; }
    QToolButton *btnSend() const { return mBtnSend; }

    void loadView() override;
    void viewDidLoad() override;
    // The form brings its own top bar: a navigation bar above it is hidden
    // while it shows.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool lightStatusBar() const override;
    QColor statusBarBackgroundColor() const override;
    void handleCustomTopViewAtViewDidLoad() override;

protected:
    // The account row (row 1); the edition's form adds its board button.
    virtual platform::TableViewCell *ownerCell(platform::TableView *tableView);
    // The class name the drafts are kept under.
    virtual QString draftOwner() const { return QStringLiteral("NewThreadViewController"); }

private:
    PostSendSequence *mSequence;
    PostNewThreadProtocal *mPostDelegateRef = nullptr;
    ReplyTextThreadProtocal *mDelegate = nullptr;
    QString mPostTitle;
    QString mInitContent;
    NavigationView *mNav = nullptr;
    QToolButton *mBtnBack = nullptr;
    QToolButton *mBtnSend = nullptr;
    QLabel *mLabel = nullptr;
    platform::TableView *mTableView = nullptr;
    QPointer<PostTitleCell> mTitleCell;
    QPointer<QPlainTextEdit> mTextView;
    bool mClosing = false;
    bool mNavBarWasHidden = false;
};
