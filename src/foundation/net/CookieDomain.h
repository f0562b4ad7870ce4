#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QUrl>

// The domain rules of cookies (RFC 6265, 5.1.3 and 5.3), with the public
// suffix list the system keeps up to date (libpsl over Debian's publicsuffix
// data, else the list built into libpsl).
//
// Cookies are kept with their domain in the form Qt's cookie jar and the web
// engine use: a cookie set with a Domain attribute (written with a leading
// dot or without, "dravik.example" as ".dravik.example") has that domain
// with a leading dot and goes to the domain and its sub-domains; one set
// without goes to the host that set it alone, and has that host's name,
// without a dot, as its domain (RFC 6265, 5.3 step 6).
//
// A cookie domain with its leading dot fits a host when it is the host
// itself, or a parent domain of a host name (never of an IP address) that is
// longer than the host's public suffix: ".example", ".co.uk" or ".github.io"
// fit no host but their own name, ".collector.example" fits no host of
// dravik.example. A domain without the dot fits that host only.
//
// The same rule decides which cookies an answer may set and which cookies go
// to an address. Any thread may call these.
namespace CookieDomain {

// Whether a kept cookie's `domain` fits `host`; both are compared without
// regard to case.
bool fitsHost(const QString &domain, const QString &host);
// Whether the name is a public suffix (a top-level domain counts, known or
// not).
bool isPublicSuffix(const QString &domain);
// The domain as it is kept once an answer from `url` set the cookie, as
// QNetworkCookie::normalize() gives it (the path is left alone): without a
// domain, the host's own (the host's name); a domain attribute's value with
// a leading dot (an IP address stays as it is). Only for a cookie as it was
// set: a host-only cookie's kept domain would read as an attribute.
QNetworkCookie keptForm(const QNetworkCookie &cookie, const QUrl &url);
// Whether an answer from `url` may set the cookie: an http(s) address whose
// host the cookie's domain attribute fits. A cookie without a domain is the
// host's own.
bool acceptableFrom(const QNetworkCookie &cookie, const QUrl &url);
// The cookies of the list that an answer from `url` may set, as they are
// (QNetworkCookie::normalize() and Qt's cookie jar give them their kept
// form); the others are dropped.
QList<QNetworkCookie> acceptedFrom(const QList<QNetworkCookie> &cookies, const QUrl &url);

} // namespace CookieDomain
