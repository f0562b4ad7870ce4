/*
 * Shows a forum thread in a web view: one template document is loaded, and each page of the thread
 * is then written into its title, floor and footer sections by script. A page move sets
 * mLoadingPage, empties the sections and calls parsePage; the answer arrives in requestFinished,
 * and a ThreadPageParseJob hands its floors back through floorsReadAhead and pageRead.
 * initThreadData stores that reading in the members and the item, generateHTML writes it, and
 * writePostPiece adds later floors over further turns of the event loop. mHtmlType and
 * mTemplatePending make the first request wait until the template has loaded.
 */
#include "screens/thread/ThreadViewController.h"

#include "forum/model/BBSAuthor.h"
#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"
#include "forum/model/BBSPost.h"
#include "forum/model/Favories.h"
#include "forum/model/History.h"
#include "forum/model/Settings.h"
#include "forum/parsers/BBSContentParser.h"
#include "forum/session/BBSCookieStorage.h"
#include "forum/session/BBSLoginCenter.h"
#include "foundation/UIColorEx.h"
#include "foundation/UIViewControllerTracker.h"
#include "foundation/Utility.h"
#include "foundation/net/HttpRequest.h"
#include "foundation/net/ServiceHosts.h"
#include "platform/AppFolders.h"
#include "platform/Delayed.h"
#include "platform/UrlOpener.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"
#include "screens/thread/InsideWebViewController.h"
#include "screens/thread/ThreadAdBanner.h"
#include "screens/thread/ReaderFloorActions.h"
#include "screens/thread/PageTransition.h"
#include "screens/thread/ReaderLinkHandler.h"
#include "screens/thread/ReaderOptionsPanel.h"
#include "screens/thread/ReaderPageMenu.h"
#include "screens/thread/ReaderPictureMenu.h"
#include "screens/thread/ReaderPictureSheet.h"
#include "screens/thread/ReaderSanitizer.h"
#include "screens/thread/ReaderTextMenu.h"
#include "screens/thread/ReaderWebView.h"
#include "screens/thread/ThreadViewController_iPhone.h"
#include "screens/thread/VTWebView.h"
#include "screens/thread/ZeltPhoto.h"
#include "screens/thread/ZeltPhotoBrowser.h"
#include "shell/BBSDelegate.h"
#include "shell/VTMFMailComposeViewController.h"
#include "shell/VTNavigationController.h"
#include "shell/ads/AppStore.h"
#include "uikit/NLBaseAlert.h"
#include "uikit/UIKitImages.h"

#include <QEvent>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <algorithm>
#include <utility>

namespace {

// Names for delayed calls that another method has to find again. A tap's bar toggle, for example,
// is scheduled under kToggleBarKey in singleTapOnWeb and cancelled under the same key in
// webViewShouldStartLoad and viewWillDisappear.
const QString kToggleBarKey = QStringLiteral("thread.toggleBar");
const QString kHideNavKey = QStringLiteral("thread.hideNav");
const QString kPhotoKey = QStringLiteral("thread.photo");
const QString kRefreshKey = QStringLiteral("thread.pullRefresh");
const QString kRegenerateKey = QStringLiteral("thread.regenerate");
const QString kPostPiecesKey = QStringLiteral("thread.postPieces");

// A tap's own effects are held back for a moment so that a later event can still call them off: a
// link navigation cancels the bar toggle within its 100 ms, and a double tap cancels the picture
// viewer within its 300 ms.
constexpr int kSettingsDelayMs = 100;
constexpr int kToggleDelayMs = 100;
constexpr int kLinkActionDelayMs = 300;
// A picture click reported this soon after a double tap belongs to it.
constexpr int kDoubleTapViewerMs = 1000;
// The bar goes away by itself 10 seconds after showNav, but stays 15 seconds after the template
// has loaded, when the first page is still on its way.
constexpr int kNavHideMs = 10000;
constexpr int kFirstNavHideMs = 15000;
constexpr int kTip1DelayMs = 5000;
constexpr double kBarSlideSeconds = 0.25;
// The floors go into the page in pieces of about this many characters, one
// a turn of the event loop: the section of a page of a thousand floors,
// built and sent at once, holds the interface for a tenth of a second and
// more.
constexpr qsizetype kPostPieceChars = 128 * 1024;

// The bottom bar's pictures: a shipped picture of that name wins, else a
// drawn glyph.
QPixmap barImage(const QString &name, bool night)
{
    // At night "page_btn_exit.png" is looked up as "page_btn_exit_nt.png". The drawn glyphs below
    // are chosen by the plain name, so day and night share one shape and differ in ink alone.
    const QString file = night ? QString(name).replace(QLatin1String(".png"), QLatin1String("_nt.png")) : name;
    const QPixmap shipped = UIKitImages::imageNamed(file);
    if (!shipped.isNull())
        return shipped;
    // 64 device pixels at a ratio of 2 make a canvas of 32 by 32 units, the icon size set in
    // makeBarButton. All coordinates below are in those units, with the middle at 16.
    QPixmap pixmap(QSize(64, 64));
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = night ? QColor(0xaa, 0xaa, 0xaa) : QColor(0x55, 0x55, 0x55);
    painter.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // x is where the tip lies, and the two arms run 5 units away from it. chevron(14, true) goes
    // from (19, 9) to (14, 16) to (19, 23) and so points left; with false the arms start at x - 5
    // and it points right.
    auto chevron = [&painter](qreal x, bool left) {
        QPainterPath path;
        path.moveTo(x + (left ? 5 : -5), 9);
        path.lineTo(x, 16);
        path.lineTo(x + (left ? 5 : -5), 23);
        painter.drawPath(path);
    };
    if (name.contains(QLatin1String("btn_exit"))) {
        painter.drawLine(QPointF(10, 10), QPointF(22, 22));
        painter.drawLine(QPointF(22, 10), QPointF(10, 22));
    } else if (name.contains(QLatin1String("btn_first"))) {
        painter.drawLine(QPointF(10, 9), QPointF(10, 23));
        chevron(14, true);
        chevron(20, true);
    } else if (name.contains(QLatin1String("btn_prev"))) {
        chevron(14, true);
    } else if (name.contains(QLatin1String("btn_next"))) {
        chevron(18, false);
    } else if (name.contains(QLatin1String("btn_last"))) {
        chevron(12, false);
        chevron(18, false);
        painter.drawLine(QPointF(22, 9), QPointF(22, 23));
    } else if (name.contains(QLatin1String("btn_page"))) {
        painter.drawRect(QRectF(9, 8, 14, 16));
        painter.drawLine(QPointF(12, 13), QPointF(20, 13));
        painter.drawLine(QPointF(12, 17), QPointF(20, 17));
    } else {
        // Any other name, such as "page_btn_menu.png", gets three filled dots at x = 9, 16 and 23.
        painter.setBrush(ink);
        for (int i = 0; i < 3; ++i)
            painter.drawEllipse(QPointF(9 + i * 7, 16), 1.2, 1.2);
    }
    return pixmap;
}

// The section with spam words masked (in review mode), in its markup and
// its bodies.
ThreadPageHtml::Section filteredSection(ThreadPageHtml::Section section)
{
    section.html = Utility::filterString(section.html);
    for (QString &body : section.bodies)
        body = Utility::filterString(body);
    return section;
}

} // namespace

// ---- Creation ----

ThreadViewController *ThreadViewController::create(const BBSItemPtr &item, QObject *parent)
{
    auto *screen = new ThreadViewController_iPhone(parent);
    screen->setMBBSItem(item);
    return screen;
}

// Readies a web view before any thread is opened. A throwaway screen without an item or a view
// supplies the style and the blank header exactly as create's class makes them, so the prepared
// page matches what a real screen will ask for. Without an item pooledTemplate leaves the base
// address empty, hence the forum's root set here.
void ThreadViewController::prepareReaderPage()
{
    const std::unique_ptr<ThreadViewController> prototype(create({}));
    prototype->rememberTemplate();
    ReaderPagePool::Template page = prototype->pooledTemplate();
    page.baseURL = ServiceHosts::root(ServiceHosts::Service::Forum);
    ReaderPagePool::shared()->prepare(page);
}

ThreadViewController::ThreadViewController(QObject *parent) : VTProgressKeyViewController(parent) {}

ThreadViewController::~ThreadViewController()
{
    // Goes first: the delayed calls capture this screen and must not run while it is being taken
    // down.
    platform::Delayed::cancelAll(this);
    // The banner's container belongs to the ad centre, not to this view.
    if (mAdBanner)
        mAdBanner->hideAd();
    if (mWebView && mWebViewWidget) {
        // Both delegates are cleared before stopLoading, so that a load ended by it cannot call
        // back into a screen that is half destroyed. The recycled view also starts its next load
        // with no tie to this screen.
        mWebView->setVtWebDelegate(nullptr);
        mWebView->setPageDelegate(nullptr);
        mWebView->stopLoading();
        // A web view of the engine serves the next screen: it goes back to
        // the pool, which loads the template into it afresh.
        if (auto *web = qobject_cast<VTWebView *>(mWebViewWidget.data()); web && mItem && !mTemplateCss.isNull())
            ReaderPagePool::shared()->recycle(web, pooledTemplate());
    }
    autoRemoveObservers();
    releaseRequest();
}

void ThreadViewController::setMBBSItem(const BBSItemPtr &item)
{
    if (item == mItem)
        return;
    // The main poster is cleared because initThreadData sets one only where there is none; a
    // poster left over from an earlier reading would otherwise stay. Setting the same item again
    // leaves its poster alone.
    mItem = item;
    if (mItem)
        mItem->setMainPoster(BBSPostPtr());
}

ThreadViewController *ThreadViewController::newThreadScreen() const
{
    return new ThreadViewController();
}

// Takes a view from the pool if it has one for this template, else makes a new one. mPooledView
// records that the document already holds the template, which sends loadTemplatePage down its
// script path. rememberTemplate must have run before, since pooledTemplate returns an empty page
// while mTemplateCss is null.
ReaderWebView *ThreadViewController::createWebView(QWidget *parent)
{
    if (VTWebView *spare = ReaderPagePool::shared()->take(pooledTemplate())) {
        spare->setParent(parent);
        mPooledView = spare;
        return spare;
    }
    return new VTWebView(parent);
}

// Keeps the style and the blank header as they were when the view was asked for, so that the
// destructor can hand the view back with the same template. The header is the blank one, as the
// pooled page must suit any thread.
void ThreadViewController::rememberTemplate()
{
    mTemplateCss = templateCss();
    mTemplateHeader = blankHeaderHtml();
}

// The page a pooled view should hold. It is empty until rememberTemplate has run. The base address
// is cut down to the root of the thread's site, so a path like /a/b?x=1 becomes /; an address that
// is relative or has no host leaves it unset. The thread's full address is put in later by script.
ReaderPagePool::Template ThreadViewController::pooledTemplate() const
{
    ReaderPagePool::Template page;
    if (mTemplateCss.isNull())
        return page;
    page.html = ThreadPageHtml::templateHtml(mTemplateCss, Settings::defaultSetting()->night(), mTemplateHeader);
    if (mItem) {
        const QUrl address(mItem->urlString());
        if (address.isValid() && !address.isRelative() && !address.host().isEmpty())
            page.baseURL = address.resolved(QUrl(QStringLiteral("/")));
    }
    return page;
}

