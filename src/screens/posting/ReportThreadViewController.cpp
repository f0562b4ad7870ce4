#include "screens/posting/ReportThreadViewController.h"

#include "forum/model/BBSPost.h"
#include "platform/ui/TableView.h"
#include "screens/posting/ReportThreadProtocol.h"
#include "screens/posting/ReportTitleCell.h"
#include "uikit/NLBaseAlert.h"

ReportThreadViewController::ReportThreadViewController(QObject *parent)
    : ReplyTextViewController(PostingStatus::Form::Report, parent)
{
}

ReportThreadViewController::~ReportThreadViewController() = default;

void ReportThreadViewController::setReportDelegate(ReportThreadProtocol *delegate)
{
    mReportDelegate = delegate;
    sequence()->setReportDelegate(delegate, this);
}

QString ReportThreadViewController::postTitle() const
{
    const QString stored = storedPostTitle();
    if (!stored.isEmpty())
        return stored;
    return mReportPoster ? mReportPoster->rpUserName() : QString();
}

void ReportThreadViewController::viewDidLoad()
{
    // The reason always starts as "广告", a stored draft or not.
    ReplyTextViewController::viewDidLoad();
    setInitContent(defaultReportText());
}

platform::TableViewCell *ReportThreadViewController::titleCell(platform::TableView *table)
{
    auto *cell = qobject_cast<ReportTitleCell *>(table->dequeueReusableCell(ReportTitleCell::kIdentifier));
    if (!cell)
        cell = new ReportTitleCell;
    cell->setTextString(postTitle());
    cell->updateBackground();
    return cell;
}

bool ReportThreadViewController::readyToSend(const QString &text)
{
    if (postTitle().isEmpty() || text.trimmed().isEmpty()) {
        NLBaseAlert::SystemAlert(QStringLiteral("举报内容不能为空"));
        return false;
    }
    const int answer = NLBaseAlert::ModeAlertTitle(QStringLiteral("警告"),
                                                   QStringLiteral("请确保举报信息属实，确认提交？"),
                                                   QStringLiteral("取消"), QStringLiteral("继续"));
    return answer == 1;
}

void ReportThreadViewController::notifyCancel()
{
    if (mReportDelegate)
        mReportDelegate->ReportPostCancel(this);
    ReplyTextViewController::notifyCancel();
}
