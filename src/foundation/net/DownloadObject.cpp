#include "foundation/net/DownloadObject.h"

#include "foundation/net/HttpDownloadCache.h"
#include "foundation/net/VTMutableURLRequest.h"

#include <QFile>
#include <QStringDecoder>

const QString DownloadObject::kScriptRedirectMark = QStringLiteral("window.setInterval('window.status=location.href'");
const QStringList DownloadObject::kCacheServerMarks = {
    QStringLiteral("<p>Dravik cache server</p>"),
    QStringLiteral("503 Service Unavailable"),
    QStringLiteral("Error 503 Service Unavailable"),
    QStringLiteral("Dravik Cache Meditation:"),
};

namespace {

double gDefaultRequestTimeout = 60.0;
bool gDownloadObjectCachePurged = false;

// Cache policies: a refresh the user asked for checks with the server; any
// other load may take a cached copy. Both fall back to the cache on failure.
constexpr int kUserRefreshCachePolicy =
    HttpRequest::AskServerIfModifiedWhenStaleCachePolicy | HttpRequest::FallbackToCacheIfLoadFailsCachePolicy;
constexpr int kNormalCachePolicy = kUserRefreshCachePolicy | HttpRequest::OnlyLoadIfNotCachedCachePolicy;

// Charsets in which every ASCII character is written as its own single byte
// and no other bytes decode to one, so that ASCII text found in the decoded
// page is found in its bytes as well.
bool keepsAsciiAsIs(const QByteArray &charset)
{
    QByteArray name = charset.toLower();
    name.replace('-', QByteArray()).replace('_', QByteArray());
    static const QByteArrayList names = {
        "utf8", "gbk", "gb2312", "gb18030", "cp936", "xgbk", "big5", "big5hkscs", "iso88591",
        "latin1", "usascii", "ascii", "windows1252", "cp1252", "euccn", "eucjp", "euckr",
    };
    return names.contains(name);
}

// False when the answer's bytes show it holds neither the script redirect's
// mark nor all of the cache server's, without decoding it.
bool mayHoldRestartMarks(const HttpRequest *request)
{
    const std::optional<QByteArray> data = DownloadObject::NeedResponseData(request);
    if (!data || !keepsAsciiAsIs(request->responseEncoding()))
        return true;
    if (data->contains(DownloadObject::kScriptRedirectMark.toLatin1()))
        return true;
    for (const QString &mark : DownloadObject::kCacheServerMarks) {
        if (!data->contains(mark.toLatin1()))
            return false;
    }
    return true;
}

} // namespace

DownloadObject::DownloadObject(QObject *parent) : QObject(parent)
{
    InitCommonViewController();
}

DownloadObject::~DownloadObject()
{
    releaseRequest();
}

void DownloadObject::InitCommonViewController()
{
    mUserReflushEvent = false;
}

double DownloadObject::defaultRequestTimeout()
{
    return gDefaultRequestTimeout;
}

void DownloadObject::setDefaultRequestTimeout(double seconds)
{
    gDefaultRequestTimeout = seconds;
}

bool DownloadObject::startURLRequest(const QUrl &url)
{
    // An outside start begins a new fetch and a new re-fetch count; the
    // re-fetch itself keeps counting.
    const bool restart = mRestarting;
    mRestarting = false;
    if (!restart)
        mRestartCount = 0;

    releaseRequest();
    if (url.isEmpty() || !url.isValid())
        return false;
    HttpRequest *request = requestFrom(url);
    if (!request)
        return false;
    request->setParent(this);
    mRequest = request;

    request->setUserInfo({{QStringLiteral("name"), url}});
    configurationRequest(request);
    checkSetRequest(request);
    if (const std::optional<QList<QNetworkCookie>> cookies = requestUseCustomCookies()) {
        request->setUseCookiePersistence(false);
        request->setRequestCookies(*cookies);
    }
    private_SetRequest(request);
    customCacheConfig(request);
    request->startAsynchronous();
    return true;
}

void DownloadObject::dropRequest()
{
    HttpRequest *request = mRequest.data();
    mRequest = nullptr;
    if (!request)
        return;
    disconnect(request, nullptr, this, nullptr);
    // It may be the request whose signal is being handled right now.
    request->deleteLater();
}

