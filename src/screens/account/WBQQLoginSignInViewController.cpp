#include "screens/account/WBQQLoginSignInViewController.h"

#include "forum/model/Settings.h"
#include "forum/session/dravikEndpoints.h"
#include "foundation/net/HttpRequest.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "screens/account/AccountViews.h"
#include "screens/account/WBQQLoginInViewControllerDelegate.h"
#include "screens/thread/ReaderPagePool.h"
#include "uikit/NLBaseAlert.h"
#include "uikit/NavigationView.h"

#include <QDebug>
#include <QPushButton>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineView>

const QString WBQQLoginSignInViewController::kLoadingPage =
    QStringLiteral("<html><body><div align=center>%1</div></body></html>");
const QString WBQQLoginSignInViewController::kFailedTitle = QStringLiteral("网页加载失败");
const QString WBQQLoginSignInViewController::kAccept =
    QStringLiteral("text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,*/*;q=0.8");

namespace {

constexpr int kTopBarHeight = 44;

// Hands every navigation to the sign-in page first.
class SignInWebPage : public QWebEnginePage
{
public:
    SignInWebPage(QWebEngineProfile *profile, WBQQLoginSignInViewController *owner, QObject *parent)
        : QWebEnginePage(profile, parent), mOwner(owner)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        if (!isMainFrame)
            return true;
        return mOwner && mOwner->shouldStartLoadWithRequest(url);
    }

private:
    QPointer<WBQQLoginSignInViewController> mOwner;
};

QString newState()
{
    QString state;
    for (int i = 0; i < 4; ++i)
        state += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, u'0');
    return state;
}

QString escaped(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

bool sameEndpoint(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(-1) == b.port(-1)
           && a.path() == b.path();
}

} // namespace

WBQQLoginSignInViewController::WBQQLoginSignInViewController(QObject *parent)
    : DownloadViewController(parent), mState(newState())
{
    mProvider.type = SignInProviders::QQ;
}

WBQQLoginSignInViewController::~WBQQLoginSignInViewController()
{
    dropReplay();
    if (mWebView) {
        mWebView->stop();
        delete mWebView->page();
    }
}

QUrl WBQQLoginSignInViewController::authorizeRequestURL() const
{
    if (!mProvider.isValid())
        return QUrl();
    QString path;
    QString query;
    switch (mProvider.type) {
    case SignInProviders::QQ:
        path = QStringLiteral("/oauth2.0/authorize");
        query = QStringLiteral("client_id=%1&response_type=code&redirect_uri=%2");
        break;
    case SignInProviders::QQWeibo:
        path = QStringLiteral("/cgi-bin/oauth2/authorize");
        query = QStringLiteral("client_id=%1&response_type=code&redirect_uri=%2");
        break;
    case SignInProviders::SinaWeibo:
        path = QStringLiteral("/oauth2/authorize");
        query = QStringLiteral("client_id=%1&response_type=code&with_offical_account=1&redirect_uri=%2");
        break;
    default:
        return QUrl();
    }
    const QString address = mProvider.authorizeRoot + path + u'?'
                            + query.arg(escaped(mProvider.appId), escaped(mProvider.redirectURI))
                            + QStringLiteral("&state=") + escaped(mState);
    return QUrl(address, QUrl::StrictMode);
}

QString WBQQLoginSignInViewController::refURL() const
{
    if (mProvider.type != SignInProviders::QQ)
        return mWebLastRequestURLString;
    if (mProvider.loginRoot.isEmpty())
        return mProvider.authorizeRoot;
    const QString appId = escaped(mProvider.appId);
    const QString redirect = escaped(mProvider.redirectURI);
    return mProvider.loginRoot
           + QStringLiteral("/oauth/show?which=Login&display=pc&client_id=%1&redirect_uri=%2&response_type=code"
                            "&redirect_uri=%3&client_id=%4")
                 .arg(appId, redirect, redirect, appId);
}

