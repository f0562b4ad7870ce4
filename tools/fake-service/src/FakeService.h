#pragma once

#include "FakeCookieJar.h"
#include "FakeRequest.h"
#include "FakeResponse.h"
#include "FakeRoute.h"

#include <QList>
#include <QMutex>
#include <QNetworkProxy>
#include <QObject>
#include <QWaitCondition>
#include <functional>
#include <memory>
#include <optional>

class FakeServer;
class QThread;

// The local fake of every remote service. It is an HTTP/1.1 proxy on
// 127.0.0.1: the client sends every request to it in absolute form
// ("GET http://bbs.dravik.example/forum.php HTTP/1.1"), and it answers by the
// URL's host, method and path, so hosts are told apart by name as cookies
// require, never by port. Origin-form requests are answered by their Host
// header. Only plain http is served: CONNECT (and with it every https URL)
// is answered 501, since there is no TLS here.
//
// The server runs on a thread of its own, so the client may make synchronous
// requests on the test's thread. Every request is logged; routes are scripted
// by the test (see FakeRoute, FakeResponse); unrouted requests get a 404.
//
//     FakeService fake;
//     ASSERT_TRUE(fake.start());
//     manager.setProxy(fake.networkProxy());
//     auto page = fake.route("GET", "bbs.dravik.example", "/forum.php");
//     page->respond(FakeResponse::html(u"<p>你好</p>"_s, "gbk"));
//     ... the client fetches http://bbs.dravik.example/forum.php?mod=index ...
//     EXPECT_EQ(page->hits(), 1);
//     EXPECT_EQ(fake.requests().first().cookie("sid"), "abc");
class FakeService : public QObject
{
    Q_OBJECT
public:
    explicit FakeService(QObject *parent = nullptr);
    ~FakeService() override;

    // Listens on 127.0.0.1:`port` (0 picks a free port). False when it can't.
    bool start(quint16 port = 0);
    // Closes the listener and every connection and joins the thread.
    void stop();
    bool isRunning() const;

    quint16 port() const { return mPort; }
    // "http://127.0.0.1:PORT", the form DRAVIK_PROXY takes.
    QString proxyUrl() const;
    QNetworkProxy networkProxy() const;

    // Adds a route and returns it for scripting. Routes are tried newest
    // first, so a test can override what a fixture or the sample site set.
    std::shared_ptr<FakeRoute> route(const QByteArray &method, const QString &host, const QString &path,
                                     FakeRoute::Match match = FakeRoute::Exact);
    void addRoute(const std::shared_ptr<FakeRoute> &route);
    void removeRoute(const std::shared_ptr<FakeRoute> &route);
    void clearRoutes();

    // The log: every request received, in order of arrival.
    QList<FakeRequest> requests() const;
    // The logged requests to `host` (any when empty) and `path` (any when null).
    QList<FakeRequest> requests(const QString &host, const QByteArray &path = QByteArray()) const;
    int requestCount() const;
    void clearRequests();
    // Waits (running the calling thread's events) until the log holds
    // `count` requests; false on time-out.
    bool waitForRequests(int count, int timeoutMs = 5000);
    // Waits until a logged request satisfies `match`, and returns the first that does.
    std::optional<FakeRequest> waitForRequest(const std::function<bool(const FakeRequest &)> &match,
                                              int timeoutMs = 5000);

    // The cookies the service has handed out, per host, as a browser keeps them.
    FakeCookieJar &cookieJar() { return *mCookieJar; }

    // For the server thread: routes and logs `request` and says how to answer it.
    FakeResponse dispatch(FakeRequest request);
    // For the server thread: `response` is going out to `request`'s client.
    void responseSent(const FakeRequest &request, const FakeResponse &response);

Q_SIGNALS:
    // Every request, with the status it is answered with (0 when the route
    // stalls). Emitted from the server thread: receivers on other threads
    // get it queued.
    void requestReceived(const FakeRequest &request, int status);

private:
    std::shared_ptr<FakeRoute> findRoute(const FakeRequest &request, QStringList *captures) const;
    void log(const FakeRequest &request);
    bool waitForLog(const std::function<bool(const QList<FakeRequest> &)> &done, int timeoutMs);

    QThread *mThread = nullptr;
    FakeServer *mServer = nullptr;
    quint16 mPort = 0;
    FakeCookieJar *mCookieJar = nullptr;

    mutable QMutex mMutex;
    QWaitCondition mLogged;
    QList<std::shared_ptr<FakeRoute>> mRoutes;
    QList<FakeRequest> mLog;
};
