#pragma once

#include <QNetworkProxy>
#include <QString>
#include <optional>

namespace platform {

// Sends all of the application's traffic through one HTTP proxy, taken from
// DRAVIK_PROXY ("http://127.0.0.1:PORT"): the local fake service during
// tests and `make run`.
class NetworkProxy
{
public:
    // Reads DRAVIK_PROXY. Unset or empty: nothing changes, answers false. A
    // valid address becomes Qt Network's application proxy (every socket and
    // request of the process; a socket that must go direct sets
    // QNetworkProxy::NoProxy) and the web engine's --proxy-server flag in
    // QTWEBENGINE_CHROMIUM_FLAGS. An invalid value is refused as a whole with
    // a console message, and nothing is changed.
    //
    // Call it early in main(), before the first web view or web profile
    // exists: the web engine reads its flags once, when it starts.
    static bool applyFromEnvironment();

    // The proxy for an address of the form http://HOST:PORT (a trailing "/"
    // is allowed; user info, path, query and fragment are not). nullopt with
    // `error` set when the value is not such an address.
    static std::optional<QNetworkProxy> parse(const QString &value, QString *error = nullptr);

    // `flags` with every --proxy-server switch replaced by one for `proxy`.
    static QByteArray chromiumFlags(const QByteArray &flags, const QNetworkProxy &proxy);
};

} // namespace platform
