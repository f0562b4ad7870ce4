#pragma once

#include <QHostAddress>
#include <QString>

class Reachability;

// Makes the watched routes of the network-state centre. The caller owns
// what it gets. Tests put in a provider of their own.
class ReachabilityProvider
{
public:
    virtual ~ReachabilityProvider() = default;

    // The default internet route.
    virtual Reachability *reachabilityForInternetConnection() = 0;
    // The local link (Wi-Fi, or a desktop's wired network).
    virtual Reachability *reachabilityForLocalWiFi() = 0;
    // The route to a named host.
    virtual Reachability *reachabilityWithHostName(const QString &host) = 0;
    // The route to an IPv4 address.
    virtual Reachability *reachabilityWithAddress(const QHostAddress &address) = 0;
};
