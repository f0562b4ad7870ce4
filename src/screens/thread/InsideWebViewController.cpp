/*
 * Runs a small browser with its own web profile, a title bar and a row of buttons. loadView builds
 * the widgets, and viewDidLoad connects the page's signals before sending the starting address
 * through gotoURL. That first load may carry a Referer and chosen cookies, added by a request
 * interceptor; later loads go without them. The page's load signals then drive the spinner, the
 * buttons, the title and the error alert, and end in loadEnded. The destructor takes these apart
 * in a fixed order, the page before the profile.
 */
#include "screens/thread/InsideWebViewController.h"

#include "forum/model/Settings.h"
#include "forum/ui/WebViewUserAgent.h"
#include "foundation/VTCharsetConvert.h"
#include "foundation/net/HttpRequest.h"
#include "foundation/net/ServiceHosts.h"
#include "foundation/net/VTMutableURLRequest.h"
#include "platform/Clock.h"
#include "platform/Delayed.h"
#include "platform/UrlOpener.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "screens/thread/ReaderRequestGuard.h"
#include "screens/thread/ReaderTextMenu.h"
#include "screens/thread/VTWebPage.h"
#include "screens/thread/VTWebView.h"
#include "uikit/NLBaseAlert.h"
#include "uikit/NavigationView.h"

#include <QClipboard>
#include <QWebEngineHistory>
#include <QEvent>
#include <QGuiApplication>
#include <QToolButton>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

