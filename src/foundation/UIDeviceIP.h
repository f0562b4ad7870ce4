#pragma once

#include <QString>
#include <QStringList>

struct sockaddr;
struct sockaddr_in;

// Network addresses of this machine (IPv4).
namespace UIDeviceIP {

// "a.b.c.d:port" for an IPv4 address; null for none or another family.
QString stringFromAddress(const sockaddr *address);
// Fills the family and address of `address` from a dotted text (the port is
// left as it was); false for an empty text or one that doesn't parse.
bool addressFromString(const QString &text, sockaddr_in *address);

// The machine's host name followed by ".local"; null when it can't be read.
QString hostname();
// The first IPv4 address the resolver gives for the name, dotted; null (and
// the resolver's error on the console) on failure.
QString getIPAddressForHost(const QString &host);
QString localIPAddress();
// The address of the interface named "en0"; null when there is none.
QString localWiFiIPAddress();
// The addresses of the non-loopback interfaces whose names begin with "en",
// in interface order; empty when there are none.
QStringList localAllIPAddress();

// The public address as an IP-echo service sees it, fetched synchronously
// from the address in the user default "UIDeviceIP/ipEchoURL"; on failure
// the error's text.
QString whatismyipdotcom();
QString ipEchoURL();

} // namespace UIDeviceIP
