#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the request tests of the screens:
// it answers each path from a table (200 "ok" otherwise), can hold a path's
// answer back, and records every request it gets and every connection made
// to it.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QUrl>

namespace uikittest {

struct ReceivedRequest
{
    QByteArray method;
    QByteArray path;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The value of a header (names without regard to case); null when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
};

class LocalHttpServer : public QObject
{
public:
    LocalHttpServer();
    ~LocalHttpServer() override;

    QUrl url(const QString &path) const;

    void setRoute(const QByteArray &path, const QByteArray &body, int status = 200,
                  const QByteArray &contentType = "text/html; charset=utf-8");
    // Requests for the path get no answer (they wait until cancelled).
    void holdBack(const QByteArray &path);

    const QList<ReceivedRequest> &received() const { return mReceived; }
    int hits(const QByteArray &path) const;
    // Connections accepted, whether or not a request came on them.
    int connections() const { return mConnections; }

private:
    struct Route
    {
        QByteArray body;
        int status = 200;
        QByteArray contentType;
        bool hold = false;
    };

    void serve(QTcpSocket *socket);

    QTcpServer mServer;
    QHash<QByteArray, Route> mRoutes;
    QList<ReceivedRequest> mReceived;
    int mConnections = 0;
};

} // namespace uikittest