bool ThreadViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The root is a plain widget without a layout, so its parts are placed by hand at each resize.
    // The event still goes on to the base class.
    if (mWebView && isViewLoaded() && watched == view() && event->type() == QEvent::Resize)
        layoutViews();
    return VTProgressKeyViewController::eventFilter(watched, event);
}

bool ThreadViewController::isTabletLayout() const
{
    return Utility::isiPad();
}

// ---- Views ----

void ThreadViewController::loadView()
{
    auto *root = new QWidget();
    // Just a starting size. The event filter lays the parts out again as soon as the root gets its
    // real one.
    root->resize(375, 667);
    setView(root);
    Settings *settings = Settings::defaultSetting();
    platform::View::setBackgroundColor(root, settings->backgroundColor());

    // The template must be remembered before createWebView, which asks the pool for a view holding
    // it.
    rememberTemplate();
    mWebView = createWebView(root);
    mWebViewWidget = mWebView->view();
    mWebView->view()->setParent(root);
    mWebView->view()->show();

    // The desktop has no screen brightness: the page is dimmed instead.
    mBrightnessView = new QWidget(root);
    // The dimming layer covers the whole page; without this it would take the clicks meant for the
    // web view beneath.
    mBrightnessView->setAttribute(Qt::WA_TransparentForMouseEvents);
    mBrightnessView->hide();

    buildToolbar(root);
    buildLoadingPanel(root);
    layoutViews();
    // Installed last: layoutViews uses the bar, its buttons and the loading panel without null
    // checks, so a resize must not reach it before all of them exist.
    root->installEventFilter(this);
}

void ThreadViewController::buildLoadingPanel(QWidget *parent)
{
    mCoverView = new QWidget(parent);
    mCoverView->setObjectName(QStringLiteral("threadLoadingPanel"));
    mCoverView->resize(200, 80);
    mLogoView = new platform::Label(mCoverView);
    const QPixmap logo = UIKitImages::imageNamed(QStringLiteral("vt_logo.png"));
    if (!logo.isNull()) {
        mLogoView->setPixmap(logo);
        mLogoView->resize(logo.deviceIndependentSize().toSize());
        // Parts are centred on fixed points of the 200 by 80 panel: the logo on (120, 40), the
        // spinner on (20, 40). A logo 100 wide thus starts at x = 70. The size is taken in
        // device-independent units, so a double-density image is not placed as if it were twice as
        // large.
        mLogoView->move(120 - mLogoView->width() / 2, 40 - mLogoView->height() / 2);
    } else {
        mLogoView->hide();
    }
    mActiveView = new platform::ActivityIndicatorView(platform::ActivityIndicatorView::Style::Gray, mCoverView);
    mActiveView->move(20 - mActiveView->width() / 2, 40 - mActiveView->height() / 2);
    mIndicatorLabel = new platform::Label(mCoverView);
    mIndicatorLabel->setGeometry(10, 4, 140, 20);
    mIndicatorLabel->setFont(platform::View::systemFont(15));
    mRefreshButton = new QToolButton(mCoverView);
    mRefreshButton->setGeometry(165, 2, 24, 24);
    mRefreshButton->setAutoRaise(true);
    // The arrow is the fallback: a tool button in its default style shows its text only while it
    // has no icon, so the shipped picture below replaces it.
    mRefreshButton->setText(QStringLiteral("↻"));
    const QPixmap refresh = UIKitImages::imageNamed(QStringLiteral("thread_vt_refresh.png"));
    if (!refresh.isNull())
        mRefreshButton->setIcon(QIcon(refresh));
    connect(mRefreshButton, &QToolButton::clicked, this, [this] { refreshCurrentPage(); });
    mCoverView->hide();
}

// Makes one button of the bottom bar. The image name travels with the button as a property, and
// updateToolbar reads it back to pick the day or night picture, so no icon is set here.
QToolButton *ThreadViewController::makeBarButton(QWidget *parent, const QString &image,
                                                 void (ThreadViewController::*action)())
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setProperty("imageName", image);
    button->setIconSize(QSize(32, 32));
    connect(button, &QToolButton::clicked, this, [this, action] { (this->*action)(); });
    return button;
}

void ThreadViewController::buildToolbar(QWidget *parent)
{
    mToolbar = new QWidget(parent);
    mToolbar->setObjectName(QStringLiteral("threadBottomBar"));
    mExitPageBtn = makeBarButton(mToolbar, QStringLiteral("page_btn_exit.png"), &ThreadViewController::close);
    mFirstBtn = makeBarButton(mToolbar, QStringLiteral("page_btn_first.png"), &ThreadViewController::firstPage);
    mPrevBtn = makeBarButton(mToolbar, QStringLiteral("page_btn_prev.png"), &ThreadViewController::prevPage);
    mChoosePageBtn = makeBarButton(mToolbar, QStringLiteral("page_btn_page.png"), &ThreadViewController::choosePage);
    mNextPageBtn = makeBarButton(mToolbar, QStringLiteral("page_btn_next.png"), &ThreadViewController::nextPage);
    mLastPageBtn = makeBarButton(mToolbar, QStringLiteral("page_btn_last.png"), &ThreadViewController::endPage);
    mShareBtn = makeBarButton(mToolbar, QStringLiteral("page_btn_menu.png"), &ThreadViewController::sharePage);
    // Runs after all seven buttons are made, because updateToolbar checks only mToolbar and then
    // uses each button without a test.
    updateToolbar();
}

void ThreadViewController::updateToolbar()
{
    if (!mToolbar)
        return;
    Settings *settings = Settings::defaultSetting();
    platform::View::setBackgroundColor(mToolbar, settings->backgroundColor());
    const QList<QToolButton *> buttons = {mExitPageBtn, mFirstBtn,    mPrevBtn, mChoosePageBtn,
                                          mNextPageBtn, mLastPageBtn, mShareBtn};
    for (QToolButton *button : buttons)
        button->setIcon(QIcon(barImage(button->property("imageName").toString(), settings->night())));
    mToolbar->update();
}

void ThreadViewController::layoutViews()
{
    QWidget *root = view();
    const int w = root->width();
    const int h = root->height();
    mWebView->view()->setGeometry(0, 0, w, h);
    mBrightnessView->setGeometry(0, 0, w, h);
    // mShowToolbar decides where the bar rests: on the bottom edge, or just below it and so out of
    // sight. Since this method sets the place outright, showNav and hideNav must change the flag
    // before they animate, or the next layout would put the bar back.
    const int barY = mShowToolbar ? h - kBottomBarHeight : h;
    mToolbar->setGeometry(0, barY, w, kBottomBarHeight);
    // Seven equal slots in whole pixels: a width of 375 gives 53 each, and the last 4 pixels on
    // the right stay empty.
    const int slot = w / 7;
    const QList<QToolButton *> buttons = {mExitPageBtn, mFirstBtn,    mPrevBtn, mChoosePageBtn,
                                          mNextPageBtn, mLastPageBtn, mShareBtn};
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setGeometry(i * slot, 0, slot, kBottomBarHeight);
    const QRect web = mWebView->view()->geometry();
    mCoverView->move(web.center().x() - mCoverView->width() / 2,
                     web.center().y() - 40 - mCoverView->height() / 2);
    // The order of these calls is the stacking order. The dimming layer lies over the page but
    // under the bar and the loading panel, which therefore keep their full brightness.
    mBrightnessView->raise();
    mToolbar->raise();
    mCoverView->raise();
}

// ---- Life cycle ----

void ThreadViewController::viewDidLoad()
{
    VTProgressKeyViewController::viewDidLoad();
    setTitle(QStringLiteral("岚舟书简"));
    mIsViewThere = true;
    mWebView->setVtWebDelegate(this);
    mWebView->setPageDelegate(this);
    if (!isTabletLayout()) {
        mWebView->setSliderMarginTop(kSliderTopMargin);
        mWebView->updateScrollBar();
    }
    // loadTemplatePage refuses to load unless the type is HtmlNothing or HtmlHelp. The load is put
    // off by a turn, so the delegates set above and the theme calls below are in place before it
    // starts.
    mHtmlType = HtmlNothing;
    platform::Delayed::nextTurn(this, [this] { loadTemplatePage(); });
    updateFromNightChanged();
    updateFromScreenBrightness();
    if (!mAdBanner)
        mAdBanner = new ThreadAdBanner(this);
    UIViewControllerTracker::trackCategory(QStringLiteral("看帖"));
}

void ThreadViewController::addObservers()
{
    VTProgressKeyViewController::addObservers();
    mSettingsConnection =
        connect(Settings::defaultSetting(), &Settings::changed, this, &ThreadViewController::settingChanged);
}

void ThreadViewController::removeObservers()
{
    disconnect(mSettingsConnection);
    VTProgressKeyViewController::removeObservers();
}

void ThreadViewController::viewWillAppear(bool animated)
{
    VTProgressKeyViewController::viewWillAppear(animated);
    mIsViewThere = true;
    // The flag is still set when the reader comes back from a screen this one put up. The style
    // from before the thread was opened must then be kept, as the present one is this screen's
    // own.
    if (!mIsPushOtherViewController)
        mPreStatusBarStyle = int(platform::StatusBar::shared().style());
    mIsPushOtherViewController = false;
    if (!isTabletLayout()) {
        setUpEmptyBackButton();
        platform::StatusBar::shared().setHidden(false);
        platform::StatusBar::shared().setStyle(platform::StatusBar::Style::LightContent);
        if (platform::NavigationController *nav = navigationController()) {
            // The navigation bar's state is read on the first arrival alone. This screen hides the
            // bar itself a line further on, so a later reading would give "hidden" and
            // viewWillDisappear would restore the wrong state.
            if (!mArrivedOnce)
                mInNavBarHide = nav->isNavigationBarHidden();
            nav->setNavigationBarHidden(true, false);
        }
    }
    mArrivedOnce = true;
    layoutViews();
    installTextMenu(true);
}

void ThreadViewController::viewWillDisappear(bool animated)
{
    VTProgressKeyViewController::viewWillDisappear(animated);
    mIsViewThere = false;
    installTextMenu(false);
    if (!isTabletLayout()) {
        platform::Delayed::cancel(this, kToggleBarKey);
        platform::Delayed::cancel(this, kHideNavKey);
    }
    // Under a screen this one has put up, the banner and the hidden navigation bar stay as they
    // are, for the reader will come back. When the thread is really left, the banner goes and the
    // navigation bar returns to the state found on arrival.
    if (!mIsPushOtherViewController) {
        if (mAdBanner)
            mAdBanner->hideAd();
        platform::StatusBar::shared().setHidden(false);
        if (platform::NavigationController *nav = navigationController())
            nav->setNavigationBarHidden(mInNavBarHide, animated);
    }
    // By day the style found on arrival comes back; at night it is the light one whatever was
    // there before. The comparison spares an animation that would change nothing.
    const auto style = Settings::defaultSetting()->night() ? platform::StatusBar::Style::LightContent
                                                           : platform::StatusBar::Style(mPreStatusBarStyle);
    if (style != platform::StatusBar::shared().style())
        platform::StatusBar::shared().setStyle(style, true);
}

