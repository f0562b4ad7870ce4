#pragma once

#include "foundation/net/HttpHeaders.h"
#include "uikit/VTProgressViewController.h"

#include <QList>
#include <QNetworkCookie>
#include <QUrl>
#include <optional>

class DownloadObject;
class HttpRequest;

// A screen that owns one forum request at a time. Its requests follow the
// forum request convention of DownloadObject exactly (build order, headers,
// cookies, User-Agent, cache policy, the one re-fetch of a script redirect
// or a cache-server error page, and the finish, failure and cancel order):
// the screen keeps a DownloadObject of its own and every hook of that holder
// comes back to the screen's hook of the same name, whose base answer is the
// holder's default.
//
// What differs from a plain holder: the screens purge the shared download
// cache once per process on their own flag (so both a screen and a holder
// purge it on their first request), a screen keeps its answers in the
// download cache as the reader's settings say (cacheModal), and a screen can
// send its requests as form posts (isPOSTRequest).
//
// The screen's end releases the request, cancelling a running one
// (requestCancel of this class runs then).
class DownloadViewController : public VTProgressViewController
{
    Q_OBJECT
public:
    // The user-defaults key of the form posts' Referer, and its default.
    static const QString kFormPostRefererKey;
    // The service's main web root unless the setting names another referer.
    static QString defaultFormPostReferer();

    explicit DownloadViewController(QObject *parent = nullptr);
    ~DownloadViewController() override;

    // Releases the current request, then builds and starts one for the
    // address; false for an empty or invalid address or when requestFrom()
    // makes none.
    bool startURLRequest(const QUrl &url);
    void releaseRequest();
    bool isDownloading() const;

    // Marks the next request as a refresh the user asked for (it checks with
    // the server); cleared when a request ends.
    void startUserReflushEvent();
    void endUserReflushEvent();
    bool userReflushEvent() const;

    // Stamps a request the screen builds itself with the screen's User-Agent.
    void setRequestCurrentUserAgent(HttpRequest *request);
    // The User-Agent the screen's requests carry: null when userPCUserAgent()
    // is false, else customRequestUserAgent() or the desktop agent.
    QString currentRequestUserAgentString();

    // The screen's current request (also an ended one, until the next start
    // or release); answers of other requests are not for the screen.
    HttpRequest *mURLRequest() const;

    static std::optional<QByteArray> NeedResponseData(const HttpRequest *request);
    static QString NeedResponseString(const HttpRequest *request);
    static void RemoveResponseCache(HttpRequest *request);
    std::optional<QByteArray> needResponseData() const;
    QString needResponseString() const;
    void removeResponseCache();

    // The address made from the text as it stands; empty when it is not one.
    virtual QUrl requestURLFormat(const QString &text);

    // The holder the requests run through (tests).
    DownloadObject *requestHolder() const;

    // --- Hooks (base answers: the convention's defaults) ---
    // True makes requestFrom() build a form post.
    virtual bool isPOSTRequest();
    // A GET; or, with isPOSTRequest(), a POST with exactly the headers
    // X-Requested-With, Content-Type, Referer and Accept-Encoding "sdch".
    virtual HttpRequest *requestFrom(const QUrl &url);
    virtual double requestTimeout();
    virtual bool isAutoAddHeaderContentType();
    virtual bool isSetRequestAcceptEncodingSDCH();
    virtual void customConfig(HttpRequest *request, HttpHeaders &requestHead);
    virtual std::optional<QList<QNetworkCookie>> requestUseCustomCookies();
    virtual bool userPCUserAgent();
    virtual QString customRequestUserAgent();
    virtual bool reqeustToLocalFileCache();
    // The settings record's cacheModal.
    virtual int cacheModal();

    virtual void requestStarted(HttpRequest *request);
    virtual void requestFinished(HttpRequest *request);
    virtual void requestFailed(HttpRequest *request);
    virtual void requestCancel(HttpRequest *request);
    virtual void DownloadFinishRequest(HttpRequest *request);
    virtual void responseRequestCookies(const QList<QNetworkCookie> &cookies);
    virtual void setProgress(float progress);
    virtual bool willRestartFilterResultError(const QString &text);
    virtual bool willRestartFinishedInner(HttpRequest *request);

    // The process-wide "shared cache purged" flag of the screens (tests put
    // it back).
    static bool &screenCachePurgedFlag();

private:
    class Holder;
    Holder *mHolder = nullptr;
};