namespace {

const QString kErrorAlertKey = QStringLiteral("InsideWebViewController.error");
constexpr int kErrorAlertDelayMs = 300;

bool isSameOrSubdomain(const QString &host, const QString &domain)
{
    // An empty name matches nothing, not even another empty one.
    if (host.isEmpty() || domain.isEmpty())
        return false;
    // The dot in front of the domain makes the match stop at a label boundary: "a.b.c" belongs to
    // "b.c", while "ab.c" does not.
    return host == domain || host.endsWith(QLatin1Char('.') + domain);
}

// Whether the user has just clicked or pressed a key in the browser's page.
std::function<bool()> userClicked(InsideWebViewController *browser)
{
    // The function is kept by the interceptors, so it holds the browser by a guarded pointer. A
    // missing browser, view or page counts as no click.
    return [guard = QPointer<InsideWebViewController>(browser)] {
        VTWebView *view = guard ? guard->webView() : nullptr;
        auto *page = view ? qobject_cast<VTWebPage *>(view->page()) : nullptr;
        return page && page->hasRecentUserInput();
    };
}

// The browser's request guard; also sends the Referer and the chosen
// cookies with the browser's starting address, and with nothing else.
class StartRequestInterceptor : public ReaderRequestGuard
{
public:
    StartRequestInterceptor(InsideWebViewController *browser, const QUrl &start, const QByteArray &referer,
                            const QByteArray &cookie, QObject *parent)
        : ReaderRequestGuard(parent, Rule::NoCloserThanThePage), mStart(start.adjusted(QUrl::RemoveFragment)),
          mReferer(referer), mCookie(cookie)
    {
        setUserClicked(userClicked(browser));
    }
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        // The base guard judges the request first; the headers are an addition to its rule, not a
        // replacement for it.
        ReaderRequestGuard::interceptRequest(info);
        // Frames, pictures and scripts inside the page are never given the headers, even when they
        // share the starting address.
        if (mDone || info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            return;
        // Both sides are compared without their fragment, so an address ending in "#x" still
        // matches the request made for it.
        if (info.requestUrl().adjusted(QUrl::RemoveFragment) != mStart)
            return;
        // Set at the first match, so a later reload of the same address goes out without the two
        // headers.
        mDone = true;
        if (!mReferer.isEmpty())
            info.setHttpHeader("Referer", mReferer);
        if (!mCookie.isEmpty())
            info.setHttpHeader("Cookie", mCookie);
    }

private:
    QUrl mStart;
    QByteArray mReferer;
    QByteArray mCookie;
    bool mDone = false;
};

// Tries the text as it stands, then encoded as UTF-8, then as GB2312, and takes the first result
// that is valid and has a scheme. Strict parsing matters here: a tolerant parse would accept badly
// encoded text and the later attempts would not be reached. When all three fail the result is an
// empty address, which gotoURL ignores.
QUrl addressFromText(const QString &text)
{
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        url = QUrl(VTCharsetConvert::encodeStringFromUTF8URLString(text), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        url = QUrl(VTCharsetConvert::encodeStringFromGB2312URLString(text), QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() ? url : QUrl();
}

} // namespace

InsideWebViewController::InsideWebViewController(QObject *parent) : VTProgressViewController(parent)
{
    // Off the record, its own: nothing is written to disk and nothing is
    // shared with the reader's pages.
    mProfile = new QWebEngineProfile(this);
    // A page reaches nothing closer to this machine than itself.
    auto *guard = new ReaderRequestGuard(mProfile, ReaderRequestGuard::Rule::NoCloserThanThePage);
    // The guard needs to tell a user's click from a request the page makes by itself.
    guard->setUserClicked(userClicked(this));
    mProfile->setUrlRequestInterceptor(guard);
}

InsideWebViewController::~InsideWebViewController()
{
    platform::Delayed::cancelAll(this);
    if (mTextMenu)
        mTextMenu->uninstall();
    if (mWebView) {
        // Both delegates are detached before the load is stopped, so the web view does not call
        // back into an object that is being destroyed.
        mWebView->setVtWebDelegate(nullptr);
        mWebView->setPageDelegate(nullptr);
        mWebView->stopLoading();
        // The page goes before its profile.
        delete mWebView;
        mWebView = nullptr;
    }
    // Undone only if this screen turned it on, so that setup and removal stay paired.
    if (mOverrideOn)
        VTMutableURLRequest::unSetupUserAgentOverwrite();
    hideApplicationNetworkStatus();
    // Takes the interceptors with it, since they are its children.
    delete mProfile;
}

// Picks the cookies of the thread's session that may go with a link. The link's host must be the
// thread's host or a subdomain of it and also a session host; otherwise the list is empty. Each
// cookie must then match the address, still be valid and cover the path.
QList<QNetworkCookie> InsideWebViewController::cookiesForLink(const QList<QNetworkCookie> &cookies, const QUrl &link,
                                                              const QUrl &thread)
{
    QList<QNetworkCookie> out;
    const QString linkHost = link.host().toLower();
    const QString threadHost = thread.host().toLower();
    if (!isSameOrSubdomain(linkHost, threadHost) || !ServiceHosts::isSessionHost(link))
        return out;
    // Read once, so every cookie is judged against the same moment.
    const QDateTime now = platform::Clock::now();
    const QString path = link.path().isEmpty() ? QStringLiteral("/") : link.path();
    for (const QNetworkCookie &cookie : cookies) {
        if (!HttpRequest::cookieMatchesURL(cookie, link))
            continue;
        // Session cookies have no expiry date and skip this test. A cookie that expires exactly
        // now is already dropped.
        if (!cookie.isSessionCookie() && cookie.expirationDate() <= now)
            continue;
        const QString cookiePath = cookie.path().isEmpty() ? QStringLiteral("/") : cookie.path();
        // A cookie for "/forum" covers "/forum" and "/forum/x" but not "/forums", because the
        // character after the prefix must be a slash. Reading that character stays in range: the
        // paths differ and one starts with the other, so the link's path is longer.
        const bool pathMatches = path == cookiePath
            || (path.startsWith(cookiePath)
                && (cookiePath.endsWith(QLatin1Char('/')) || path.at(cookiePath.size()) == QLatin1Char('/')));
        if (pathMatches)
            out.append(cookie);
    }
    return out;
}

void InsideWebViewController::loadView()
{
    auto *root = new QWidget;
    // A starting size for the layout; later resizes arrive through the event filter.
    root->resize(375, 667);
    mNavigationView = new NavigationView(root);
    mCloseButton = new QToolButton(mNavigationView);
    mCloseButton->setText(QStringLiteral("关闭"));
    mCloseButton->setAutoRaise(true);
    connect(mCloseButton, &QToolButton::clicked, this, [this] { backAction(); });
    mTitleLabel = new platform::Label(mNavigationView);
    mTitleLabel->setAlignment(Qt::AlignCenter);
    QFont font = mTitleLabel->font();
    font.setPixelSize(17);
    mTitleLabel->setFont(font);

    mWebView = new VTWebView(root, mProfile);
    mNavToolBar = new QWidget(root);
    // Takes the button's action as a member function pointer, so the four toolbar buttons share
    // one way of being built and connected.
    const auto makeButton = [this](const QString &text, void (InsideWebViewController::*action)()) {
        auto *button = new QToolButton(mNavToolBar);
        button->setText(text);
        button->setAutoRaise(true);
        QFont f = button->font();
        f.setPixelSize(20);
        button->setFont(f);
        connect(button, &QToolButton::clicked, this, [this, action] { (this->*action)(); });
        return button;
    };
    mBackButton = makeButton(QStringLiteral("‹"), &InsideWebViewController::prePage);
    mNextButton = makeButton(QStringLiteral("›"), &InsideWebViewController::nextPage);
    mReloadButton = makeButton(QStringLiteral("⟳"), &InsideWebViewController::reflush);
    mActionButton = makeButton(QStringLiteral("⋯"), &InsideWebViewController::saveAction);
    // Escape, Alt+Left and the mouse's back button go back as everywhere
    // else: in the page's history first, then out of the browser.
    auto *back = new platform::GestureRecognizer(root);
    back->setBackGesture(true);
    back->setAction([this](platform::GestureRecognizer *) { goBack(); });
    // The root is a plain QWidget, so this filter is how its resizes reach layoutViews.
    root->installEventFilter(this);
    setView(root);
}

void InsideWebViewController::layoutViews()
{
    QWidget *root = view();
    const int w = root->width();
    const int h = root->height();
    mNavigationView->setGeometry(0, 0, w, kBarHeight);
    mCloseButton->setGeometry(4, 0, 56, kBarHeight);
    // The 64 on the left clears the close button, which ends at 60, and the same space on the
    // right keeps the title centred: a width of 375 leaves it 247.
    mTitleLabel->setGeometry(64, 0, w - 128, kBarHeight);
    mWebView->setGeometry(0, kBarHeight, w, h - 2 * kBarHeight);
    mNavToolBar->setGeometry(0, h - kBarHeight, w, kBarHeight);
    // Whole-number division: a width of 375 gives four buttons of 93 and leaves 3 unused at the
    // right edge.
    const int step = w / 4;
    const QList<QToolButton *> buttons = {mBackButton, mNextButton, mReloadButton, mActionButton};
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setGeometry(i * step, 0, step, kBarHeight);
    if (mActivityView)
        mActivityView->move((w - mActivityView->width()) / 2, (h - mActivityView->height()) / 2);
}

bool InsideWebViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The view is asked for only once it is loaded. The event is passed on in either case, so the
    // resize is observed and not consumed.
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize)
        layoutViews();
    return VTProgressViewController::eventFilter(watched, event);
}