QString WBQQLoginSignInViewController::titleForDocument(const QString &documentTitle) const
{
    if (documentTitle.size() > 2)
        return documentTitle;
    switch (mProvider.type) {
    case SignInProviders::QQ:
        return QStringLiteral("QQ帐号登录");
    case SignInProviders::QQWeibo:
        return QStringLiteral("腾讯微博登录");
    case SignInProviders::SinaWeibo:
        return QStringLiteral("新浪微博登陆");
    default:
        return documentTitle;
    }
}

WBQQLoginSignInViewController::Decision WBQQLoginSignInViewController::decisionForURL(const QUrl &url) const
{
    const QUrl redirect(mProvider.redirectURI);
    if (!redirect.isValid() || !sameEndpoint(url, redirect))
        return Decision::Load;
    // The code must be there with more than one character after "code=".
    const QString text = url.toString(QUrl::FullyEncoded);
    const qsizetype at = text.indexOf(QStringLiteral("code="));
    if (at < 0 || text.size() - (at + 5) <= 1)
        return Decision::Load;
    const QUrlQuery query(url);
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.size() <= 1)
        return Decision::Load;
    // A callback that does not carry our own state was not asked for by us.
    if (query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != mState)
        return Decision::Refuse;
    return Decision::Replay;
}

bool WBQQLoginSignInViewController::shouldStartLoadWithRequest(const QUrl &url)
{
    switch (decisionForURL(url)) {
    case Decision::Replay:
        authorToURL(url);
        mNeedHide = false;
        return false;
    case Decision::Refuse:
        qInfo().noquote() << "sign-in callback without the expected state refused";
        // Asked from inside the web engine's navigation decision: a modal
        // alert there would run a nested event loop under it. It shows on
        // the next turn of the event loop.
        QMetaObject::invokeMethod(this, [this] { showFailure(QString()); }, Qt::QueuedConnection);
        return false;
    case Decision::Load:
        break;
    }
    const QString address = url.toString();
    if (address != QLatin1String("about:blank") && address.size() > 12)
        mWebLastRequestURLString = address;
    return true;
}

void WBQQLoginSignInViewController::refresh()
{
    dropReplay();
    mNeedHide = true;
    const QUrl address = authorizeRequestURL();
    if (!mWebView || !address.isValid())
        return;
    mWebView->stop();
    mWebView->load(address);
    if (mRefreshBtn)
        mRefreshBtn->hide();
    showMBActive();
}

void WBQQLoginSignInViewController::authorToURL(const QUrl &url)
{
    dropReplay();
    auto *request = new HttpRequest(url, this);
    request->addRequestHeader("Referer", refURL().toUtf8());
    request->addRequestHeader("Accept", kAccept.toUtf8());
    request->setAllowCompressedResponse(false);
    // The answer must be the passport's own: its cookies make the session.
    request->setShouldRedirect(false);
    request->setUseCookiePersistence(false);
    setRequestCurrentUserAgent(request);
    connect(request, &HttpRequest::finished, this, &WBQQLoginSignInViewController::replayFinished);
    connect(request, &HttpRequest::failed, this, &WBQQLoginSignInViewController::replayFailed);
    mLoginRequest = request;
    if (isViewLoaded())
        showMBActive();
    request->startAsynchronous();
}

void WBQQLoginSignInViewController::replayFinished(HttpRequest *request)
{
    if (request != mLoginRequest)
        return;
    hideMBActive();
    mNeedHide = true;
    if (mRefreshBtn)
        mRefreshBtn->show();
    QString message;
    bool success = false;
    if (mSidelegate && dravikEndpoints::isPassportHost(request->url()))
        success = mSidelegate->WBQQLoginInViewController(this, request, &message);
    dropReplay();
    if (success) {
        backAction();
        return;
    }
    showFailure(message);
}

void WBQQLoginSignInViewController::replayFailed(HttpRequest *request)
{
    if (request != mLoginRequest)
        return;
    qInfo().noquote() << "sign-in replay failed:" << request->error().message;
    hideMBActive();
    mNeedHide = true;
    if (mRefreshBtn)
        mRefreshBtn->show();
    dropReplay();
    showFailure(QString());
}