void ThreadViewController::viewDidDisappear(bool animated)
{
    VTProgressKeyViewController::viewDidDisappear(animated);
    mIsViewThere = false;
}

bool ThreadViewController::lightStatusBar() const
{
    return Settings::defaultSetting()->night();
}

void ThreadViewController::updateStatusBarFinished()
{
    if (platform::StatusBar::shared().isHidden())
        hideStatusBarBackgroundView();
    else
        showStatusBarBackgroundView();
}

// ---- Settings ----

void ThreadViewController::settingChanged(const QString &key)
{
    // Keys that change the look share the one name "night", so switching several of them together
    // leads to a single full update. A key that matches no branch is ignored.
    if (Settings::changesLook(key))
        scheduleUpdate(QStringLiteral("night"), &ThreadViewController::updateFromNightChanged);
    else if (key == QLatin1String("fontType"))
        scheduleUpdate(key, &ThreadViewController::updateFromFontChanged);
    else if (key == QLatin1String("webSliderLeft"))
        scheduleUpdate(key, &ThreadViewController::updateFromFastScroll);
    else if (key == QLatin1String("screenBrightness"))
        scheduleUpdate(key, &ThreadViewController::updateFromScreenBrightness);
}

void ThreadViewController::scheduleUpdate(const QString &key, void (ThreadViewController::*update)())
{
    // A burst of changes costs one update.
    platform::Delayed::after(this, QStringLiteral("settings.") + key, kSettingsDelayMs,
                             [this, update] { (this->*update)(); });
}

void ThreadViewController::updateFromNightChanged()
{
    Settings *settings = Settings::defaultSetting();
    mWebView->updateDisplaySlider();
    mWebView->updatePulldownWithTheme();
    mActiveView->setStyle(settings->activityIndicatorViewStyle() == 1 ? platform::ActivityIndicatorView::Style::White
                                                                      : platform::ActivityIndicatorView::Style::Gray);
    // The rule is bound to the panel's object name. A style sheet without a selector would pass
    // the border and background on to the labels and the button inside.
    mCoverView->setStyleSheet(QStringLiteral("#threadLoadingPanel{background-color:%1;border:1px solid %2;"
                                             "border-radius:8px;}")
                                  .arg(settings->backgroundColor2().name(QColor::HexArgb),
                                       settings->borderColor().name(QColor::HexArgb)));
    mCoverView->setAttribute(Qt::WA_StyledBackground);
    QPalette palette = mIndicatorLabel->palette();
    palette.setColor(QPalette::WindowText, settings->frontColor());
    mIndicatorLabel->setPalette(palette);
    platform::View::setBackgroundColor(view(), settings->backgroundColor());
    updateFromTheme();
    updateToolbar();
    updateStatuesBar(true);
}

void ThreadViewController::updateFromFastScroll()
{
    mWebView->updateScrollBar();
    updateSliderRoom();
}

void ThreadViewController::updateSliderRoom()
{
    // The slider at the left edge would cover the floors' poster lines.
    const bool left = Settings::defaultSetting()->webSliderLeft() == 0;
    // The value 0 puts the slider at the left edge, and the page then leaves kSliderStripWidth
    // free there. Any other value sends 0, which takes the room away again. The room is part of
    // the document, so it must be set anew after the template has loaded.
    runScript(ThreadPageHtml::sliderRoomScript(left ? int(VTWebView::kSliderStripWidth) : 0));
}

void ThreadViewController::updateFromScreenBrightness()
{
    // Dimming is a black layer whose opacity is what the level leaves over: 0.5 gives an alpha of
    // 127, and 1.0 gives 0, which hides the layer. The floor of 0.1 caps the alpha at 229, so even
    // a stored 0 leaves the page faintly readable.
    const qreal level = std::clamp<qreal>(Settings::defaultSetting()->screenBrightness(), 0.1, 1.0);
    const int alpha = int((1.0 - level) * 255);
    if (alpha <= 0) {
        mBrightnessView->hide();
        return;
    }
    platform::View::setBackgroundColor(mBrightnessView, QColor(0, 0, 0, alpha));
    mBrightnessView->show();
    layoutViews();
}

// ---- The document ----

void ThreadViewController::runScript(const QString &script)
{
    if (mWebView && !script.isEmpty())
        mWebView->evaluateJavaScript(script);
}

QString ThreadViewController::templateCss()
{
    return ThreadPageHtml::templateCss(commonCss(), customCss(), customScript());
}

QString ThreadViewController::templateHtml()
{
    return ThreadPageHtml::templateHtml(templateCss(), Settings::defaultSetting()->night(), itemHeaderHtml());
}

// A header that belongs to no thread: no title, an unknown reply count and page 1 of 1. It is what
// pooled pages carry until loadTemplatePage writes the item's header over it.
QString ThreadViewController::blankHeaderHtml()
{
    return headerHtml(QString(), 0, ThreadPageHtml::kUnknownCount, 1, 1, false, true);
}

QString ThreadViewController::itemHeaderHtml()
{
    if (!mItem)
        return blankHeaderHtml();
    // The stored page can still be 0 for a thread that has not been read, and is shown as 1. The
    // total may stay 0, and a negative value is raised to 0 before the cast, which would otherwise
    // turn it into a huge number.
    return headerHtml(mItem->title(), mItem->mAccessNumber(), mItem->mReplyNumber(),
                      quint64(std::max(1, mItem->mLastPageIndex())), quint64(std::max(0, mItem->mTotalPages())),
                      mViewType > 0, true);
}

QString ThreadViewController::headerHtml(const QString &title, quint64 access, quint64 reply, quint64 currentPage,
                                         quint64 totalPage, bool onlyAuthor, bool showOption)
{
    ThreadPageHtml::Header header;
    header.title = title;
    header.access = access;
    header.reply = reply;
    header.currentPage = currentPage;
    header.totalPage = totalPage;
    header.onlyAuthor = onlyAuthor;
    header.showOption = showOption;
    header.enableAuthorButton = enableAuthorButton();
    return ThreadPageHtml::headerHtml(header);
}

void ThreadViewController::updateHeaderSection(const QString &title, quint64 access, quint64 reply,
                                               quint64 currentPage, quint64 totalPage, bool onlyAuthor,
                                               bool showOption)
{
    updateSection(0, headerHtml(title, access, reply, currentPage, totalPage, onlyAuthor, showOption));
    // The section has just been replaced and the author button's markup with it, so the script
    // that adjusts the button has to run again after each header write.
    if (enableAuthorButton())
        updateAuthorButton();
}

// Writes the floors, starting with one piece now. About 300,000 characters, for example, come out
// as roughly 131,000 here and the other two pieces from writePostPiece. The unfinished rest is
// kept in mPostPieces; if that is still open but has nothing ready, no turn is scheduled, and
// addFloorsRead starts one when more floors arrive.
void ThreadViewController::updatePostSection(const QString &author, const BBSPostPtr &owner,
                                             const std::optional<QList<BBSPostPtr>> &reviews, bool onlyAuthor)
{
    ThreadPageHtml::PostOptions options;
    options.posterName = author;
    options.onlyAuthor = onlyAuthor;
    options.canReply = canCustomReply();
    options.canReport = canCustomReport();
    options.isBlacklisted = [this](const QString &name) { return isBackListOfAuthor(name); };
    options.nativeAdsHtml = mNativeAdsHtml;
    // While the page is still being read, the pieces take its later floors.
    auto pieces = std::make_unique<ThreadPageHtml::PostPieces>(owner, reviews, options, mFloorsComing);
    updateFromImgChanged();
    // Must come before mPostPieces is assigned: writing section 1 cancels the pieces in progress,
    // and would throw away the new ones if they were already stored.
    updateSection(1, pieces->next(kPostPieceChars));
    mFilterCounts = pieces->filterCounts();
    if (!pieces->atEnd()) {
        mPostPieces = std::move(pieces);
        if (mPostPieces->hasNext())
            platform::Delayed::after(this, kPostPiecesKey, 0, [this] { writePostPiece(); });
    } else if (std::exchange(mShowingPage, false)) {
        // Reached when a rewrite fits into one piece while a page was still being filled in. The
        // pieces that would have reported that page are gone, so the signal they owed is sent
        // here, once.
        Q_EMIT pageShown(linkCurrentPage());
    }
}

void ThreadViewController::updateFromImgChanged()
{
    // The page holds back what the parsers could not (ReaderSanitizer).
    runScript(ReaderSanitizer::picturesScript(Settings::defaultSetting()->loadImage()));
}

void ThreadViewController::writePostPiece()
{
    // A scheduled turn may find nothing ready to write, and then ends without scheduling another.
    // Whoever adds floors or closes the pieces has to schedule the next one.
    if (!mPostPieces || !mPostPieces->hasNext())
        return;
    const ThreadPageHtml::Section piece = mPostPieces->next(kPostPieceChars);
    if (piece.size() > 0)
        runScript(ThreadPageHtml::appendSectionScript(ThreadPageHtml::kPostWrap,
                                                      ThreadPageHtml::laterPiece(filteredSection(piece))));
    if (mPostPieces->hasNext()) {
        platform::Delayed::after(this, kPostPiecesKey, 0, [this] { writePostPiece(); });
        return;
    }
    // Open pieces wait for the floors still being read.
    if (!mPostPieces->atEnd())
        return;
    mPostPieces.reset();
    // mShowingPage is cleared as it is read, so a page is reported at most once. It is reported
    // here because only now is its last floor in the document.
    if (std::exchange(mShowingPage, false))
        Q_EMIT pageShown(linkCurrentPage());
}

void ThreadViewController::addFloorsRead(const QList<BBSPostPtr> &floors)
{
    // The floors go to two places. mPostList keeps the whole page, so that generateHTML can write
    // it afresh, say for the author filter; the open pieces take the same floors so that they
    // reach the document without a rewrite.
    if (mPostList)
        mPostList->append(floors);
    else
        mPostList = floors;
    if (mPostPieces && mPostPieces->isOpen()) {
        mPostPieces->append(floors);
        mFilterCounts = mPostPieces->filterCounts();
        if (mPostPieces->hasNext())
            platform::Delayed::after(this, kPostPiecesKey, 0, [this] { writePostPiece(); });
    }
}

void ThreadViewController::showFilterTip()
{
    if (mFilterCounts > 0)
        ShowTipMessage(QStringLiteral("过滤%1楼消息！").arg(mFilterCounts));
}

void ThreadViewController::cancelPostPieces()
{
    // Both steps belong together: without the cancel, a turn already scheduled for the old floors
    // could run on the pieces that replace them.
    mPostPieces.reset();
    platform::Delayed::cancel(this, kPostPiecesKey);
}

void ThreadViewController::updateFooterSection(int currentPage, int totalPage)
{
    updateSection(2, ThreadPageHtml::footerHtml(currentPage, totalPage, isTabletLayout()));
}

