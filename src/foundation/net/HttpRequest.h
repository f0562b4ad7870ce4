#pragma once

#include "foundation/net/HttpDownloadCache.h"
#include "foundation/net/HttpError.h"
#include "foundation/net/HttpHeaders.h"

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

// One HTTP request of the client, on QNetworkAccessManager.
//
// Set it up, start it (asynchronously, or synchronously on a thread with an
// event loop), then read the answer. Any answer of the server finishes the
// request, whatever its status (a 503 page is a page); only transport errors,
// an answer past the size limit, the time-out and a cancel fail it, and
// error() tells which.
//
// Signals come on the thread that started the request. A receiver must not
// delete the request inside a signal; use deleteLater().
//
// Cookies: by default the manager's cookie store is read and written. With
// setUseCookiePersistence(false) the store is left alone and only the
// cookies of setRequestCookies() are sent, and of those only the ones whose
// domain matches the request's host (secure ones only over https), only to
// the configured forum and passport hosts, and never after a redirect to
// another host.
//
// Redirects are followed by hand, at most five hops; POST becomes GET on
// 301, 302 and 303.
class HttpRequest : public QObject
{
    Q_OBJECT

public:
    // Cache policy flags (combine with |). Only requests that have a download
    // cache look at them.
    enum CachePolicyFlag {
        UseDefaultCachePolicy = 0,
        DoNotReadFromCacheCachePolicy = 1,
        DoNotWriteToCacheCachePolicy = 2,
        AskServerIfModifiedWhenStaleCachePolicy = 4,
        AskServerIfModifiedCachePolicy = 8,
        OnlyLoadIfNotCachedCachePolicy = 16,
        DontLoadCachePolicy = 32,
        FallbackToCacheIfLoadFailsCachePolicy = 64,
    };

    static constexpr int kMaxRedirects = 5;

    explicit HttpRequest(const QUrl &url, QObject *parent = nullptr);
    ~HttpRequest() override;

    // The address asked for now (after redirects, the last hop's).
    QUrl url() const { return mURL; }
    QUrl originalURL() const { return mOriginalURL; }

    QByteArray requestMethod() const { return mMethod; }
    void setRequestMethod(const QByteArray &method) { mMethod = method.toUpper(); }
    QByteArray postBody() const { return mPostBody; }
    void setPostBody(const QByteArray &body) { mPostBody = body; }

    // Free data of the owner, handed back with the request.
    QVariantMap userInfo() const { return mUserInfo; }
    void setUserInfo(const QVariantMap &info) { mUserInfo = info; }

    // Seconds without any traffic after which the request fails as timed
    // out; 0 or less waits for ever.
    double timeOutSeconds() const { return mTimeOutSeconds; }
    void setTimeOutSeconds(double seconds) { mTimeOutSeconds = seconds; }
    // The time-out new requests start with (10 s).
    static double defaultTimeOutSeconds();
    static void setDefaultTimeOutSeconds(double seconds);

    HttpHeaders &requestHeaders() { return mRequestHeaders; }
    const HttpHeaders &requestHeaders() const { return mRequestHeaders; }
    void addRequestHeader(const QByteArray &name, const QByteArray &value) { mRequestHeaders.setValue(name, value); }

    // Whether Qt may ask for and inflate gzip or deflate answers. Off means
    // "Accept-Encoding: identity" unless the header is set by hand. A
    // request that sets Accept-Encoding itself gets the body as sent; an
    // answer in a content coding is then a failure, since the bytes could
    // not be read as a page.
    bool allowCompressedResponse() const { return mAllowCompressedResponse; }
    void setAllowCompressedResponse(bool allow) { mAllowCompressedResponse = allow; }

    bool useCookiePersistence() const { return mUseCookiePersistence; }
    void setUseCookiePersistence(bool use) { mUseCookiePersistence = use; }
    QList<QNetworkCookie> requestCookies() const { return mRequestCookies; }
    void setRequestCookies(const QList<QNetworkCookie> &cookies) { mRequestCookies = cookies; }

    // For an address taken from outside content (a post, a page): only an
    // address the client may fetch (ContentAddress::mayFetch) is asked, the
    // first and every redirect; for another the request fails with
    // HttpError::refusedAddress() and nothing goes to it. Off by default.
    bool publicOnly() const { return mPublicOnly; }
    void setPublicOnly(bool on) { mPublicOnly = on; }

    bool shouldRedirect() const { return mShouldRedirect; }
    void setShouldRedirect(bool follow) { mShouldRedirect = follow; }

    int cachePolicy() const { return mCachePolicy; }
    void setCachePolicy(int policy) { mCachePolicy = policy; }
    HttpDownloadCache *downloadCache() const { return mDownloadCache; }
    void setDownloadCache(HttpDownloadCache *cache) { mDownloadCache = cache; }
    HttpDownloadCache::StoragePolicy cacheStoragePolicy() const { return mCacheStoragePolicy; }
    void setCacheStoragePolicy(HttpDownloadCache::StoragePolicy policy) { mCacheStoragePolicy = policy; }
    // The process-wide default download cache (none unless set).
    static HttpDownloadCache *defaultCache();
    static void setDefaultCache(HttpDownloadCache *cache);