void WBQQLoginSignInViewController::dropReplay()
{
    if (HttpRequest *request = mLoginRequest) {
        mLoginRequest = nullptr;
        request->disconnect(this);
        request->cancel();
        request->deleteLater();
    }
}

void WBQQLoginSignInViewController::showFailure(const QString &text)
{
    const QString shown = text.isEmpty() ? QStringLiteral("登录失败") : text;
    Q_EMIT failedPrompt(shown);
    NLBaseAlert::ModeAlertTitle(QStringLiteral("错误"), shown, QStringLiteral("确认"), QString());
}

void WBQQLoginSignInViewController::backAction()
{
    dropReplay();
    DownloadViewController::backAction();
}

void WBQQLoginSignInViewController::loadView()
{
    auto *view = new QWidget;
    mCustomNavBar = new NavigationView(view);
    mTitleLabel = new platform::Label(mCustomNavBar);
    mTitleLabel->setAlignment(Qt::AlignCenter);
    mBackBtn = new QPushButton(QStringLiteral("返回"), mCustomNavBar);
    mBackBtn->setFlat(true);
    connect(mBackBtn, &QPushButton::clicked, this, [this] { backAction(); });
    mRefreshBtn = new QPushButton(QStringLiteral("刷新"), mCustomNavBar);
    mRefreshBtn->setFlat(true);
    connect(mRefreshBtn, &QPushButton::clicked, this, [this] { refresh(); });
    mWebView = new QWebEngineView(view);
    mWebView->setPage(new SignInWebPage(ReaderPagePool::shared()->profile(), this, mWebView));
    connect(mWebView, &QWebEngineView::loadFinished, this,
            [this](bool ok) { webViewDidFinishLoad(ok, mWebView ? mWebView->title() : QString()); });
    setView(view);
}

void WBQQLoginSignInViewController::viewDidLoad()
{
    DownloadViewController::viewDidLoad();
    mWebView->setHtml(kLoadingPage.arg(QStringLiteral("加载中...")));
    setTitle(titleForDocument(QString()));
    mTitleLabel->setText(title());
    AccountViews::setTextColor(mTitleLabel, Settings::defaultSetting()->frontColor());
    if (navigationController()) {
        // In a navigation controller the bar is the controller's.
        delete mCustomNavBar;
        setUpImageBackButton();
        setUpImageRightButton(QStringLiteral("刷新"));
    }
    AccountViews::onResize(view(), [this] { layoutPage(); });
    refresh();
}

void WBQQLoginSignInViewController::handleCustomTopViewAtViewDidLoad()
{
    if (mCustomNavBar)
        resetView(mCustomNavBar, kStatusBarHeight, 0);
}

void WBQQLoginSignInViewController::layoutPage()
{
    QWidget *page = view();
    int top = 0;
    if (mCustomNavBar) {
        mCustomNavBar->setGeometry(0, mCustomNavBar->y(), page->width(), kTopBarHeight);
        mBackBtn->setGeometry(4, 4, 56, kTopBarHeight - 8);
        mRefreshBtn->setGeometry(page->width() - 60, 4, 56, kTopBarHeight - 8);
        mTitleLabel->setGeometry(64, 0, page->width() - 128, kTopBarHeight);
        top = mCustomNavBar->y() + kTopBarHeight;
    }
    mWebView->setGeometry(0, top, page->width(), qMax(0, page->height() - top));
}

void WBQQLoginSignInViewController::viewDidAppear(bool animated)
{
    DownloadViewController::viewDidAppear(animated);
    platform::View::setBackgroundColor(view(), Settings::defaultSetting()->backgroundColor());
    layoutPage();
}

void WBQQLoginSignInViewController::webViewDidFinishLoad(bool ok, const QString &documentTitle)
{
    if (ok) {
        setTitle(titleForDocument(documentTitle));
    } else if (mLoginRequest.isNull()) {
        // A load we stopped ourselves is not a failure.
        setTitle(kFailedTitle);
    }
    if (mTitleLabel)
        mTitleLabel->setText(title());
    if (mRefreshBtn)
        mRefreshBtn->show();
    if (mNeedHide)
        hideMBActive();
}
