/*
 * Adds a top bar to the base thread screen, keeps the page below it, and lends the split view's
 * hidden master widget to a popover. The bar is created in loadView, and layoutViews places it
 * again on each layout from mTopBarOffset. willHideViewController remembers the master, adds the
 * list button and schedules presentList; that call and the button both end in showListPopover, and
 * popoverViewDidDismiss hands the master back. A non-null mPop means the popover is open, and
 * starting a thread load dismisses it.
 */
#include "screens/thread/HDThreadViewController.h"

#include "forum/model/Settings.h"
#include "foundation/UIViewControllerTracker.h"
#include "foundation/Utility.h"
#include "platform/Delayed.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"
#include "screens/thread/ClearPopView.h"
#include "screens/thread/ReaderActionTargets.h"
#include "screens/thread/ReaderWebView.h"
#include "shell/BBSDelegate.h"
#include "shell/ShellImages.h"
#include "shell/VTSheetNavigationController.h"
#include "shell/ads/AdCenter.h"
#include "uikit/CPopoverManager.h"
#include "uikit/PopoverView.h"

#include <QIcon>
#include <QToolButton>

namespace {

// Shared by all screens of the process, so a new thread screen does not open the list by itself
// again.
bool sListPresented = false;
const QString kPresentListKey = QStringLiteral("HDThreadViewController.presentList");
constexpr int kBarIconSize = 30;

// A bar button's picture in the current theme: "<base>_s.png" by day,
// "<base>_nt_s.png" at night.
QIcon barIcon(const QString &base)
{
    const bool night = Settings::defaultSetting()->night();
    return QIcon(ShellImages::imageNamed(base + (night ? QStringLiteral("_nt_s.png") : QStringLiteral("_s.png"))));
}

QToolButton *makeTopBarButton(QWidget *bar)
{
    auto *button = new QToolButton(bar);
    button->setAutoRaise(true);
    button->setIconSize(QSize(kBarIconSize, kBarIconSize));
    return button;
}

} // namespace

HDThreadViewController::HDThreadViewController(QObject *parent) : ThreadViewController_iPhone(parent) {}

HDThreadViewController::~HDThreadViewController()
{
    // The delayed calls capture this, so they are cancelled before the object goes.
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
    // The font type is the index into the table: 1 sends the script with '20px', '22px' and
    // '12px'. A value outside 0 to 2 sends nothing, which also keeps the index inside the array.
    const int fontType = Settings::defaultSetting()->fontType();
    if (fontType < 0 || fontType > 2 || !webView())
        return;
    webView()->evaluateJavaScript(QString::fromLatin1(kScripts[fontType]));
}

void HDThreadViewController::loadView()
{
    ThreadViewController_iPhone::loadView();
    buildTopBar();
}

void HDThreadViewController::buildTopBar()
{
    mTopToolbar = new QWidget(view());
    mTopToolbar->setObjectName(QStringLiteral("hdTopToolbar"));
    mTitleLabel = new platform::Label(mTopToolbar);
    mTitleLabel->setAlignment(Qt::AlignCenter);
    mSettingsButton = makeTopBarButton(mTopToolbar);
    mSettingsButton->setObjectName(QStringLiteral("hdSettingsButton"));
    connect(mSettingsButton, &QToolButton::clicked, this, [this] {
        setIsPushOtherViewController(true);
        ReaderActionTargets::shared().settings(this);
    });
    // The bar shows the screen's title, however it is set.
    mTitleLabel->setText(title());
    // The label is the connection's context object, so the connection ends when the label is
    // destroyed.
    connect(navigationItem(), &platform::NavigationItem::changed, mTitleLabel,
            [this] { mTitleLabel->setText(title()); });
    mTopToolbar->show();
    // The bar did not exist while the base loadView ran, so it needs a layout of its own now.
    layoutViews();
}

void HDThreadViewController::layoutViews()
{
    ThreadViewController_iPhone::layoutViews();
    // Until buildTopBar has run, the base layout stands alone.
    if (!mTopToolbar)
        return;
    const int w = view()->width();
    const int h = view()->height();
    mTopToolbar->setGeometry(0, mTopBarOffset, w, kTopBarHeight);
    // The title leaves one 44-wide button space on each side: a view 768 wide gives it 680. Below
    // a width of 88 the result would be negative, so it stops at 0.
    mTitleLabel->setGeometry(kTopBarHeight, 0, qMax(0, w - 2 * kTopBarHeight), kTopBarHeight);
    mSettingsButton->setGeometry(w - kTopBarHeight, 0, kTopBarHeight, kTopBarHeight);
    if (mListButton)
        mListButton->setGeometry(0, 0, kTopBarHeight, kTopBarHeight);
    // The page lies below the top bar.
    const int top = mTopBarOffset + kTopBarHeight;
    if (webView())
        webView()->view()->setGeometry(0, top, w, qMax(0, h - top));
    // Raised last so that the page cannot cover the bar where they touch.
    mTopToolbar->raise();
}

void HDThreadViewController::viewDidLoad()
{
    ThreadViewController_iPhone::viewDidLoad();
    updateTopBarTheme();
}