// Sections are 0 for the title, 1 for the floors and 2 for the footer, in the order of the list of
// ids. Another number is ignored. The footer is written without the spam mask, as it holds page
// numbers and not users' text.
void ThreadViewController::updateSection(int section, const ThreadPageHtml::Section &content)
{
    static const QStringList ids = {ThreadPageHtml::kTitleWrap, ThreadPageHtml::kPostWrap,
                                    ThreadPageHtml::kFooterWrap};
    if (section < 0 || section >= ids.size())
        return;
    // A new write of the floors replaces the pieces still to come.
    if (section == 1)
        cancelPostPieces();
    // Spam words are masked in the header and the floors while in review.
    runScript(ThreadPageHtml::setSectionScript(ids.at(section), section < 2 ? filteredSection(content) : content));
}

bool ThreadViewController::canCustomReport()
{
    return Utility::isInReview();
}

bool ThreadViewController::isBackListOfAuthor(const QString &name)
{
    Settings *settings = Settings::defaultSetting();
    return settings->enableFilter() && settings->isFilterPoster(name);
}

int ThreadViewController::getFontSize()
{
    return ThreadPageHtml::fontSize(Settings::defaultSetting()->fontType());
}

int ThreadViewController::getLineHeight()
{
    return ThreadPageHtml::lineHeight(Settings::defaultSetting()->fontType());
}

void ThreadViewController::updateAuthorButton()
{
    runScript(ThreadPageHtml::authorButtonScript(Settings::defaultSetting()->fontType()));
}

void ThreadViewController::updateFromTheme()
{
    Settings *settings = Settings::defaultSetting();
    updateToolbar();
    QColor background;
    if (settings->night()) {
        background = settings->backgroundColor2();
    } else {
        const QList<QColor> colours = Settings::threadBKColors();
        const int option = settings->threadBKOption();
        // A stored option outside the list falls back to white: with four colours, 3 is the last
        // valid option, and both 4 and -1 give white. The night colour ignores the option
        // altogether.
        background = option >= 0 && option < colours.size() ? colours.at(option) : QColor(Qt::white);
    }
    mWebView->setPageBackgroundColor(background);
    runScript(ThreadPageHtml::themeScript(UIColorEx::htmlHexString(settings->frontColor()),
                                          UIColorEx::htmlHexString(background), settings->threadCssModel()));
}

void ThreadViewController::updateFromBrightness()
{
    Settings *settings = Settings::defaultSetting();
    // The text colour is sent again at night alone; by day the colour from updateFromTheme stands.
    if (settings->night())
        runScript(ThreadPageHtml::textColorScript(UIColorEx::htmlHexString(settings->frontColor())));
}

void ThreadViewController::updateFromFontChanged()
{
    runScript(ThreadPageHtml::fontSizeScript(getFontSize()));
    updateAuthorButton();
}

// Tells parsePage whether it has to wait. True means that a template is being put in place and the
// parse will start from webViewDidFinishLoad; false means that the document is there and can be
// written to. After an error page the answer is false too, so later pages go into that document.
bool ThreadViewController::loadTemplatePage()
{
    if (mHtmlType != HtmlNothing && mHtmlType != HtmlHelp)
        return false;
    mTemplatePending = true;
    if (mItem) {
        mHtmlType = HtmlTemplate;
        if (mPooledView) {
            // The pool's page holds the template: the thread's address and
            // header go in by script, and its load (done, or on its way)
            // starts the parse as the template's own would.
            runScript(ThreadPageHtml::baseScript(mItem->urlString()));
            updateSection(0, itemHeaderHtml());
            // A pooled page that finished loading before this screen took it will not report
            // again, so the report is made here. If it is still loading, its own report does the
            // same later.
            if (mPooledView->isDocumentLoaded())
                webViewDidFinishLoad(mWebView, true);
            return true;
        }
        mWebView->loadHTMLString(templateHtml(), QUrl(mItem->urlString()));
    } else {
        mHtmlType = HtmlHelp;
        // The closing slash matters: without it the last folder would count as a file name, and
        // relative addresses in the help page would be resolved one folder too high.
        mWebView->loadHTMLString(templateHtml(), QUrl::fromLocalFile(platform::AppFolders::resources() + QLatin1Char('/')));
    }
    return true;
}

void ThreadViewController::writeLoadingHeader(int page)
{
    // The total is never below the page asked for. Opening a thread at its stored page 7, before
    // any page links are known, shows 7 of 7 and not 7 of 0.
    const quint64 total = std::max<quint64>(quint64(std::max(0, linkTotalPage())), quint64(std::max(0, page)));
    updateHeaderSection(mItem ? mItem->title() : QString(), mItem ? mItem->mAccessNumber() : 0,
                        mItem ? mItem->mReplyNumber() : ThreadPageHtml::kUnknownCount, quint64(std::max(0, page)),
                        total, mViewType > 0, true);
}

void ThreadViewController::generateLoadingHtml(int page)
{
    // Announces the page asked for and empties the floors and the footer, so that the old page's
    // text does not stand under the new number. mPostList and the page links are left untouched
    // until an answer has been read.
    writeLoadingHeader(page);
    updateSection(1, QString());
    updateSection(2, QString());
}

int ThreadViewController::linkCurrentPage() const
{
    // The page whose links the reader holds, which is the last one read with success; mLoadingPage
    // is the page asked for. The two differ while a move is under way or after it failed. 0 means
    // no links, and the paging tests count on that to refuse a move.
    return mNextLinks ? mNextLinks->currentPage() : 0;
}

int ThreadViewController::linkTotalPage() const
{
    return mNextLinks ? mNextLinks->totalPage() : 0;
}

// Writes the whole page from the members, without a request. It serves the first floors read
// ahead, a page read in one go and a change of the author filter, and it takes the loading panel
// down. Without page links, the page asked for stands in for both the current page and the total.
void ThreadViewController::generateHTML()
{
    if (!mItem)
        return;
    mHtmlType = HtmlThread;
    mFilterCounts = 0;
    const int current = mNextLinks ? linkCurrentPage() : mLoadingPage;
    const int total = mNextLinks ? linkTotalPage() : mLoadingPage;
    updateHeaderSection(mItem->title(), mItem->mAccessNumber(), mItem->mReplyNumber(), quint64(std::max(0, current)),
                        quint64(std::max(0, total)), mViewType > 0, true);
    updatePostSection(mPosterName, mPoster, mPostList, mViewType > 0);
    updateFooterSection(current, total);
    hideActive();
    if (enableShowAuthor() && !Settings::defaultSetting()->showTip1())
        platform::Delayed::after(this, QStringLiteral("thread.tip1"), kTip1DelayMs, [this] { showTip1(); });
    // A page still being read counts its floors left out once it is all in.
    if (!mFloorsComing)
        showFilterTip();
}

