/*
 * Checks how addresses are sorted into public, private and local ones, and that only public web
 * addresses may be fetched. Tables of hosts run through expectSpace, which compares the space and
 * the fetch decision for the same URL, so the two can't drift apart. The tables cover the edges of
 * the IPv4 ranges, IPv6 with IPv4 addresses inside it, and the many spellings of names and
 * numbers. The last test covers URLs that are refused for their scheme or for having no host.
 */
#include "foundation/net/ContentAddress.h"

#include <gtest/gtest.h>

using ContentAddress::Space;

namespace {

// Gives failures a readable word instead of a number. The switch has no default, and the return
// after it serves values outside the enum.
const char *name(Space space)
{
    switch (space) {
    case Space::Public:
        return "public";
    case Space::Private:
        return "private";
    case Space::Local:
        return "local";
    }
    return "?";
}

// Besides the space it expects mayFetch() to be true exactly for public addresses. That holds for
// http and https URLs only, so URLs of other schemes belong in OnlyWebAddressesAreFetched.
void expectSpace(const QString &url, Space expected)
{
    SCOPED_TRACE(url.toStdString());
    EXPECT_STREQ(name(ContentAddress::space(QUrl(url))), name(expected));
    EXPECT_EQ(ContentAddress::mayFetch(QUrl(url)), expected == Space::Public);
}

} // namespace

// Each range by its first and last address, and the addresses just outside
// it (public unless the neighbour is a range too).
TEST(ContentAddress, IPv4RangesEndWhereTheRegistriesEndThem)
{
    // One range with its neighbours. A null "before" skips that check, either because nothing lies
    // below or because the neighbour belongs to another range. "outside" applies to "after" alone;
    // a given "before" is expected to be public.
    struct Case
    {
        const char *before;
        const char *first;
        const char *last;
        const char *after;
        Space inside;
        Space outside = Space::Public;
    };
    const Case cases[] = {
        {nullptr, "0.0.0.0", "0.255.255.255", "1.0.0.0", Space::Local},
        {"9.255.255.255", "10.0.0.0", "10.255.255.255", "11.0.0.0", Space::Private},
        {"100.63.255.255", "100.64.0.0", "100.127.255.255", "100.128.0.0", Space::Private},
        {"126.255.255.255", "127.0.0.0", "127.255.255.255", "128.0.0.0", Space::Local},
        {"169.253.255.255", "169.254.0.0", "169.254.255.255", "169.255.0.0", Space::Private},
        {"172.15.255.255", "172.16.0.0", "172.31.255.255", "172.32.0.0", Space::Private},
        {"191.255.255.255", "192.0.0.0", "192.0.0.255", "192.0.1.0", Space::Private},
        {"192.0.1.255", "192.0.2.0", "192.0.2.255", "192.0.3.0", Space::Private},
        {"192.88.98.255", "192.88.99.0", "192.88.99.255", "192.88.100.0", Space::Private},
        {"192.167.255.255", "192.168.0.0", "192.168.255.255", "192.169.0.0", Space::Private},
        {"198.17.255.255", "198.18.0.0", "198.19.255.255", "198.20.0.0", Space::Private},
        {"198.51.99.255", "198.51.100.0", "198.51.100.255", "198.51.101.0", Space::Private},
        {"203.0.112.255", "203.0.113.0", "203.0.113.255", "203.0.114.0", Space::Private},
        // Multicast, then the reserved block up to the limited broadcast.
        {"223.255.255.255", "224.0.0.0", "239.255.255.255", "240.0.0.0", Space::Private, Space::Private},
        {nullptr, "240.0.0.0", "255.255.255.254", "255.255.255.255", Space::Private, Space::Private},
    };
    // The port and path are there to show that they don't affect the result.
    const QString form = QStringLiteral("http://%1:8080/a.png");
    for (const Case &c : cases) {
        if (c.before)
            expectSpace(form.arg(QLatin1String(c.before)), Space::Public);
        expectSpace(form.arg(QLatin1String(c.first)), c.inside);
        expectSpace(form.arg(QLatin1String(c.last)), c.inside);
        expectSpace(form.arg(QLatin1String(c.after)), c.outside);
    }
}

