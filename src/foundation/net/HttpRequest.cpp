/*
 * Runs one HTTP exchange as a state machine that ends in Finished or Failed. startAsynchronous()
 * either ends from the cache or calls sendHop(), whose reply comes back to onReplyFinished(); that
 * follows a redirect with another hop or passes the body to finishWith(). A time-out, a cancel or
 * a transport failure ends in fail(), the first and last after a try at the cache. Handlers that
 * can run late check for State::Executing first, so an exchange that has ended does not end again.
 */
#include "foundation/net/HttpRequest.h"

#include "foundation/net/ContentAddress.h"
#include "foundation/net/CookieDomain.h"
#include "foundation/net/HttpClient.h"
#include "foundation/net/ServiceHosts.h"
#include "platform/PrivateFile.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStringDecoder>

#include <atomic>

namespace {

// Atomic because requests may be made on several threads. The constructor copies the time-out, so
// a new default leaves existing requests as they are.
std::atomic<double> gDefaultTimeOut{10.0};
std::atomic<HttpDownloadCache *> gDefaultCache{nullptr};

// Errors that Qt derives from an HTTP status: the server answered.
bool isAnswerError(QNetworkReply::NetworkError code)
{
    // Qt reports a 404 as 203 and a 500 as 401, so both count as answers. Codes below 200 are
    // connection and proxy errors, and those from 301 are protocol errors.
    const int c = int(code);
    return code == QNetworkReply::NoError || (c >= 201 && c <= 299) || (c >= 401 && c <= 499);
}

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isWebScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

HttpRequest::HttpRequest(const QUrl &url, QObject *parent)
    : QObject(parent), mURL(url), mOriginalURL(url), mTimeOutSeconds(gDefaultTimeOut.load())
{
    mTimer.setSingleShot(true);
    connect(&mTimer, &QTimer::timeout, this, &HttpRequest::onTimeout);
}

HttpRequest::~HttpRequest()
{
    // Drops the reply without emitting failed(), so an owner that deletes a running request hears
    // nothing more from it.
    dropReply();
}

double HttpRequest::defaultTimeOutSeconds()
{
    return gDefaultTimeOut.load();
}

void HttpRequest::setDefaultTimeOutSeconds(double seconds)
{
    gDefaultTimeOut.store(seconds);
}

HttpDownloadCache *HttpRequest::defaultCache()
{
    return gDefaultCache.load();
}

void HttpRequest::setDefaultCache(HttpDownloadCache *cache)
{
    gDefaultCache.store(cache);
}

bool HttpRequest::cookieMatchesURL(const QNetworkCookie &cookie, const QUrl &url)
{
    if (!url.isValid() || !isWebScheme(url))
        return false;
    if (cookie.isSecure() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return false;
    return CookieDomain::fitsHost(cookie.domain(), url.host());
}

// The host must be a session host before a cookie's own domain is looked at, so a matching domain
// alone is not enough. sendHop() asks again for each hop, as the address may have changed.
QList<QNetworkCookie> HttpRequest::sessionCookiesForURL(const QList<QNetworkCookie> &cookies, const QUrl &url)
{
    QList<QNetworkCookie> out;
    if (!ServiceHosts::isSessionHost(url))
        return out;
    for (const QNetworkCookie &cookie : cookies) {
        if (cookieMatchesURL(cookie, url))
            out.append(cookie);
    }
    return out;
}

QByteArray HttpRequest::cookieHeaderValue(const QList<QNetworkCookie> &cookies)
{
    QByteArray value;
    for (const QNetworkCookie &cookie : cookies) {
        if (!value.isEmpty())
            value += "; ";
        value += cookie.toRawForm(QNetworkCookie::NameAndValueOnly);
    }
    return value;
}

// The first charset that is not empty wins. For text/html; charset="gbk" the second part, trimmed,
// loses the 8 characters of charset= and leaves "gbk" in quotes, 5 characters, of which the middle
// 3 are returned. Without a charset the answer is taken as Latin-1.
QByteArray HttpRequest::responseEncoding() const
{
    const QByteArray type = mResponseHeaders.value("Content-Type").value_or(QByteArray());
    for (QByteArray part : type.split(';')) {
        part = part.trimmed();
        if (part.toLower().startsWith("charset=")) {
            QByteArray name = part.mid(8).trimmed();
            if (name.size() >= 2 && (name.startsWith('"') || name.startsWith('\'')))
                name = name.mid(1, name.size() - 2);
            if (!name.isEmpty())
                return name;
        }
    }
    return QByteArrayLiteral("ISO-8859-1");
}

QString HttpRequest::responseString() const
{
    if (mResponseData.isEmpty())
        return QString();
    QStringDecoder decoder(responseEncoding().constData());
    if (!decoder.isValid())
        return QString::fromLatin1(mResponseData);
    QString text = decoder(mResponseData);
    // A null string means there was no body, so a body that decodes to no characters must give an
    // empty string that is not null.
    if (text.isNull())
        text = QStringLiteral("");
    return text;
}

void HttpRequest::resetResponse()
{
    mResponseStatusCode = 0;
    mResponseStatusMessage.clear();
    mResponseHeaders.clear();
    mResponseData.clear();
    mResponseCookies.clear();
    mError = HttpError();
    mDidUseCachedResponse = false;
    mRedirectCount = 0;
    mCookiesLeftBehind = false;
    // Redirects move mURL along, so a second start has to go back to the address first asked.
    mURL = mOriginalURL;
}

void HttpRequest::startAsynchronous()
{
    if (mState == State::Executing)
        return;
    resetResponse();
    mState = State::Executing;
    // Chosen at the start, not in the constructor, so the manager is that of the thread which
    // starts the request.
    if (!mManager)
        mManager = HttpClient::threadManager();

    // The refusal is queued so that failed() comes after started() and after this call returns.
    // The state is checked again then, as a slot may have cancelled the request meanwhile.
    if (mPublicOnly && !ContentAddress::mayFetch(mURL)) {
        Q_EMIT started(this);
        QMetaObject::invokeMethod(this, [this] {
            if (mState == State::Executing)
                fail(HttpError::refusedAddress());
        }, Qt::QueuedConnection);
        return;
    }
    const bool readCache = mDownloadCache && !(mCachePolicy & DoNotReadFromCacheCachePolicy);
    // With either of these policies a kept copy ends the request without the network. The fallback
    // policy alone does not: it still sends the request and turns to the copy only on failure. The
    // copy is read again when the queued call runs, so it can be gone by then.
    if (readCache && (mCachePolicy & (OnlyLoadIfNotCachedCachePolicy | DontLoadCachePolicy))
        && mDownloadCache->cachedResponseDataForURL(mURL)) {
        Q_EMIT started(this);
        // Never end inside start(): the owner has not seen it return yet.
        QMetaObject::invokeMethod(this, [this] {
            if (mState == State::Executing && !finishFromCache())
                fail(HttpError::Kind::Transport, QNetworkReply::ContentNotFoundError, QStringLiteral("cached copy vanished"));
        }, Qt::QueuedConnection);
        return;
    }
    // The hop is sent before started() is emitted, so a slot that cancels at once has a reply to
    // drop.
    sendHop();
    Q_EMIT started(this);
}

void HttpRequest::startSynchronous()
{
    QEventLoop loop;
    QObject context;
    connect(this, &HttpRequest::finished, &context, [&loop] { loop.quit(); });
    connect(this, &HttpRequest::failed, &context, [&loop] { loop.quit(); });
    startAsynchronous();
    // The request may have ended already, for example when a slot of started() cancelled it. A
    // quit() before exec() has no effect, so entering the loop then would wait forever.
    if (mState == State::Executing)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void HttpRequest::sendHop()
{
    QNetworkRequest request(mURL);
    for (const HttpHeaders::Field &field : mRequestHeaders.fields())
        request.setRawHeader(field.first, field.second);
    // Without this header Qt would ask for compression by itself. A value set in the request's own
    // headers wins.
    if (!mAllowCompressedResponse && !mRequestHeaders.contains("Accept-Encoding"))
        request.setRawHeader("Accept-Encoding", "identity");
    // Qt inflates only what it asked for itself.
    mDecodedByClient = !request.hasRawHeader("Accept-Encoding");

    // Without persistence the manager's cookie store is neither read nor filled, and the request's
    // own cookies are picked for this hop. After a change of host none are sent, even if a later
    // hop returns to the first host.
    if (!mUseCookiePersistence) {
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        const QList<QNetworkCookie> cookies =
            mCookiesLeftBehind ? QList<QNetworkCookie>() : sessionCookiesForURL(mRequestCookies, mURL);
        if (!cookies.isEmpty())
            request.setRawHeader("Cookie", cookieHeaderValue(cookies));
    }
    // Cookies set by hand belong to the first host too.
    if (mCookiesLeftBehind)
        request.setRawHeader("Cookie", QByteArray());
    // A redirect must come back as a plain answer, so that onReplyFinished() can check the next
    // address and count the hop. The two cache attributes keep Qt's own cache out, leaving
    // mDownloadCache as the only one.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    QNetworkReply *reply = nullptr;
    if (mMethod == "GET")
        reply = mManager->get(request);
    else if (mMethod == "HEAD")
        reply = mManager->head(request);
    else if (mMethod == "POST")
        reply = mManager->post(request, mPostBody);
    else if (mMethod == "PUT")
        reply = mManager->put(request, mPostBody);
    else
        reply = mManager->sendCustomRequest(request, mMethod, mPostBody);
    mReply = reply;

    connect(reply, &QNetworkReply::finished, this, &HttpRequest::onReplyFinished);
    // Progress in either direction starts the timer again, so the time-out measures silence and
    // not the whole transfer: with 10 s, a download of several minutes passes as long as no gap
    // reaches 10 s.
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        restartTimer();
        Q_EMIT downloadProgress(this, received, total);
    });
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        restartTimer();
        Q_EMIT uploadProgress(this, sent, total);
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpRequest::restartTimer);
    if (mMaxAnswerBytes >= 0)
        HttpClient::limitAnswer(reply, mMaxAnswerBytes);
    restartTimer();
}