QString ThreadViewController::bundlePage(const QString &name) const
{
    QFile file(platform::AppFolders::resource(name));
    // A file that cannot be opened gives an empty text, so its section stays blank and the screen
    // carries on.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void ThreadViewController::loadHelpPage()
{
    // The shipped pages go in whole; the spam mask is not for them.
    runScript(ThreadPageHtml::setSectionScript(ThreadPageHtml::kTitleWrap, QString()));
    runScript(ThreadPageHtml::setSectionScript(ThreadPageHtml::kPostWrap, bundlePage(QStringLiteral("Help.html"))));
    runScript(ThreadPageHtml::setSectionScript(ThreadPageHtml::kFooterWrap, QString()));
}

void ThreadViewController::loadErrorPage()
{
    platform::Delayed::nextTurn(this, [this] { hideActive(); });
    mHtmlType = HtmlError;
    // A fresh document, with nothing of the page before it left running:
    // the template with the header of the page asked for and the error in
    // place of the floors. Later pages are written into it as into the
    // template.
    if (!mItem || mTemplateCss.isNull()) {
        runScript(ThreadPageHtml::setSectionScript(ThreadPageHtml::kPostWrap, bundlePage(QStringLiteral("Error.html"))));
        runScript(ThreadPageHtml::setSectionScript(ThreadPageHtml::kFooterWrap, QString()));
        return;
    }
    // mTemplatePending is not set for this load. When it ends, webViewDidFinishLoad therefore
    // returns early and does not start the parse again, which would turn a lasting failure into a
    // loop.
    mWebView->loadHTMLString(ThreadPageHtml::templateHtml(templateCss(), Settings::defaultSetting()->night(),
                                                          QString(), bundlePage(QStringLiteral("Error.html"))),
                             QUrl(mItem->urlString()));
    // The new document knows nothing of what earlier scripts had set, so the header with the page
    // asked for, the colours and the font size are all sent again.
    writeLoadingHeader(mLoadingPage);
    updateFromTheme();
    updateFromBrightness();
    updateFromFontChanged();
}

// ---- Loading ----

void ThreadViewController::webViewDidFinishLoad(ReaderWebView *, bool ok)
{
    // Refused navigations end as failed loads; only the template's own first
    // successful load starts the parse.
    if (mTemplatePending && !ok && mPooledView) {
        // The pool's page did not load: the template is loaded here.
        mPooledView.clear();
        // Both resets are needed. With the type back at HtmlNothing loadTemplatePage accepts a
        // second try, and with mPooledView cleared it loads the template itself and does not write
        // into the page that failed.
        mHtmlType = HtmlNothing;
        loadTemplatePage();
        return;
    }
    if (!mTemplatePending || !ok)
        return;
    // Cleared before anything else is started, so that later loads of the same view, such as the
    // error page, are not taken for the template.
    mTemplatePending = false;
    mPooledView.clear();
    // Scripts sent before the load finished went to the document it replaced, as viewDidLoad's
    // did. The look is therefore applied again before the first floors arrive.
    updateFromTheme();
    updateFromBrightness();
    updateFromFontChanged();
    updateSliderRoom();
    if (mItem) {
        mLoadingPage = 1;
        mViewType = ViewAll;
        mShowToolbar = true;
        layoutViews();
        startParseBBS();
        platform::Delayed::nextTurn(this, [this] { updateLinkbutton(); });
        platform::Delayed::after(this, kHideNavKey, kFirstNavHideMs, [this] { hideNav(); });
    } else {
        loadHelpPage();
    }
}

void ThreadViewController::startParseBBS()
{
    platform::Delayed::nextTurn(this, [this] { showActive(); });
    // The page is in place: the request goes at once, and is on its way
    // while the screen paints. (A phone waits 150 ms here for its screen
    // animation; here the pause would only delay every thread's first
    // floors.)
    starParse();
}

// Starts the first page. A thread with a stored address resumes there at its stored page, so a
// stored 7 loads and announces page 7; otherwise page 1 is loaded from the thread's own address.
// When parsePage refuses, the loading panel has to be taken down here.
void ThreadViewController::starParse()
{
    mViewType = ViewAll;
    if (!mItem || mItem->urlString().isEmpty()) {
        hideActive();
        return;
    }
    const QString history = mItem->getHistoryUrl();
    if (!history.isEmpty()) {
        // A stored position below the first page counts as the first.
        mLoadingPage = std::max(1, mItem->mLastPageIndex());
        generateLoadingHtml(mLoadingPage);
        showActive();
        if (!parsePage(history))
            hideActive();
        return;
    }
    mLoadingPage = 1;
    generateLoadingHtml(1);
    showActive();
    if (!parsePage(mItem->urlString()))
        hideActive();
}

// The one way to a page: paging, refresh, resume and the author view all end here. A null address
// fails at once. The address is kept before the request goes out, so refreshCurrentPage can try a
// failed page again. Callers set mLoadingPage beforehand, since the header and the loading panel
// read it.
bool ThreadViewController::parsePage(const QString &address)
{
    if (address.isNull()) {
        hideActive();
        mLoadStatus = LoadFailed;
        return false;
    }
    mCurrentURL = address;
    mLoadStatus = LoadBegun;
    // No request is made while the template is on its way. The address given is not taken up again
    // either: once the template is in, starParse works out the first page's address itself.
    if (loadTemplatePage())
        return true;
    // The page still being read is given up before the new request, so that its floors cannot
    // appear under the new page's header.
    dropPageRead();
    if (!startURLRequest(requestURLFormat(address))) {
        hideActive();
        mLoadStatus = LoadFailed;
        return false;
    }
    return true;
}

std::optional<QList<QNetworkCookie>> ThreadViewController::requestUseCustomCookies()
{
    BBSLoginCenter *center = BBSLoginCenter::loginCenter();
    const std::optional<QList<QNetworkCookie>> cookies = center->mLoginResCookie();
    if (!cookies)
        return std::nullopt;
    // The account's cookies go to the configured forum hosts only.
    HttpRequest *request = mURLRequest();
    // The request may not exist yet when the cookies are asked for. mCurrentURL then stands in for
    // its address, which works because parsePage stores it before starting the request.
    const QUrl url = request ? request->url() : QUrl(mCurrentURL);
    return HttpRequest::sessionCookiesForURL(*cookies, url);
}

void ThreadViewController::requestStarted(HttpRequest *request)
{
    VTProgressKeyViewController::requestStarted(request);
    mLoadStatus = LoadStarted;
}

void ThreadViewController::setProgress(float progress)
{
    if (!mIndicatorLabel)
        return;
    // The progress runs from 0 to 1 and is cut to whole percent: 0.456 on page 3 shows 45%.
    mIndicatorLabel->setText(QStringLiteral("下载第%1页%2%3...")
                                 .arg(mLoadingPage)
                                 .arg(int(progress * 100))
                                 .arg(QStringLiteral("%")));
}

void ThreadViewController::failLoad()
{
    // Pieces waiting for their turn would otherwise be appended to the error page. With
    // mSuccessLoad off, swithAuthor does nothing until a page has been read again.
    cancelPostPieces();
    mContentParser.reset();
    mSuccessLoad = false;
    hideActive();
    loadErrorPage();
    mLoadStatus = LoadFailed;
    Q_EMIT pageFailed();
}

void ThreadViewController::showMissingPage()
{
    cancelPostPieces();
    mContentParser.reset();
    mSuccessLoad = false;
    mHtmlType = HtmlThread;
    // The header shows the page asked for; the page links and the stored
    // position stay those the reader had.
    const int total = std::max(linkTotalPage(), mLoadingPage);
    updatePostSection(mPosterName, BBSPostPtr(), std::nullopt, mViewType > 0);
    // The footer gets the page asked for as a lower bound for the total: page 12 of a thread known
    // to have 10 pages is shown as 12 of 12.
    updateFooterSection(mLoadingPage, total);
    hideActive();
    mLoadStatus = LoadFailed;
    Q_EMIT pageFailed();
}

void ThreadViewController::requestFinished(HttpRequest *request)
{
    // An answer to a request that is no longer the screen's changes nothing.
    if (!request || request != mURLRequest())
        return;
    // The address as fetched: decoding it would break the page links and
    // the resume of addresses that carry escapes.
    mCurrentURL = request->url().toString(QUrl::FullyEncoded);
    std::optional<QByteArray> data = NeedResponseData(request);
    // The job holds the page's only copy, freed once it is decoded; the
    // request's would keep megabytes alive while the page is shown.
    request->takeResponseData();
    // An error status is a failure, whatever page comes with it.
    const bool failed = request->responseStatusCode() >= 400;
    std::unique_ptr<BBSContentParser> parser = data && !failed ? newContentParser() : nullptr;
    if (!parser) {
        failLoad();
        return;
    }
    parser->setMHtmlUrl(mCurrentURL);
    // The page is read off the interface thread: one of thousands of floors
    // takes a second. The request base's request is done; the job is what
    // is on its way now.
    dropPageRead();
    const quint64 access = mItem ? mItem->mAccessNumber() : 0;
    const quint64 reply = mItem ? mItem->mReplyNumber() : 0;
    mParseJob = new ThreadPageParseJob(std::move(parser), std::move(*data), access, reply, this);
    // Each connection carries the job it was made for. The handlers compare that with mParseJob,
    // so signals of a job given up in the meantime change nothing.
    connect(mParseJob, &ThreadPageParseJob::floorsAhead, this,
            [this, job = mParseJob.data()] { floorsReadAhead(job); });
    connect(mParseJob, &ThreadPageParseJob::finished, this, [this, job = mParseJob.data()] { pageRead(job); });
    mParseJob->start();
}

// Takes floors while the rest of the page is still being read. The first part sets up the page and
// writes it; later parts are only appended. A part without a list of floors is passed over.
void ThreadViewController::floorsReadAhead(ThreadPageParseJob *job)
{
    if (job != mParseJob)
        return;
    ThreadPageParseJob::Reading part = job->takeFloorsAhead();
    if (!part.posts)
        return;
    if (mFloorsComing) {
        addFloorsRead(*part.posts);
        return;
    }
    // The page so far: its header, its first floors and its footer. The
    // parser comes with the rest.
    if (!initThreadData(part))
        return;
    // Set before generateHTML, which reads it: the pieces are then left open for more floors, and
    // the tip about filtered floors waits until the count is complete.
    mFloorsComing = true;
    generateHTML();
    mShowingPage = true;
}

// The end of a reading, by one of four ways: no parser means failure; a page already shown in part
// gets its remaining floors; a page without floors is shown as missing; any other page is written
// as a whole. The job is let go first, so isLoadUnderway no longer counts it for whoever hears the
// signals sent below.
void ThreadViewController::pageRead(ThreadPageParseJob *job)
{
    if (job != mParseJob)
        return;
    ThreadPageParseJob::Reading reading = job->takeReading();
    mParseJob.clear();
    job->deleteLater();
    if (!reading.parser) {
        failLoad();
        return;
    }
    reading.parser->setMItem(mItem);
    mContentParser = std::move(reading.parser);
    mSuccessLoad = true;
    initParser(mContentParser.get());
    if (std::exchange(mFloorsComing, false)) {
        // The page is shown as far as it was read ahead: the floors after
        // those go in, and the pieces end with them.
        const QList<BBSPostPtr> all = reading.posts.value_or(QList<BBSPostPtr>());
        // The reading holds all the floors, including those already shown. With 50 in mPostList
        // and 80 in all, the last 30 are added. The lower of the two counts is taken so that a
        // shorter list adds nothing.
        addFloorsRead(all.mid(std::min(mPostList ? mPostList->size() : 0, all.size())));
        willEndParser(mContentParser.get());
        mLoadStatus = LoadShown;
        showFilterTip();
        if (mPostPieces) {
            // Closing tells the pieces that no more floors will come, without which they would
            // wait for ever and pageShown would not be sent. The turn scheduled next writes what
            // is left.
            mPostPieces->close();
            platform::Delayed::after(this, kPostPiecesKey, 0, [this] { writePostPiece(); });
        } else if (std::exchange(mShowingPage, false)) {
            Q_EMIT pageShown(linkCurrentPage());
        }
        return;
    }
    if (!initThreadData(reading)) {
        // A page without a floor: the page is not there (any more).
        qInfo().noquote() << "no floors in" << mCurrentURL;
        showMissingPage();
        return;
    }
    willEndParser(mContentParser.get());
    generateHTML();
    mLoadStatus = LoadShown;
    // A page of many floors goes into the document over a few turns: it is
    // shown once its last piece is.
    if (mPostPieces)
        mShowingPage = true;
    else
        Q_EMIT pageShown(linkCurrentPage());
}

void ThreadViewController::dropPageRead()
{
    // The job is not waited for: it is marked for deletion and forgotten, and anything it still
    // reports fails the test against mParseJob. Clearing the two flags means that the page given
    // up is never reported as shown.
    mShowingPage = false;
    mFloorsComing = false;
    if (mParseJob)
        mParseJob->deleteLater();
    mParseJob.clear();
}

bool ThreadViewController::isLoadUnderway() const
{
    // A page load has two stages, the request and then the job that reads the answer, and both
    // count. Writing the last pieces into the document does not, so the next page can be asked for
    // meanwhile.
    return isDownloading() || !mParseJob.isNull();
}

void ThreadViewController::requestFailed(HttpRequest *request)
{
    // A failure that comes without a request is taken as this screen's own; one from another
    // request is ignored, as in requestFinished.
    if (request && request != mURLRequest())
        return;
    qInfo().noquote() << "requestFailed:" << (request ? request->error().message : QString());
    failLoad();
}

std::unique_ptr<BBSContentParser> ThreadViewController::newContentParser()
{
    return std::make_unique<BBSContentParser>();
}

// Takes a reading over into the members and the item, and returns false with nothing changed if
// there is no item or no floor. Either a main post or a non-empty list is enough. Title, author
// and date fill gaps alone, so what the item already says wins; the counts are overwritten by each
// reading that has them.
bool ThreadViewController::initThreadData(const ThreadPageParseJob::Reading &reading)
{
    if (!mItem)
        return false;
    if (!reading.owner && (!reading.posts || reading.posts->isEmpty())) {
        // Nothing to read on this page: the stored position and the links
        // stay.
        return false;
    }
    mNextLinks = reading.links;
    mPostList = reading.posts;

    // The counts were read with the item's as their start.
    const QString &title = reading.title;
    if (mItem->title().isEmpty() && !title.isEmpty())
        mItem->setTitle(title);
    // 0 stands for a count that was not found, and must not wipe out the one the item has.
    if (reading.access != 0)
        mItem->setMAccessNumber(reading.access);
    if (reading.reply != 0)
        mItem->setMReplyNumber(reading.reply);

    mPoster = reading.owner;
    if (mPoster) {
        const QString name = mPoster->rpUserName();
        // The name is remembered across pages. A later page may come without the main post, and
        // the author filter still needs to know whose floors to keep.
        if (!name.isEmpty() && name != mPosterName)
            mPosterName = name;
        if (mItem->author().isEmpty())
            mItem->setAuthor(mPoster->rpUserName());
        if (mItem->updateDateString().isEmpty())
            mItem->setUpdateDateString(mPoster->rpDateString());
        if (mItem->authorid().isEmpty())
            mItem->setAuthorid(mPoster->rpUserID());
        if (!mItem->mainPoster())
            mItem->setMainPoster(mPoster);
    }
    if (mPosterName.isEmpty())
        mPosterName = mItem->author();

    // Address, page number and total are stored together, since starParse resumes with the address
    // and the number as a pair.
    mItem->setMLastAccessURL(mCurrentURL);
    if (mNextLinks) {
        // The page the site really sent replaces the page asked for. If page 12 was requested and
        // the links say 10, both numbers are 10 from here on, and the move counts as finished.
        mLoadingPage = mNextLinks->currentPage();
        mItem->setMLastPageIndex(mNextLinks->currentPage());
        mItem->setMTotalPages(mNextLinks->totalPage());
    }
    // Favourites and history are told last, when the item already carries the new title, counts
    // and position.
    Favories::defaultFavories()->updateFavor(mItem);
    History::defaultHistory()->addHistory(mItem);
    updateLinkbutton();
    return true;
}

// ---- Paging ----

void ThreadViewController::pageCurl(bool up)
{
    // A load in progress is stopped as the turn starts.
    if (mWebView && mHtmlType != HtmlTemplate)
        mWebView->stopLoading();
    PageTransition::run(mWebView ? mWebView->view() : nullptr,
                        up ? PageTransition::Kind::TurnUp : PageTransition::Kind::TurnDown);
}

// A refresh is not a move. With the links at page 5, a load for page 5 gives false and one for
// page 6 gives true, so the buttons still work while the shown page is being fetched again.
bool ThreadViewController::isPageMoveUnderway() const
{
    // One page move at a time: a second tap while the first one's page is
    // on its way does nothing.
    return isLoadUnderway() && mLoadingPage != linkCurrentPage();
}

bool ThreadViewController::canMoveForward() const
{
    const int total = linkTotalPage();
    // Without links the total is 0 and the answer is false. nextPage and endPage rely on this,
    // because they go on to use mNextLinks without testing it.
    return mLoadingPage < total && linkCurrentPage() < total && !isPageMoveUnderway();
}

void ThreadViewController::nextPage()
{
    if (!canMoveForward())
        return;
    pageCurl(true);
    movePage(1);
}

// Moves one page by the link the site gave, or by page number if it gave none: back from page 3
// uses the previous link as page 2, or else goToPage(2). mNextLinks must be set; each caller has
// made sure that there is a page to go to.
void ThreadViewController::movePage(int delta)
{
    const int current = linkCurrentPage();
    const QString link = delta > 0 ? mNextLinks->nextPageLink() : mNextLinks->prevPageLink();
    if (!loadPageLink(delta > 0 ? mLoadingPage + 1 : current - 1, link))
        goToPage(current + delta);
}

// Returns false for an empty link and nothing else, so the caller can fall back to goToPage; a
// load that fails later is handled by parsePage. mLoadingPage is set first because the header and
// the loading panel both show it.
bool ThreadViewController::loadPageLink(int page, const QString &link)
{
    if (link.isEmpty())
        return false;
    mLoadingPage = page;
    generateLoadingHtml(page);
    showActive();
    parsePage(link);
    return true;
}

void ThreadViewController::prevPage()
{
    // The test on the links' page also covers a screen without links, where it is 0.
    if (mLoadingPage < 2 || linkCurrentPage() <= 1 || isPageMoveUnderway())
        return;
    pageCurl(false);
    movePage(-1);
}

void ThreadViewController::firstPage()
{
    if (mLoadingPage <= 1 || !mNextLinks)
        return;
    pageCurl(false);
    if (!loadPageLink(1, mNextLinks->firstPageLink()))
        goToPage(1);
}

void ThreadViewController::endPage()
{
    if (!canMoveForward())
        return;
    const int total = linkTotalPage();
    pageCurl(true);
    if (!loadPageLink(total, mNextLinks->lastPageLink())) {
        startUserReflushEvent();
        goToPage(total);
    }
}

void ThreadViewController::forceToEndPage()
{
    if (!mNextLinks)
        return;
    startUserReflushEvent();
    goToPage(linkTotalPage());
}

bool ThreadViewController::goToPage(int page)
{
    // Goes to a page by number, which works only where the links can build an address for any
    // page. The page already shown is refused, and so is any move while a load is under way, even
    // a mere refresh. There is no check against the total here: a number for which no address
    // comes back is refused below.
    if (!mNextLinks || page < 1 || page == linkCurrentPage() || !mNextLinks->canGetAnyPage() || isLoadUnderway())
        return false;
    if (linkCurrentPage() == linkTotalPage())
        startUserReflushEvent();
    // The view type has to be set before the address is asked for, as the links build it for
    // either all floors or the author's.
    mNextLinks->setViewType(mViewType > 0);
    const QString link = mNextLinks->getPageLink(quint64(page));
    if (link.isNull())
        return false;
    mLoadingPage = page;
    showActive();
    releaseRequest();
    generateLoadingHtml(page);
    return parsePage(link);
}

void ThreadViewController::refreshCurrentPage()
{
    if (!mItem || mCurrentURL.isEmpty())
        return;
    // The sections are not emptied here, so the old floors stay readable under the loading panel
    // until the new ones arrive.
    showActive();
    parsePage(mCurrentURL);
}

void ThreadViewController::close()
{
    if (!isTabletLayout()) {
        platform::StatusBar::shared().setHidden(false);
        if (platform::NavigationController *nav = navigationController())
            nav->setNavigationBarHidden(false, false);
    }
    // On a navigation stack the screen is popped; without one backAction has to take it away.
    if (platform::NavigationController *nav = navigationController())
        nav->popViewController(true);
    else
        backAction();
}

void ThreadViewController::updateLinkbutton()
{
    if (!mToolbar)
        return;
    mShareBtn->setEnabled(bool(mItem));
    const QList<QToolButton *> paging = {mFirstBtn, mPrevBtn, mNextPageBtn, mLastPageBtn, mChoosePageBtn};
    if (!mNextLinks) {
        for (QToolButton *button : paging)
            button->setEnabled(false);
        return;
    }
    const int current = linkCurrentPage();
    const int total = linkTotalPage();
    // When any page can be reached by number, the numbers alone decide: on page 1 of 5 the next,
    // last and choose buttons are on. Otherwise a button forward is on only if the site gave the
    // link it would follow, since a number would lead nowhere.
    if (mNextLinks->canGetAnyPage()) {
        mPrevBtn->setEnabled(current > 1);
        mFirstBtn->setEnabled(current > 1);
        mNextPageBtn->setEnabled(current < total);
        mLastPageBtn->setEnabled(current != total && total > 1);
        mChoosePageBtn->setEnabled(total > 1);
    } else {
        mFirstBtn->setEnabled(current > 1);
        mPrevBtn->setEnabled(current > 1);
        mNextPageBtn->setEnabled(!mNextLinks->nextPageLink().isEmpty());
        mLastPageBtn->setEnabled(!mNextLinks->lastPageLink().isEmpty());
        mChoosePageBtn->setEnabled(mNextLinks->allPageLinks().size() > 1);
    }
}

void ThreadViewController::swithAuthor()
{
    if (!mSuccessLoad)
        return;
    // Both author views, the one filtered here and the one loaded from the site, count as on, so a
    // second call returns to all floors from either.
    const int wanted = (mViewType == ViewAuthorFiltered || mViewType == ViewAuthorLoaded) ? ViewAll
                                                                                            : ViewAuthorFiltered;
    willChangeViewType(wanted);
    viewChangedToIndex(wanted);
}

void ThreadViewController::viewChangedToIndex(int index)
{
    if (mHtmlType != HtmlThread || !mItem)
        return;
    // Two ways to show one author. If the item has an address for the author's floors, that is
    // loaded from page 1, and going back loads the thread's own address. If not, the current page
    // is written again with the filter on or off, and no request is made.
    const QString authorUrl = mItem->authorPostUrl();
    if (!authorUrl.isEmpty()) {
        mLoadingPage = 1;
        mViewType = index == ViewAll ? ViewAll : ViewAuthorLoaded;
        showActive();
        parsePage(index == ViewAll ? mItem->urlString() : authorUrl);
        return;
    }
    // The filter works on the floors of the current page.
    mViewType = index;
    showActive();
    // generateHTML ends by hiding the loading panel that showActive has just put up.
    platform::Delayed::after(this, kRegenerateKey, 100, [this] { generateHTML(); });
}

void ThreadViewController::presentInnerThread(const QString &address)
{
    auto item = BBSItemPtr::create();
    item->setUrlString(address);
    // Made without a parent: the navigation controller takes it over when it is pushed, and
    // without one it is deleted again here.
    ThreadViewController *screen = newThreadScreen();
    screen->setMBBSItem(item);
    if (platform::NavigationController *nav = navigationController())
        nav->pushViewController(screen, true);
    else
        delete screen;
}

// ---- Loading panel and bar ----

void ThreadViewController::showActive()
{
    if (!mCoverView)
        return;
    mIndicatorLabel->setText(QStringLiteral("下载第%1页...").arg(mLoadingPage));
    mActiveView->startAnimating();
    layoutViews();
    mCoverView->show();
    mCoverView->raise();
}

void ThreadViewController::hideActive()
{
    if (!mCoverView)
        return;
    mActiveView->stopAnimating();
    mCoverView->hide();
}

bool ThreadViewController::isLoadingPanelShown() const
{
    // isHidden looks at the panel's own state. isVisible would also be false while the window
    // itself is not on the screen, even with a load running.
    return mCoverView && !mCoverView->isHidden();
}

QString ThreadViewController::indicatorText() const
{
    return mIndicatorLabel ? mIndicatorLabel->text() : QString();
}

void ThreadViewController::showNav()
{
    mShowToolbar = true;
    // Each call starts the 10 seconds afresh under the same key that the first load's 15 seconds
    // use, so there is one countdown to hide the bar.
    platform::Delayed::after(this, kHideNavKey, kNavHideMs, [this] { hideNav(); });
    if (mAdBanner)
        mAdBanner->barShown();
    const int h = view()->height();
    platform::ViewAnimation::animateGeometry(mToolbar, QRect(0, h - kBottomBarHeight, view()->width(), kBottomBarHeight),
                                             kBarSlideSeconds);
    mToolbar->raise();
    setStatusBarHidden(false, true);
}

void ThreadViewController::hideNav()
{
    // The bar stays while the options panel or the page menu is open, and another try is made 10
    // seconds later. mShowToolbar is left on until then.
    if (isShowingAnyPopView()) {
        platform::Delayed::after(this, kHideNavKey, kNavHideMs, [this] { hideNav(); });
        return;
    }
    mShowToolbar = false;
    const QRect below(0, view()->height(), view()->width(), kBottomBarHeight);
    // With a banner the bar jumps away while the banner slides up in its
    // place.
    if (mAdBanner && mAdBanner->barHidden())
        mToolbar->setGeometry(below);
    else
        platform::ViewAnimation::animateGeometry(mToolbar, below, kBarSlideSeconds);
    setStatusBarHidden(true, true);
}

void ThreadViewController::setStatusBarHidden(bool hidden, bool animated)
{
    // The bar's own status-bar move, without the base's appearance update.
    platform::StatusBar::shared().setHidden(hidden, animated);
}

void ThreadViewController::toggleBar()
{
    if (mShowToolbar)
        hideNav();
    else
        showNav();
}

// ---- Taps, gestures and links ----

void ThreadViewController::singleTapOnWeb(ReaderWebView *webView, const QPointF &location)
{
    mTouchOnWeb = location;
    if (!mIsViewThere || !webView)
        return;
    // The script's answer comes later, when a link may have been followed or the screen closed.
    // The serial number shows whether a navigation began in between, and the guard shows whether
    // the screen still exists.
    const quint64 navigations = mNavigationSerial;
    QPointer<ThreadViewController> guard(this);
    webView->evaluateJavaScript(
        ThreadPageHtml::getURLScript(int(location.x()), int(location.y())),
        [this, guard, webView, location, navigations](const QVariant &answer) {
            if (!guard || !mIsViewThere)
                return;
            // A link under the tap, or a navigation meanwhile: the link path
            // has it.
            if (answer.toString().size() > 1 || mNavigationSerial != navigations)
                return;
            // The tap is in the web view's coordinates, while the bands are measured on the whole
            // screen. In the left band, a tap near the bottom scrolls by a page and one near the
            // top goes to the start. A tap elsewhere toggles the bar after a delay in which a
            // navigation can still cancel it.
            const QPointF point = webView->view()->mapTo(view(), location.toPoint());
            const int h = view()->height();
            if (point.x() < kTapBandWidth && point.y() >= h - kBottomBandHeight) {
                webView->scrollByPage();
                return;
            }
            if (point.x() < kTapBandWidth && point.y() < kTopBandHeight) {
                webView->scrollToTop();
                return;
            }
            platform::Delayed::after(this, kToggleBarKey, kToggleDelayMs, [this] { toggleBar(); });
        });
}

void ThreadViewController::doubleTapOnWeb(ReaderWebView *webView, const QPointF &location)
{
    if (!webView)
        return;
    // The first click's picture, if any, is the one shown now.
    platform::Delayed::cancel(this, kPhotoKey);
    mShouldPushImageURL = QString();
    // Starts the second in which webViewShouldStartLoad refuses a picture click: the click may be
    // reported after this double tap, and would open the viewer twice.
    mSinceDoubleTap.start();
    QPointer<ThreadViewController> guard(this);
    // The picture is looked up at a height in the document and not in the window, so the scroll
    // offset is added: a tap at 200 on a page scrolled by 1000 asks for 1200. singleTapOnWeb
    // passes the plain position to its own script.
    webView->evaluateJavaScript(ThreadPageHtml::getImgScript(location.x(), location.y() + webView->scrollOffsetY()),
                                [this, guard](const QVariant &answer) {
                                    if (!guard)
                                        return;
                                    const QString address = answer.isNull() ? QString() : answer.toString();
                                    if (address.isEmpty())
                                        return;
                                    if (mContentParser && mContentParser->isEmotionPhoto(address))
                                        return;
                                    presentPhotoBrowserWithCurrentImage(address);
                                });
}

bool ThreadViewController::pictureMenuOnWeb(ReaderWebView *, const QUrl &picture, const QPoint &globalPosition)
{
    mSaveImageURL = picture.toString(QUrl::FullyEncoded);
    const QString address = mSaveImageURL;
    QPointer<ThreadViewController> guard(this);
    const ReaderPictureMenu::Choice choice = ReaderPictureMenu::ask(view(), globalPosition);
    // The screen may have been closed while the menu was waiting for an answer, so none of its
    // members may be touched before this test. The result is true in either case, as the menu has
    // been dealt with.
    if (!guard)
        return true;
    ReaderPictureSheet::choose(this, address, choice);
    return true;
}

void ThreadViewController::leftSwipeOnWeb(ReaderWebView *webView)
{
    // With text selected, a sideways drag is more likely to extend the selection than to turn the
    // page. Swipes are also stricter than the buttons: any load stops them, even a refresh of the
    // page shown.
    if (isLoadUnderway() || (webView && !webView->getCurrentHtmlSelectedString().isEmpty()))
        return;
    const int total = linkTotalPage();
    if (mLoadingPage >= total || linkCurrentPage() >= total) {
        showStatusBarMessage(QStringLiteral("亲，这是最后一页了。"));
        return;
    }
    PageTransition::run(webView ? webView->view() : nullptr, PageTransition::Kind::PushFromRight);
    movePage(1);
}

void ThreadViewController::rightSwipeOnWeb(ReaderWebView *webView)
{
    if (isLoadUnderway() || (webView && !webView->getCurrentHtmlSelectedString().isEmpty()))
        return;
    if (mLoadingPage <= 1) {
        showStatusBarMessage(QStringLiteral("亲，这是第一页了,从最左开始滑可以快速返回哦。"));
        return;
    }
    if (!mNextLinks)
        return;
    PageTransition::run(webView ? webView->view() : nullptr, PageTransition::Kind::PushFromLeft);
    movePage(-1);
}

void ThreadViewController::pullFromTop(ReaderWebView *)
{
    startUserReflushEvent();
    platform::Delayed::after(this, kRefreshKey, 100, [this] { refreshCurrentPage(); });
}

void ThreadViewController::singleTapAndHoldOnWeb(ReaderWebView *webView, const QPointF &location)
{
    if (!webView || !mIsViewThere)
        return;
    QPointer<ThreadViewController> guard(this);
    webView->evaluateJavaScript(ThreadPageHtml::getImgScript(location.x(), location.y() + webView->scrollOffsetY()),
                                [this, guard](const QVariant &answer) {
                                    if (!guard)
                                        return;
                                    mSaveImageURL = answer.isNull() ? QString() : answer.toString();
                                    if (mSaveImageURL.size() > 3)
                                        ReaderPictureSheet::show(this, mSaveImageURL);
                                });
}

// Decides on each navigation the page attempts. Only Allow lets the web view go there; all other
// actions return false and are carried out by the screen, nearly all of them after this call has
// returned, because they may replace the document or wait for the user.
bool ThreadViewController::webViewShouldStartLoad(ReaderWebView *, const QUrl &url, ReaderNavigationType type)
{
    if (url.isEmpty())
        return false;
    // A tap that led somewhere never also toggles the bar.
    ++mNavigationSerial;
    platform::Delayed::cancel(this, kToggleBarKey);

    ReaderLinkHandler::Context context;
    context.htmlType = mHtmlType;
    context.currentURL = mCurrentURL;
    context.baseURL = mItem ? QUrl(mItem->urlString()) : QUrl();
    context.isInnerItem = [this](const QString &address) {
        return mContentParser && mContentParser->isInnerItem(address);
    };
    context.shouldOpenUrl = shouldOpenUrl(url.toString());
    const ReaderLinkDecision decision = ReaderLinkHandler::decide(url, type, context);
    const QString argument = decision.argument;
    switch (decision.action) {
    case ReaderLinkAction::Allow:
        return true;
    case ReaderLinkAction::Refuse:
        return false;
    case ReaderLinkAction::WebOrg:
        platform::Delayed::nextTurn(this, [this] { gotoLocalWebBrowser(); });
        return false;
    case ReaderLinkAction::Kelp:
        platform::Delayed::nextTurn(this, [this] { gotoDownloadKelp(); });
        return false;
    case ReaderLinkAction::ShowImage:
        if (mSinceDoubleTap.isValid() && mSinceDoubleTap.elapsed() < kDoubleTapViewerMs)
            return false;
        // The viewer waits 300 ms. In that time a double tap can replace the picture, and a link
        // around it can turn the click into the question below; both cancel this key.
        mShouldPushImageURL = argument;
        platform::Delayed::after(this, kPhotoKey, kLinkActionDelayMs,
                                 [this] { delayPresentPhotoBrowserWithCurrentImage(); });
        return false;
    case ReaderLinkAction::ClickAds:
        platform::Delayed::nextTurn(this, [this] { clickNativeAds(); });
        return false;
    case ReaderLinkAction::Refresh:
        startUserReflushEvent();
        platform::Delayed::nextTurn(this, [this] { refreshCurrentPage(); });
        return false;
    case ReaderLinkAction::ToggleAuthor:
        platform::Delayed::nextTurn(this, [this] { swithAuthor(); });
        return false;
    case ReaderLinkAction::Author:
        platform::Delayed::nextTurn(this, [this, argument] { showAuthor(argument); });
        return false;
    case ReaderLinkAction::Next:
        platform::Delayed::nextTurn(this, [this] { nextPage(); });
        return false;
    case ReaderLinkAction::Last:
        platform::Delayed::nextTurn(this, [this] { endPage(); });
        return false;
    case ReaderLinkAction::Back:
        platform::Delayed::nextTurn(this, [this] { close(); });
        return false;
    case ReaderLinkAction::Report:
        platform::Delayed::after(this, kLinkActionDelayMs, [this, argument] { doReport(argument); });
        return false;
    case ReaderLinkAction::Reply:
        platform::Delayed::after(this, kLinkActionDelayMs, [this, argument] { doReply(argument); });
        return false;
    case ReaderLinkAction::Msg:
        platform::Delayed::after(this, kLinkActionDelayMs, [this, argument] { doMessage(argument); });
        return false;
    case ReaderLinkAction::SystemBrowser:
        platform::UrlOpener::shared()->open(QUrl(argument));
        return false;
    case ReaderLinkAction::InnerThread:
        platform::Delayed::nextTurn(this, [this, argument] { presentInnerThread(argument); });
        return false;
    case ReaderLinkAction::AskOpen:
        platform::Delayed::cancel(this, kPhotoKey);
        // A picture inside the link is offered beside it.
        mShouldPushImageURL = decision.picture;
        mOpenURL = argument;
        // The question waits for the user: never inside the engine's call.
        platform::Delayed::nextTurn(this, [this] { askOpenLink(mOpenURL); });
        return false;
    }
    return false;
}

void ThreadViewController::askOpenLink(const QString &address)
{
    const bool withPicture = !mShouldPushImageURL.isEmpty();
    const int answer = withPicture
                           ? NLBaseAlert::ModeAlertTitle(QStringLiteral("使用内部浏览器打开该链接？"), QString(),
                                                         QStringLiteral("取消"), QStringLiteral("打开"),
                                                         QStringLiteral("浏览图片"))
                           : NLBaseAlert::ModeAlertTitle(QStringLiteral("使用内部浏览器打开该链接？"), QString(),
                                                         QStringLiteral("取消"), QStringLiteral("打开"));
    // 1 is the open button and 2 the picture button; any other answer does nothing. The picture is
    // tested once more because the member can change while the question is on the screen.
    if (answer == 1) {
        platform::Delayed::cancel(this, kPhotoKey);
        mShouldPushImageURL = QString();
        webWillRequestURL(address);
    } else if (answer == 2 && !mShouldPushImageURL.isEmpty()) {
        const QString picture = mShouldPushImageURL;
        mShouldPushImageURL = QString();
        presentPhotoBrowserWithCurrentImage(picture);
    }
}

// ---- Pictures ----

void ThreadViewController::generatePothos(std::function<void(const QStringList &)> done)
{
    // Hands the addresses of the page's pictures to done, leaving out those the parser knows as
    // emotion pictures. Without a web view done gets an empty list at once. If the screen goes
    // away before the script answers, done is not called at all.
    if (!mWebView) {
        done({});
        return;
    }
    QPointer<ThreadViewController> guard(this);
    mWebView->evaluateJavaScript(ThreadPageHtml::imageArrayScript(), [this, guard, done](const QVariant &answer) {
        if (!guard)
            return;
        done(ThreadPageHtml::parseImageArray(answer, [this](const QString &address) {
            return mContentParser && mContentParser->isEmotionPhoto(address);
        }));
    });
}

void ThreadViewController::presentPhotoBrowserWithCurrentImage(const QString &address)
{
    const QString referer = mItem ? mItem->urlString() : QString();
    generatePothos([this, address, referer](const QStringList &found) {
        QStringList photos = found;
        // The viewer must open on the picture that was clicked. If the list lacks it, it is put in
        // front: a clicked picture "a" with the list b, c gives a, b, c and index 0.
        int index = int(photos.indexOf(address));
        if (index < 0) {
            photos.prepend(address);
            index = 0;
        }
        presentPhotoBrowser(photos, index, referer);
    });
}

void ThreadViewController::delayPresentPhotoBrowserWithCurrentImage()
{
    if (mShouldPushImageURL.isEmpty())
        return;
    const QString address = mShouldPushImageURL;
    // Cleared before the viewer opens, so that one click opens it once.
    mShouldPushImageURL = QString();
    presentPhotoBrowserWithCurrentImage(address);
}

// ---- Reader actions: each lives in a file of its own ----

ReaderOptionsPanel *ThreadViewController::optionsPanel()
{
    if (!mOptionsPanel)
        mOptionsPanel = new ReaderOptionsPanel(this);
    return mOptionsPanel;
}

ReaderPageMenu *ThreadViewController::pageMenu()
{
    if (!mPageMenu)
        mPageMenu = new ReaderPageMenu(this);
    return mPageMenu;
}

bool ThreadViewController::isShowingAnyPopView()
{
    // Looks at the members and not at optionsPanel() or pageMenu(), which would create what they
    // are asked about. hideNav calls this on each countdown.
    return (mOptionsPanel && mOptionsPanel->isOpen()) || (mPageMenu && mPageMenu->isOpen());
}

void ThreadViewController::choosePage()
{
    if (!pageMenu()->isOpen())
        showChoosePageMenu(true);
}

void ThreadViewController::showChoosePageMenu(bool animated)
{
    pageMenu()->showChoosePageMenu(animated);
}

void ThreadViewController::hideChoosePageMenu(bool animated)
{
    if (mPageMenu)
        mPageMenu->hideChoosePageMenu(animated);
}

void ThreadViewController::didLinkSelected(int index)
{
    // The index counts from 0 and pages from 1, so the fifth row leads to page 5. A negative index
    // means that nothing was chosen.
    if (index >= 0)
        goToPage(index + 1);
}

void ThreadViewController::sharePage()
{
    optionsPanel()->open();
}

int ThreadViewController::handleToolEx(ThreadToolBar *panel, int option)
{
    return ReaderOptionsPanel::handle(this, panel, option);
}

void ThreadViewController::showAuthor(const QString &userId)
{
    ReaderFloorActions::showAuthor(this, userId);
}

void ThreadViewController::doReply(const QString &postId)
{
    ReaderFloorActions::reply(this, postId);
}

void ThreadViewController::doReport(const QString &postId)
{
    ReaderFloorActions::report(this, postId);
}

void ThreadViewController::doCustomReport(const BBSPostPtr &floor)
{
    ReaderFloorActions::gotoReport(this, floor);
}

BBSAuthorPtr ThreadViewController::newAuthor()
{
    return BBSAuthorPtr(new BBSAuthor);
}

bool ThreadViewController::customFavoryThread(const BBSItemPtr &)
{
    showStatusBarMessage(QStringLiteral("帖子收藏成功"));
    return true;
}

bool ThreadViewController::removeFavoryThread(const BBSItemPtr &)
{
    showStatusBarMessage(QStringLiteral("去除收藏成功"));
    return true;
}

void ThreadViewController::installTextMenu(bool on)
{
    auto *web = qobject_cast<VTWebView *>(mWebViewWidget.data());
    // Takes the menu off when the screen disappears, and also where the view is not a VTWebView or
    // the screen wants no menu of its own.
    if (!on || !web || !haveCustomWebViewMenu()) {
        if (mTextMenu)
            mTextMenu->uninstall();
        return;
    }
    // The menu is made once and reused. What it offers, such as sharing and searching, is
    // therefore settled at the first call and not asked again. Its callbacks hold a guarded
    // pointer and do nothing once the screen is gone.
    if (!mTextMenu) {
        ReaderTextMenu::Host host;
        QPointer<ThreadViewController> guard(this);
        host.message = [guard](const QString &text) {
            if (guard)
                guard->showStatusBarMessage(text);
        };
        host.openInBrowser = [guard](const QString &address) {
            if (guard)
                guard->webWillRequestURL(address);
        };
        if (isWeiBoShare()) {
            host.share = [guard](const WBShareItemPtr &item) {
                if (guard)
                    guard->postShareItemToWeibo(item);
            };
        }
        host.askToOpenCopiedLink = true;
        host.phrase = isSuppertPostThread();
        host.search = isWordSearch();
        mTextMenu = new ReaderTextMenu(host, this);
    }
    mTextMenu->install(web);
}

void ThreadViewController::gotoLocalWebBrowser()
{
    const QString address = getOriginalUrl();
    // Strict mode rejects a malformed address, where the default mode would try to repair it. The
    // test on the host catches relative ones, which are valid but lead nowhere by themselves.
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !url.isValid() || url.host().isEmpty()) {
        NLBaseAlert::SystemAlert(QStringLiteral("链接无效！"));
        return;
    }
    webWillRequestURL(address);
}

