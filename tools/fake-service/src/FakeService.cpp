/*
 * Runs the proxy's server on a thread of its own and holds what that thread shares with the test:
 * the routes and the request log, both guarded by one mutex. Dispatching a request picks a
 * handler, logs the request, wakes any waiter and only then runs the handler, with the mutex
 * released. Cookies are filed separately, when a response goes out. Starting and stopping bracket
 * the server's life and can be repeated on one object.
 */
#include "FakeService.h"

#include "FakeServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <exception>

FakeService::FakeService(QObject *parent) : QObject(parent), mCookieJar(new FakeCookieJar(this))
{
    // Needed for requestReceived to be queued to receivers on other threads.
    qRegisterMetaType<FakeRequest>();
}

FakeService::~FakeService()
{
    // The server thread uses this object's members, so it has to be joined before they are
    // destroyed.
    stop();
}

bool FakeService::start(quint16 port)
{
    // While running, a second call succeeds without looking at `port`; the first listener stays.
    if (mThread)
        return true;
    mThread = new QThread;
    mThread->setObjectName(QStringLiteral("fake-service"));
    // Created without a parent, since an object with one can't be moved to another thread.
    mServer = new FakeServer(this);
    mServer->moveToThread(mThread);
    // The signal is emitted on the ending thread, which still carries out deferred deletions, so
    // the server dies on the thread it lives on.
    connect(mThread, &QThread::finished, mServer, &QObject::deleteLater);
    mThread->start();

    bool listening = false;
    // Listening has to happen on the server's own thread. The blocking call keeps the local
    // `listening` alive for the lambda and makes its result and mPort ready before going on.
    QMetaObject::invokeMethod(
        mServer,
        [this, port, &listening] {
            listening = mServer->listen(QHostAddress::LocalHost, port);
            if (listening)
                mPort = mServer->serverPort();
            else
                qWarning("FakeService: can't listen on port %u: %s", unsigned(port),
                         qPrintable(mServer->errorString()));
        },
        Qt::BlockingQueuedConnection);
    // The thread is already running when listening fails; stopping it here lets a later start()
    // try again.
    if (!listening)
        stop();
    return listening;
}

void FakeService::stop()
{
    if (!mThread)
        return;
    // Connections are dropped on their own thread while its event loop still runs, hence before
    // quit(). A route handler must not call stop(): it runs on the server thread, which would wait
    // for itself.
    QMetaObject::invokeMethod(mServer, [this] { mServer->shutdown(); }, Qt::BlockingQueuedConnection);
    mThread->quit();
    mThread->wait();
    delete mThread;
    mThread = nullptr;
    mServer = nullptr; // deleted on its thread as the thread finished
    mPort = 0;
}

bool FakeService::isRunning() const
{
    return mThread != nullptr;
}

QString FakeService::proxyUrl() const
{
    // The port is 0 until start() succeeds and again after stop(), so ask for the address only
    // while running.
    return QStringLiteral("http://127.0.0.1:%1").arg(mPort);
}

QNetworkProxy FakeService::networkProxy() const
{
    return QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), mPort);
}

std::shared_ptr<FakeRoute> FakeService::route(const QByteArray &method, const QString &host,
                                              const QString &path, FakeRoute::Match match)
{
    auto route = std::make_shared<FakeRoute>(method, host, path, match);
    addRoute(route);
    return route;
}

void FakeService::addRoute(const std::shared_ptr<FakeRoute> &route)
{
    QMutexLocker lock(&mMutex);
    mRoutes.append(route);
}

void FakeService::removeRoute(const std::shared_ptr<FakeRoute> &route)
{
    QMutexLocker lock(&mMutex);
    // Compares pointers, so another route with the same method, host and path stays. A request
    // that has already found this route keeps it alive through its own shared pointer.
    mRoutes.removeAll(route);
}

void FakeService::clearRoutes()
{
    QMutexLocker lock(&mMutex);
    mRoutes.clear();
}

QList<FakeRequest> FakeService::requests() const
{
    QMutexLocker lock(&mMutex);
    return mLog;
}

QList<FakeRequest> FakeService::requests(const QString &host, const QByteArray &path) const
{
    QList<FakeRequest> found;
    const QString lowerHost = host.toLower();
    QMutexLocker lock(&mMutex);
    for (const FakeRequest &request : mLog) {
        if ((lowerHost.isEmpty() || request.host() == lowerHost) && (path.isNull() || request.path() == path))
            found.append(request);
    }
    return found;
}

int FakeService::requestCount() const
{
    QMutexLocker lock(&mMutex);
    return int(mLog.size());
}

