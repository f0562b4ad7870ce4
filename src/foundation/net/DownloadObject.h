#pragma once

#include "foundation/net/HttpHeaders.h"
#include "foundation/net/HttpRequest.h"

#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <optional>

// The holder of one forum request, and the one place where the convention
// of every forum request lives: one request at a time, the time-out, the
// form content type, "sdch" where asked, the account's cookies where asked,
// the desktop agent, the cache policy, and one more fetch when the answer is
// only a script redirect or the cache server's error page.
//
// A subclass customises it through the virtual hooks; the base answers are
// the convention's defaults. The screens' request base forwards its hooks
// to a holder of its own.
//
// The re-fetch count belongs to the holder and to the fetch it started: a
// page of another holder never changes it, and startURLRequest() from
// outside begins a new count.
//
// Main thread only.
class DownloadObject : public QObject
{
    Q_OBJECT

public:
    // Marks of the pages fetched once more.
    static const QString kScriptRedirectMark;
    static const QStringList kCacheServerMarks;

    explicit DownloadObject(QObject *parent = nullptr);
    // Cancels a running request; requestCancel() of the base runs (a
    // subclass that needs its own override called releases the request in
    // its destructor).
    ~DownloadObject() override;

    // Releases the current request, then builds and starts one for the
    // address. False for an empty address or when requestFrom() makes none.
    bool startURLRequest(const QUrl &url);
    // Cancels the current request when it runs (its signals are cut first,
    // so it never reports, and requestCancel() runs), then drops it.
    void releaseRequest();
    bool isDownloading() const;

    void startUserReflushEvent() { mUserReflushEvent = true; }
    void endUserReflushEvent() { mUserReflushEvent = false; }
    bool userReflushEvent() const { return mUserReflushEvent; }

    // Stamps the request with this holder's User-Agent (see userPCUserAgent()).
    void setRequestCurrentUserAgent(HttpRequest *request);

    // The current request (also a finished or failed one, until the next
    // start or release); null when there is none.
    HttpRequest *mURLRequest() const { return mRequest.data(); }

    // The body; when there is none, the contents of the download
    // destination file when the request has one.
    static std::optional<QByteArray> NeedResponseData(const HttpRequest *request);
    // The body as text in the answer's charset; null when there is none.
    static QString NeedResponseString(const HttpRequest *request);
    // Drops the cached copy of a request that kept one.
    static void RemoveResponseCache(HttpRequest *request);
    std::optional<QByteArray> needResponseData() const { return NeedResponseData(mRequest); }
    QString needResponseString() const { return NeedResponseString(mRequest); }
    void removeResponseCache() { RemoveResponseCache(mRequest); }

    // The address made from the text as it stands, without escaping; empty
    // when the text is not a valid address.
    virtual QUrl requestURLFormat(const QString &text);

    // The process-wide time-out of the base requestTimeout() (60 s); tests
    // shorten it.
    static double defaultRequestTimeout();
    static void setDefaultRequestTimeout(double seconds);

    // --- hooks ---
    // A new request for the address (owned by the holder from then on), or
    // null for none. Base: a GET.
    virtual HttpRequest *requestFrom(const QUrl &url);
    virtual double requestTimeout();
    virtual bool isAutoAddHeaderContentType();
    virtual bool isSetRequestAcceptEncodingSDCH();
    // The last edit of the request and its headers, before the cookies and
    // the User-Agent.
    virtual void customConfig(HttpRequest *request, HttpHeaders &requestHead);
    // Cookies to send in place of the cookie store; nothing means the store.
    virtual std::optional<QList<QNetworkCookie>> requestUseCustomCookies();
    virtual bool userPCUserAgent();
    // A User-Agent in place of the desktop agent; null for none.
    virtual QString customRequestUserAgent();
    virtual bool reqeustToLocalFileCache();
    // How a holder with a local file cache keeps answers: 0 not at all, 1
    // for the running process, 2 permanently. Base: 0 (the reader's
    // settings answer it in the screens).
    virtual int cacheModal();

    virtual void requestStarted(HttpRequest *request);
    virtual void requestFinished(HttpRequest *request);
    virtual void requestFailed(HttpRequest *request);
    virtual void requestCancel(HttpRequest *request);
    virtual void DownloadFinishRequest(HttpRequest *request);
    virtual void responseRequestCookies(const QList<QNetworkCookie> &cookies);
    virtual void setProgress(float progress);
    // Whether the page is the cache server's error page. Asked only of a
    // page whose bytes hold every one of kCacheServerMarks (or the script
    // redirect's mark), unless its charset may write ASCII otherwise.
    virtual bool willRestartFilterResultError(const QString &text);
    // Whether the finished request was fetched once more instead of being
    // delivered.
    virtual bool willRestartFinishedInner(HttpRequest *request);

protected:
    virtual void configurationRequest(HttpRequest *request);
    virtual void checkSetRequest(HttpRequest *request);
    virtual void private_SetRequest(HttpRequest *request);
    virtual void customCacheConfig(HttpRequest *request);
    // The process-wide "shared cache purged" flag of this convention; the
    // screens' base answers its own, so each purges once.
    virtual bool &cachePurgedFlag();

    void InitCommonViewController();
    void requestFinishedInner(HttpRequest *request);
    void requestFailedInner(HttpRequest *request);

    int restartCount() const { return mRestartCount; }

private:
    void dropRequest();

    QPointer<HttpRequest> mRequest;
    bool mUserReflushEvent = false;
    int mRestartCount = 0;
    bool mRestarting = false;
};