    // When set, the body goes to this file (written whole on success) and
    // responseData() stays empty.
    QString downloadDestinationPath() const { return mDownloadDestinationPath; }
    void setDownloadDestinationPath(const QString &path) { mDownloadDestinationPath = path; }

    // The longest answer body taken, in bytes; negative (the default) takes
    // any. A longer one stops as soon as its announced length or what has
    // arrived passes the limit, a whole body (a cached one too) is measured
    // again, and the request fails with HttpError::tooLong().
    qint64 maxAnswerBytes() const { return mMaxAnswerBytes; }
    void setMaxAnswerBytes(qint64 bytes) { mMaxAnswerBytes = bytes; }

    // The manager to use; the starting thread's shared one when unset.
    void setNetworkAccessManager(QNetworkAccessManager *manager) { mManager = manager; }

    void startAsynchronous();
    // Starts and waits, running a local event loop, until the request ends.
    void startSynchronous();
    // Stops a request that has not ended and fails it as cancelled (failed()
    // is emitted). Nothing happens once it has ended.
    void cancel();
    // Disconnects every receiver of this request's signals, then cancels.
    void clearDelegatesAndCancel();

    bool isExecuting() const { return mState == State::Executing; }
    // Ended, by an answer or by a failure.
    bool isFinished() const { return mState == State::Finished || mState == State::Failed; }
    bool isCancelled() const { return mError.isCancelled(); }
    bool didUseCachedResponse() const { return mDidUseCachedResponse; }

    // 0 until an answer arrived.
    int responseStatusCode() const { return mResponseStatusCode; }
    QByteArray responseStatusMessage() const { return mResponseStatusMessage; }
    const HttpHeaders &responseHeaders() const { return mResponseHeaders; }
    // The body, empty when none arrived (or it went to a file).
    QByteArray responseData() const { return mResponseData; }
    // The body moved out, responseData() empty after: a caller that hands a
    // large answer on keeps no second copy alive in the request.
    QByteArray takeResponseData() { return std::exchange(mResponseData, QByteArray()); }
    // The body decoded with responseEncoding(); null when there is no body.
    QString responseString() const;
    // The charset the answer declares in its Content-Type, else ISO-8859-1.
    QByteArray responseEncoding() const;
    // The cookies the last answer set, those its host may set only
    // (CookieDomain).
    QList<QNetworkCookie> responseCookies() const { return mResponseCookies; }
    HttpError error() const { return mError; }

    // Whether the cookie may go to the address: its domain is the host or a
    // parent domain of it that is no public suffix (CookieDomain; a
    // host-only cookie without a domain goes nowhere), and a secure cookie
    // needs https.
    static bool cookieMatchesURL(const QNetworkCookie &cookie, const QUrl &url);
    // The cookies of the list that the request would send to the address
    // when its cookie store is off: none unless the address is a configured
    // forum or passport host.
    static QList<QNetworkCookie> sessionCookiesForURL(const QList<QNetworkCookie> &cookies, const QUrl &url);
    // "a=1; b=2".
    static QByteArray cookieHeaderValue(const QList<QNetworkCookie> &cookies);

Q_SIGNALS:
    void started(HttpRequest *request);
    void finished(HttpRequest *request);
    void failed(HttpRequest *request);
    void downloadProgress(HttpRequest *request, qint64 received, qint64 total);
    void uploadProgress(HttpRequest *request, qint64 sent, qint64 total);

private:
    enum class State { Ready, Executing, Finished, Failed };

    void resetResponse();
    void sendHop();
    void onReplyFinished();
    void onTimeout();
    void restartTimer();
    void dropReply();
    void fail(HttpError::Kind kind, QNetworkReply::NetworkError code, const QString &message);
    void fail(const HttpError &error);
    bool finishFromCache();
    void finishWith(const QByteArray &body);

    QUrl mURL;
    QUrl mOriginalURL;
    QByteArray mMethod = "GET";
    QByteArray mPostBody;
    QVariantMap mUserInfo;
    double mTimeOutSeconds;
    HttpHeaders mRequestHeaders;
    bool mAllowCompressedResponse = true;
    bool mUseCookiePersistence = true;
    QList<QNetworkCookie> mRequestCookies;
    bool mPublicOnly = false;
    bool mShouldRedirect = true;
    int mCachePolicy = UseDefaultCachePolicy;
    HttpDownloadCache *mDownloadCache = nullptr;
    HttpDownloadCache::StoragePolicy mCacheStoragePolicy = HttpDownloadCache::StoragePolicy::SessionDuration;
    QString mDownloadDestinationPath;
    qint64 mMaxAnswerBytes = -1;
    QPointer<QNetworkAccessManager> mManager;

    State mState = State::Ready;
    QPointer<QNetworkReply> mReply;
    QTimer mTimer;
    int mRedirectCount = 0;
    // Set once a redirect leaves the first host: the explicit cookies stay
    // behind.
    bool mCookiesLeftBehind = false;
    bool mDecodedByClient = false;

    int mResponseStatusCode = 0;
    QByteArray mResponseStatusMessage;
    HttpHeaders mResponseHeaders;
    QByteArray mResponseData;
    QList<QNetworkCookie> mResponseCookies;
    HttpError mError;
    bool mDidUseCachedResponse = false;
};