void InsideWebViewController::viewDidLoad()
{
    // mAutoUserAgent works by switching mPCAgent on, and the code after this looks at mPCAgent
    // alone.
    if (mAutoUserAgent)
        mPCAgent = true;
    if (mPCAgent) {
        VTMutableURLRequest::setupUserAgentOverwrite();
        // Remembers that the override is in force: gotoURL then does not set it up a second time,
        // and the destructor knows to remove it.
        mOverrideOn = true;
        WebViewUserAgent::apply(mProfile);
    }
    mWebView->setPageDelegate(this);
    VTProgressViewController::viewDidLoad();
    setTitle(defaultTitle());
    mTitleLabel->setText(defaultTitle());
    mWebView->setVtWebDelegate(this);
    mWebView->setMSliderMeginTop(10);
    mWebView->setMSliderMeginBottom(10);
    mWebView->setMPullUpText(QStringLiteral("松开重新下载..."));
    mWebView->setMPullDownText(QStringLiteral("下拉重新下载..."));
    Settings *settings = Settings::defaultSetting();
    platform::View::setBackgroundColor(view(), settings->backgroundColor());
    platform::View::setBackgroundColor(mNavigationView, settings->backgroundColor());
    platform::View::setBackgroundColor(mNavToolBar, settings->backgroundColor());
    const QString front = settings->frontColor().name(QColor::HexArgb);
    mTitleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(front));
    for (QToolButton *b : {mCloseButton, mBackButton, mNextButton, mReloadButton, mActionButton})
        b->setStyleSheet(QStringLiteral("QToolButton { color: %1; } QToolButton:disabled { color: gray; }").arg(front));
    mWebView->updateScrollBar();

    QWebEnginePage *page = mWebView->page();
    // Connected before the first load below, so that its start and end are seen too.
    connect(page, &QWebEnginePage::loadStarted, this, [this] { loadStarted(); });
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            loadFinished(true, false, QString());
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            // A stopped load is told apart from a failed one because loadFinished raises no alert
            // for it.
            loadFinished(false, true, QString());
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            loadFinished(false, false,
                         info.errorString().isEmpty() ? QStringLiteral("网页加载失败") : info.errorString());
            break;
        // The started status lands here, as the loadStarted signal above already reports it.
        default:
            break;
        }
    });

    ReaderTextMenu::Host host;
    QPointer<InsideWebViewController> guard(this);
    host.message = [](const QString &text) { NLBaseAlert::ShowTipMessage(text); };
    // The menu's "open" loads the address in this browser, and the guarded pointer turns the call
    // into nothing once the browser is gone.
    host.openInBrowser = [guard](const QString &address) {
        if (guard)
            guard->gotoURL(QUrl(address));
    };
    mTextMenu = new ReaderTextMenu(host, this);
    layoutViews();
    updateButtons();
    // Comes last, when the signals, the text menu and the layout are ready.
    gotoURL(addressFromText(mUrl));
}

