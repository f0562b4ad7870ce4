#include "screens/posting/NewThreadViewController.h"

#include "forum/model/Settings.h"
#include "platform/Delayed.h"
#include "platform/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "screens/posting/PostNewThreadProtocal.h"
#include "screens/posting/PostTitleCell.h"
#include "screens/posting/ReplyTextThreadProtocal.h"
#include "uikit/NLBaseAlert.h"
#include "uikit/NavigationView.h"
#include "uikit/UIKitImages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

constexpr int kBarHeight = 44;
constexpr int kRowHeight = 44;
const QString kOwnerIdentifier = QStringLiteral("ReplyOwnerCell");
const QString kTextIdentifier = QStringLiteral("ReplyTextCell");

class OwnerRow : public VTTableViewCell
{
public:
    explicit OwnerRow(QWidget *parent = nullptr) : VTTableViewCell(Style::Default, kOwnerIdentifier, parent)
    {
        setSelectionStyle(SelectionStyle::None);
        ownerLabel = new QLabel(contentView());
    }
    void layoutSubviews() override
    {
        VTTableViewCell::layoutSubviews();
        ownerLabel->setGeometry(12, 0, qMax(0, contentView()->width() - 24), contentView()->height());
    }
    QLabel *ownerLabel;
};

class TextRow : public VTTableViewCell
{
public:
    explicit TextRow(QWidget *parent = nullptr) : VTTableViewCell(Style::Default, kTextIdentifier, parent)
    {
        setSelectionStyle(SelectionStyle::None);
        textView = new QPlainTextEdit(contentView());
        textView->setFrameShape(QFrame::NoFrame);
    }
    void layoutSubviews() override
    {
        VTTableViewCell::layoutSubviews();
        textView->setGeometry(contentView()->rect().adjusted(8, 4, -8, -4));
    }
    QPlainTextEdit *textView;
};

} // namespace

NewThreadViewController::NewThreadViewController(QObject *parent)
    : VTProgressKeyViewController(parent), mSequence(new PostSendSequence(PostingStatus::Form::NewThread, this, this))
{
}

NewThreadViewController::~NewThreadViewController()
{
    mSequence->cancel();
}

void NewThreadViewController::setMPostDelegate(PostNewThreadProtocal *delegate)
{
    mPostDelegateRef = delegate;
    mSequence->setPostDelegate(delegate, this);
}

void NewThreadViewController::setDelegate(ReplyTextThreadProtocal *delegate)
{
    mDelegate = delegate;
    mSequence->setReplyDelegate(delegate, nullptr);
}

QString NewThreadViewController::postTitle() const
{
    if (!mPostTitle.isEmpty())
        return mPostTitle;
    return mTitleCell ? mTitleCell->textString() : QString();
}

void NewThreadViewController::setPostTitle(const QString &title)
{
    mPostTitle = title;
    if (mTitleCell)
        mTitleCell->setTextString(title);
}

