#include "screens/thread/HDThreadViewController.h"

#include "forum/model/Settings.h"
#include "platform/Delayed.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "screens/thread/ReaderActionTargets.h"
#include "screens/thread/ReaderWebView.h"
#include "shell/BBSDelegate.h"
#include "uikit/CPopoverManager.h"
#include "uikit/PopoverView.h"

#include <QToolButton>

namespace {

bool sListPresented = false;
const QString kPresentListKey = QStringLiteral("HDThreadViewController.presentList");

} // namespace

HDThreadViewController::HDThreadViewController(QObject *parent) : ThreadViewController_iPhone(parent) {}

HDThreadViewController::~HDThreadViewController()
{
    platform::Delayed::cancelAll(this);
    if (mPop)
        mPop->dismiss(false);
}

PopoverView *HDThreadViewController::pop() const
{
    return mPop;
}

bool HDThreadViewController::listPresentedOnce()
{
    return sListPresented;
}

void HDThreadViewController::resetListPresentedOnceForTesting()
{
    sListPresented = false;
}

QString HDThreadViewController::commonCss()
{
    return QStringLiteral("div.header{   font-size: 150%;   border:0px;}body.night div.header{border:0px;}"
                          "div.info {padding-top:5px;}body { padding:10px;}");
}

void HDThreadViewController::updateAuthorButton()
{
    static const char *const kScripts[] = {
        "configureAuthorButton('18px','20px','12px');",
        "configureAuthorButton('20px','22px','12px');",
        "configureAuthorButton('22px','24px','13px');",
    };
    const int fontType = Settings::defaultSetting()->fontType();
    if (fontType < 0 || fontType > 2 || !webView())
        return;
    webView()->evaluateJavaScript(QString::fromLatin1(kScripts[fontType]));
}

void HDThreadViewController::viewDidLoad()
{
    ThreadViewController_iPhone::viewDidLoad();
    mTopToolbar = new QWidget(view());
    mTopToolbar->setObjectName(QStringLiteral("hdTopToolbar"));
    mTopToolbar->setGeometry(0, 0, view()->width(), kTopBarHeight);
    mTitleLabel = new platform::Label(mTopToolbar);
    mTitleLabel->setAlignment(Qt::AlignCenter);
    mTitleLabel->setGeometry(kTopBarHeight, 0, view()->width() - 2 * kTopBarHeight, kTopBarHeight);
    mSettingsButton = new QToolButton(mTopToolbar);
    mSettingsButton->setText(QStringLiteral("⚙"));
    mSettingsButton->setAutoRaise(true);
    mSettingsButton->setGeometry(view()->width() - kTopBarHeight, 0, kTopBarHeight, kTopBarHeight);
    connect(mSettingsButton, &QToolButton::clicked, this, [this] {
        setIsPushOtherViewController(true);
        ReaderActionTargets::shared().settings(this);
    });
    updateTopBarTheme();
}

void HDThreadViewController::setTitle(const QString &title)
{
    ThreadViewController_iPhone::setTitle(title);
    if (mTitleLabel)
        mTitleLabel->setText(title);
}

void HDThreadViewController::updateTopBarTheme()
{
    if (!mTopToolbar)
        return;
    Settings *settings = Settings::defaultSetting();
    platform::View::setBackgroundColor(mTopToolbar, settings->backgroundColor());
    const QString style = QStringLiteral("color: %1; font-size: 17px; background: transparent;")
                              .arg(settings->frontColor().name(QColor::HexArgb));
    mTitleLabel->setStyleSheet(style);
    mSettingsButton->setStyleSheet(style);
    if (mListButton)
        mListButton->setStyleSheet(style);
}

void HDThreadViewController::startParseBBS()
{
    if (CPopoverManager::instance()->currentPopoverController())
        CPopoverManager::instance()->setCurrentPopoverController(nullptr);
    platform::Delayed::nextTurn(this, [this] { showActive(); });
    platform::Delayed::after(this, 100, [this] { starParse(); });
    if (mPop)
        mPop->dismiss(true);
    if (BBSDelegate *delegate = BBSDelegate::applicationDelegate())
        delegate->setBbsObject(mBBSItem());
    mPageLoad = true;
}

void HDThreadViewController::willHideViewController(QWidget *master)
{
    mMaster = master;
    mMasterParent = master ? master->parentWidget() : nullptr;
    if (!mListButton && mTopToolbar) {
        mListButton = new QToolButton(mTopToolbar);
        mListButton->setText(QStringLiteral("☰"));
        mListButton->setAutoRaise(true);
        mListButton->setGeometry(0, 0, kTopBarHeight, kTopBarHeight);
        connect(mListButton, &QToolButton::clicked, this, [this] { showListPopover(); });
        mListButton->show();
        updateTopBarTheme();
    }
    platform::Delayed::cancel(this, kPresentListKey);
    platform::Delayed::after(this, kPresentListKey, kPresentListDelayMs, [this] { presentList(); });
}

void HDThreadViewController::presentList()
{
    if (!mMaster || sListPresented)
        return;
    sListPresented = true;
    showListPopover();
}

void HDThreadViewController::showListPopover()
{
    if (!mMaster || mPop)
        return;
    mPop = new PopoverView;
    mPop->setDelegate(this);
    mPop->showAtPoint(QPointF(kTopBarHeight / 2.0, kTopBarHeight), view(), mMaster.data());
}

void HDThreadViewController::popoverViewDidDismiss(PopoverView *popover)
{
    if (popover != mPop)
        return;
    // The popover deletes what it holds; the list is not its to delete.
    if (mMaster) {
        mMaster->hide();
        mMaster->setParent(mMasterParent);
    }
    mPop = nullptr;
}
