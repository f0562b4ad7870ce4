#pragma once

#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

// Keeps the reader's pages off this machine and the local network: a
// request whose target host is a loopback, private, link-local or
// unspecified address, or a name under "localhost", is blocked. The check is
// on the address a request is for, not on the way it goes (a proxy on this
// machine is fine). A name that a resolver maps to such an address is not
// looked up here.
class ReaderRequestGuard : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    static bool isLocalTarget(const QUrl &url);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};
