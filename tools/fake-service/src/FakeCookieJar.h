#pragma once

#include <QMutex>
#include <QNetworkCookieJar>

// The cookies the fake service has handed out, kept the way a browser keeps
// them: each Set-Cookie of a response is stored against the URL it answered,
// with the usual domain, path, expiry and secure rules. A test (or a route
// handler) asks which cookies a well-behaved client should send to a URL and
// compares them with what the request carried. Thread-safe.
class FakeCookieJar : public QNetworkCookieJar
{
    Q_OBJECT
public:
    explicit FakeCookieJar(QObject *parent = nullptr);

    QList<QNetworkCookie> cookiesForUrl(const QUrl &url) const override;
    bool setCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url) override;
    QList<QNetworkCookie> allCookies() const;
    // Stores the Set-Cookie headers of a response to `url`.
    void storeSetCookieHeaders(const QList<QByteArray> &setCookieValues, const QUrl &url);
    void clear();

private:
    mutable QMutex mMutex;
};