void FakeService::clearRequests()
{
    QMutexLocker lock(&mMutex);
    mLog.clear();
}

bool FakeService::waitForRequests(int count, int timeoutMs)
{
    // Requests logged before the call count too; call clearRequests() first to wait for new ones
    // only.
    return waitForLog([count](const QList<FakeRequest> &log) { return log.size() >= count; }, timeoutMs);
}

std::optional<FakeRequest> FakeService::waitForRequest(const std::function<bool(const FakeRequest &)> &match,
                                                       int timeoutMs)
{
    std::optional<FakeRequest> found;
    waitForLog(
        [&match, &found](const QList<FakeRequest> &log) {
            for (const FakeRequest &request : log) {
                if (match(request)) {
                    found = request;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

bool FakeService::waitForLog(const std::function<bool(const QList<FakeRequest> &)> &done, int timeoutMs)
{
    // The condition is tested before the deadline, so even a time-out of 0 checks the log once.
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // `done` sees a copy, so it may call back into the service.
        const QList<FakeRequest> log = requests();
        if (done(log))
            return true;
        if (deadline.hasExpired())
            return false;
        {
            QMutexLocker lock(&mMutex);
            // A request logged since the copy was taken has already sent its wake-up, so a changed
            // size skips the wait. Waits are cut to 10 ms, or to the time left if that is less, to
            // keep this thread's events running.
            if (mLog.size() == log.size())
                mLogged.wait(&mMutex, QDeadlineTimer(qMin<qint64>(10, deadline.remainingTime())));
        }
        // The client under test may be asynchronous on this thread.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

std::shared_ptr<FakeRoute> FakeService::findRoute(const FakeRequest &request, QStringList *captures) const
{
    QMutexLocker lock(&mMutex);
    for (auto it = mRoutes.crbegin(); it != mRoutes.crend(); ++it) {
        if ((*it)->matches(request, captures))
            return *it;
    }
    return nullptr;
}

void FakeService::log(const FakeRequest &request)
{
    QMutexLocker lock(&mMutex);
    mLog.append(request);
    mLogged.wakeAll();
}

FakeResponse FakeService::dispatch(FakeRequest request)
{
    FakeRoute::Handler answer;
    // Tested first, so that CONNECT gets 501 even if its target makes no valid URL, rather than
    // the 400 below.
    if (request.method() == "CONNECT" || request.url().scheme() == QLatin1String("https")) {
        answer = [](const FakeRequest &) {
            return FakeResponse(501, "https is not served here\n", "text/plain");
        };
    } else if (!request.url().isValid() || request.url().scheme() != QLatin1String("http")) {
        answer = [](const FakeRequest &) {
            return FakeResponse(400, "no host or not an http URL\n", "text/plain");
        };
    } else {
        QStringList captures;
        if (const std::shared_ptr<FakeRoute> route = findRoute(request, &captures)) {
            // Set before logging, so the log's copy carries the captures as well.
            request.setCaptures(captures);
            answer = route->take();
        } else {
            answer = [](const FakeRequest &unrouted) {
                return FakeResponse(404, "no route for " + unrouted.method() + ' ' + unrouted.url().toEncoded() + '\n',
                                    "text/plain");
            };
        }
    }
    // Logged (and the hit counted) before the handler runs, so a test that
    // waits on the log sees the request while a slow answer is pending.
    log(request);

    FakeResponse response;
    // An exception must not escape into the server thread's event loop, so it becomes a 500
    // answer.
    try {
        response = answer(request);
    } catch (const std::exception &error) {
        response = FakeResponse(500, QByteArray("route handler threw: ") + error.what() + '\n', "text/plain");
    } catch (...) {
        response = FakeResponse(500, "route handler threw\n", "text/plain");
    }
    // Emitted after the handler has returned, so a slow handler delays the signal but not the log
    // entry.
    Q_EMIT requestReceived(request, response.isStall() ? 0 : response.status());
    return response;
}

void FakeService::responseSent(const FakeRequest &request, const FakeResponse &response)
{
    QList<QByteArray> setCookies;
    // A response may carry several Set-Cookie headers; each is kept as a separate value, since
    // joining them would blur where a cookie ends.
    for (const FakeResponse::Header &header : response.headers()) {
        if (header.first.compare("set-cookie", Qt::CaseInsensitive) == 0)
            setCookies.append(header.second);
    }
    if (!setCookies.isEmpty() && request.url().isValid())
        mCookieJar->storeSetCookieHeaders(setCookies, request.url());
}
