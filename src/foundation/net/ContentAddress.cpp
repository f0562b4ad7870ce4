#include "foundation/net/ContentAddress.h"

#include <QHostAddress>

namespace ContentAddress {
namespace {

constexpr quint32 ipv4(quint32 a, quint32 b, quint32 c, quint32 d)
{
    return (a << 24) | (b << 16) | (c << 8) | d;
}

struct Range
{
    quint32 base;
    int bits;
    Space space;
};

// 255.255.255.255 is inside 240.0.0.0/4.
constexpr Range kIPv4Ranges[] = {
    {ipv4(0, 0, 0, 0), 8, Space::Local},
    {ipv4(127, 0, 0, 0), 8, Space::Local},
    {ipv4(10, 0, 0, 0), 8, Space::Private},
    {ipv4(100, 64, 0, 0), 10, Space::Private},
    {ipv4(169, 254, 0, 0), 16, Space::Private},
    {ipv4(172, 16, 0, 0), 12, Space::Private},
    {ipv4(192, 0, 0, 0), 24, Space::Private},
    {ipv4(192, 0, 2, 0), 24, Space::Private},
    {ipv4(192, 88, 99, 0), 24, Space::Private},
    {ipv4(192, 168, 0, 0), 16, Space::Private},
    {ipv4(198, 18, 0, 0), 15, Space::Private},
    {ipv4(198, 51, 100, 0), 24, Space::Private},
    {ipv4(203, 0, 113, 0), 24, Space::Private},
    {ipv4(224, 0, 0, 0), 4, Space::Private},
    {ipv4(240, 0, 0, 0), 4, Space::Private},
};

Space spaceOfIPv4(quint32 address)
{
    for (const Range &range : kIPv4Ranges) {
        const quint32 mask = ~quint32(0) << (32 - range.bits);
        if ((address & mask) == range.base)
            return range.space;
    }
    return Space::Public;
}

quint32 ipv4At(const Q_IPV6ADDR &a, int at)
{
    return ipv4(a[at], a[at + 1], a[at + 2], a[at + 3]);
}

bool allZero(const Q_IPV6ADDR &a, int from, int to)
{
    for (int i = from; i < to; ++i) {
        if (a[i] != 0)
            return false;
    }
    return true;
}

Space spaceOfIPv6(const Q_IPV6ADDR &a)
{
    // ::ffff:a.b.c.d, and ::a.b.c.d (:: and ::1 among them).
    if (allZero(a, 0, 10) && ((a[10] == 0xff && a[11] == 0xff) || (a[10] == 0 && a[11] == 0)))
        return spaceOfIPv4(ipv4At(a, 12));
    // 64:ff9b::a.b.c.d
    if (a[0] == 0x00 && a[1] == 0x64 && a[2] == 0xff && a[3] == 0x9b && allZero(a, 4, 12))
        return spaceOfIPv4(ipv4At(a, 12));
    // 2002:aabb:ccdd::/48 carries a.b.c.d.
    if (a[0] == 0x20 && a[1] == 0x02)
        return spaceOfIPv4(ipv4At(a, 2));
    // Outside the global unicast 2000::/3: link and site local, unique
    // local, multicast, discard-only, the local-use NAT64 prefix, reserved.
    if ((a[0] & 0xe0) != 0x20)
        return Space::Private;
    // 2001::/23 (the IETF protocol assignments, Teredo, benchmarking),
    // 2001:db8::/32 and 3fff::/20 (documentation).
    if (a[0] == 0x20 && a[1] == 0x01 && ((a[2] & 0xfe) == 0 || (a[2] == 0x0d && a[3] == 0xb8)))
        return Space::Private;
    if (a[0] == 0x3f && a[1] == 0xff && (a[2] & 0xf0) == 0)
        return Space::Private;
    return Space::Public;
}

bool isUnder(const QString &host, QLatin1String domain)
{
    return host == domain || (host.endsWith(domain) && host.at(host.size() - domain.size() - 1) == QLatin1Char('.'));
}

// The host as the network reads it; `address` is set when it is an IP
// address.
QString read(const QUrl &url, QHostAddress *address)
{
    QString host = url.host().toLower();
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    if (host.isEmpty())
        return QString();
    // Set again without its dots, the host is read as QUrl reads any host:
    // a number in another form becomes an address, a name goes to ASCII.
    QUrl again;
    again.setHost(host);
    const QString plain = again.host();
    if (plain.isEmpty())
        return host;
    if (address->setAddress(plain))
        return address->toString();
    return again.host(QUrl::FullyEncoded).toLower();
}

} // namespace

QString host(const QUrl &url)
{
    QHostAddress address;
    return read(url, &address);
}

Space space(const QUrl &url)
{
    QHostAddress address;
    const QString name = read(url, &address);
    if (name.isEmpty())
        return Space::Public;
    if (address.protocol() == QAbstractSocket::IPv4Protocol)
        return spaceOfIPv4(address.toIPv4Address());
    if (address.protocol() == QAbstractSocket::IPv6Protocol)
        return spaceOfIPv6(address.toIPv6Address());
    if (isUnder(name, QLatin1String("localhost")))
        return Space::Local;
    if (isUnder(name, QLatin1String("local")) || isUnder(name, QLatin1String("home.arpa")))
        return Space::Private;
    return Space::Public;
}

bool mayFetch(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return !host(url).isEmpty() && space(url) == Space::Public;
}

} // namespace ContentAddress
