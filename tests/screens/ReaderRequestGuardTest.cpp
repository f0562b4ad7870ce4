/*
 * Checks the two questions the guard answers: whether an address is on this machine or the local
 * network, and whether one page may reach another address. Each test walks a table of plain
 * addresses, and the trace names the row that failed.
 */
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
        {"http://foo.localhost.:18999/x.png", true},
        {"http://[::7f00:1]/", true},
        {"http://[64:ff9b::127.0.0.1]/", true},
        {"http://198.18.0.1/", true},
        {"http://192.0.0.8/", true},
        {"http://224.0.0.251/", true},
        {"http://255.255.255.255/", true},
        {"http://[2001:db8::1]/", true}, // documentation
        // Addresses of the web, and the forum's own names.
        {"http://172.32.0.1/", false},
        {"http://11.0.0.1/", false},
        {"http://bbs.dravik.example/post-free-1-1.shtml", false},
        {"http://img.dravik.example/a.png", false},
        {"http://localhost.example/", false},
        {"http://[2606:4700::1111]/", false},
        {"data:text/html,x", false},
        {"file:///tmp/x.html", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(ReaderRequestGuard::isLocalTarget(QUrl(QString::fromLatin1(c.url))), c.local);
    }
}

// The in-app browser's rule: a page reaches nothing closer to this machine
// than itself.
TEST(ReaderRequestGuard, ABrowserPageReachesNothingCloserThanItself)
{
    // The three pages stand at three distances: the web, the local network and this machine.
    const QString publicPage = QStringLiteral("http://outside.example/page.html");
    const QString lanPage = QStringLiteral("http://192.168.1.20/admin.html");
    const QString localPage = QStringLiteral("http://127.0.0.1:8080/index.html");
    const struct
    {
        QString page;
        const char *target;
        bool allowed;
    } cases[] = {
        {publicPage, "http://img.other.example/a.png", true},
        {publicPage, "http://192.168.1.1/cgi?dns=x", false},
        {publicPage, "http://10.0.0.1/", false},
        {publicPage, "http://127.0.0.1:9000/", false},
        {publicPage, "http://foo.localhost./", false},
        {publicPage, "http://[::1]/", false},
        {lanPage, "http://192.168.1.20/style.css", true},
        {lanPage, "http://img.other.example/a.png", true},
        {lanPage, "http://127.0.0.1:9000/", false},
        {localPage, "http://127.0.0.1:8080/a.png", true},
        {localPage, "http://192.168.1.1/", true},
        {localPage, "http://img.other.example/a.png", true},
        // A page without a host (about:blank, data:) is no closer than the web.
        {QStringLiteral("about:blank"), "http://127.0.0.1:9000/", false},
        {QStringLiteral("about:blank"), "http://img.other.example/a.png", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(c.page + QLatin1String(" -> ") + QLatin1String(c.target)).toStdString());
        EXPECT_EQ(ReaderRequestGuard::pageMayReach(QUrl(c.page), QUrl(QString::fromLatin1(c.target))), c.allowed);
    }
}