void InsideWebViewController::viewWillAppear(bool animated)
{
    VTProgressViewController::viewWillAppear(animated);
    // Paired with the uninstall in viewWillDisappear, so the menu is attached while the screen is
    // showing.
    mTextMenu->install(mWebView);
    layoutViews();
}

void InsideWebViewController::viewWillDisappear(bool animated)
{
    VTProgressViewController::viewWillDisappear(animated);
    mTextMenu->uninstall();
    hideApplicationNetworkStatus();
}

bool InsideWebViewController::lightStatusBar() const
{
    return Settings::defaultSetting()->night();
}

void InsideWebViewController::gotoURL(const QUrl &url)
{
    // Returning here leaves mStartingLoad set, so after an unusable starting address the next
    // valid one still counts as the start.
    if (!url.isValid() || url.isEmpty() || !mWebView)
        return;
    if (mPCAgent) {
        if (!mOverrideOn) {
            VTMutableURLRequest::setupUserAgentOverwrite();
            mOverrideOn = true;
        }
        WebViewUserAgent::apply(mProfile);
    }
    const bool starting = mStartingLoad;
    // Cleared before loading, so links followed later take the plain route below.
    mStartingLoad = false;
    if (!starting) {
        startLoad(url);
        return;
    }
    // The cookies go with the starting address only when it is on the host
    // they were chosen for.
    QByteArray cookie;
    if (!mCookies.isEmpty() && url.host().compare(QUrl(mUrl).host(), Qt::CaseInsensitive) == 0)
        cookie = HttpRequest::cookieHeaderValue(mCookies);
    // Must be in place before the load, because it acts on the outgoing request. It takes the
    // place of the constructor's guard on the profile and, being derived from the same class with
    // the same rule, keeps that rule in force. With nothing to send, the existing guard stays.
    if (!mUrlRef.isEmpty() || !cookie.isEmpty())
        mProfile->setUrlRequestInterceptor(new StartRequestInterceptor(this, url, mUrlRef.toUtf8(), cookie, mProfile));
    startLoad(url);
}

bool InsideWebViewController::webViewShouldStartLoad(ReaderWebView *, const QUrl &url, ReaderNavigationType type)
{
    // Ordinary navigation goes ahead. A request for a new window is refused in every case below,
    // and an accepted one is loaded in this same view instead.
    if (type != ReaderNavigationType::NewWindow)
        return true;
    // A window the page opens by itself is a request of the page's.
    if (!userClicked(this)() && !ReaderRequestGuard::pageMayReach(mWebView->url(), url))
        return false;
    QPointer<InsideWebViewController> guard(this);
    // Put off to the next turn, so the new load begins after this question has been answered.
    platform::Delayed::nextTurn(this, [guard, url] {
        if (guard)
            guard->gotoURL(url);
    });
    return false;
}

