#include "screens/posting/ReportThreadViewController.h"

#include "forum/model/BBSPost.h"
#include "forum/model/Settings.h"
#include "forum/session/BBSLoginCenter.h"
#include "platform/Delayed.h"
#include "platform/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "screens/posting/ReportThreadProtocol.h"
#include "screens/posting/ReportTitleCell.h"
#include "uikit/NLBaseAlert.h"
#include "uikit/NavigationView.h"
#include "uikit/UIKitImages.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

constexpr int kBarHeight = 44;
constexpr int kRowHeight = 44;
const QString kOwnerIdentifier = QStringLiteral("ReplyOwnerCell");
const QString kTextIdentifier = QStringLiteral("ReplyTextCell");

// The account row: the name the report goes out under.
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

// The reason.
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

void colorLabel(QLabel *label, const QColor &color)
{
    if (!label)
        return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

ReportThreadViewController::ReportThreadViewController(QObject *parent)
    : VTProgressKeyViewController(parent), mSequence(new PostSendSequence(PostingStatus::Form::Report, this, this))
{
}

ReportThreadViewController::~ReportThreadViewController()
{
    mSequence->cancel();
}

void ReportThreadViewController::setReportDelegate(ReportThreadProtocol *delegate)
{
    mReportDelegate = delegate;
    mSequence->setReportDelegate(delegate, this);
}

QString ReportThreadViewController::cacheKey(const QString &field)
{
    return QStringLiteral("_global_%1_%2_post_cache_").arg(QStringLiteral("ReportThreadViewController"), field);
}

QString ReportThreadViewController::postTitle() const
{
    return mReportPoster ? mReportPoster->rpUserName() : QString();
}

QString ReportThreadViewController::postMessage() const
{
    QString text = mTextView ? mTextView->toPlainText() : mDraftText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void ReportThreadViewController::setPostMessage(const QString &text)
{
    mDraftText = text;
    if (mTextView)
        mTextView->setPlainText(text);
}

bool ReportThreadViewController::needSaveCacheData() const
{
    return !postMessage().isEmpty();
}

void ReportThreadViewController::saveCacheData()
{
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setValue(cacheKey(QStringLiteral("initContent")), postMessage());
    defaults.synchronize();
}

void ReportThreadViewController::deleteCacheData()
{
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.remove(cacheKey(QStringLiteral("initContent")));
    defaults.remove(cacheKey(QStringLiteral("mBBSPostImages")));
    defaults.synchronize();
}

bool ReportThreadViewController::exitCancelAtSaveCacheData()
{
    if (!needSaveCacheData())
        return true;
    const int choice = NLBaseAlert::ActionSheet(Settings::defaultSetting()->night() ? NLBaseAlert::ActionSheetStyle::BlackTranslucent
                                                                                    : NLBaseAlert::ActionSheetStyle::Default,
                                                QString(), QStringLiteral("取消"), QStringLiteral("删除草稿"),
                                                {QStringLiteral("存储草稿")});
    switch (choice) {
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

void ReportThreadViewController::sendAction()
{
    if (mSequence->isSending())
        return;
    const QString text = postMessage();
    if (postTitle().isEmpty() || text.trimmed().isEmpty()) {
        NLBaseAlert::SystemAlert(QStringLiteral("举报内容不能为空"));
        return;
    }
    const int answer = NLBaseAlert::ModeAlertTitle(QStringLiteral("警告"), QStringLiteral("请确保举报信息属实，确认提交？"),
                                                   QStringLiteral("取消"), QStringLiteral("继续"));
    if (answer != 1)
        return;
    showMBActive();
    platform::Delayed::after(this, QStringLiteral("send"), kSendDelayMs, [this, text] { mSequence->sendmessage(text); });
}

void ReportThreadViewController::backAction()
{
    if (mClosing || !exitCancelAtSaveCacheData())
        return;
    // Only now is the form really going: a send still running ends silently.
    mSequence->cancel();
    platform::Delayed::cancel(this, QStringLiteral("send"));
    if (mReportDelegate)
        mReportDelegate->ReportPostCancel(this);
    hideMBActive();
    autoPopViewController();
}

void ReportThreadViewController::autoPopViewController()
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

platform::TableViewCell *ReportThreadViewController::cellForRow(platform::TableView *table,
                                                                const platform::IndexPath &indexPath)
{
    const Settings *settings = Settings::defaultSetting();
    switch (indexPath.row) {
    case 0: {
        auto *cell = qobject_cast<ReportTitleCell *>(table->dequeueReusableCell(ReportTitleCell::kIdentifier));
        if (!cell)
            cell = new ReportTitleCell;
        cell->setTextString(postTitle());
        cell->updateBackground();
        return cell;
    }
    case 1: {
        auto *cell = static_cast<OwnerRow *>(table->dequeueReusableCell(kOwnerIdentifier));
        if (!cell)
            cell = new OwnerRow;
        cell->ownerLabel->setText(settings->username());
        mOwnerLabel = cell->ownerLabel;
        cell->updateBackground();
        colorLabel(cell->ownerLabel, settings->frontGrayColor());
        return cell;
    }
    default: {
        auto *cell = static_cast<TextRow *>(table->dequeueReusableCell(kTextIdentifier));
        if (!cell) {
            cell = new TextRow;
            cell->textView->setPlainText(mDraftText);
        }
        mTextView = cell->textView;
        cell->updateBackground();
        QPalette palette = cell->textView->palette();
        palette.setColor(QPalette::Base, settings->backgroundColor2());
        palette.setColor(QPalette::Text, settings->frontColor());
        cell->textView->setPalette(palette);
        return cell;
    }
    }
}

qreal ReportThreadViewController::heightForRow(platform::TableView *table, const platform::IndexPath &indexPath)
{
    if (indexPath.row < 2)
        return kRowHeight;
    return qMax<qreal>(200, table->height() - 2 * kRowHeight);
}

void ReportThreadViewController::loadView()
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
    mBtnSend->setIconSize(QSize(32, 32));
    mBtnSend->setGeometry(root->width() - 46, 2, 40, 40);
    mBtnSend->setAccessibleName(QStringLiteral("发送"));
    mTitleLabel = new QLabel(mNav);
    mTitleLabel->setAlignment(Qt::AlignCenter);
    mTitleLabel->setGeometry(50, 0, root->width() - 100, kBarHeight);
    mTableView = new platform::TableView(root);
    mTableView->setGeometry(0, kBarHeight, root->width(), root->height() - kBarHeight);
    mTableView->setDataSource(this);
    mTableView->setDelegate(this);
    setView(root);
}

void ReportThreadViewController::viewDidLoad()
{
    mDraftText = defaultReportText();
    VTProgressKeyViewController::viewDidLoad();
    updateColors();
    connect(mBtnBack, &QToolButton::clicked, this, [this] { backAction(); });
    connect(mBtnSend, &QToolButton::clicked, this, [this] { sendAction(); });
    mTableView->reloadData();
}

void ReportThreadViewController::updateColors()
{
    const Settings *settings = Settings::defaultSetting();
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, settings->backgroundColor());
    view()->setPalette(palette);
    view()->setAutoFillBackground(true);
    QPalette tablePalette = mTableView->palette();
    tablePalette.setColor(QPalette::Window, settings->backgroundColor2());
    mTableView->setPalette(tablePalette);
    mTableView->setAutoFillBackground(true);
    colorLabel(mTitleLabel, settings->frontColor());
    mBtnBack->setIcon(QIcon(UIKitImages::imageNamed(settings->night() ? QStringLiteral("nav_btn_back_nt.png")
                                                                      : QStringLiteral("nav_btn_back.png"))));
    const QPixmap send = UIKitImages::imageNamed(QStringLiteral("nav_btn_sent_nt.png"));
    if (send.isNull()) {
        // No artwork shipped for it: the word says what the button does.
        mBtnSend->setText(QStringLiteral("发送"));
        QPalette sendPalette = mBtnSend->palette();
        sendPalette.setColor(QPalette::ButtonText, settings->frontColor());
        mBtnSend->setPalette(sendPalette);
    } else {
        mBtnSend->setIcon(QIcon(send));
    }
}

bool ReportThreadViewController::lightStatusBar() const
{
    return Settings::defaultSetting()->night();
}

QColor ReportThreadViewController::statusBarBackgroundColor() const
{
    return Settings::defaultSetting()->backgroundColor();
}

void ReportThreadViewController::handleCustomTopViewAtViewDidLoad()
{
    resetView(mNav, 20, 0);
    resetView(mTableView, 20, -20);
}

void ReportThreadViewController::viewWillAppear(bool animated)
{
    VTProgressKeyViewController::viewWillAppear(animated);
    if (platform::NavigationController *navigation = navigationController()) {
        mNavBarWasHidden = navigation->isNavigationBarHidden();
        navigation->setNavigationBarHidden(true, false);
    }
}

void ReportThreadViewController::viewWillDisappear(bool animated)
{
    VTProgressKeyViewController::viewWillDisappear(animated);
    if (platform::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(mNavBarWasHidden, animated);
}
