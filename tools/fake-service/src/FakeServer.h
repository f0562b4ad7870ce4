#pragma once

#include <QTcpServer>

class FakeService;

// The listening socket of a FakeService; lives on the service's thread and
// owns one FakeConnection per client connection.
class FakeServer : public QTcpServer
{
    Q_OBJECT
public:
    explicit FakeServer(FakeService *service);

    // Closes the listener and drops every connection at once.
    void shutdown();

private:
    void acceptConnections();

    FakeService *mService;
    quint64 mNextConnectionId = 1;
};