void ThreadViewController::gotoDownloadKelp()
{
    // The desktop has no store sheet: the product's page on the store's web
    // site opens in the system browser.
    BBSDelegate *delegate = BBSDelegate::applicationDelegate();
    const QUrl page = AppStore::productPageUrl(delegate ? delegate->otherAppID() : QString());
    if (page.isEmpty() || !platform::UrlOpener::shared()->open(page))
        showStatusBarMessage(QStringLiteral("暂无推荐应用"));
}

void ThreadViewController::webWillRequestURL(const QString &address)
{
    webWillRequestURL(address, QString(), true);
}

void ThreadViewController::webWillRequestURL(const QString &address, const QString &referer, bool userAgentPC)
{
    if (address.isEmpty())
        return;
    auto *browser = new InsideWebViewController;
    browser->setUrl(address);
    browser->setUrlRef(referer);
    const QUrl link(address);
    const std::optional<QList<QNetworkCookie>> session = BBSLoginCenter::loginCenter()->mLoginResCookie();
    // The login's cookies are used if there is a login, else the stored ones for this address.
    // Either way they pass through cookiesForLink together with the link and the thread's own
    // address before the browser gets them.
    const QList<QNetworkCookie> cookies =
        session ? *session : BBSCookieStorage::sharedHTTPCookieStorage().cookiesForURL(link);
    browser->setMDefaultCookies(InsideWebViewController::cookiesForLink(cookies, link, QUrl(getOriginalUrl())));
    browser->setDissDelegate(this);
    // The desktop identity is used only if both the caller and this screen's own setting want it.
    const bool pc = userAgentPC && insideWebViewUserPCUserAgent();
    browser->setMPCUserAgent(pc);
    browser->setAutoUserAgent(pc);
    presentOwnedScreen(browser);
}

