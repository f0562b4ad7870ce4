/*
 * Puts one mutex around QNetworkCookieJar's reading, storing and clearing, so that answers may be
 * recorded on one thread while another asks what a client should send.
 */
#include "FakeCookieJar.h"

#include <QNetworkCookie>

FakeCookieJar::FakeCookieJar(QObject *parent) : QNetworkCookieJar(parent) {}

QList<QNetworkCookie> FakeCookieJar::cookiesForUrl(const QUrl &url) const
{
    QMutexLocker lock(&mMutex);
    return QNetworkCookieJar::cookiesForUrl(url);
}

bool FakeCookieJar::setCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url)
{
    QMutexLocker lock(&mMutex);
    return QNetworkCookieJar::setCookiesFromUrl(cookies, url);
}

QList<QNetworkCookie> FakeCookieJar::allCookies() const
{
    QMutexLocker lock(&mMutex);
    return QNetworkCookieJar::allCookies();
}

void FakeCookieJar::storeSetCookieHeaders(const QList<QByteArray> &setCookieValues, const QUrl &url)
{
    QList<QNetworkCookie> cookies;
    for (const QByteArray &value : setCookieValues)
        cookies += QNetworkCookie::parseCookies(value);
    // The mutex is not recursive and setCookiesFromUrl locks it, so this method must not hold it
    // when it makes this call.
    if (!cookies.isEmpty())
        setCookiesFromUrl(cookies, url);
}

void FakeCookieJar::clear()
{
    QMutexLocker lock(&mMutex);
    setAllCookies({});
}
