#include "screens/thread/ReaderRequestGuard.h"

#include <QHostAddress>

namespace {

bool inAnyOf(const QHostAddress &address, std::initializer_list<const char *> subnets)
{
    for (const char *subnet : subnets) {
        if (address.isInSubnet(QHostAddress::parseSubnet(QString::fromLatin1(subnet))))
            return true;
    }
    return false;
}

} // namespace

bool ReaderRequestGuard::isLocalTarget(const QUrl &url)
{
    const QString host = url.host().toLower();
    if (host.isEmpty())
        return false;
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")) ||
        host == QLatin1String("localhost."))
        return true;
    QHostAddress address;
    if (!address.setAddress(host))
        return false;
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped)
        address = QHostAddress(v4);
    if (address.protocol() == QAbstractSocket::IPv4Protocol)
        return inAnyOf(address, {"0.0.0.0/8", "127.0.0.0/8", "10.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16",
                                 "169.254.0.0/16", "100.64.0.0/10"});
    return inAnyOf(address, {"::/128", "::1/128", "fc00::/7", "fe80::/10", "fec0::/10"});
}

void ReaderRequestGuard::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (isLocalTarget(info.requestUrl()))
        info.block(true);
}
