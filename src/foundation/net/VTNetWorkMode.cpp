#include "foundation/net/VTNetWorkMode.h"

#include "foundation/net/ServiceHosts.h"
#include "foundation/net/SystemReachabilityProvider.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHostAddress>

VTNetWorkMode *VTNetWorkMode::defaultCenter()
{
    static VTNetWorkMode *center = new VTNetWorkMode(QCoreApplication::instance());
    return center;
}

VTNetWorkMode::VTNetWorkMode(QObject *parent) : QObject(parent)
{
    initRegisterNotifyValue();
    mCoalesce.setSingleShot(true);
    mCoalesce.setInterval(0);
    connect(&mCoalesce, &QTimer::timeout, this, &VTNetWorkMode::tellDelegate);
}

VTNetWorkMode::~VTNetWorkMode()
{
    unsubscribeFromNetworkReachabilityNotifications();
    delete mInternet.data();
    delete mWifi.data();
    delete mHost.data();
    unSetUpLocalReachableIP();
}

void VTNetWorkMode::initRegisterNotifyValue()
{
    mIsRegisterNotify = false;
}

void VTNetWorkMode::setRegisterNotify(bool value)
{
    if (mIsRegisterNotify == value)
        return;
    mIsRegisterNotify = value;
    Q_EMIT isRegisterNotifyChanged(value);
}

void VTNetWorkMode::setReachabilityProvider(std::shared_ptr<ReachabilityProvider> provider)
{
    mProvider = std::move(provider);
}

ReachabilityProvider &VTNetWorkMode::provider()
{
    if (!mProvider)
        mProvider = std::make_shared<SystemReachabilityProvider>();
    return *mProvider;
}

void VTNetWorkMode::listen(Reachability *reachability)
{
    if (!reachability)
        return;
    reachability->setParent(this);
    connect(reachability, &Reachability::reachabilityChanged, this, [this](Reachability *sender) {
        if (mIsRegisterNotify)
            reachabilityChanged(sender);
    });
}

void VTNetWorkMode::registerForNetworkReachabilityNotifications()
{
    if (mIsRegisterNotify)
        return;
    setRegisterNotify(true);
    // Fresh routes in place of any kept from an earlier subscription.
    delete mInternet.data();
    delete mWifi.data();
    delete mHost.data();
    ReachabilityProvider &p = provider();
    mInternet = p.reachabilityForInternetConnection();
    listen(mInternet);
    if (mInternet)
        mInternet->startNotifier();
    mWifi = p.reachabilityForLocalWiFi();
    listen(mWifi);
    if (mWifi)
        mWifi->startNotifier();
    mHost = p.reachabilityWithHostName(ServiceHosts::forumHost());
    listen(mHost);
    if (mHost)
        mHost->startNotifier();
    mLastTold = currentAnswer();
}

void VTNetWorkMode::unsubscribeFromNetworkReachabilityNotifications()
{
    if (!mIsRegisterNotify)
        return;
    mCoalesce.stop();
    for (Reachability *r : {mInternet.data(), mWifi.data(), mHost.data()}) {
        if (r)
            r->stopNotifier();
    }
    setRegisterNotify(false);
}

bool VTNetWorkMode::isNetworkReachable() const
{
    return (mInternet && mInternet->isReachable()) || (mWifi && mWifi->isReachable())
           || (mHost && mHost->isReachable());
}

bool VTNetWorkMode::isNetworkReachableViaWWAN() const
{
    return (mInternet && mInternet->isReachableViaWWAN()) || (mWifi && mWifi->isReachableViaWWAN())
           || (mHost && mHost->isReachableViaWWAN());
}

bool VTNetWorkMode::isNetworkReachableViaWIFI() const
{
    return (mInternet && mInternet->isReachableViaWiFi()) || (mWifi && mWifi->isReachableViaWiFi())
           || (mHost && mHost->isReachableViaWiFi());
}

bool VTNetWorkMode::isNetworkReachableApple() const
{
    return mHost && mHost->isReachable();
}

bool VTNetWorkMode::setUpLocalReachableIP(const QString &ip)
{
    if (ip.isNull())
        return false;
    QHostAddress address;
    if (!address.setAddress(ip.trimmed()) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    unSetUpLocalReachableIP();
    mLocalIP = provider().reachabilityWithAddress(address);
    if (!mLocalIP)
        return false;
    listen(mLocalIP);
    mLocalIP->startNotifier();
    if (mLocalIP->isReachable())
        qInfo().noquote() << QStringLiteral("Local reachable:%1").arg(ip);
    return true;
}

void VTNetWorkMode::unSetUpLocalReachableIP()
{
    if (Reachability *local = mLocalIP.data()) {
        mLocalIP = nullptr;
        local->stopNotifier();
        local->deleteLater();
    }
}

void VTNetWorkMode::reachabilityChanged(QObject *object)
{
    if (!qobject_cast<Reachability *>(object))
        return;
    // Routes that change together report one after another; answer once.
    mCoalesce.start();
}

std::pair<bool, bool> VTNetWorkMode::currentAnswer() const
{
    bool wifi = isNetworkReachableViaWIFI();
    bool wwan = isNetworkReachableViaWWAN();
    if (mLocalIP) {
        wifi = wifi || mLocalIP->isReachableViaWiFi();
        wwan = wwan || mLocalIP->isReachableViaWWAN();
    }
    return {wifi, wwan};
}

void VTNetWorkMode::tellDelegate()
{
    const std::pair<bool, bool> answer = currentAnswer();
    if (!mDelegate || (mLastTold && *mLastTold == answer))
        return;
    mLastTold = answer;
    mDelegate->netWorkChangedVialidWifi(answer.first, answer.second);
}