void ThreadViewController::presentOwnedScreen(platform::ViewController *screen)
{
    // Set before presenting, because viewWillDisappear reads it to leave the banner and navigation
    // bar alone. If the screen is refused, the earlier value comes back: a plain false would be
    // wrong when another screen is already up over this one.
    const bool wasPushing = std::exchange(mIsPushOtherViewController, true);
    // Refused (another screen is up over this one): what was made for it
    // goes.
    if (!vtPresentOwnedViewController(screen, true))
        mIsPushOtherViewController = wasPushing;
}

void ThreadViewController::presentPhotoBrowser(const QStringList &photos, int index, const QString &referer)
{
    QList<ZeltPhotoPtr> list;
    for (const QString &address : photos) {
        ZeltPhotoPtr photo = ZeltPhoto::photoWithURL(QUrl(address));
        // Each picture is given the thread's address as its referer, since it was found on that
        // page.
        photo->setReferURL(referer);
        list.append(photo);
    }
    auto *viewer = new ZeltPhotoBrowser(list);
    viewer->setNeedTitle(photoViewShowTitle());
    viewer->setInitialPageIndex(index);
    viewer->setDissDelegate(this);
    presentOwnedScreen(viewer);
}

platform::NavigationController *ThreadViewController::customNavigationController(platform::ViewController *root)
{
    return new VTNavigationController(root);
}

