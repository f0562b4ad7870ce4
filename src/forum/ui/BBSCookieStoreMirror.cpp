/*
 * Listens to a web engine's cookie store and repeats its additions and removals in the shared
 * store, while a local list records what the engine has reported. Lookups by address run on that
 * list, since the engine itself answers only through signals. A deletion goes to both stores, but
 * the list changes only once the engine reports the removal.
 */
#include "forum/ui/BBSCookieStoreMirror.h"

#include "forum/session/BBSCookieStorage.h"

#include <QNetworkCookieJar>
#include <QWebEngineCookieStore>

namespace {

// Qt's own matching rules, on a list of cookies.
class MatchingJar : public QNetworkCookieJar
{
public:
    // setAllCookies is protected in Qt's jar, so only a subclass can fill one from a list.
    explicit MatchingJar(const QList<QNetworkCookie> &cookies) { setAllCookies(cookies); }
};

} // namespace

BBSCookieStoreMirror::BBSCookieStoreMirror(QWebEngineCookieStore *store, QObject *parent)
    : QObject(parent), mStore(store)
{
    if (!store)
        return;
    // The signals are connected before loadAllCookies, which reports the cookies already held
    // through cookieAdded.
    connect(store, &QWebEngineCookieStore::cookieAdded, this, &BBSCookieStoreMirror::added);
    connect(store, &QWebEngineCookieStore::cookieRemoved, this, &BBSCookieStoreMirror::removed);
    store->loadAllCookies();
}

BBSCookieStoreMirror::~BBSCookieStoreMirror() = default;

void BBSCookieStoreMirror::added(const QNetworkCookie &cookie)
{
    // A cookie with the same name, domain and path is replaced, and the new one moves to the end
    // of the arrival order.
    mEngineCookies.removeIf([&cookie](const QNetworkCookie &held) { return held.hasSameIdentifier(cookie); });
    mEngineCookies.append(cookie);
    BBSCookieStorage::sharedHTTPCookieStorage().setCookie(cookie);
    Q_EMIT cookieAdded(cookie);
}

void BBSCookieStoreMirror::removed(const QNetworkCookie &cookie)
{
    mEngineCookies.removeIf([&cookie](const QNetworkCookie &held) { return held.hasSameIdentifier(cookie); });
    BBSCookieStorage::sharedHTTPCookieStorage().deleteCookie(cookie);
    Q_EMIT cookieRemoved(cookie);
}

QList<QNetworkCookie> BBSCookieStoreMirror::engineCookiesForURL(const QUrl &url) const
{
    return MatchingJar(mEngineCookies).cookiesForUrl(url);
}

int BBSCookieStoreMirror::deleteCookies(const QList<QNetworkCookie> &cookies)
{
    int held = 0;
    for (const QNetworkCookie &cookie : cookies) {
        BBSCookieStorage::sharedHTTPCookieStorage().deleteCookie(cookie);
        const bool inEngine = std::any_of(mEngineCookies.cbegin(), mEngineCookies.cend(),
                                          [&cookie](const QNetworkCookie &c) { return c.hasSameIdentifier(cookie); });
        if (inEngine && mStore) {
            ++held;
            mStore->deleteCookie(cookie);
        }
    }
    return held;
}
