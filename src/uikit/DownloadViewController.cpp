/*
 * Gives a screen the request machinery of DownloadObject by composition instead of a second base
 * class. Public calls such as startURLRequest go down to a private Holder; the hooks it overrides
 * come back up to the screen's methods of the same name, where a subclass can step in. The
 * screen's defaults go down again through the base* calls, which end in DownloadObject. Two
 * defaults differ: requestFrom builds form POST requests when isPOSTRequest says so, and
 * cacheModal reads the settings. On destruction the request is released first and the holder
 * detached after it.
 */
#include "uikit/DownloadViewController.h"

#include "forum/model/Settings.h"
#include "foundation/net/DownloadObject.h"
#include "foundation/net/HttpRequest.h"
#include "foundation/net/ServiceHosts.h"
#include "foundation/net/VTMutableURLRequest.h"
#include "platform/UserDefaults.h"

// User defaults key for a Referer that replaces the built-in one on form POST requests.
const QString DownloadViewController::kFormPostRefererKey = QStringLiteral("FormPostReferer");

namespace {

// One flag shared by all screens, not one per instance. Both cachePurgedFlag and
// screenCachePurgedFlag hand out a reference to it, so a write through either is seen by every
// screen.
bool gScreenCachePurged = false;

} // namespace

// The screen's request holder: the convention runs here, and every hook asks
// the screen. The base* calls give the screen the holder's own defaults.
class DownloadViewController::Holder : public DownloadObject
{
public:
    explicit Holder(DownloadViewController *screen) : DownloadObject(screen), mScreen(screen) {}

    // Cut off from the screen while the screen goes away: the cancel of a
    // running request then runs only the holder's own default.
    void detach() { mScreen = nullptr; }

    // The qualified DownloadObject:: calls bypass virtual dispatch, and that is what ends the
    // round trip. If a screen default called the plain hook instead, the holder would ask the
    // screen again and the two would call each other without end. A new hook therefore needs three
    // parts: a base* call here, an override below, and a screen method that uses the base* call.
    HttpRequest *baseRequestFrom(const QUrl &url) { return DownloadObject::requestFrom(url); }
    double baseRequestTimeout() { return DownloadObject::requestTimeout(); }
    bool baseIsAutoAddHeaderContentType() { return DownloadObject::isAutoAddHeaderContentType(); }
    bool baseIsSetRequestAcceptEncodingSDCH() { return DownloadObject::isSetRequestAcceptEncodingSDCH(); }
    void baseCustomConfig(HttpRequest *request, HttpHeaders &head) { DownloadObject::customConfig(request, head); }
    std::optional<QList<QNetworkCookie>> baseRequestUseCustomCookies()
    {
        return DownloadObject::requestUseCustomCookies();
    }
    bool baseUserPCUserAgent() { return DownloadObject::userPCUserAgent(); }
    QString baseCustomRequestUserAgent() { return DownloadObject::customRequestUserAgent(); }
    bool baseReqeustToLocalFileCache() { return DownloadObject::reqeustToLocalFileCache(); }
    void baseRequestStarted(HttpRequest *request) { DownloadObject::requestStarted(request); }
    void baseRequestFinished(HttpRequest *request) { DownloadObject::requestFinished(request); }
    void baseRequestFailed(HttpRequest *request) { DownloadObject::requestFailed(request); }
    void baseRequestCancel(HttpRequest *request) { DownloadObject::requestCancel(request); }
    void baseDownloadFinishRequest(HttpRequest *request) { DownloadObject::DownloadFinishRequest(request); }
    void baseResponseRequestCookies(const QList<QNetworkCookie> &cookies)
    {
        DownloadObject::responseRequestCookies(cookies);
    }
    void baseSetProgress(float progress) { DownloadObject::setProgress(progress); }
    bool baseWillRestartFilterResultError(const QString &text)
    {
        return DownloadObject::willRestartFilterResultError(text);
    }
    bool baseWillRestartFinishedInner(HttpRequest *request)
    {
        return DownloadObject::willRestartFinishedInner(request);
    }
    QUrl baseRequestURLFormat(const QString &text) { return DownloadObject::requestURLFormat(text); }