void HttpRequest::restartTimer()
{
    if (mState != State::Executing || mTimeOutSeconds <= 0) {
        mTimer.stop();
        return;
    }
    // Whole milliseconds, at least 1: 10.0 s gives 10000, while 0.0004 s would round down to 0 and
    // fire at once. A time-out of zero or less was handled above as none.
    mTimer.start(qMax(1, int(mTimeOutSeconds * 1000.0)));
}

void HttpRequest::dropReply()
{
    mTimer.stop();
    if (QNetworkReply *reply = mReply.data()) {
        // Forgotten and disconnected before the abort, because abort() emits finished() at once
        // and onReplyFinished() would take it for the end of the request.
        mReply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        // A reply that has failed already is only waiting to say so;
        // aborting it would report a second error.
        if (reply->isRunning() && reply->error() == QNetworkReply::NoError)
            reply->abort();
        reply->deleteLater();
    }
}

void HttpRequest::onTimeout()
{
    if (mState != State::Executing)
        return;
    dropReply();
    if (finishFromCache())
        return;
    fail(HttpError::Kind::TimedOut, QNetworkReply::TimeoutError,
         QStringLiteral("The request timed out after %1 s").arg(mTimeOutSeconds));
}

// A request that was never started is cancelled as well and reports failed(); one that has ended
// keeps its result.
void HttpRequest::cancel()
{
    if (mState == State::Finished || mState == State::Failed)
        return;
    dropReply();
    fail(HttpError::Kind::Cancelled, QNetworkReply::OperationCanceledError, QStringLiteral("The request was cancelled"));
}

