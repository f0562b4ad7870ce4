/*
 * Listens on the loopback address, records requests and answers them from a table of routes. Qt
 * signals drive it, so it serves only while the event loop runs. Bytes gather on a socket until
 * headers and body are complete; then the request is recorded, its route is looked up, and the
 * answer closes the connection. A route must therefore be set before its request arrives.
 */
#include "LocalHttpServer.h"

#include <QTcpSocket>

namespace uikittest {

// The first match wins. A missing field compares equal to an empty one; hasHeader tells them
// apart.
QByteArray ReceivedRequest::header(const QByteArray &name) const
{
    for (const auto &field : headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return field.second;
    }
    return QByteArray();
}

bool ReceivedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &field : headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

LocalHttpServer::LocalHttpServer()
{
    mServer.listen(QHostAddress::LocalHost, 0);
    connect(&mServer, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections.
        while (QTcpSocket *socket = mServer.nextPendingConnection()) {
            ++mConnections;
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

LocalHttpServer::~LocalHttpServer() = default;

QUrl LocalHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(mServer.serverPort()).arg(path));
}

void LocalHttpServer::setRoute(const QByteArray &path, const QByteArray &body, int status,
                               const QByteArray &contentType)
{
    // Replaces an earlier route and lifts a hold on the path for later requests.
    mRoutes.insert(path, Route{body, status, contentType, false});
}

void LocalHttpServer::holdBack(const QByteArray &path)
{
    // Keeps the body of an existing route, or creates an entry if there is none.
    mRoutes[path].hold = true;
}

int LocalHttpServer::hits(const QByteArray &path) const
{
    int count = 0;
    for (const ReceivedRequest &request : mReceived)
        count += request.path == path ? 1 : 0;
    return count;
}

// Can run several times for one request, starting again from the gathered bytes each time.
void LocalHttpServer::serve(QTcpSocket *socket)
{
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    ReceivedRequest request;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        // Skips lines without a field name. Only the first colon splits, so a value such as a host
        // with a port stays whole.
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    // The 4 is the blank line's length: headers ending at 100 with a body of 5 need 109 bytes.
    if (buffer.size() < end + 4 + length) {
        socket->setProperty("buffer", buffer);
        return;
    }
    request.body = buffer.mid(end + 4, length);
    socket->setProperty("buffer", QByteArray());
    // Recorded before the hold is checked, so held requests count as hits.
    mReceived.append(request);

    const Route route = mRoutes.value(request.path, Route{"ok", 200, "text/html; charset=utf-8", false});
    if (route.hold)
        return;
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(route.status) + " Answer\r\n";
    answer += "Content-Type: " + route.contentType + "\r\n";
    answer += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
    answer += "Connection: close\r\n\r\n";
    answer += route.body;
    socket->write(answer);
    // Qt sends the bytes still waiting before it closes.
    socket->disconnectFromHost();
}

} // namespace uikittest