    // From here on, a hook asks the screen while mScreen is set. After detach(), those with a
    // result answer with DownloadObject's default.
    QUrl requestURLFormat(const QString &text) override
    {
        return mScreen ? mScreen->requestURLFormat(text) : DownloadObject::requestURLFormat(text);
    }
    HttpRequest *requestFrom(const QUrl &url) override
    {
        return mScreen ? mScreen->requestFrom(url) : DownloadObject::requestFrom(url);
    }
    double requestTimeout() override
    {
        return mScreen ? mScreen->requestTimeout() : DownloadObject::requestTimeout();
    }
    bool isAutoAddHeaderContentType() override
    {
        return mScreen ? mScreen->isAutoAddHeaderContentType() : DownloadObject::isAutoAddHeaderContentType();
    }
    bool isSetRequestAcceptEncodingSDCH() override
    {
        return mScreen ? mScreen->isSetRequestAcceptEncodingSDCH()
                       : DownloadObject::isSetRequestAcceptEncodingSDCH();
    }
    // Once detached, this hook does nothing at all, not even the base configuration. The same
    // holds for the started, finished, failed, cookie and progress hooks below.
    void customConfig(HttpRequest *request, HttpHeaders &requestHead) override
    {
        if (mScreen)
            mScreen->customConfig(request, requestHead);
    }
    std::optional<QList<QNetworkCookie>> requestUseCustomCookies() override
    {
        return mScreen ? mScreen->requestUseCustomCookies() : DownloadObject::requestUseCustomCookies();
    }
    bool userPCUserAgent() override
    {
        return mScreen ? mScreen->userPCUserAgent() : DownloadObject::userPCUserAgent();
    }
    QString customRequestUserAgent() override
    {
        return mScreen ? mScreen->customRequestUserAgent() : DownloadObject::customRequestUserAgent();
    }
    bool reqeustToLocalFileCache() override
    {
        return mScreen ? mScreen->reqeustToLocalFileCache() : DownloadObject::reqeustToLocalFileCache();
    }
    // There is no base* call for this one, because the screen's default comes from the settings
    // and not from DownloadObject.
    int cacheModal() override { return mScreen ? mScreen->cacheModal() : DownloadObject::cacheModal(); }

    void requestStarted(HttpRequest *request) override
    {
        if (mScreen)
            mScreen->requestStarted(request);
    }
    void requestFinished(HttpRequest *request) override
    {
        if (mScreen)
            mScreen->requestFinished(request);
    }
    void requestFailed(HttpRequest *request) override
    {
        if (mScreen)
            mScreen->requestFailed(request);
    }
    // Unlike the other outcome hooks, cancel and DownloadFinishRequest still run the base handling
    // when no screen is left.
    void requestCancel(HttpRequest *request) override
    {
        if (mScreen)
            mScreen->requestCancel(request);
        else
            DownloadObject::requestCancel(request);
    }
    void DownloadFinishRequest(HttpRequest *request) override
    {
        if (mScreen)
            mScreen->DownloadFinishRequest(request);
        else
            DownloadObject::DownloadFinishRequest(request);
    }
    void responseRequestCookies(const QList<QNetworkCookie> &cookies) override
    {
        if (mScreen)
            mScreen->responseRequestCookies(cookies);
    }
    void setProgress(float progress) override
    {
        if (mScreen)
            mScreen->setProgress(progress);
    }
    bool willRestartFilterResultError(const QString &text) override
    {
        return mScreen ? mScreen->willRestartFilterResultError(text)
                       : DownloadObject::willRestartFilterResultError(text);
    }
    bool willRestartFinishedInner(HttpRequest *request) override
    {
        return mScreen ? mScreen->willRestartFinishedInner(request) : DownloadObject::willRestartFinishedInner(request);
    }

protected:
    // Replaces the base's flag with the one the screens share.
    bool &cachePurgedFlag() override { return gScreenCachePurged; }

private:
    DownloadViewController *mScreen;
};

