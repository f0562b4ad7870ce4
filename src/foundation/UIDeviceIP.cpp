/*
 * Finds IPv4 addresses by three routes: the system resolver for host names, the interface list for
 * local adapters, and an HTTP request for the address seen from outside. The resolver and HTTP
 * routes block the caller until they finish. Failures mostly come back as null strings, but the
 * HTTP route returns its error message through the same string as the address.
 */
#include "foundation/UIDeviceIP.h"

#include "platform/UserDefaults.h"

#include <QDebug>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

const QString kEchoKey = QStringLiteral("UIDeviceIP/ipEchoURL");
const QString kEchoDefault = QStringLiteral("http://ip.dravik.example/");
constexpr int kTimeoutMs = 60000;

// The first IPv4 entry wins; an interface with only IPv6 addresses gives a null string.
QString ipv4Of(const QNetworkInterface &iface)
{
    for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            return entry.ip().toString();
    }
    return {};
}

bool isUsable(const QNetworkInterface &iface)
{
    return !(iface.flags() & QNetworkInterface::IsLoopBack) && (iface.flags() & QNetworkInterface::IsUp);
}

} // namespace

namespace UIDeviceIP {

QString stringFromAddress(const sockaddr *address)
{
    if (!address || address->sa_family != AF_INET)
        return {};
    sockaddr_in in;
    // Once the family says AF_INET, the caller's memory must hold a whole sockaddr_in. Copying it
    // avoids reading through a pointer of another type.
    std::memcpy(&in, address, sizeof in);
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &in.sin_addr, text, sizeof text))
        return {};
    // The port is stored in network byte order: bytes 1F 90 print as 8080.
    return QStringLiteral("%1:%2").arg(QString::fromLatin1(text)).arg(unsigned(ntohs(in.sin_port)));
}

bool addressFromString(const QString &text, sockaddr_in *address)
{
    if (text.isEmpty() || !address)
        return false;
    // Written before the parse, so the family is set even when the text turns out not to be an
    // address.
    address->sin_family = AF_INET;
    return inet_pton(AF_INET, text.toLatin1().constData(), &address->sin_addr) == 1;
}

QString hostname()
{
    char name[256] = {};
    // Asking for 254 of 256 zeroed bytes leaves a terminator in place even if a long name is cut
    // off without one.
    if (gethostname(name, 254) != 0)
        return {};
    return QStringLiteral("%1.local").arg(QString::fromLocal8Bit(name));
}

QString getIPAddressForHost(const QString &host)
{
    if (host.isEmpty())
        return {};
    addrinfo hints{};
    // Restricting the lookup to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    addrinfo *result = nullptr;
    const int rc = getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &result);
    if (rc != 0 || !result) {
        qInfo().noquote() << "resolv:" << gai_strerror(rc);
        return {};
    }
    char text[INET_ADDRSTRLEN] = {};
    const auto *in = reinterpret_cast<const sockaddr_in *>(result->ai_addr);
    const bool ok = inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr;
    // The address points into this list, so the text must be made before it is freed.
    freeaddrinfo(result);
    return ok ? QString::fromLatin1(text) : QString();
}

QString localIPAddress()
{
    char name[256] = {};
    if (gethostname(name, 254) != 0)
        return {};
    // The answer depends on how the resolver maps the machine's own name, so it may be a loopback
    // address.
    return getIPAddressForHost(QString::fromLocal8Bit(name));
}

QString localWiFiIPAddress()
{
    const QNetworkInterface iface = QNetworkInterface::interfaceFromName(QStringLiteral("en0"));
    if (!iface.isValid() || !isUsable(iface))
        return {};
    return ipv4Of(iface);
}

QStringList localAllIPAddress()
{
    QStringList addresses;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        if (!isUsable(iface) || !iface.name().startsWith(QStringLiteral("en")))
            continue;
        const QString address = ipv4Of(iface);
        if (!address.isEmpty())
            addresses.append(address);
    }
    return addresses;
}

QString ipEchoURL()
{
    const QString stored = platform::UserDefaults::standardUserDefaults().value(kEchoKey).toString();
    return stored.isEmpty() ? kEchoDefault : stored;
}

QString whatismyipdotcom()
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(ipEchoURL())};
    // A stalled transfer is aborted after 60 seconds, which also finishes the reply and so ends
    // the loop below.
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Other timers and slots of this thread can run before this returns; only user input is held
    // back.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Deletion is merely queued, so the reply can still be read below.
    reply->deleteLater();
    // Any answer with a status is the service's text; only a transport
    // failure reports the error.
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return reply->errorString();
    return QString::fromUtf8(reply->readAll());
}

} // namespace UIDeviceIP
