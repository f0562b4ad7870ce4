#pragma once

#include "FakeRequest.h"
#include "FakeResponse.h"

#include <QByteArray>
#include <QObject>

class FakeService;
class QTcpSocket;

// One client connection of the fake service: reads requests one after the
// other (keep-alive and pipelining), has the service answer each, and
// delivers the answer as scripted (delayed, stalled, cut off).
class FakeConnection : public QObject
{
    Q_OBJECT
public:
    FakeConnection(QTcpSocket *socket, FakeService *service, quint64 id, QObject *parent);
    ~FakeConnection() override;

private:
    void readInput();
    void processInput();
    void deliver(const FakeRequest &request, const FakeResponse &response, bool keepAlive);
    void send(const FakeRequest &request, const FakeResponse &response, bool keepAlive);
    void fail(int status);
    void finish();

    QTcpSocket *mSocket;
    FakeService *mService;
    quint64 mId;
    QByteArray mInput;
    // While an answer is pending (delayed or stalled) further requests wait,
    // so answers go out in order.
    bool mBusy = false;
    // After a closing answer nothing more is read.
    bool mClosing = false;
};
