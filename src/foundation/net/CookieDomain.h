#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QUrl>

// The domain rules of cookies (RFC 6265, 5.1.3 and 5.3), with the public
// suffix list the system keeps up to date (libpsl over Debian's publicsuffix
// data, else the list built into libpsl).
//
// A cookie domain fits a host when it is the host itself, or a parent domain
// of a host name (never of an IP address) that is longer than the host's
// public suffix: ".example", ".co.uk" or ".github.io" fit no host but their
// own name, "collector.example" fits no host of dravik.example.
//
// The same rule decides which cookies an answer may set and which cookies go
// to an address. Any thread may call these.
namespace CookieDomain {

// Whether `domain` (a leading dot is ignored) fits `host`; both are compared
// without regard to case.
bool fitsHost(const QString &domain, const QString &host);
// Whether the name is a public suffix (a top-level domain counts, known or
// not).
bool isPublicSuffix(const QString &domain);
// Whether an answer from `url` may set the cookie: an http(s) address whose
// host the cookie's domain fits. A cookie without a domain is the host's own.
bool acceptableFrom(const QNetworkCookie &cookie, const QUrl &url);
// The cookies of the list that an answer from `url` may set, as they are;
// the others are dropped.
QList<QNetworkCookie> acceptedFrom(const QList<QNetworkCookie> &cookies, const QUrl &url);

} // namespace CookieDomain