void HttpRequest::clearDelegatesAndCancel()
{
    // Cut first, for every listener, because cancel() emits failed().
    disconnect(this, &HttpRequest::started, nullptr, nullptr);
    disconnect(this, &HttpRequest::finished, nullptr, nullptr);
    disconnect(this, &HttpRequest::failed, nullptr, nullptr);
    disconnect(this, &HttpRequest::downloadProgress, nullptr, nullptr);
    disconnect(this, &HttpRequest::uploadProgress, nullptr, nullptr);
    cancel();
}

void HttpRequest::fail(HttpError::Kind kind, QNetworkReply::NetworkError code, const QString &message)
{
    HttpError error;
    error.kind = kind;
    error.code = code;
    error.message = message;
    fail(error);
}

void HttpRequest::fail(const HttpError &error)
{
    mError = error;
    // State and error are set before the signal, and nothing follows it, because a slot may read
    // them or start the request again.
    mState = State::Failed;
    Q_EMIT failed(this);
}

// True means that the request has ended, not that it succeeded: finishWith() can still fail on the
// size limit or on writing the file. False leaves it running, for the caller to fail.
bool HttpRequest::finishFromCache()
{
    if (!mDownloadCache || (mCachePolicy & DoNotReadFromCacheCachePolicy))
        return false;
    if (mState != State::Executing)
        return false;
    const bool allowed = (mCachePolicy & (OnlyLoadIfNotCachedCachePolicy | DontLoadCachePolicy | FallbackToCacheIfLoadFailsCachePolicy));
    if (!allowed)
        return false;
    const std::optional<QByteArray> cached = mDownloadCache->cachedResponseDataForURL(mURL);
    if (!cached)
        return false;
    // Set before finishWith(), which would otherwise write the copy back to the cache. The status
    // is 200 because finishWith() stores no other answers.
    mDidUseCachedResponse = true;
    mResponseStatusCode = 200;
    mResponseStatusMessage = "OK";
    mError = HttpError();
    finishWith(*cached);
    return true;
}

