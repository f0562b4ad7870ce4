/*
 * Turns user-defaults settings and the ServiceHosts configuration into the account's addresses,
 * and judges whether a given address belongs to them. Small helpers read a setting, tidy it and
 * fall back to a default; the getters for roots and domains build on them, and the host checks
 * build on those getters. Nothing is cached here, so the settings are asked again on each call and
 * a check follows a changed setting without a restart.
 */
#include "forum/session/dravikEndpoints.h"

#include "foundation/net/ServiceHosts.h"
#include "platform/UserDefaults.h"

const char *const dravikEndpoints::kPassportRootKey = "ServiceRootPassport";
const char *const dravikEndpoints::kServiceDomainKey = "ServiceDomain";
const char *const dravikEndpoints::kSisterDomainsKey = "ServiceSisterDomains";
const char *const dravikEndpoints::kSisterPassportRootsKey = "ServiceRootSisterPassports";

namespace {

QVariant setting(const char *key)
{
    return platform::UserDefaults::standardUserDefaults().value(QString::fromLatin1(key));
}

QString stringSetting(const char *key, const QString &fallback)
{
    // A setting made of blanks only counts as unset and gives the fallback.
    const QString value = setting(key).toString().trimmed();
    return value.isEmpty() ? fallback : value;
}

QStringList listSetting(const char *key)
{
    const QVariant value = setting(key);
    QStringList list;
    // A stored list is taken entry by entry, anything else as text split at commas: "a.example,
    // b.example," gives two entries, because the empty one after the last comma is dropped below.
    if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList)
        list = value.toStringList();
    else if (!value.toString().trimmed().isEmpty())
        list = value.toString().split(QLatin1Char(','));
    QStringList out;
    for (const QString &entry : std::as_const(list)) {
        if (!entry.trimmed().isEmpty())
            out.append(entry.trimmed());
    }
    return out;
}

QString withoutTrailingSlash(QString root)
{
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

// "<scheme>://<host>", with the scheme set for that host (https where the
// settings say so), as the reader reaches it.
QString hostRoot(ServiceHosts::Service service)
{
    return ServiceHosts::scheme(service) + QStringLiteral("://") + ServiceHosts::host(service);
}

bool isWebScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString hostOf(const QString &root)
{
    // A root stored without a scheme, such as "passport.a.example", parses as a path and gives an
    // empty host. It then matches nothing, because isPassportHost turns away an empty host before
    // comparing.
    return QUrl(root).host().toLower();
}

bool inDomain(const QString &host, const QString &domain)
{
    const QString d = domain.toLower();
    return !d.isEmpty() && (host == d || host.endsWith(QLatin1Char('.') + d));
}

} // namespace

QString dravikEndpoints::passportRoot()
{
    return withoutTrailingSlash(
        stringSetting(kPassportRootKey, hostRoot(ServiceHosts::Service::Passport)));
}

QString dravikEndpoints::serviceDomain()
{
    return stringSetting(kServiceDomainKey, QStringLiteral("dravik.example")).toLower();
}

QStringList dravikEndpoints::sisterDomains()
{
    // A stored list replaces the defaults as a whole; the two are not merged.
    const QStringList stored = listSetting(kSisterDomainsKey);
    if (!stored.isEmpty())
        return stored;
    return {QStringLiteral("dravik-news.example"), QStringLiteral("dravik-mall.example"),
            QStringLiteral("dravik-games.example")};
}

QStringList dravikEndpoints::sisterPassportRoots()
{
    const QStringList domains = sisterDomains();
    const QStringList stored = listSetting(kSisterPassportRootsKey);
    QStringList roots;
    for (qsizetype i = 0; i < domains.size(); ++i) {
        roots.append(i < stored.size() ? withoutTrailingSlash(stored.at(i))
                                       : QStringLiteral("https://passport.") + domains.at(i));
    }
    return roots;
}

QString dravikEndpoints::forumRoot()
{
    return hostRoot(ServiceHosts::Service::Forum) + QLatin1Char('/');
}

QString dravikEndpoints::mainRoot()
{
    return hostRoot(ServiceHosts::Service::WWW);
}

QString dravikEndpoints::imageCodeRoot()
{
    return hostRoot(ServiceHosts::Service::VerifyCode);
}

QString dravikEndpoints::rulesRoot()
{
    return mainRoot();
}

QString dravikEndpoints::userSpaceRoot()
{
    return mainRoot();
}

QString dravikEndpoints::QQAppId()
{
    return stringSetting("ServiceQQAppId", QStringLiteral("100428611"));
}

QString dravikEndpoints::QQWeiboAppId()
{
    return stringSetting("ServiceQQWeiboAppId", QStringLiteral("801382905"));
}

QString dravikEndpoints::SinaWeiboAppId()
{
    return stringSetting("ServiceSinaWeiboAppId", QStringLiteral("372611853"));
}

bool dravikEndpoints::isPassportHost(const QUrl &url)
{
    if (!url.isValid() || !isWebScheme(url))
        return false;
    const QString host = url.host().toLower();
    if (host.isEmpty())
        return false;
    // The host must be equal, not merely inside the domain, so a sub-domain of a passport host is
    // refused.
    if (host == hostOf(passportRoot()))
        return true;
    for (const QString &root : sisterPassportRoots()) {
        if (host == hostOf(root))
            return true;
    }
    return false;
}

bool dravikEndpoints::isServiceDomainHost(const QUrl &url)
{
    if (!url.isValid() || !isWebScheme(url))
        return false;
    const QString host = url.host().toLower();
    if (host.isEmpty())
        return false;
    if (ServiceHosts::isSessionHost(url) || isPassportHost(url) || inDomain(host, serviceDomain()))
        return true;
    for (const QString &domain : sisterDomains()) {
        if (inDomain(host, domain))
            return true;
    }
    return false;
}

bool dravikEndpoints::isDowngrade(const QUrl &from, const QUrl &to)
{
    // Only a step from https to another scheme counts: http to http and http to https both answer
    // false.
    return from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
           && to.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
}
