/*
 * Turns one environment variable into a proxy for both Qt Network and the web engine. The value is
 * parsed strictly, then merged into the engine's existing flags, and only a fully accepted value
 * changes the process.
 */
#include "platform/NetworkProxy.h"

#include <QDebug>
#include <QHostAddress>
#include <QUrl>

namespace platform {

std::optional<QNetworkProxy> NetworkProxy::parse(const QString &value, QString *error)
{
    auto refuse = [error](const QString &why) -> std::optional<QNetworkProxy> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QString text = value.trimmed();
    // Strict mode reports malformed input where the default mode would try to repair it.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || text.contains(QLatin1Char(' ')))
        return refuse(QStringLiteral("not a valid address"));
    if (url.scheme() != QLatin1String("http"))
        return refuse(QStringLiteral("the scheme must be http"));
    if (url.host().isEmpty())
        return refuse(QStringLiteral("no host"));
    // port() is -1 when the address names none, so a missing port and port 0 are both refused.
    if (url.port() < 1)
        return refuse(QStringLiteral("no port"));
    if (!url.userInfo().isEmpty())
        return refuse(QStringLiteral("user info is not supported"));
    if (!(url.path().isEmpty() || url.path() == QLatin1String("/")) || url.hasQuery() || url.hasFragment())
        return refuse(QStringLiteral("only http://HOST:PORT is allowed"));
    return QNetworkProxy(QNetworkProxy::HttpProxy, url.host(), quint16(url.port()));
}

QByteArray NetworkProxy::chromiumFlags(const QByteArray &flags, const QNetworkProxy &proxy)
{
    QByteArrayList kept;
    for (const QByteArray &flag : flags.split(' ')) {
        // "--a --proxy-server=x --b" keeps "--a" and "--b"; the new switch goes at the end. Empty
        // pieces come from repeated spaces.
        if (flag.isEmpty() || flag.startsWith("--proxy-server"))
            continue;
        kept.append(flag);
    }
    QString host = proxy.hostName();
    if (QHostAddress(host).protocol() == QAbstractSocket::IPv6Protocol)
        host = QLatin1Char('[') + host + QLatin1Char(']');
    kept.append("--proxy-server=http://" + host.toUtf8() + ':' + QByteArray::number(proxy.port()));
    return kept.join(' ');
}

bool NetworkProxy::applyFromEnvironment()
{
    const QString value = qEnvironmentVariable("DRAVIK_PROXY");
    // A value of blanks alone counts as unset and gives no warning.
    if (value.trimmed().isEmpty())
        return false;
    QString error;
    const auto proxy = parse(value, &error);
    if (!proxy) {
        qWarning().noquote() << "DRAVIK_PROXY refused (" + error + "), expected http://HOST:PORT:" << value;
        return false;
    }
    // Both halves are computed before either is applied.
    const QByteArray flags = chromiumFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), *proxy);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    QNetworkProxy::setApplicationProxy(*proxy);
    return true;
}

} // namespace platform