void HttpRequest::finishWith(const QByteArray &body)
{
    if (HttpClient::isTooLong(body.size(), mMaxAnswerBytes)) {
        fail(HttpError::tooLong(mMaxAnswerBytes));
        return;
    }
    if (!mDownloadDestinationPath.isEmpty()) {
        // QSaveFile replaces the destination only on commit(), so a failed write leaves an earlier
        // file whole. The body then goes to the file alone and mResponseData stays empty.
        QSaveFile file(mDownloadDestinationPath);
        if (!platform::PrivateFile::open(file) || file.write(body) != body.size() || !file.commit()) {
            fail(HttpError::Kind::Transport, QNetworkReply::UnknownContentError,
                 QStringLiteral("The answer could not be written to %1").arg(mDownloadDestinationPath));
            return;
        }
    } else {
        mResponseData = body;
    }
    // Only a fresh 200 is kept, under mURL, which after redirects is the address that answered. A
    // failed store does not fail the request.
    if (mDownloadCache && !mDidUseCachedResponse && mResponseStatusCode == 200
        && !(mCachePolicy & DoNotWriteToCacheCachePolicy))
        mDownloadCache->storeResponseForURL(mURL, body, mCacheStoragePolicy);
    mState = State::Finished;
    Q_EMIT finished(this);
}

void HttpRequest::onReplyFinished()
{
    QNetworkReply *reply = mReply.data();
    if (!reply || sender() != reply || mState != State::Executing)
        return;
    mTimer.stop();
    // Let go before any signal is emitted, as a slot may start the request again and set a new
    // mReply. The reply itself can still be read below, because deleteLater() waits for the event
    // loop.
    mReply = nullptr;
    reply->deleteLater();
    disconnect(reply, nullptr, this, nullptr);

    // Asked first, because the abort looks like a transport failure and would otherwise lead to
    // the cached copy.
    if (HttpClient::answerTooLong(reply)) {
        fail(HttpError::tooLong(mMaxAnswerBytes));
        return;
    }
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError code = reply->error();
    // Both are needed: a connection that breaks in the middle of the body has a status but also a
    // transport error. When there is no status and no error, an unknown network error is reported,
    // so the failure still carries a code.
    if (!statusAttribute.isValid() || !isAnswerError(code)) {
        if (finishFromCache())
            return;
        fail(HttpError::Kind::Transport, code == QNetworkReply::NoError ? QNetworkReply::UnknownNetworkError : code,
             reply->errorString());
        return;
    }

    const int status = statusAttribute.toInt();
    const QByteArray location = reply->rawHeader("Location");
    if (mShouldRedirect && isRedirectStatus(status) && !location.isEmpty()) {
        const QUrl next = mURL.resolved(QUrl::fromEncoded(location.trimmed()));
        if (next.isValid() && isWebScheme(next)) {
            if (mRedirectCount >= kMaxRedirects) {
                fail(HttpError::Kind::Transport, QNetworkReply::TooManyRedirectsError,
                     QStringLiteral("More than %1 redirects").arg(kMaxRedirects));
                return;
            }
            // Checked at every hop, since a public address can redirect to a local one.
            if (mPublicOnly && !ContentAddress::mayFetch(next)) {
                fail(HttpError::refusedAddress());
                return;
            }
            ++mRedirectCount;
            if (next.host().compare(mURL.host(), Qt::CaseInsensitive) != 0)
                mCookiesLeftBehind = true;
            // These statuses turn a POST into a GET, so the body and its length must go. 307 and
            // 308 repeat the method and the body.
            if ((status == 301 || status == 302 || status == 303) && mMethod != "GET" && mMethod != "HEAD") {
                mMethod = "GET";
                mPostBody.clear();
                mRequestHeaders.remove("Content-Length");
            }
            mURL = next;
            sendHop();
            return;
        }
    }

    // Reached only by the last answer, so headers and cookies of the redirects before it are not
    // recorded.
    mResponseStatusCode = status;
    mResponseStatusMessage = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    for (const QNetworkReply::RawHeaderPair &pair : reply->rawHeaderPairs())
        mResponseHeaders.setValue(pair.first, pair.second);
    // Only the cookies this host may set: none for another domain or a
    // public suffix.
    QList<QNetworkCookie> cookies = reply->header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
    // Fills in a missing domain and path from the address, which has to happen before the domains
    // are judged.
    for (QNetworkCookie &cookie : cookies)
        cookie.normalize(mURL);
    mResponseCookies = CookieDomain::acceptedFrom(cookies, mURL);
    const QByteArray body = reply->readAll();

    const QByteArray coding = mResponseHeaders.value("Content-Encoding").value_or(QByteArray()).trimmed().toLower();
    // When Accept-Encoding was set by hand, Qt leaves the body coded, so a gzip answer fails here
    // instead of being delivered as unreadable bytes. An empty body has nothing to decode and
    // passes.
    if (!mDecodedByClient && !coding.isEmpty() && coding != "identity" && !body.isEmpty()) {
        fail(HttpError::Kind::Transport, QNetworkReply::ProtocolFailure,
             QStringLiteral("The answer came in the content coding \"%1\", which cannot be read")
                 .arg(QString::fromLatin1(coding)));
        return;
    }
    finishWith(body);
}
