#include "screens/posting/ReplyWebViewController.h"

#include "forum/model/Settings.h"
#include "foundation/IcuRegex.h"
#include "foundation/net/ServiceHosts.h"
#include "platform/ui/Label.h"
#include "screens/thread/ThreadPageHtml.h"
#include "uikit/NavigationView.h"
#include "uikit/UIKitImages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

// The page of the compose screen: every navigation is the screen's question.
class ReplyWebPage : public QWebEnginePage
{
public:
    ReplyWebPage(QWebEngineProfile *profile, ReplyWebViewController *screen, QObject *parent)
        : QWebEnginePage(profile, parent), mScreen(screen)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        return !mScreen || mScreen->shouldStartLoad(url, type, isMainFrame);
    }

private:
    QPointer<ReplyWebViewController> mScreen;
};

// The page's requests, as the engine sends them: each is the screen's to
// see and amend.
class ReplyWebRequestInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    ReplyWebRequestInterceptor(ReplyWebViewController *screen, QObject *parent)
        : QWebEngineUrlRequestInterceptor(parent), mScreen(screen)
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (mScreen)
            mScreen->interceptRequest(info);
    }

private:
    QPointer<ReplyWebViewController> mScreen;
};

namespace {

constexpr int kBarHeight = 44;
const QString kStyleScriptName = QStringLiteral("dravik-compose-style");

} // namespace

ReplyWebViewController::ReplyWebViewController(QObject *parent) : VTProgressViewController(parent) {}

ReplyWebViewController::~ReplyWebViewController()
{
    // Nothing of the page is kept: its cookies go with it.
    if (QCoreApplication::instance() && !QCoreApplication::closingDown())
        composeProfile()->cookieStore()->deleteAllCookies();
    if (mWebView) {
        // The page must go before its profile; the view is the screen's.
        QWebEnginePage *page = mWebView->page();
        mWebView->setPage(nullptr);
        delete page;
    }
}

QWebEngineProfile *ReplyWebViewController::composeProfile()
{
    // Off the record: nothing of the service's pages reaches the disk.
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        profile = new QWebEngineProfile(QCoreApplication::instance());
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    }
    return profile;
}

QString ReplyWebViewController::getUrlVerifyReg()
{
    QString host;
    for (const QChar c : ServiceHosts::forumHost()) {
        if (!c.isLetterOrNumber() && c != u'-')
            host += u'\\';
        host += c;
    }
    return QStringLiteral("^https?://") + host + QStringLiteral("(:\\d+)?/m/(post|list)");
}

QString ReplyWebViewController::successMsg() const
{
    return mSuccessMsgString.isNull() ? QStringLiteral("回复成功！") : mSuccessMsgString;
}

QString ReplyWebViewController::appendCssScript(const QString &css)
{
    // Run as the document is created: the style is the new page's from its
    // first paint, and never lands in the page being left.
    return QStringLiteral("(function(css){var done=false;function add(){if(done||!document.documentElement)"
                          "return false;done=true;var s=document.createElement('style');s.type='text/css';"
                          "s.appendChild(document.createTextNode(css));"
                          "(document.head||document.documentElement).appendChild(s);return true;}"
                          "if(!add()){var o=new MutationObserver(function(){if(add())o.disconnect();});"
                          "o.observe(document,{childList:true,subtree:true});}})(")
           + ThreadPageHtml::jsStringLiteral(css) + QStringLiteral(");");
}

QString ReplyWebViewController::textAreaScript(const QString &text)
{
    return QStringLiteral("(function(t){var e=document.getElementById('textAreaContainer');if(!e)return false;"
                          "e.focus();e.innerHTML=t;return true;})(")
           + ThreadPageHtml::jsStringLiteral(text) + QStringLiteral(");");
}

bool ReplyWebViewController::isSuccessNavigation(const QUrl &url, bool mainFrame) const
{
    if (!mainFrame || !(mSubmitted || mScriptPosted) || mUrlVerifyReg.isEmpty())
        return false;
    const IcuRegex pattern(mUrlVerifyReg);
    return pattern.isValid() && pattern.hasMatch(url.toString(QUrl::FullyEncoded));
}

void ReplyWebViewController::loadView()
{
    auto *root = new QWidget;
    mLayout = new QVBoxLayout(root);
    mLayout->setContentsMargins(0, 0, 0, 0);
    mLayout->setSpacing(0);

    mNav = new NavigationView(root);
    mNav->setFixedHeight(kBarHeight);
    auto *bar = new QHBoxLayout(mNav);
    bar->setContentsMargins(6, 0, 6, 0);
    mBtnBack = new QToolButton(mNav);
    mBtnBack->setAutoRaise(true);
    mBtnBack->setIconSize(QSize(32, 32));
    mBtnBack->setFixedSize(40, 40);
    mBtnBack->setAccessibleName(QStringLiteral("返回"));
    mLabTitle = new platform::Label(mNav);
    mLabTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = mLabTitle->font();
    titleFont.setPixelSize(17);
    titleFont.setBold(true);
    mLabTitle->setFont(titleFont);
    bar->addWidget(mBtnBack);
    bar->addWidget(mLabTitle, 1);
    bar->addSpacing(40);
    mLayout->addWidget(mNav);

    mWebView = new QWebEngineView(root);
    auto *page = new ReplyWebPage(composeProfile(), this, mWebView);
    page->setUrlRequestInterceptor(new ReplyWebRequestInterceptor(this, page));
    mWebView->setPage(page);
    // The user's own taps and keys, wherever the engine puts its widget.
    mWebView->installEventFilter(this);
    for (QWidget *child : mWebView->findChildren<QWidget *>())
        child->installEventFilter(this);
    mLayout->addWidget(mWebView, 1);
    setView(root);
}

