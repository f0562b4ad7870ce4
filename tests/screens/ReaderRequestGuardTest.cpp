#include "screens/thread/ReaderRequestGuard.h"

#include <gtest/gtest.h>

TEST(ReaderRequestGuard, KeepsPagesOffThisMachineAndTheLocalNetwork)
{
    const struct
    {
        const char *url;
        bool local;
    } cases[] = {
        {"http://127.0.0.1:8080/x", true},
        {"http://127.45.0.9/", true},
        {"http://2130706433/", true}, // 127.0.0.1 written as one number
        {"http://0.0.0.0:9000/", true},
        {"http://localhost/", true},
        {"http://LOCALHOST./", true},
        {"http://api.localhost/", true},
        {"http://[::1]/", true},
        {"http://[::ffff:127.0.0.1]/", true},
        {"http://[::ffff:192.168.1.1]/", true},
        {"http://10.1.2.3/", true},
        {"http://172.16.0.1/", true},
        {"http://172.31.255.255/", true},
        {"http://192.168.0.10/", true},
        {"http://169.254.169.254/latest/meta-data/", true},
        {"http://100.64.0.1/", true},
        {"http://[fd00::1]/", true},
        {"http://[fe80::1]/", true},
        // Addresses of the web, and the forum's own names.
        {"http://172.32.0.1/", false},
        {"http://11.0.0.1/", false},
        {"http://bbs.dravik.example/post-free-1-1.shtml", false},
        {"http://img.dravik.example/a.png", false},
        {"http://localhost.example/", false},
        {"http://[2001:db8::1]/", false},
        {"data:text/html,x", false},
        {"file:///tmp/x.html", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(ReaderRequestGuard::isLocalTarget(QUrl(QString::fromLatin1(c.url))), c.local);
    }
}
