#include "forum/session/BBSCookieStorage.h"

#include "foundation/net/CookieDomain.h"
#include "foundation/net/HttpClient.h"

#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>

#include <mutex>

// The store's own cookies, with Qt's cookie rules and the domain rules of
// CookieDomain. Only used under the store's lock.
class BBSCookieStorage::Jar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::allCookies;
    using QNetworkCookieJar::deleteCookie;
    using QNetworkCookieJar::insertCookie;
    using QNetworkCookieJar::setAllCookies;

protected:
    bool validateCookie(const QNetworkCookie &cookie, const QUrl &url) const override
    {
        return CookieDomain::acceptableFrom(cookie, url);
    }
};

namespace {

// A network manager's jar: every call goes to the shared store, so the
// managers of all threads see one set of cookies.
class ForwardingJar : public QNetworkCookieJar
{
public:
    QList<QNetworkCookie> cookiesForUrl(const QUrl &url) const override
    {
        return BBSCookieStorage::sharedHTTPCookieStorage().cookiesForURL(url);
    }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &cookieList, const QUrl &url) override
    {
        return BBSCookieStorage::sharedHTTPCookieStorage().setCookiesFromURL(cookieList, url);
    }
    bool insertCookie(const QNetworkCookie &cookie) override
    {
        return BBSCookieStorage::sharedHTTPCookieStorage().setCookie(cookie);
    }
    bool updateCookie(const QNetworkCookie &cookie) override
    {
        return BBSCookieStorage::sharedHTTPCookieStorage().setCookie(cookie);
    }
    bool deleteCookie(const QNetworkCookie &cookie) override
    {
        return BBSCookieStorage::sharedHTTPCookieStorage().deleteCookie(cookie);
    }
};

} // namespace

BBSCookieStorage::BBSCookieStorage() : mJar(std::make_unique<Jar>()) {}

BBSCookieStorage::~BBSCookieStorage() = default;

BBSCookieStorage &BBSCookieStorage::sharedHTTPCookieStorage()
{
    static BBSCookieStorage storage;
    return storage;
}

void BBSCookieStorage::install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        HttpClient::setManagerSetup([](QNetworkAccessManager *manager) {
            manager->setCookieJar(newForwardingJar());
        });
    });
    QNetworkAccessManager *manager = HttpClient::threadManager();
    if (!dynamic_cast<ForwardingJar *>(manager->cookieJar()))
        manager->setCookieJar(newForwardingJar());
}

QNetworkCookieJar *BBSCookieStorage::newForwardingJar()
{
    return new ForwardingJar;
}

QList<QNetworkCookie> BBSCookieStorage::cookiesForURL(const QUrl &url) const
{
    QMutexLocker locker(&mLock);
    return mJar->cookiesForUrl(url);
}

bool BBSCookieStorage::setCookiesFromURL(const QList<QNetworkCookie> &cookies, const QUrl &url)
{
    // Qt's jar lets a cookie it refuses still replace one it holds: the
    // refused ones never reach it.
    const QList<QNetworkCookie> accepted = CookieDomain::acceptedFrom(cookies, url);
    if (accepted.isEmpty())
        return false;
    QMutexLocker locker(&mLock);
    return mJar->setCookiesFromUrl(accepted, url);
}

bool BBSCookieStorage::setCookie(const QNetworkCookie &cookie)
{
    if (cookie.name().isEmpty() || cookie.domain().isEmpty())
        return false;
    QMutexLocker locker(&mLock);
    // insertCookie() refuses a cookie it holds already; a replacement goes
    // to the end, as one that has just arrived.
    mJar->deleteCookie(cookie);
    return mJar->insertCookie(cookie);
}

bool BBSCookieStorage::deleteCookie(const QNetworkCookie &cookie)
{
    QMutexLocker locker(&mLock);
    return mJar->deleteCookie(cookie);
}

QList<QNetworkCookie> BBSCookieStorage::cookies() const
{
    QMutexLocker locker(&mLock);
    return mJar->allCookies();
}

void BBSCookieStorage::deleteAllCookies()
{
    QMutexLocker locker(&mLock);
    mJar->setAllCookies({});
}
