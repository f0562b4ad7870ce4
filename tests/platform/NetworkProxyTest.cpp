#include "platform/NetworkProxy.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using platform::NetworkProxy;

TEST(NetworkProxyTest, ParsesOnlyHttpHostAndPort)
{
    struct Case
    {
        const char *value;
        const char *host; // nullptr: refused
        int port;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8118", "127.0.0.1", 8118},
        {"http://127.0.0.1:8118/", "127.0.0.1", 8118},
        {" http://localhost:3128 ", "localhost", 3128},
        {"http://[::1]:9000", "::1", 9000},
        {"127.0.0.1:8118", nullptr, 0},
        {"https://127.0.0.1:8118", nullptr, 0},
        {"socks5://127.0.0.1:1080", nullptr, 0},
        {"http://127.0.0.1", nullptr, 0},
        {"http://127.0.0.1:0", nullptr, 0},
        {"http://127.0.0.1:70000", nullptr, 0},
        {"http://127.0.0.1:80x", nullptr, 0},
        {"http://user:pw@127.0.0.1:8118", nullptr, 0},
        {"http://127.0.0.1:8118/path", nullptr, 0},
        {"http://127.0.0.1:8118?q=1", nullptr, 0},
        {"http://127.0.0.1:8118 --no-sandbox", nullptr, 0},
        {"http://:8118", nullptr, 0},
        {"garbage", nullptr, 0},
    };
    for (const Case &c : cases) {
        QString error;
        const auto proxy = NetworkProxy::parse(QString::fromUtf8(c.value), &error);
        if (!c.host) {
            EXPECT_FALSE(proxy.has_value()) << c.value;
            EXPECT_FALSE(error.isEmpty()) << c.value;
            continue;
        }
        ASSERT_TRUE(proxy.has_value()) << c.value << ": " << error.toStdString();
        EXPECT_EQ(proxy->type(), QNetworkProxy::HttpProxy);
        EXPECT_EQ(proxy->hostName(), QString::fromUtf8(c.host)) << c.value;
        EXPECT_EQ(proxy->port(), c.port) << c.value;
    }
}

TEST(NetworkProxyTest, ChromiumFlagsKeepOthersAndReplaceAnEarlierProxy)
{
    const QNetworkProxy proxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 8118);
    EXPECT_EQ(NetworkProxy::chromiumFlags(" --disable-gpu  --proxy-server=http://old:1 --no-sandbox", proxy),
              QByteArray("--disable-gpu --no-sandbox --proxy-server=http://127.0.0.1:8118"));
    EXPECT_EQ(NetworkProxy::chromiumFlags("", QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("::1"), 9)),
              QByteArray("--proxy-server=http://[::1]:9"));
}

TEST(NetworkProxyTest, EnvironmentIsAppliedWholeOrNotAtAll)
{
    const QNetworkProxy before = QNetworkProxy::applicationProxy();
    test::ScopedEnv flags("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    {
        test::ScopedEnv proxy("DRAVIK_PROXY", "http://127.0.0.1:99999");
        EXPECT_FALSE(NetworkProxy::applyFromEnvironment());
        EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), QByteArray("--disable-gpu"));
        EXPECT_EQ(QNetworkProxy::applicationProxy(), before);
    }
    {
        test::ScopedEnv proxy("DRAVIK_PROXY", "");
        EXPECT_FALSE(NetworkProxy::applyFromEnvironment());
        EXPECT_EQ(QNetworkProxy::applicationProxy(), before);
    }
    {
        test::ScopedEnv proxy("DRAVIK_PROXY", "http://127.0.0.1:18118");
        EXPECT_TRUE(NetworkProxy::applyFromEnvironment());
        EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"),
                  QByteArray("--disable-gpu --proxy-server=http://127.0.0.1:18118"));
        EXPECT_EQ(QNetworkProxy::applicationProxy().hostName(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(QNetworkProxy::applicationProxy().port(), 18118);
    }
    QNetworkProxy::setApplicationProxy(before);
}