TEST(ContentAddress, IPv6FormsAndTheIPv4AddressesInside)
{
    const struct
    {
        const char *host;
        Space space;
    } cases[] = {
        {"::", Space::Local},
        {"::1", Space::Local},
        {"0:0:0:0:0:0:0:1", Space::Local},
        // IPv4-mapped, -compatible, NAT64 and 6to4: the IPv4 address decides.
        {"::ffff:127.0.0.1", Space::Local},
        {"::ffff:7f00:1", Space::Local},
        {"::ffff:192.168.1.1", Space::Private},
        {"::ffff:8.8.8.8", Space::Public},
        {"::7f00:1", Space::Local},
        {"::127.0.0.1", Space::Local},
        {"::a00:1", Space::Private},
        {"64:ff9b::127.0.0.1", Space::Local},
        {"64:ff9b::a9fe:a9fe", Space::Private},
        {"64:ff9b::808:808", Space::Public},
        {"2002:7f00:1::1", Space::Local},
        {"2002:c0a8:101::1", Space::Private},
        {"2002:808:808::1", Space::Public},
        // Outside the global unicast 2000::/3.
        {"64:ff9b:1::1", Space::Private},
        {"100::1", Space::Private},
        {"1fff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", Space::Private},
        {"4000::1", Space::Private},
        {"fc00::1", Space::Private},
        {"fdff:ffff::1", Space::Private},
        {"fe80::1", Space::Private},
        {"fe80::1%25eth0", Space::Private},
        {"febf:ffff::1", Space::Private},
        {"fec0::1", Space::Private},
        {"ff02::1", Space::Private},
        {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", Space::Private},
        // 2001::/23, 2001:db8::/32 and 3fff::/20 inside it, each with its
        // neighbours.
        {"2000:ffff:ffff:ffff:ffff:ffff:ffff:ffff", Space::Public},
        {"2001::", Space::Private},
        {"2001:1ff:ffff:ffff:ffff:ffff:ffff:ffff", Space::Private},
        {"2001:200::", Space::Public},
        {"2001:db7:ffff:ffff:ffff:ffff:ffff:ffff", Space::Public},
        {"2001:db8::", Space::Private},
        {"2001:db8:ffff:ffff:ffff:ffff:ffff:ffff", Space::Private},
        {"2001:db9::", Space::Public},
        {"3ffe:ffff:ffff:ffff:ffff:ffff:ffff:ffff", Space::Public},
        {"3fff::", Space::Private},
        {"3fff:fff:ffff:ffff:ffff:ffff:ffff:ffff", Space::Private},
        {"3fff:1000::", Space::Public},
        {"2606:4700::1111", Space::Public},
    };
    // An IPv6 host needs brackets in a URL, or its colons would be taken for the one before the
    // port.
    for (const auto &c : cases)
        expectSpace(QStringLiteral("http://[%1]:8080/a.png").arg(QLatin1String(c.host)), c.space);
}

TEST(ContentAddress, NamesAndNumbersAreReadAsTheNetworkReadsThem)
{
    const struct
    {
        const char *url;
        Space space;
    } cases[] = {
        {"http://localhost/", Space::Local},
        {"http://LOCALHOST./", Space::Local},
        {"http://foo.localhost.:18999/x.png", Space::Local},
        {"http://A.b.LocalHost./x.png", Space::Local},
        {"http://foo.localhost%2e/x.png", Space::Local},
        {"http://foo.localhost%E3%80%82/x.png", Space::Local}, // an ideographic full stop
        {"http://ｌｏｃａｌｈｏｓｔ/", Space::Local},
        {"http://例子.localhost/", Space::Local},
        {"http://printer.local./", Space::Private},
        {"http://nas.home.arpa/", Space::Private},
        // 127.0.0.1 and 192.168.1.1 written other ways.
        {"http://2130706433/", Space::Local},
        {"http://0x7f.1/", Space::Local},
        {"http://0x7f.1./", Space::Local},
        {"http://0177.0.0.1/", Space::Local},
        {"http://127.1/", Space::Local},
        {"http://127.0.0.1./", Space::Local},
        {"http://%31%32%37.0.0.1/", Space::Local},
        {"http://１２７.０.０.１/", Space::Local},
        {"http://0/", Space::Local},
        {"http://3232235777/", Space::Private},
        {"http://0xc0a80101./", Space::Private},
        // The web, the forum's own names, and names only a resolver could
        // tell more of.
        {"http://bbs.dravik.example/post-free-1-1.shtml", Space::Public},
        {"https://IMG.dravik.example./a.png", Space::Public},
        {"http://localhost.example/", Space::Public},
        {"http://notlocalhost/", Space::Public},
        {"http://localhost-x.dravik.example/", Space::Public},
        {"http://local.dravik.example/", Space::Public},
        {"http://例子.测试/", Space::Public},
        {"http://256.1.1.1/", Space::Public},
        {"http://8.8.8.8/", Space::Public},
    };
    // This table holds non-ASCII hosts, so its strings are read as UTF-8, unlike the Latin-1 ones
    // above.
    for (const auto &c : cases)
        expectSpace(QString::fromUtf8(c.url), c.space);

    // host() gives the normal form the decision can rest on: numbers as dotted IPv4, names in
    // lower case without the final dot, other scripts in their ASCII form, and a mapped IPv6
    // address with its IPv4 part dotted.
    EXPECT_EQ(ContentAddress::host(QUrl(QStringLiteral("http://0x7f.1./"))), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(ContentAddress::host(QUrl(QStringLiteral("http://Foo.LOCALHOST./"))), QStringLiteral("foo.localhost"));
    EXPECT_EQ(ContentAddress::host(QUrl(QStringLiteral("http://例子.测试./"))), QStringLiteral("xn--fsqu00a.xn--0zwm56d"));
    EXPECT_EQ(ContentAddress::host(QUrl(QStringLiteral("http://[::FFFF:7F00:1]/"))), QStringLiteral("::ffff:127.0.0.1"));
    EXPECT_EQ(ContentAddress::host(QUrl(QStringLiteral("data:text/html,x"))), QString());
}

TEST(ContentAddress, OnlyWebAddressesAreFetched)
{
    // These fail for different reasons: a scheme other than http or https, no host after the
    // scheme, or no scheme at all, as in the relative address and the empty string.
    for (const char *url : {"ftp://img.dravik.example/a.png", "file:///etc/passwd", "data:image/png;base64,AA==",
                            "javascript:alert(1)", "http://", "img.dravik.example/a.png", ""}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(ContentAddress::mayFetch(QUrl(QString::fromLatin1(url))));
    }
    EXPECT_TRUE(ContentAddress::mayFetch(QUrl(QStringLiteral("https://img.dravik.example/a.png"))));
    // The scheme is compared without regard to case.
    EXPECT_TRUE(ContentAddress::mayFetch(QUrl(QStringLiteral("HTTP://img.dravik.example/a.png"))));
}