DownloadViewController::DownloadViewController(QObject *parent)
    : VTProgressViewController(parent), mHolder(new Holder(this))
{
}

DownloadViewController::~DownloadViewController()
{
    // Subclasses are gone by now: the cancel of a running request reaches
    // this class's requestCancel only.
    mHolder->releaseRequest();
    // The order matters: hooks called during the release still find this object, whose members are
    // alive until the destructor body ends. After this line the holder no longer reaches the
    // screen, so a later hook cannot touch a destroyed one.
    mHolder->detach();
}

DownloadObject *DownloadViewController::requestHolder() const
{
    return mHolder;
}

// Returns a reference, so callers can reset the shared flag as well as read it.
bool &DownloadViewController::screenCachePurgedFlag()
{
    return gScreenCachePurged;
}

// The holder runs the request; what it asks through its hooks on the way is answered by this
// screen's methods, including a subclass's overrides.
bool DownloadViewController::startURLRequest(const QUrl &url)
{
    return mHolder->startURLRequest(url);
}

void DownloadViewController::releaseRequest()
{
    mHolder->releaseRequest();
}

bool DownloadViewController::isDownloading() const
{
    return mHolder->isDownloading();
}

void DownloadViewController::startUserReflushEvent()
{
    mHolder->startUserReflushEvent();
}

void DownloadViewController::endUserReflushEvent()
{
    mHolder->endUserReflushEvent();
}

bool DownloadViewController::userReflushEvent() const
{
    return mHolder->userReflushEvent();
}

void DownloadViewController::setRequestCurrentUserAgent(HttpRequest *request)
{
    mHolder->setRequestCurrentUserAgent(request);
}

// A null result means that no PC user agent is wanted. When one is wanted, only a null custom
// agent falls back to the standard PC agent; an empty but non-null string is returned as it is.
QString DownloadViewController::currentRequestUserAgentString()
{
    if (!userPCUserAgent())
        return QString();
    const QString agent = customRequestUserAgent();
    return agent.isNull() ? VTMutableURLRequest::PCUserAgent() : agent;
}

HttpRequest *DownloadViewController::mURLRequest() const
{
    return mHolder->mURLRequest();
}

// The three static calls work on whichever request is passed in and need no screen. The lower-case
// versions further down ask this screen's own holder.
std::optional<QByteArray> DownloadViewController::NeedResponseData(const HttpRequest *request)
{
    return DownloadObject::NeedResponseData(request);
}

QString DownloadViewController::NeedResponseString(const HttpRequest *request)
{
    return DownloadObject::NeedResponseString(request);
}

void DownloadViewController::RemoveResponseCache(HttpRequest *request)
{
    DownloadObject::RemoveResponseCache(request);
}

std::optional<QByteArray> DownloadViewController::needResponseData() const
{
    return mHolder->needResponseData();
}

QString DownloadViewController::needResponseString() const
{
    return mHolder->needResponseString();
}

void DownloadViewController::removeResponseCache()
{
    mHolder->removeResponseCache();
}

// Like most defaults below, this takes the base* route; calling the holder's hook of the same name
// would come straight back here.
QUrl DownloadViewController::requestURLFormat(const QString &text)
{
    return mHolder->baseRequestURLFormat(text);
}

// A subclass that returns true switches requestFrom from the holder's standard request to the form
// POST built there.
bool DownloadViewController::isPOSTRequest()
{
    return false;
}

