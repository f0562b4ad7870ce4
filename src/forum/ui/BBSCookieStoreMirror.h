#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QWebEngineCookieStore;

// Keeps a web engine profile's cookies in the process-wide store
// (BBSCookieStorage) in the order they arrive, and forgets there what the
// engine deletes. It also remembers what the engine holds, so that cookies
// can be deleted from both sides.
//
// Main thread.
class BBSCookieStoreMirror : public QObject
{
    Q_OBJECT

public:
    explicit BBSCookieStoreMirror(QWebEngineCookieStore *store, QObject *parent = nullptr);
    ~BBSCookieStoreMirror() override;

    // The engine's cookies as last reported, in arrival order.
    QList<QNetworkCookie> engineCookies() const { return mEngineCookies; }
    // Those the engine would send to the address.
    QList<QNetworkCookie> engineCookiesForURL(const QUrl &url) const;
    // Deletes the cookies from the engine (asynchronously) and from the
    // shared store; answers how many of them the engine held.
    int deleteCookies(const QList<QNetworkCookie> &cookies);

Q_SIGNALS:
    void cookieAdded(const QNetworkCookie &cookie);
    void cookieRemoved(const QNetworkCookie &cookie);

private:
    void added(const QNetworkCookie &cookie);
    void removed(const QNetworkCookie &cookie);

    QPointer<QWebEngineCookieStore> mStore;
    QList<QNetworkCookie> mEngineCookies;
};
