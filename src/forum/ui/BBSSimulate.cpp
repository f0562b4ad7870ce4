/*
 * Runs a hidden page visit as a chain of asynchronous steps and hands the resulting cookies to a
 * callback. simulateRequst cancels the visit before, deletes the address's old cookies and waits
 * for the engine to confirm, then startLoad loads the page, loadFinished lets it settle and
 * finishVisit reads the shared store, which the mirror has filled. The visit number ties timers to
 * their visit, and the stored callback marks a visit as still open. Each request the page makes is
 * checked by shouldLoad.
 */
#include "forum/ui/BBSSimulate.h"

#include "forum/session/BBSCookieStorage.h"
#include "forum/session/BBSCookies.h"
#include "forum/session/dravikEndpoints.h"
#include "forum/ui/BBSCookieStoreMirror.h"
#include "foundation/net/HttpRequest.h"

#include <QCoreApplication>
#include <QThread>
#include <QWebEngineCookieStore>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

namespace {

BBSSimulate *gShared = nullptr;

} // namespace

// The hidden page: every navigation (the page, its frames, redirects) asks
// the visit, and nothing may block it or open a window.
class BBSSimulate::Page : public QWebEnginePage
{
public:
    Page(QWebEngineProfile *profile, BBSSimulate *owner) : QWebEnginePage(profile, owner), mOwner(owner) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override { return mOwner->shouldLoad(url); }
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
    void javaScriptAlert(const QUrl &, const QString &) override {}
    bool javaScriptConfirm(const QUrl &, const QString &) override { return false; }
    bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override { return false; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) override {}

private:
    BBSSimulate *mOwner;
};

// Every request of the profile (sub-resources included) asks the visit too.
class BBSSimulate::Interceptor : public QWebEngineUrlRequestInterceptor
{
public:
    explicit Interceptor(BBSSimulate *owner) : QWebEngineUrlRequestInterceptor(owner), mOwner(owner) {}

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        // An interceptor set on the profile is called on the main thread, so the filter can be
        // read without a lock.
        if (!mOwner->shouldLoad(info.requestUrl()))
            info.block(true);
    }

private:
    BBSSimulate *mOwner;
};

BBSSimulate::BBSSimulate() = default;

BBSSimulate::~BBSSimulate()
{
    // Ends a running visit first, so that its callback is dropped and not called during
    // destruction.
    cancel();
    if (gShared == this)
        gShared = nullptr;
    // The page goes before its profile.
    delete mPage;
    delete mMirror;
    delete mProfile;
}

BBSSimulate *BBSSimulate::shareSimuate()
{
    if (!gShared) {
        gShared = new BBSSimulate;
        if (QThread::currentThread() == gShared->thread())
            gShared->initSimulate();
        else
            QMetaObject::invokeMethod(gShared, &BBSSimulate::initSimulate, Qt::BlockingQueuedConnection);
        // The web engine must let go of its pages before the application ends.
        if (QCoreApplication *app = QCoreApplication::instance()) {
            QObject::connect(app, &QCoreApplication::aboutToQuit, gShared, &BBSSimulate::releaseShared);
        }
    }
    return gShared;
}

void BBSSimulate::releaseShared()
{
    // The pointer is cleared before the deletion, so the destructor finds nothing left to reset.
    BBSSimulate *shared = gShared;
    gShared = nullptr;
    delete shared;
}

void BBSSimulate::install()
{
    BBSSimulateInterface::setShared(shareSimuate());
}

void BBSSimulate::initSimulate()
{
    // Runs its body once: simulateRequst calls it for every visit, which also serves an instance
    // not made by shareSimuate.
    if (mPage)
        return;
    // A profile without a storage name keeps nothing on disk.
    mProfile = new QWebEngineProfile(this);
    mProfile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    mProfile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    QWebEngineSettings *settings = mProfile->settings();
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    mInterceptor = new Interceptor(this);
    mProfile->setUrlRequestInterceptor(mInterceptor);
    mMirror = new BBSCookieStoreMirror(mProfile->cookieStore(), this);
    // Counts down the deletions the visit waits for: with 3 pending, the third report starts the
    // load. At zero the reports are ignored, so cookies the page itself removes later start
    // nothing.
    connect(mMirror, &BBSCookieStoreMirror::cookieRemoved, this, [this] {
        if (mPendingRemovals > 0 && --mPendingRemovals == 0)
            startLoad(mVisit);
    });
    mPage = new Page(mProfile, this);
    connect(mPage, &QWebEnginePage::loadFinished, this, &BBSSimulate::loadFinished);
    mCookies = std::make_shared<BBSCookies>();
}

bool BBSSimulate::shouldLoad(const QUrl &url) const
{
    // The filter can only narrow the choice, never open a host outside the service. Addresses
    // without http or https, such as "data:" ones, are refused here too.
    if (!dravikEndpoints::isServiceDomainHost(url))
        return false;
    return !mFilterRequestBlock || mFilterRequestBlock(url);
}

std::optional<QList<QNetworkCookie>> BBSSimulate::persistenceCookieAtURL(const QString &address)
{
    return BBSCookies::persistenceCookieAtURL(address);
}

