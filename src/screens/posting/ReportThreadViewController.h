#pragma once

#include "forum/model/BBSModel.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "screens/posting/PostSendSequence.h"
#include "uikit/VTProgressKeyViewController.h"

#include <QPointer>
#include <QString>

class NavigationView;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class ReportThreadProtocol;

namespace platform {
class TableView;
}

// The form that reports a floor of a thread: the poster's name, the
// account, and the reason ("广告" to start with). Sending asks for
// confirmation, then runs the posting sequence with the thread screen as
// the report delegate; the answer shows in an alert, after the form closed
// on success or over the open form on failure.
//
// The form keeps its text as a draft (the draft question when leaving). It
// counts as cancelled only when it really closes, so a "取消" at the draft
// question leaves later sends working.
class ReportThreadViewController : public VTProgressKeyViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate,
                                   public PostSendSequence::Host
{
    Q_OBJECT
public:
    static constexpr int kSendDelayMs = 100;

    explicit ReportThreadViewController(QObject *parent = nullptr);
    ~ReportThreadViewController() override;

    ReportThreadProtocol *reportDelegate() const { return mReportDelegate; }
    void setReportDelegate(ReportThreadProtocol *delegate);
    BBSPostPtr reportPoster() const { return mReportPoster; }
    void setReportPoster(const BBSPostPtr &post) { mReportPoster = post; }
    qint32 reportType() const { return mReportType; }
    bool isCanceled() const { return mSequence->isCanceled(); }
    PostSendSequence *sequence() const { return mSequence; }

    QToolButton *btnBack() const { return mBtnBack; }
    QToolButton *btnSend() const { return mBtnSend; }
    QLabel *titleLabel() const { return mTitleLabel; }
    platform::TableView *tableView() const { return mTableView; }

    // The starting text of the reason.
    static QString defaultReportText() { return QStringLiteral("广告"); }
    // The reported poster's name.
    QString postTitle() const;
    // The reason as typed, line feeds sent as CR LF.
    QString postMessage() const;
    void setPostMessage(const QString &text);

    // --- drafts ---
    static QString cacheKey(const QString &field);
    bool needSaveCacheData() const;
    void saveCacheData();
    void deleteCacheData() override;
    // The draft question when there is something to keep; true when the
    // form may close.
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

    void loadView() override;
    void viewDidLoad() override;
    // The form brings its own top bar: a navigation bar above it is hidden
    // while it shows.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool needMonitorKeyBoard() override { return false; }
    bool needShowKeyBoardTopView() override { return false; }
    bool lightStatusBar() const override;
    QColor statusBarBackgroundColor() const override;
    void handleCustomTopViewAtViewDidLoad() override;

private:
    void updateColors();

    PostSendSequence *mSequence;
    ReportThreadProtocol *mReportDelegate = nullptr;
    BBSPostPtr mReportPoster;
    qint32 mReportType = -1;
    QString mDraftText;
    NavigationView *mNav = nullptr;
    QToolButton *mBtnBack = nullptr;
    QToolButton *mBtnSend = nullptr;
    QLabel *mTitleLabel = nullptr;
    platform::TableView *mTableView = nullptr;
    QPointer<QPlainTextEdit> mTextView;
    QPointer<QLabel> mOwnerLabel;
    bool mClosing = false;
    bool mNavBarWasHidden = false;
};
