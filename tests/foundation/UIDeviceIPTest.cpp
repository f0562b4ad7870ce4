/*
 * Checks the helpers that turn socket addresses into text and back, look up host names and ask a
 * web service for the public address. The first group builds its addresses in memory, and the
 * second asks the machine's resolver and interfaces. The third plays the web service with a local
 * TCP server, whose URL goes into scoped user defaults once the server is listening and its port
 * is known.
 */
#include "foundation/UIDeviceIP.h"

#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace {

TEST(NetUIDeviceIPTest, AddressTexts)
{
    for (unsigned port : {8080u, 40000u, 0u, 65535u}) {
        sockaddr_in in{};
        in.sin_family = AF_INET;
        // The port is stored in network byte order, so the text is right only if it is swapped
        // back. 40000 lies above 32767 and would come out negative if read as a signed 16-bit
        // number.
        in.sin_port = htons(uint16_t(port));
        inet_pton(AF_INET, "192.168.1.20", &in.sin_addr);
        EXPECT_EQ(UIDeviceIP::stringFromAddress(reinterpret_cast<sockaddr *>(&in)),
                  QStringLiteral("192.168.1.20:%1").arg(port));
    }
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    EXPECT_TRUE(UIDeviceIP::stringFromAddress(reinterpret_cast<sockaddr *>(&v6)).isNull());
    EXPECT_TRUE(UIDeviceIP::stringFromAddress(nullptr).isNull());

    sockaddr_in parsed{};
    parsed.sin_port = htons(1234);
    ASSERT_TRUE(UIDeviceIP::addressFromString("10.0.0.7", &parsed));
    EXPECT_EQ(UIDeviceIP::stringFromAddress(reinterpret_cast<sockaddr *>(&parsed)), "10.0.0.7:1234")
        << "the port is left as it was";
    EXPECT_FALSE(UIDeviceIP::addressFromString("", &parsed));
    EXPECT_FALSE(UIDeviceIP::addressFromString("300.1.1.1", &parsed));
    EXPECT_FALSE(UIDeviceIP::addressFromString("not an address", &parsed));
}

TEST(NetUIDeviceIPTest, NamesAndInterfaces)
{
    EXPECT_TRUE(UIDeviceIP::hostname().endsWith(".local"));
    EXPECT_EQ(UIDeviceIP::getIPAddressForHost("localhost"), "127.0.0.1");
    EXPECT_TRUE(UIDeviceIP::getIPAddressForHost("no-such-host.invalid").isNull());
    for (const QString &address : UIDeviceIP::localAllIPAddress())
        EXPECT_NE(address, "127.0.0.1");
}

TEST(NetUIDeviceIPTest, PublicAddressFromTheEchoService)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // The server lives on this thread, so it can answer only if the blocking lookup keeps events
    // running while it waits.
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket *socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->readAll();
            socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n203.0.113.7");
            // The reply has no Content-Length, so closing the connection is what ends the body.
            socket->disconnectFromHost();
        });
    });
    platform::ScopedUserDefaults defaults;
    defaults.defaults().setValue("UIDeviceIP/ipEchoURL", QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()));
    EXPECT_EQ(UIDeviceIP::whatismyipdotcom(), "203.0.113.7");

    server.close();
    const QString failure = UIDeviceIP::whatismyipdotcom();
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_NE(failure, "203.0.113.7");
}

} // namespace