QString NewThreadViewController::postMessage() const
{
    QString text = mTextView ? mTextView->toPlainText() : mInitContent;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

QString NewThreadViewController::cacheKey(const QString &field) const
{
    return QStringLiteral("_global_%1_%2_post_cache_").arg(draftOwner(), field);
}

void NewThreadViewController::loadCacheData()
{
    // A draft never replaces what the opener handed in.
    const auto &defaults = platform::UserDefaults::standardUserDefaults();
    const QVariant title = defaults.value(cacheKey(QStringLiteral("postTitle")));
    if (mPostTitle.isEmpty() && title.typeId() == QMetaType::QString)
        mPostTitle = title.toString();
    const QVariant text = defaults.value(cacheKey(QStringLiteral("initContent")));
    if (mInitContent.isEmpty() && text.typeId() == QMetaType::QString)
        mInitContent = text.toString();
}

bool NewThreadViewController::needSaveCacheData() const
{
    return !postTitle().isEmpty() || !postMessage().isEmpty();
}

void NewThreadViewController::saveCacheData()
{
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setValue(cacheKey(QStringLiteral("postTitle")), postTitle());
    defaults.setValue(cacheKey(QStringLiteral("initContent")), postMessage());
    defaults.synchronize();
}

void NewThreadViewController::deleteCacheData()
{
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    for (const char *field : {"postTitle", "initContent", "mBBSPostImages"})
        defaults.remove(cacheKey(QString::fromLatin1(field)));
    defaults.synchronize();
}

bool NewThreadViewController::exitCancelAtSaveCacheData()
{
    if (!needSaveCacheData())
        return true;
    const auto style = Settings::defaultSetting()->night() ? NLBaseAlert::ActionSheetStyle::BlackTranslucent
                                                           : NLBaseAlert::ActionSheetStyle::Default;
    switch (NLBaseAlert::ActionSheet(style, QString(), QStringLiteral("取消"), QStringLiteral("删除草稿"),
                                     {QStringLiteral("存储草稿")})) {
    case 0:
        deleteCacheData();
        return true;
    case 1:
        saveCacheData();
        return true;
    case 2:
        saveCacheData();
        return false;
    default:
        // No choice keeps the form and its text, as "取消" does.
        return false;
    }
}

void NewThreadViewController::sendAction()
{
    if (mSequence->isSending())
        return;
    if (postTitle().trimmed().isEmpty()) {
        NLBaseAlert::SystemAlert(QStringLiteral("标题不能为空"));
        return;
    }
    const QString text = postMessage();
    if (text.trimmed().isEmpty()) {
        NLBaseAlert::SystemAlert(QStringLiteral("内容不能为空"));
        return;
    }
    showMBActive();
    platform::Delayed::after(this, QStringLiteral("send"), kSendDelayMs, [this, text] { mSequence->sendmessage(text); });
}

void NewThreadViewController::backAction()
{
    if (mClosing || !exitCancelAtSaveCacheData())
        return;
    mSequence->cancel();
    platform::Delayed::cancel(this, QStringLiteral("send"));
    if (mPostDelegateRef)
        mPostDelegateRef->PostNewThreadCancel(this);
    if (mDelegate)
        mDelegate->ReplyPostCancel(nullptr);
    hideMBActive();
    autoPopViewController();
}

void NewThreadViewController::autoPopViewController()
{
    if (mClosing)
        return;
    mClosing = true;
    if (platform::NavigationController *navigation = navigationController();
        navigation && navigation->viewControllers().size() > 1) {
        navigation->popViewController(true);
        return;
    }
    if (dissDelegate()) {
        ZCDismissModalViewControllerAnimated(true);
        return;
    }
    dismissViewController(true);
}

platform::TableViewCell *NewThreadViewController::ownerCell(platform::TableView *table)
{
    auto *cell = static_cast<OwnerRow *>(table->dequeueReusableCell(kOwnerIdentifier));
    if (!cell)
        cell = new OwnerRow;
    cell->ownerLabel->setText(Settings::defaultSetting()->username());
    cell->updateBackground();
    QPalette palette = cell->ownerLabel->palette();
    palette.setColor(QPalette::WindowText, Settings::defaultSetting()->frontGrayColor());
    cell->ownerLabel->setPalette(palette);
    return cell;
}

platform::TableViewCell *NewThreadViewController::cellForRow(platform::TableView *table,
                                                             const platform::IndexPath &indexPath)
{
    const Settings *settings = Settings::defaultSetting();
    if (indexPath.row == 0) {
        auto *cell = qobject_cast<PostTitleCell *>(table->dequeueReusableCell(PostTitleCell::kIdentifier));
        if (!cell) {
            cell = new PostTitleCell;
            cell->setTextString(mPostTitle);
            connect(cell->mTextFiled(), &QLineEdit::editingFinished, this,
                    [this, cell] { mPostTitle = cell->textString(); });
        }
        mTitleCell = cell;
        return cell;
    }
    if (indexPath.row == 1)
        return ownerCell(table);
    auto *cell = static_cast<TextRow *>(table->dequeueReusableCell(kTextIdentifier));
    if (!cell) {
        cell = new TextRow;
        cell->textView->setPlainText(mInitContent);
    }
    mTextView = cell->textView;
    cell->updateBackground();
    QPalette palette = cell->textView->palette();
    palette.setColor(QPalette::Base, settings->backgroundColor2());
    palette.setColor(QPalette::Text, settings->frontColor());
    cell->textView->setPalette(palette);
    return cell;
}

qreal NewThreadViewController::heightForRow(platform::TableView *table, const platform::IndexPath &indexPath)
{
    if (indexPath.row < 2)
        return kRowHeight;
    return qMax<qreal>(200, table->height() - 2 * kRowHeight);
}

void NewThreadViewController::loadView()
{
    auto *root = new QWidget;
    root->resize(375, 667);
    mNav = new NavigationView(root);
    mNav->setGeometry(0, 0, root->width(), kBarHeight);
    mBtnBack = new QToolButton(mNav);
    mBtnBack->setAutoRaise(true);
    mBtnBack->setIconSize(QSize(32, 32));
    mBtnBack->setGeometry(6, 2, 40, 40);
    mBtnBack->setAccessibleName(QStringLiteral("返回"));
    mBtnSend = new QToolButton(mNav);
    mBtnSend->setAutoRaise(true);
    mBtnSend->setGeometry(root->width() - 46, 2, 40, 40);
    mBtnSend->setAccessibleName(QStringLiteral("发送"));
    mLabel = new QLabel(QStringLiteral("发表新帖"), mNav);
    mLabel->setAlignment(Qt::AlignCenter);
    mLabel->setGeometry(50, 0, root->width() - 100, kBarHeight);
    mTableView = new platform::TableView(root);
    mTableView->setGeometry(0, kBarHeight, root->width(), root->height() - kBarHeight);
    mTableView->setDataSource(this);
    mTableView->setDelegate(this);
    setView(root);
}

void NewThreadViewController::viewDidLoad()
{
    loadCacheData();
    VTProgressKeyViewController::viewDidLoad();
    const Settings *settings = Settings::defaultSetting();
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, settings->backgroundColor2());
    view()->setPalette(palette);
    view()->setAutoFillBackground(true);
    QPalette labelPalette = mLabel->palette();
    labelPalette.setColor(QPalette::WindowText, settings->frontColor());
    mLabel->setPalette(labelPalette);
    mBtnBack->setIcon(QIcon(UIKitImages::imageNamed(settings->night() ? QStringLiteral("nav_btn_back_nt.png")
                                                                      : QStringLiteral("nav_btn_back.png"))));
    const QPixmap send = UIKitImages::imageNamed(settings->night() ? QStringLiteral("nav_btn_sent_nt.png")
                                                                   : QStringLiteral("nav_btn_sent.png"));
    if (send.isNull())
        mBtnSend->setText(QStringLiteral("发送"));
    else
        mBtnSend->setIcon(QIcon(send));
    connect(mBtnBack, &QToolButton::clicked, this, [this] { backAction(); });
    connect(mBtnSend, &QToolButton::clicked, this, [this] { sendAction(); });
    mTableView->reloadData();
}

void NewThreadViewController::viewDidAppear(bool animated)
{
    VTProgressKeyViewController::viewDidAppear(animated);
    if (mTitleCell)
        mTitleCell->showKeyBoard();
}

bool NewThreadViewController::lightStatusBar() const
{
    return Settings::defaultSetting()->night();
}

QColor NewThreadViewController::statusBarBackgroundColor() const
{
    return Settings::defaultSetting()->backgroundColor();
}

void NewThreadViewController::handleCustomTopViewAtViewDidLoad()
{
    resetView(mNav, 20, 0);
    resetView(mTableView, 20, -20);
}

void NewThreadViewController::viewWillAppear(bool animated)
{
    VTProgressKeyViewController::viewWillAppear(animated);
    if (platform::NavigationController *navigation = navigationController()) {
        mNavBarWasHidden = navigation->isNavigationBarHidden();
        navigation->setNavigationBarHidden(true, false);
    }
}

void NewThreadViewController::viewWillDisappear(bool animated)
{
    VTProgressKeyViewController::viewWillDisappear(animated);
    if (platform::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(mNavBarWasHidden, animated);
}
