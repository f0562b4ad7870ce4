#pragma once

#include <QList>
#include <QMutex>
#include <QNetworkCookie>
#include <QUrl>
#include <memory>

class QNetworkCookieJar;

// The process-wide cookie store: what a browser would keep. Qt Network's
// requests that leave cookie handling on read and write it (every thread's
// network manager gets a jar that forwards here), and the web engine's
// cookie stores are mirrored into it in the order their cookies arrive.
//
// Cookies keep the usual rules: one cookie per (name, domain, path), a
// replaced cookie moves to the end, cookies from an answer must match the
// answering host, and expired cookies are never handed out.
//
// Any thread may use it.
class BBSCookieStorage
{
public:
    static BBSCookieStorage &sharedHTTPCookieStorage();

    // Makes every network manager made from now on (on any thread) use this
    // store, and this thread's manager too. Idempotent.
    static void install();

    // The cookies to send to the address (matching domain and path, not
    // expired, secure ones only over https).
    QList<QNetworkCookie> cookiesForURL(const QUrl &url) const;
    // Stores the cookies an answer from `url` set; those that may not come
    // from that host are dropped. True when any was stored.
    bool setCookiesFromURL(const QList<QNetworkCookie> &cookies, const QUrl &url);
    // Stores one cookie as it is (it must carry a domain), replacing the one
    // of the same name, domain and path.
    bool setCookie(const QNetworkCookie &cookie);
    bool deleteCookie(const QNetworkCookie &cookie);
    // Every cookie held, in arrival order.
    QList<QNetworkCookie> cookies() const;
    void deleteAllCookies();

    // A jar for a network manager that reads and writes this store.
    static QNetworkCookieJar *newForwardingJar();

    BBSCookieStorage();
    ~BBSCookieStorage();
    BBSCookieStorage(const BBSCookieStorage &) = delete;
    BBSCookieStorage &operator=(const BBSCookieStorage &) = delete;

private:
    class Jar;
    mutable QMutex mLock;
    std::unique_ptr<Jar> mJar;
};
