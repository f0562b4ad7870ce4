#pragma once

#include <QString>
#include <QUrl>

// Where an address taken from outside content (a post, a picture's link, a
// page in the in-app browser) leads, and whether the client may fetch it.
// Every request the client makes for such an address asks mayFetch(), the
// first hop and every redirect, and so do the web engines' request guards.
//
// The host is read as the network would read it: in lower case, without its
// trailing dots, a name in its ASCII form (IDN), an IPv4 address in its four
// numbers whatever way it was written ("2130706433", "0x7f.1", "127.1").
//
// - Local: this machine. Loopback (127.0.0.0/8, ::1), "this network"
//   (0.0.0.0/8, ::), and every name under "localhost".
// - Private: the local network and every other range the IANA special-purpose
//   address registries mark as not globally reachable, multicast and the
//   reserved ranges: 10/8, 100.64/10, 169.254/16, 172.16/12, 192.0.0/24,
//   192.0.2/24, 192.88.99/24, 192.168/16, 198.18/15, 198.51.100/24,
//   203.0.113/24, 224/4, 240/4 (255.255.255.255 with it); in IPv6 all but the
//   global unicast 2000::/3, and in it 2001::/23, 2001:db8::/32 and
//   3fff::/20. Names under "local" (multicast DNS) and "home.arpa".
// - Public: everything else.
// The IPv4 address inside an IPv4-mapped (::ffff:0:0/96), IPv4-compatible
// (::/96), NAT64 (64:ff9b::/96) or 6to4 (2002::/16) address is read as IPv4.
//
// A name is not looked up: one that a resolver maps to a local or private
// address counts as public.
//
// Any thread may call these.
namespace ContentAddress {

// In order, from the farthest to this machine.
enum class Space {
    Public,
    Private,
    Local,
};

// The url's host, read as above; empty when it has none.
QString host(const QUrl &url);
// Where the url's host leads. An address without a host reaches no one over
// the network and counts as public: only mayFetch() says what is fetched.
Space space(const QUrl &url);
// Whether the client may fetch the address: a valid http or https address
// whose host is public.
bool mayFetch(const QUrl &url);

} // namespace ContentAddress
