#include "foundation/net/SystemReachabilityProvider.h"

#include "foundation/net/ServiceHosts.h"
#include "foundation/net/SystemReachability.h"

Reachability *SystemReachabilityProvider::reachabilityForInternetConnection()
{
    return new SystemReachability(SystemReachability::Kind::Internet, ServiceHosts::forumHost(), QHostAddress());
}

Reachability *SystemReachabilityProvider::reachabilityForLocalWiFi()
{
    return new SystemReachability(SystemReachability::Kind::LocalWiFi, QString(), QHostAddress());
}

Reachability *SystemReachabilityProvider::reachabilityWithHostName(const QString &host)
{
    return new SystemReachability(SystemReachability::Kind::Host, host, QHostAddress());
}

Reachability *SystemReachabilityProvider::reachabilityWithAddress(const QHostAddress &address)
{
    return new SystemReachability(SystemReachability::Kind::Address, QString(), address);
}
