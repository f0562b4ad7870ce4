/*
 * Wraps each pending client socket in a FakeConnection child with a rising id, and deletes those
 * children together on shutdown.
 */
#include "FakeServer.h"

#include "FakeConnection.h"

#include <QTcpSocket>

FakeServer::FakeServer(FakeService *service) : mService(service)
{
    connect(this, &QTcpServer::newConnection, this, &FakeServer::acceptConnections);
}

void FakeServer::acceptConnections()
{
    while (QTcpSocket *socket = nextPendingConnection())
        new FakeConnection(socket, mService, mNextConnectionId++, this);
}

void FakeServer::shutdown()
{
    close();
    // findChildren returns a separate list, so deleting children doesn't disturb the loop.
    const QList<FakeConnection *> connections = findChildren<FakeConnection *>(Qt::FindDirectChildrenOnly);
    for (FakeConnection *connection : connections)
        delete connection;
}
