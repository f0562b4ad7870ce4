#pragma once

#include "forum/model/BBSModel.h"
#include "screens/posting/ReplyTextViewController.h"

class ReportThreadProtocol;

// The form that reports a floor of a thread: the reply form with the
// poster's name in its first row and the reason ("广告" to start with) as
// its text, without keyboard bar or pictures. Sending asks for
// confirmation, then runs the posting sequence with the thread screen as
// the report delegate; the answer shows in an alert, after the form closed
// on success or over the open form on failure.
//
// The form keeps its text as a draft (the draft question when leaving). It
// counts as cancelled only when it really closes, so a "取消" at the draft
// question leaves later sends working.
class ReportThreadViewController : public ReplyTextViewController
{
    Q_OBJECT
public:
    explicit ReportThreadViewController(QObject *parent = nullptr);
    ~ReportThreadViewController() override;

    ReportThreadProtocol *reportDelegate() const { return mReportDelegate; }
    void setReportDelegate(ReportThreadProtocol *delegate);
    BBSPostPtr reportPoster() const { return mReportPoster; }
    void setReportPoster(const BBSPostPtr &post) { mReportPoster = post; }
    qint32 reportType() const { return mReportType; }
    bool isCanceled() const { return sequence()->isCanceled(); }

    // The starting text of the reason.
    static QString defaultReportText() { return QStringLiteral("广告"); }
    // The stored title, else the reported poster's name.
    QString postTitle() const override;

    int trackerType() const override { return 2; }
    bool userRowsFold() const override { return false; }
    int defaultMaxImageNumber() const override { return 0; }
    bool needMonitorKeyBoard() override { return false; }
    bool needShowKeyBoardTopView() override { return false; }

    void viewDidLoad() override;

protected:
    QString customTitle() const override { return QString(); }
    platform::TableViewCell *titleCell(platform::TableView *tableView) override;
    // Asks "请确保举报信息属实，确认提交？" first.
    bool readyToSend(const QString &text) override;
    void notifyCancel() override;

private:
    ReportThreadProtocol *mReportDelegate = nullptr;
    BBSPostPtr mReportPoster;
    qint32 mReportType = -1;
};
