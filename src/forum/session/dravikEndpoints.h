#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The addresses the dravik account speaks to. Each is a user-defaults
// setting with a default, so a deployment (or the fake service) can move
// them; no other code of the account names a host.
//
//   passport root   "ServiceRootPassport", default the passport host with
//                   its scheme setting (https unless set otherwise)
//   service domain  "ServiceDomain", default dravik.example
//   sister domains  "ServiceSisterDomains" (a list), in their fixed order
//   sister roots    "ServiceRootSisterPassports" (a list), default
//                   https://passport.<sister domain> for each
//   the forum, main and verify-code roots follow ServiceHosts: its host
//                   and scheme settings.
//
// Roots have no trailing slash, except forumRoot().
class dravikEndpoints
{
public:
    static QString passportRoot();
    static QString serviceDomain();
    static QStringList sisterDomains();
    // One root per sister domain, in the same order.
    static QStringList sisterPassportRoots();
    // "<scheme>://<forum host>/".
    static QString forumRoot();
    static QString mainRoot();
    static QString imageCodeRoot();
    static QString rulesRoot();
    static QString userSpaceRoot();

    // The service's ids at the sign-in providers.
    static QString QQAppId();
    static QString QQWeiboAppId();
    static QString SinaWeiboAppId();

    // Whether the address is http(s) on the passport host or a sister
    // passport host: the only hosts a login follows redirects to.
    static bool isPassportHost(const QUrl &url);
    // Whether going from `from` to `to` leaves https for plain http, where
    // the session's cookies and tokens would travel in clear: a login never
    // follows such a redirect.
    static bool isDowngrade(const QUrl &from, const QUrl &to);
    // Whether the address is http(s) on the service domain, a sister domain
    // or one of their sub-domains, or on a configured service host.
    static bool isServiceDomainHost(const QUrl &url);

    static const char *const kPassportRootKey;
    static const char *const kServiceDomainKey;
    static const char *const kSisterDomainsKey;
    static const char *const kSisterPassportRootsKey;
};