void BBSSimulate::clearPersistenceCookieAtUrl(const QString &address)
{
    if (address.isNull())
        return;
    const QUrl url(address);
    QList<QNetworkCookie> doomed = BBSCookieStorage::sharedHTTPCookieStorage().cookiesForURL(url);
    if (mMirror) {
        // The engine may hold cookies the shared store lacks, so both are asked.
        doomed += mMirror->engineCookiesForURL(url);
        mPendingRemovals = mMirror->deleteCookies(doomed);
    } else {
        for (const QNetworkCookie &cookie : std::as_const(doomed))
            BBSCookieStorage::sharedHTTPCookieStorage().deleteCookie(cookie);
    }
}

void BBSSimulate::simulateRequst(const QString &address, const std::optional<QList<QNetworkCookie>> &cookies,
                                 const QString &userAgent, FilterBlock filter, ResultBlock block)
{
    // An empty address changes nothing: the callback is not called and a visit under way goes on.
    if (address.isEmpty())
        return;
    initSimulate();
    const std::optional<QList<QNetworkCookie>> given = cookies;

    // The store's cookies of the address go first, so that the result holds
    // only what this visit set.
    cancel();
    clearPersistenceCookieAtUrl(address);
    const int removals = mPendingRemovals;
    mReady = false;
    mFilterRequestBlock = std::move(filter);
    mCookies->removeAllObjects();

    const QUrl url(address);
    // An address outside the service is answered at once, before this call returns, with nullopt.
    // The visit before has already been cancelled by then.
    if (!url.isValid() || !dravikEndpoints::isServiceDomainHost(url)) {
        mReady = true;
        mFilterRequestBlock = {};
        if (block)
            block(std::nullopt);
        return;
    }
    mSimblock = std::move(block);
    mTarget = url;
    mUserAgent = userAgent;

    // The given cookies (only those for this host) go with the first
    // request; without a list, the shared store's.
    QList<QNetworkCookie> sent;
    if (given) {
        for (const QNetworkCookie &cookie : *given) {
            if (HttpRequest::cookieMatchesURL(cookie, url))
                sent.append(cookie);
        }
    } else {
        sent = BBSCookieStorage::sharedHTTPCookieStorage().cookiesForURL(url);
    }
    mCookieHeader = HttpRequest::cookieHeaderValue(sent);

    // The timer below keeps this number. If it belongs to visit 6 and fires after a newer visit
    // has begun, startLoad sees the mismatch and returns.
    const quint64 visit = ++mVisit;
    mLoadStarted = false;
    mPendingRemovals = removals;
    if (mPendingRemovals == 0)
        startLoad(visit);
    else
        QTimer::singleShot(kClearWaitMs, this, [this, visit] { startLoad(visit); });
}

void BBSSimulate::startLoad(quint64 visit)
{
    // Both the last removal report and the timer can lead here; mLoadStarted lets only the first
    // of them load the page.
    if (visit != mVisit || mLoadStarted || !mSimblock)
        return;
    mLoadStarted = true;
    // Removal reports that arrive after the timer has started the load must no longer count.
    mPendingRemovals = 0;
    // A null user agent leaves the profile's present one in place, which may come from an earlier
    // visit.
    if (!mUserAgent.isNull())
        mProfile->setHttpUserAgent(mUserAgent);
    QWebEngineHttpRequest request(mTarget);
    if (!mCookieHeader.isEmpty())
        request.setHeader("Cookie", mCookieHeader);
    mPage->load(request);
}

void BBSSimulate::cancel()
{
    // The new number makes the timers of the cancelled visit void. Its callback is dropped without
    // a call, so a caller gets no answer for a cancelled visit.
    ++mVisit;
    mSimblock = {};
    mFilterRequestBlock = {};
    mPendingRemovals = 0;
    mLoadStarted = false;
    mReady = true;
    // Stopping comes last: a loadFinished it causes then finds no callback and returns.
    if (mPage && mPage->isLoading())
        mPage->triggerAction(QWebEnginePage::Stop);
}

void BBSSimulate::loadFinished(bool ok)
{
    // Parts of a page that finish while the rest still loads are not the end.
    if (!mSimblock || !mLoadStarted || mPage->isLoading())
        return;
    if (!ok) {
        // The callback is moved out and the state reset before the call, because the callback may
        // start the next visit, whose state must not be overwritten afterwards.
        ResultBlock block = std::move(mSimblock);
        mSimblock = {};
        mFilterRequestBlock = {};
        mReady = true;
        ++mVisit;
        block(std::nullopt);
        return;
    }
    const quint64 visit = mVisit;
    // A page that loads again by script can finish more than once and set several timers; the
    // first to fire takes the callback and the later ones find none.
    QTimer::singleShot(kSettleMs, this, [this, visit] { finishVisit(visit); });
}

void BBSSimulate::finishVisit(quint64 visit)
{
    if (visit != mVisit || !mSimblock)
        return;
    // Read for the address the page ended on, which after redirects may differ from mTarget. A
    // list without cookies is still a success; only a failed or refused visit gives nullopt.
    const QList<QNetworkCookie> found = BBSCookieStorage::sharedHTTPCookieStorage().cookiesForURL(mPage->url());
    mCookies->addSessionCookies(found);
    ResultBlock block = std::move(mSimblock);
    mSimblock = {};
    mReady = true;
    block(found);
}
