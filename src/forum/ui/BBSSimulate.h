#pragma once

#include "forum/session/BBSSimulateInterface.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <atomic>
#include <memory>

class BBSCookieStoreMirror;
class BBSCookies;

// The hidden web visit: one page of the service loaded in an invisible
// browser page, as a desktop browser would, so that the page's scripts and
// sub-requests set the cookies a browser would get; the cookies the shared
// store then holds for the page are the result.
//
// The page lives on an off-the-record profile of its own that loads no
// pictures or plug-ins, and reaches only the service's domains: every other
// request, and every address the visit's filter refuses, is blocked. The
// given cookies go with the page's first request; the profile's cookies are
// mirrored into the shared store.
//
// One shared instance, one visit at a time: a new visit cancels the one
// before. Main thread only.
class BBSSimulate : public QObject, public BBSSimulateInterface
{
    Q_OBJECT

public:
    // How long a loaded page is given for its last cookies to reach the
    // store before the result is read.
    static constexpr int kSettleMs = 150;
    // How long a visit waits for the engine to confirm that the old cookies
    // of the address are gone before it loads the page anyway.
    static constexpr int kClearWaitMs = 500;

    BBSSimulate();
    ~BBSSimulate() override;

    static BBSSimulate *shareSimuate();
    // Makes the shared instance the accounts' hidden browser.
    static void install();
    // Drops the shared instance (before the application object goes; done
    // by itself when the application quits).
    static void releaseShared();
    void initSimulate();

    void simulateRequst(const QString &address, const std::optional<QList<QNetworkCookie>> &cookies,
                        const QString &userAgent, FilterBlock filter, ResultBlock block) override;
    void cancel() override;
    bool ready() const override { return mReady.load(); }

    // The shared store's cookies for the address; nullopt for a null one.
    static std::optional<QList<QNetworkCookie>> persistenceCookieAtURL(const QString &address);
    // Deletes them from the shared store (and from this browser).
    void clearPersistenceCookieAtUrl(const QString &address);

    QWebEnginePage *web() const { return mPage; }
    QWebEngineProfile *profile() const { return mProfile; }
    // The cookies of the last finished visit.
    std::shared_ptr<BBSCookies> cookies() const { return mCookies; }

    // Whether the browser may load the address: a host of the service and
    // an address the filter lets through.
    bool shouldLoad(const QUrl &url) const;

private:
    class Page;
    class Interceptor;

    void startLoad(quint64 visit);
    void loadFinished(bool ok);
    void finishVisit(quint64 visit);

    QPointer<QWebEngineProfile> mProfile;
    QPointer<QWebEnginePage> mPage;
    BBSCookieStoreMirror *mMirror = nullptr;
    Interceptor *mInterceptor = nullptr;

    ResultBlock mSimblock;
    FilterBlock mFilterRequestBlock;
    std::atomic<bool> mReady{true};
    std::shared_ptr<BBSCookies> mCookies;

    quint64 mVisit = 0;
    QUrl mTarget;
    QByteArray mCookieHeader;
    QString mUserAgent;
    int mPendingRemovals = 0;
    bool mLoadStarted = false;
};