void ThreadViewController::presentSetViewController(platform::ViewController *screen, bool animated)
{
    if (!screen)
        return;
    platform::NavigationController *navigation = customNavigationController(screen);
    if (isTabletLayout())
        navigation->setModalPresentationStyle(PresentationStyle::FormSheet);
    else
        screen->setModalPresentationStyle(PresentationStyle::PageSheet);
    presentViewController(navigation, animated);
}

void ThreadViewController::DidDissModalViewController(platform::ViewController *)
{
    vtDismissModalViewControllerAnimated(true);
}

void ThreadViewController::postThreadToWeibo()
{
    const QString title = mItem ? mItem->title() : QString();
    // Only prepares the text: the title, a line break and the thread's address, with no picture.
    // Nothing is posted until postShareItemToWeibo is called, which uses this item when it is
    // given none.
    mShareItem = WBShareItemPtr::create(title + QLatin1Char('\n') + getOriginalUrl(), QImage());
}

void ThreadViewController::postShareItemToWeibo(const WBShareItemPtr &item)
{
    // A given item replaces the prepared one and is kept for later calls; a null one leaves it in
    // use. With neither there is nothing to share, and the call ends.
    if (item)
        mShareItem = item;
    if (!mShareItem)
        return;
    if (BBSDelegate *delegate = BBSDelegate::applicationDelegate())
        delegate->shareSDKWithView(mToolbar, QRect(), 2, mShareItem->mContent(), getOriginalUrl(),
                                   mShareItem->mImage());
}

void ThreadViewController::gotoForwardEmail(const QString &title, const QString &address, bool isHTML)
{
    if (!VTMFMailComposeViewController::canSendMail()) {
        NLBaseAlert::SystemAlert(QStringLiteral("你不能发送邮件,请检查你的配置"));
        return;
    }
    auto *composer = new VTMFMailComposeViewController(this);
    composer->setSubject(QStringLiteral("好贴推荐"));
    composer->setMessageBody(title + QStringLiteral("\r\n") + address + QStringLiteral("\r\n\r\n")
                                 + VTMFMailComposeViewController::signature(),
                             isHTML);
    // The user may close the thread before the mail is finished, so the result is reported through
    // a guarded pointer. Outcomes other than sent and failed bring no message.
    QPointer<ThreadViewController> guard(this);
    composer->present([guard](platform::MailComposer::Result result) {
        if (!guard)
            return;
        if (result == platform::MailComposer::Result::Sent)
            guard->showStatusBarMessage(QStringLiteral("发送完成!"));
        else if (result == platform::MailComposer::Result::Failed)
            guard->showStatusBarMessage(QStringLiteral("发送失败，请检查你的配置"));
    });
}