void InsideWebViewController::startLoad(const QUrl &url)
{
    mWebView->load(url);
}

void InsideWebViewController::prePage()
{
    if (mWebView && mWebView->history()->canGoBack())
        mWebView->back();
}

// Unlike prePage, which does nothing at the start of the history, this leaves the browser there.
void InsideWebViewController::goBack()
{
    if (mWebView && mWebView->history()->canGoBack())
        mWebView->back();
    else
        backAction();
}

void InsideWebViewController::nextPage()
{
    if (mWebView && mWebView->history()->canGoForward())
        mWebView->forward();
}

void InsideWebViewController::reflush()
{
    if (!mWebView)
        return;
    // Shown at once, without waiting for the page to report that loading has started.
    showSpinner();
    mWebView->stop();
    mWebView->reload();
}

void InsideWebViewController::saveAction()
{
    if (!mWebView)
        return;
    // Read before the sheet opens, so the choice applies to the page the user was looking at even
    // if it moves on meanwhile.
    const QUrl address = mWebView->url();
    const int answer = NLBaseAlert::ActionSheet(Settings::defaultSetting()->night()
                                                    ? NLBaseAlert::ActionSheetStyle::BlackTranslucent
                                                    : NLBaseAlert::ActionSheetStyle::Default,
                                                QString(), QStringLiteral("取消"), QString(), mWebView,
                                                {QStringLiteral("复制链接"), QStringLiteral("在浏览器打开")});
    // The view is tested again because the sheet was open in between.
    if (address.isEmpty() || !mWebView)
        return;
    // The answers follow the order of the button list: 0 copies, 1 opens the address outside, and
    // other values, such as a cancel, do nothing.
    if (answer == 0)
        QGuiApplication::clipboard()->setText(address.toString());
    else if (answer == 1)
        platform::UrlOpener::shared()->open(address);
}

void InsideWebViewController::showSpinner()
{
    // Created at the first load and kept for later ones.
    if (!mActivityView) {
        mActivityView = new platform::ActivityIndicatorView(platform::ActivityIndicatorView::Style::Gray, view());
        mActivityView->setHidesWhenStopped(true);
    }
    // Centres the indicator, which may have just been created and have no position yet.
    layoutViews();
    mActivityView->show();
    mActivityView->raise();
    mActivityView->startAnimating();
}

void InsideWebViewController::hideSpinner()
{
    if (mActivityView)
        mActivityView->stopAnimating();
}

void InsideWebViewController::loadStarted()
{
    mLoading = true;
    showSpinner();
    showApplicationNetworkStatus();
}

// Has three outcomes: success fetches the title, a stop is silent, and a failure schedules an
// alert. The indicators and buttons are brought up to date before any of them.
void InsideWebViewController::loadFinished(bool ok, bool stopped, const QString &error)
{
    mLoading = false;
    hideSpinner();
    hideApplicationNetworkStatus();
    updateButtons();
    if (ok) {
        QPointer<InsideWebViewController> guard(this);
        // The title arrives by callback, possibly after the browser is gone, hence the guarded
        // pointer. An empty title keeps the one on show.
        mWebView->getCurrentHtmlDocumentTitle([guard](const QString &title) {
            if (!guard || title.isEmpty())
                return;
            guard->setTitle(title);
            guard->mTitleLabel->setText(title);
        });
    } else if (!stopped) {
        // The message is copied into the delayed call, and the destructor's cancelAll drops the
        // alert if the browser goes within the 300 ms.
        platform::Delayed::after(this, kErrorAlertKey, kErrorAlertDelayMs,
                                 [error] { NLBaseAlert::SystemAlert(error); });
    }
    // Sent for success, stop and failure alike. Listeners may hear it before the new title has
    // arrived.
    Q_EMIT loadEnded(ok);
}

void InsideWebViewController::updateButtons()
{
    if (!mWebView)
        return;
    // The history changes as pages load, so this runs again after each load ends, besides once at
    // setup.
    mBackButton->setEnabled(mWebView->history()->canGoBack());
    mNextButton->setEnabled(mWebView->history()->canGoForward());
}
