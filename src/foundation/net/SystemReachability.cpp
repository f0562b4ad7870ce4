#include "foundation/net/SystemReachability.h"

#include "foundation/net/HttpRequest.h"

#include <QCoreApplication>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QThread>

namespace {

int gProbeInterval = 60000;
double gProbeTimeout = 10.0;

QNetworkInformation *networkInformation()
{
    static bool tried = false;
    if (!tried && QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        tried = true;
        QNetworkInformation::loadDefaultBackend();
    }
    QNetworkInformation *info = QNetworkInformation::instance();
    if (info && info->reachability() == QNetworkInformation::Reachability::Unknown)
        return nullptr;
    return info;
}

bool hasUsableInterface()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || (flags & QNetworkInterface::IsLoopBack))
            continue;
        if (!iface.addressEntries().isEmpty())
            return true;
    }
    return false;
}

} // namespace

SystemReachability::SystemReachability(Kind kind, const QString &host, const QHostAddress &address, QObject *parent)
    : Reachability(parent), mKind(kind), mHost(host), mAddress(address)
{
    connect(&mPoll, &QTimer::timeout, this, &SystemReachability::evaluate);
    evaluate();
}

SystemReachability::~SystemReachability()
{
    stopNotifier();
}

bool SystemReachability::hasNetworkInformation()
{
    return networkInformation() != nullptr;
}

int SystemReachability::probeInterval()
{
    return gProbeInterval;
}

void SystemReachability::setProbeInterval(int msecs)
{
    gProbeInterval = qMax(1, msecs);
}

double SystemReachability::probeTimeout()
{
    return gProbeTimeout;
}

void SystemReachability::setProbeTimeout(double seconds)
{
    gProbeTimeout = seconds;
}

bool SystemReachability::startNotifier()
{
    if (mRunning)
        return true;
    mRunning = true;
    if (QNetworkInformation *info = networkInformation();
        info && (mKind == Kind::Internet || mKind == Kind::LocalWiFi)) {
        mInfoReach = connect(info, &QNetworkInformation::reachabilityChanged, this, &SystemReachability::evaluate);
        mInfoMedium = connect(info, &QNetworkInformation::transportMediumChanged, this, &SystemReachability::evaluate);
    } else {
        mPoll.start(gProbeInterval);
    }
    evaluate();
    return true;
}

void SystemReachability::stopNotifier()
{
    mRunning = false;
    mPoll.stop();
    disconnect(mInfoReach);
    disconnect(mInfoMedium);
    if (HttpRequest *probe = mProbe.data()) {
        mProbe = nullptr;
        probe->clearDelegatesAndCancel();
        probe->deleteLater();
    }
}

void SystemReachability::setStatus(Status status)
{
    if (status == mStatus)
        return;
    mStatus = status;
    if (mRunning)
        Q_EMIT reachabilityChanged(this);
}

Reachability::Status SystemReachability::fromNetworkInformation() const
{
    QNetworkInformation *info = networkInformation();
    if (!info)
        return Status::NotReachable;
    const auto reach = info->reachability();
    const auto medium = info->transportMedium();
    if (mKind == Kind::LocalWiFi) {
        const bool linkUp = reach == QNetworkInformation::Reachability::Local
                            || reach == QNetworkInformation::Reachability::Site
                            || reach == QNetworkInformation::Reachability::Online;
        const bool localMedium = medium != QNetworkInformation::TransportMedium::Cellular;
        return linkUp && localMedium ? Status::ReachableViaWiFi : Status::NotReachable;
    }
    if (reach != QNetworkInformation::Reachability::Online)
        return Status::NotReachable;
    return medium == QNetworkInformation::TransportMedium::Cellular ? Status::ReachableViaWWAN
                                                                      : Status::ReachableViaWiFi;
}

Reachability::Status SystemReachability::fromInterfaces() const
{
    if (mKind == Kind::Address && mAddress.isLoopback())
        return Status::ReachableViaWiFi;
    return hasUsableInterface() ? Status::ReachableViaWiFi : Status::NotReachable;
}

void SystemReachability::evaluate()
{
    switch (mKind) {
    case Kind::Internet:
        if (networkInformation()) {
            setStatus(fromNetworkInformation());
            return;
        }
        probe();
        return;
    case Kind::LocalWiFi:
        setStatus(networkInformation() ? fromNetworkInformation() : fromInterfaces());
        return;
    case Kind::Host:
        probe();
        return;
    case Kind::Address:
        setStatus(fromInterfaces());
        return;
    }
}

void SystemReachability::probe()
{
    // A probe is network traffic: only while someone listens.
    if (!mRunning || mProbe || mHost.isEmpty())
        return;
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(mHost);
    url.setPath(QStringLiteral("/"));
    auto *request = new HttpRequest(url, this);
    request->setRequestMethod("HEAD");
    request->setTimeOutSeconds(gProbeTimeout);
    request->setShouldRedirect(false);
    request->setUseCookiePersistence(false);
    mProbe = request;
    auto done = [this](HttpRequest *r, bool answered) {
        if (r != mProbe)
            return;
        mProbe = nullptr;
        r->deleteLater();
        setStatus(answered ? Status::ReachableViaWiFi : Status::NotReachable);
    };
    connect(request, &HttpRequest::finished, this, [done](HttpRequest *r) { done(r, true); });
    connect(request, &HttpRequest::failed, this, [done](HttpRequest *r) { done(r, false); });
    request->startAsynchronous();
}