void HDThreadViewController::handleCustomTopViewAtViewDidLoad()
{
    // A positive offset doubles as the mark that the move has been made, so a second call does not
    // push the bar down again.
    if (mTopBarOffset > 0 || !mTopToolbar)
        return;
    // Stored as well as applied, because layoutViews computes both positions from it and would
    // otherwise undo the move at the next layout.
    mTopBarOffset = kStatusBarHeight;
    resetView(mTopToolbar, kStatusBarHeight, 0);
    if (webView())
        resetView(webView()->view(), kStatusBarHeight, -kStatusBarHeight);
}

void HDThreadViewController::setStatusBarHidden(bool, bool) {}

platform::NavigationController *HDThreadViewController::customNavigationController(platform::ViewController *root)
{
    return new VTSheetNavigationController(root);
}

void HDThreadViewController::dismissCurrentModalViewController()
{
    if (isTabletLayout() && presentedViewController())
        dismissViewController(true);
}

void HDThreadViewController::updateFromNightChanged()
{
    ThreadViewController_iPhone::updateFromNightChanged();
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
    // The label and the settings button are created together with the bar, so this one check
    // covers them. The list button comes later and is tested separately below.
    if (!mTopToolbar)
        return;
    Settings *settings = Settings::defaultSetting();
    platform::View::setBackgroundColor(mTopToolbar, settings->backgroundColor());
    const QString style = QStringLiteral("color: %1; font-size: 17px; background: transparent;")
                              .arg(settings->frontColor().name(QColor::HexArgb));
    mTitleLabel->setStyleSheet(style);
    mSettingsButton->setStyleSheet(style);
    mSettingsButton->setIcon(barIcon(QStringLiteral("tab_bbs_setting")));
    if (mListButton) {
        mListButton->setStyleSheet(style);
        mListButton->setIcon(barIcon(QStringLiteral("tab_site_topic")));
    }
}

void HDThreadViewController::startParseBBS()
{
    if (CPopoverManager::instance()->currentPopoverController())
        CPopoverManager::instance()->setCurrentPopoverController(nullptr);
    // The loading panel is queued for the next turn and the parse for 100 ms later, so the panel
    // comes first. Both run after this method has returned, when mPageLoad is already true.
    platform::Delayed::nextTurn(this, [this] { showActive(); });
    platform::Delayed::after(this, QStringLiteral("thread.starParse"), kParseDelayMs, [this] { starParse(); });
    if (mPop)
        mPop->dismiss(true);
    AdCenter *ads = AdCenter::defaultCenter();
    if (!ads->isLoadAd())
        ads->startAdRequest();
    if (BBSDelegate *delegate = BBSDelegate::applicationDelegate())
        delegate->setBbsObject(mBBSItem());
    const QString name = trackName();
    if (!name.isEmpty())
        UIViewControllerTracker::trackCategory(name);
    // From here on shuldShowAd answers true; nothing in this class sets the flag back.
    mPageLoad = true;
}

void HDThreadViewController::willHideViewController(QWidget *master)
{
    mMaster = master;
    // Taken down before the popover receives the list, because popoverViewDidDismiss returns the
    // list to this parent.
    mMasterParent = master ? master->parentWidget() : nullptr;
    // Made at the first hiding and reused at later ones.
    if (!mListButton && mTopToolbar) {
        mListButton = makeTopBarButton(mTopToolbar);
        mListButton->setObjectName(QStringLiteral("hdListButton"));
        mListButton->setGeometry(0, 0, kTopBarHeight, kTopBarHeight);
        connect(mListButton, &QToolButton::clicked, this, [this] { showListPopover(); });
        mListButton->show();
        // Gives the new button its icon and text colour, which the theme update could not do
        // before it existed.
        updateTopBarTheme();
    }
    // Several hidings within 300 ms leave one pending presentation, counted from the last of them.
    platform::Delayed::cancel(this, kPresentListKey);
    platform::Delayed::after(this, kPresentListKey, kPresentListDelayMs, [this] { presentList(); });
}

void HDThreadViewController::presentList()
{
    // A master that has been destroyed returns before the flag is set, so the one automatic
    // opening is not used up.
    if (!mMaster || sListPresented)
        return;
    sListPresented = true;
    showListPopover();
}

void HDThreadViewController::showListPopover()
{
    // One popover at a time: a press on the list button while it is open does nothing.
    if (!mMaster || mPop)
        return;
    mPop = new PopoverView;
    mPop->setDelegate(this);
    // From system 7 the list lies in a flat box: a thin border, no arrow,
    // no shadow.
    if (Utility::IOSVersion70Late())
        mPop->setPopoverBackgroundViewClass(PopoverView::backgroundViewClass<ClearPopView>());
    // The anchor works out to (22, 44), the middle of the bottom edge of a 44 by 44 button in the
    // view's corner.
    mPop->showAtPoint(QPointF(kTopBarHeight / 2.0, kTopBarHeight), view(), mMaster.data());
}

void HDThreadViewController::popoverViewDidDismiss(PopoverView *popover)
{
    // A notice from a popover that is no longer the current one must not take the list away from
    // its successor.
    if (popover != mPop)
        return;
    // The popover deletes what it holds; the list is not its to delete.
    if (mMaster) {
        // The recorded parent is a guarded pointer: if it has been destroyed meanwhile, the list
        // is left hidden and without a parent.
        mMaster->hide();
        mMaster->setParent(mMasterParent);
    }
    // Clearing the pointer lets showListPopover open a new popover.
    mPop = nullptr;
}