void DownloadObject::releaseRequest()
{
    HttpRequest *request = mRequest.data();
    if (!request)
        return;
    if (request->isExecuting() && !request->isFinished()) {
        request->clearDelegatesAndCancel();
        requestCancel(request);
    }
    dropRequest();
}

bool DownloadObject::isDownloading() const
{
    return mRequest && mRequest->isExecuting();
}

void DownloadObject::setRequestCurrentUserAgent(HttpRequest *request)
{
    if (request)
        private_SetRequest(request);
}

std::optional<QByteArray> DownloadObject::NeedResponseData(const HttpRequest *request)
{
    if (!request)
        return std::nullopt;
    if (!request->responseData().isEmpty())
        return request->responseData();
    const QString path = request->downloadDestinationPath();
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    return std::nullopt;
}

QString DownloadObject::NeedResponseString(const HttpRequest *request)
{
    if (!request)
        return QString();
    if (!request->responseData().isEmpty())
        return request->responseString();
    const std::optional<QByteArray> data = NeedResponseData(request);
    if (!data)
        return QString();
    QStringDecoder decoder(request->responseEncoding().constData());
    QString text = decoder.isValid() ? QString(decoder(*data)) : QString::fromLatin1(*data);
    if (text.isNull())
        text = QStringLiteral("");
    return text;
}

void DownloadObject::RemoveResponseCache(HttpRequest *request)
{
    if (!request || request->downloadDestinationPath().isEmpty())
        return;
    if (HttpDownloadCache *cache = request->downloadCache())
        cache->removeCachedDataForURL(request->url());
}

