#pragma once

#include "foundation/net/ReachabilityProvider.h"

// Routes watched on this machine (SystemReachability). The internet route,
// where it has to be probed, is probed at the forum host.
class SystemReachabilityProvider : public ReachabilityProvider
{
public:
    Reachability *reachabilityForInternetConnection() override;
    Reachability *reachabilityForLocalWiFi() override;
    Reachability *reachabilityWithHostName(const QString &host) override;
    Reachability *reachabilityWithAddress(const QHostAddress &address) override;
};