// For a POST, an empty URL gives null and no request is made; otherwise the caller receives a new
// request that this class keeps no pointer to. Without POST, the URL goes on unchecked and the
// holder's default decides.
HttpRequest *DownloadViewController::requestFrom(const QUrl &url)
{
    if (!isPOSTRequest())
        return mHolder->baseRequestFrom(url);
    if (url.isEmpty())
        return nullptr;
    auto *request = new HttpRequest(url);
    request->setRequestMethod("POST");
    HttpHeaders &headers = request->requestHeaders();
    // headers refers to the request's own table, so these edits act on the request directly.
    // Clearing comes first, so that it holds just the four values set below when it is returned.
    headers.clear();
    headers.setValue("X-Requested-With", "XMLHttpRequest");
    headers.setValue("Content-Type", "application/x-www-form-urlencoded");
    // Read anew for each POST, so a changed default applies from the next request on. A missing or
    // empty value falls back to defaultFormPostReferer().
    QString referer = platform::UserDefaults::standardUserDefaults().value(kFormPostRefererKey).toString();
    if (referer.isEmpty())
        referer = defaultFormPostReferer();
    headers.setValue("Referer", referer.toUtf8());
    headers.setValue("Accept-Encoding", "sdch");
    request->setAllowCompressedResponse(false);
    return request;
}

// The root address of the WWW service, as text; used when the user defaults hold no referer.
QString DownloadViewController::defaultFormPostReferer()
{
    return ServiceHosts::root(ServiceHosts::Service::WWW).toString();
}

double DownloadViewController::requestTimeout()
{
    return mHolder->baseRequestTimeout();
}

bool DownloadViewController::isAutoAddHeaderContentType()
{
    return mHolder->baseIsAutoAddHeaderContentType();
}

bool DownloadViewController::isSetRequestAcceptEncodingSDCH()
{
    return mHolder->baseIsSetRequestAcceptEncodingSDCH();
}

void DownloadViewController::customConfig(HttpRequest *request, HttpHeaders &requestHead)
{
    mHolder->baseCustomConfig(request, requestHead);
}

std::optional<QList<QNetworkCookie>> DownloadViewController::requestUseCustomCookies()
{
    return mHolder->baseRequestUseCustomCookies();
}

bool DownloadViewController::userPCUserAgent()
{
    return mHolder->baseUserPCUserAgent();
}

QString DownloadViewController::customRequestUserAgent()
{
    return mHolder->baseCustomRequestUserAgent();
}

bool DownloadViewController::reqeustToLocalFileCache()
{
    return mHolder->baseReqeustToLocalFileCache();
}

// The cache mode is looked up in the shared settings at each call, so a change there counts from
// the next time the holder asks.
int DownloadViewController::cacheModal()
{
    return Settings::defaultSetting()->cacheModal();
}

// This and the following hooks pass each event on to DownloadObject's own handling. An override
// that does not call the version here leaves that handling out, since the holder's override calls
// nothing but the screen.
void DownloadViewController::requestStarted(HttpRequest *request)
{
    mHolder->baseRequestStarted(request);
}

void DownloadViewController::requestFinished(HttpRequest *request)
{
    mHolder->baseRequestFinished(request);
}

void DownloadViewController::requestFailed(HttpRequest *request)
{
    mHolder->baseRequestFailed(request);
}

// Also reached from the destructor when a running request is cancelled there, by which time a
// subclass's override no longer takes part.
void DownloadViewController::requestCancel(HttpRequest *request)
{
    mHolder->baseRequestCancel(request);
}

void DownloadViewController::DownloadFinishRequest(HttpRequest *request)
{
    mHolder->baseDownloadFinishRequest(request);
}

void DownloadViewController::responseRequestCookies(const QList<QNetworkCookie> &cookies)
{
    mHolder->baseResponseRequestCookies(cookies);
}

void DownloadViewController::setProgress(float progress)
{
    mHolder->baseSetProgress(progress);
}

// This and willRestartFinishedInner return a decision to the holder. Without an override the
// answer is DownloadObject's own, the same one a detached holder gives.
bool DownloadViewController::willRestartFilterResultError(const QString &text)
{
    return mHolder->baseWillRestartFilterResultError(text);
}

bool DownloadViewController::willRestartFinishedInner(HttpRequest *request)
{
    return mHolder->baseWillRestartFinishedInner(request);
}