void ReplyWebViewController::viewDidLoad()
{
    VTProgressViewController::viewDidLoad();
    const Settings *settings = Settings::defaultSetting();
    mBtnBack->setIcon(QIcon(UIKitImages::imageNamed(settings->night() ? QStringLiteral("nav_btn_back_nt.png")
                                                                      : QStringLiteral("nav_btn_back.png"))));
    QPalette palette = mLabTitle->palette();
    palette.setColor(QPalette::WindowText, settings->frontColor());
    mLabTitle->setPalette(palette);
    connect(mBtnBack, &QToolButton::clicked, this, [this] { backAction(); });

    QWebEnginePage *page = mWebView->page();
    page->settings()->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, true);
    connect(page, &QWebEnginePage::loadFinished, this, &ReplyWebViewController::webViewDidFinishLoad);

    // The style sheet goes with every page of this view as it is created.
    QWebEngineScript style;
    style.setName(kStyleScriptName);
    style.setInjectionPoint(QWebEngineScript::DocumentCreation);
    style.setWorldId(QWebEngineScript::ApplicationWorld);
    style.setRunsOnSubFrames(false);
    style.setSourceCode(appendCssScript(mCustomCss));
    if (!mCustomCss.isEmpty())
        page->scripts().insert(style);

    if (mReplyRequest.isNull())
        return;
    QWebEngineCookieStore *store = composeProfile()->cookieStore();
    store->deleteAllCookies();
    QUrl origin = mReplyRequest.url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    for (const QNetworkCookie &cookie : std::as_const(mCookies)) {
        // The engine reads a cookie's domain as a Domain attribute: a
        // host-only cookie (its domain without a leading dot) goes in without
        // one, for its host, and so stays that host's alone.
        if (cookie.domain().isEmpty() || cookie.domain().startsWith(QLatin1Char('.'))) {
            store->setCookie(cookie, origin);
            continue;
        }
        QNetworkCookie hostOnly = cookie;
        hostOnly.setDomain(QString());
        QUrl host = origin;
        host.setHost(cookie.domain());
        store->setCookie(hostOnly, host);
    }
    // The Referer goes on in the request interceptor: the engine drops one
    // set on the request itself.
    mWebView->load(mReplyRequest.url);
}

void ReplyWebViewController::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QByteArray method = info.requestMethod();
    if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame && method == "GET"
        && !mReplyRequest.referer.isEmpty()
        && info.requestUrl().toString(QUrl::FullyEncoded) == mReplyRequest.url.toString(QUrl::FullyEncoded)) {
        info.setHttpHeader("Referer", mReplyRequest.referer);
    } else if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeXhr && method == "POST") {
        // The page posts by script, then moves on by itself.
        mScriptPosted = true;
    }
}

bool ReplyWebViewController::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            child->installEventFilter(this);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::KeyPress:
        // What the user does next is the user's: a link tapped after a
        // script post is no move of the page's.
        mScriptPosted = false;
        break;
    default:
        break;
    }
    return VTProgressViewController::eventFilter(watched, event);
}

void ReplyWebViewController::vt_viewDidLoad()
{
    if (!mTopTitleString.isEmpty())
        mLabTitle->setText(mTopTitleString);
}

bool ReplyWebViewController::lightStatusBar() const
{
    return Settings::defaultSetting()->night();
}

QColor ReplyWebViewController::statusBarBackgroundColor() const
{
    return Settings::defaultSetting()->backgroundColor();
}

void ReplyWebViewController::handleCustomTopViewAtViewDidLoad()
{
    if (mLayout)
        mLayout->setContentsMargins(0, 20, 0, 0);
}

bool ReplyWebViewController::shouldStartLoad(const QUrl &url, int type, bool mainFrame)
{
    if (mDone)
        return false;
    if (mainFrame) {
        switch (type) {
        case QWebEnginePage::NavigationTypeFormSubmitted:
            mSubmitted = true;
            break;
        case QWebEnginePage::NavigationTypeRedirect:
        case QWebEnginePage::NavigationTypeOther:
            // The hops of a submit (the service's redirect, a script's move).
            break;
        default:
            // A tapped link, a typed address, back, forward or reload.
            mSubmitted = false;
            break;
        }
    }
    if (isSuccessNavigation(url, mainFrame)) {
        mDone = true;
        const QString message = successMsg();
        showStatusBarMessage(message);
        Q_EMIT succeeded(message);
        // Out of the engine's call before the screen goes.
        QMetaObject::invokeMethod(this, &ReplyWebViewController::close, Qt::QueuedConnection);
        return false;
    }
    return true;
}

void ReplyWebViewController::webViewDidFinishLoad(bool ok)
{
    if (ok)
        ++mFinishedLoads;
    // A page shown is no longer on its way from a submit or a script post.
    mSubmitted = false;
    mScriptPosted = false;
    // The starting text goes in once: a page that comes back after a
    // refused submit holds what the user wrote.
    if (ok && !mScriptRun && !mCustomJavascript.isEmpty()) {
        mScriptRun = true;
        mWebView->page()->runJavaScript(mCustomJavascript, QWebEngineScript::ApplicationWorld);
    }
    Q_EMIT pageLoaded(ok);
}

void ReplyWebViewController::close()
{
    dismissViewController(true);
}