QUrl DownloadObject::requestURLFormat(const QString &text)
{
    // As it stands: nothing is escaped or repaired, and a text that is not
    // a valid address makes no address.
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

HttpRequest *DownloadObject::requestFrom(const QUrl &url)
{
    return new HttpRequest(url);
}

double DownloadObject::requestTimeout()
{
    return gDefaultRequestTimeout;
}

bool DownloadObject::isAutoAddHeaderContentType()
{
    return true;
}

bool DownloadObject::isSetRequestAcceptEncodingSDCH()
{
    return false;
}

void DownloadObject::customConfig(HttpRequest *, HttpHeaders &)
{
}

std::optional<QList<QNetworkCookie>> DownloadObject::requestUseCustomCookies()
{
    return std::nullopt;
}

bool DownloadObject::userPCUserAgent()
{
    return true;
}

QString DownloadObject::customRequestUserAgent()
{
    return QString();
}

bool DownloadObject::reqeustToLocalFileCache()
{
    return false;
}

int DownloadObject::cacheModal()
{
    return 0;
}

void DownloadObject::requestStarted(HttpRequest *)
{
}

void DownloadObject::requestFinished(HttpRequest *)
{
}

void DownloadObject::requestFailed(HttpRequest *)
{
}

void DownloadObject::requestCancel(HttpRequest *)
{
    endUserReflushEvent();
}

void DownloadObject::DownloadFinishRequest(HttpRequest *request)
{
    const QList<QNetworkCookie> cookies = request->responseCookies();
    if (!cookies.isEmpty())
        responseRequestCookies(cookies);
}

void DownloadObject::responseRequestCookies(const QList<QNetworkCookie> &)
{
}

void DownloadObject::setProgress(float)
{
}

bool DownloadObject::willRestartFilterResultError(const QString &text)
{
    for (const QString &mark : kCacheServerMarks) {
        if (!text.contains(mark))
            return false;
    }
    return true;
}

bool DownloadObject::willRestartFinishedInner(HttpRequest *request)
{
    // Only a page that may be one to fetch again is decoded here, on the
    // interface thread: a long thread page took tens of milliseconds to
    // decode, only to be decoded again where it is read.
    const QString text = mRestartCount < 1 && mayHoldRestartMarks(request) ? NeedResponseString(request) : QString();
    if (text.isNull()) {
        mRestartCount = 0;
        return false;
    }
    if (text.contains(kScriptRedirectMark) || willRestartFilterResultError(text)) {
        const QUrl url = request->url();
        ++mRestartCount;
        RemoveResponseCache(request);
        mRestarting = true;
        const bool started = startURLRequest(url);
        mRestarting = false;
        if (started)
            return true;
        // Nothing could be started: the page is delivered after all.
        mRestartCount = 0;
        return false;
    }
    mRestartCount = 0;
    return false;
}

void DownloadObject::configurationRequest(HttpRequest *request)
{
    request->setTimeOutSeconds(requestTimeout());
    connect(request, &HttpRequest::started, this, [this](HttpRequest *r) {
        if (r == mRequest)
            requestStarted(r);
    });
    connect(request, &HttpRequest::finished, this, &DownloadObject::requestFinishedInner);
    connect(request, &HttpRequest::failed, this, &DownloadObject::requestFailedInner);
    auto progress = [this](HttpRequest *r, qint64 done, qint64 total) {
        if (r == mRequest && total > 0)
            setProgress(float(double(done) / double(total)));
    };
    connect(request, &HttpRequest::downloadProgress, this, progress);
    connect(request, &HttpRequest::uploadProgress, this, progress);
}

void DownloadObject::checkSetRequest(HttpRequest *request)
{
    HttpHeaders &headers = request->requestHeaders();
    if (isAutoAddHeaderContentType() && !headers.contains("Content-Type"))
        headers.setValue("Content-Type", "application/x-www-form-urlencoded");
    if (isSetRequestAcceptEncodingSDCH() && !headers.contains("Accept-Encoding")) {
        // The literal the service expects. Nothing will come back in sdch,
        // which needs a dictionary the client never offers; the body is read
        // as sent, and an answer in any content coding fails rather than
        // reach a parser as garbage.
        headers.setValue("Accept-Encoding", "sdch");
        request->setAllowCompressedResponse(false);
    }
    customConfig(request, headers);
}

void DownloadObject::private_SetRequest(HttpRequest *request)
{
    if (!userPCUserAgent())
        return;
    QString agent = customRequestUserAgent();
    if (agent.isNull())
        agent = VTMutableURLRequest::PCUserAgent();
    request->addRequestHeader("User-Agent", agent.toUtf8());
}

bool &DownloadObject::cachePurgedFlag()
{
    return gDownloadObjectCachePurged;
}

void DownloadObject::customCacheConfig(HttpRequest *request)
{
    request->setCachePolicy(mUserReflushEvent ? kUserRefreshCachePolicy : kNormalCachePolicy);
    if (!reqeustToLocalFileCache()) {
        bool &purged = cachePurgedFlag();
        if (!purged) {
            HttpDownloadCache *shared = HttpDownloadCache::sharedCache();
            shared->clearCachedResponsesForStoragePolicy(HttpDownloadCache::StoragePolicy::SessionDuration);
            shared->clearCachedResponsesForStoragePolicy(HttpDownloadCache::StoragePolicy::Permanently);
            purged = true;
        }
        request->setDownloadCache(nullptr);
        return;
    }
    const int modal = cacheModal();
    if (modal == 0)
        return;
    HttpDownloadCache *defaultCache = HttpRequest::defaultCache();
    request->setDownloadCache(defaultCache ? defaultCache : HttpDownloadCache::sharedCache());
    const auto policy =
        modal == 1 ? HttpDownloadCache::StoragePolicy::SessionDuration : HttpDownloadCache::StoragePolicy::Permanently;
    request->setCacheStoragePolicy(policy);
    if (defaultCache)
        request->setDownloadDestinationPath(defaultCache->pathToStoreCachedResponseDataForURL(request->url(), policy));
}

void DownloadObject::requestFinishedInner(HttpRequest *request)
{
    if (request != mRequest)
        return;
    if (willRestartFinishedInner(request))
        return;
    DownloadFinishRequest(request);
    requestFinished(request);
    endUserReflushEvent();
}

void DownloadObject::requestFailedInner(HttpRequest *request)
{
    if (request != mRequest)
        return;
    requestFailed(request);
    endUserReflushEvent();
}
