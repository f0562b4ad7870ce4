#include "FakeConnection.h"

#include "FakeHttpParser.h"
#include "FakeService.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

bool wantsKeepAlive(const FakeRequest &request)
{
    QByteArray connection = request.header("connection");
    if (connection.isNull())
        connection = request.header("proxy-connection");
    const QByteArray option = connection.toLower();
    if (request.version() == "HTTP/1.0")
        return option.contains("keep-alive");
    return !option.contains("close");
}

} // namespace

FakeConnection::FakeConnection(QTcpSocket *socket, FakeService *service, quint64 id, QObject *parent)
    : QObject(parent), mSocket(socket), mService(service), mId(id)
{
    mSocket->setParent(this);
    // An answer leaves as its head and then its body. With Nagle's algorithm
    // the body (short of a full segment) waits until the client acknowledges
    // the head, and the client delays that acknowledgement by 40 ms or more:
    // every answer on a connection in that state came 40 ms late. A server
    // sends at once.
    mSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(mSocket, &QTcpSocket::readyRead, this, &FakeConnection::readInput);
    connect(mSocket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    readInput();
}

FakeConnection::~FakeConnection()
{
    // Going away with the server: drop the connection at once, whatever
    // was pending on it.
    mSocket->disconnect(this);
    mSocket->abort();
}

void FakeConnection::readInput()
{
    mInput += mSocket->readAll();
    if (mClosing)
        mInput.clear();
    processInput();
}

void FakeConnection::processInput()
{
    while (!mBusy && !mClosing) {
        FakeHttpParser::Message message;
        int errorStatus = 0;
        switch (FakeHttpParser::parse(mInput, message, errorStatus)) {
        case FakeHttpParser::Result::NeedMore:
            return;
        case FakeHttpParser::Result::Error:
            fail(errorStatus);
            return;
        case FakeHttpParser::Result::Complete: {
            const FakeRequest request(message.method, message.target, message.version, message.headers,
                                      message.body, mId);
            const FakeResponse response = mService->dispatch(request);
            deliver(request, response, wantsKeepAlive(request));
            break;
        }
        }
    }
}

void FakeConnection::deliver(const FakeRequest &request, const FakeResponse &response, bool keepAlive)
{
    if (response.isStall()) {
        mBusy = true;
        return;
    }
    if (response.delay() > 0) {
        mBusy = true;
        QTimer::singleShot(response.delay(), this, [this, request, response, keepAlive] {
            mBusy = false;
            send(request, response, keepAlive);
            processInput();
        });
        return;
    }
    send(request, response, keepAlive);
}

void FakeConnection::send(const FakeRequest &request, const FakeResponse &response, bool keepAlive)
{
    // The client may have gone during a delay.
    if (mSocket->state() != QAbstractSocket::ConnectedState)
        return;
    mService->responseSent(request, response);
    const bool head = request.method() == "HEAD";
    const bool cut = response.resetAfter().has_value();
    mSocket->write(response.head(keepAlive && !cut));
    // The body goes as it is stored: the socket's buffer shares it, where a
    // copy would cost the service the answer's size again while it is sent.
    if (response.hasBody() && !head)
        mSocket->write(cut ? response.body().left(*response.resetAfter()) : response.body());
    if (cut || !keepAlive)
        finish();
}

void FakeConnection::fail(int status)
{
    const FakeResponse plain(status);
    const FakeResponse response(status, plain.reason() + '\n', "text/plain");
    mSocket->write(response.head(false) + response.body());
    finish();
}

void FakeConnection::finish()
{
    // Closes once what was written has gone out.
    mClosing = true;
    mInput.clear();
    mSocket->disconnectFromHost();
}
