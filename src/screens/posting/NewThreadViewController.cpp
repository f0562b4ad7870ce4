#include "screens/posting/NewThreadViewController.h"

#include "forum/model/Settings.h"
#include "platform/Delayed.h"
#include "platform/ui/TableView.h"
#include "screens/posting/PostNewThreadProtocal.h"
#include "screens/posting/PostTitleCell.h"
#include "uikit/NLBaseAlert.h"

#include <QLineEdit>

namespace {

constexpr int kReloadTopicListDelayMs = 100;

} // namespace

NewThreadViewController::NewThreadViewController(QObject *parent)
    : ReplyTextViewController(PostingStatus::Form::NewThread, parent)
{
}

NewThreadViewController::~NewThreadViewController() = default;

void NewThreadViewController::setMPostDelegate(PostNewThreadProtocal *delegate)
{
    mPostDelegateRef = delegate;
    sequence()->setPostDelegate(delegate, this);
}

QString NewThreadViewController::postTitle() const
{
    // What goes out is what the field shows, typed a moment ago or not.
    return mTitleCell ? mTitleCell->textString() : storedPostTitle();
}

void NewThreadViewController::setPostTitle(const QString &title)
{
    ReplyTextViewController::setPostTitle(title);
    if (mTitleCell)
        mTitleCell->setTextString(title);
}

bool NewThreadViewController::titleCellFirstResponder() const
{
    return mTitleCell && mTitleCell->isFirstResponder();
}

QString NewThreadViewController::sendButtonImageName() const
{
    return Settings::defaultSetting()->night() ? QStringLiteral("nav_btn_sent_nt.png")
                                               : QStringLiteral("nav_btn_sent.png");
}

platform::TableViewCell *NewThreadViewController::titleCell(platform::TableView *table)
{
    auto *cell = qobject_cast<PostTitleCell *>(table->dequeueReusableCell(PostTitleCell::kIdentifier));
    if (!cell) {
        cell = new PostTitleCell;
        cell->setTextString(storedPostTitle());
        connect(cell->mTextFiled(), &QLineEdit::editingFinished, this,
                [this, cell] { ReplyTextViewController::setPostTitle(cell->textString()); });
    }
    mTitleCell = cell;
    return cell;
}

bool NewThreadViewController::readyToSend(const QString &text)
{
    if (postTitle().trimmed().isEmpty()) {
        NLBaseAlert::SystemAlert(QStringLiteral("标题不能为空"));
        return false;
    }
    if (text.trimmed().isEmpty()) {
        NLBaseAlert::SystemAlert(QStringLiteral("内容不能为空"));
        return false;
    }
    return true;
}

void NewThreadViewController::notifyCancel()
{
    if (mPostDelegateRef)
        mPostDelegateRef->PostNewThreadCancel(this);
    ReplyTextViewController::notifyCancel();
}

void NewThreadViewController::viewDidLoad()
{
    // Before the rows are made: the framework form picks its board here.
    const bool reload = needReloadTopicList();
    ReplyTextViewController::viewDidLoad();
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, Settings::defaultSetting()->backgroundColor2());
    view()->setPalette(palette);
    if (reload)
        platform::Delayed::after(this, QStringLiteral("reloadTopicList"), kReloadTopicListDelayMs,
                                 [this] { reloadTopicList(); });
}

void NewThreadViewController::viewDidAppear(bool animated)
{
    ReplyTextViewController::viewDidAppear(animated);
    if (mTitleCell)
        mTitleCell->showKeyBoard();
}
