/*
 * Builds store addresses by putting fixed paths on the configured store host, and recognises such
 * addresses. The builders test the identifier first and return an empty QUrl if it fails.
 */
#include "shell/ads/AppStore.h"

#include "foundation/net/ServiceHosts.h"

#include <QUrlQuery>

namespace {

bool isDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        // Compares with ASCII digits, since QChar::isDigit() would also accept those of other
        // scripts.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QUrl under(const QString &path)
{
    QUrl url = AppStore::root();
    url.setPath(path);
    return url;
}

} // namespace

QUrl AppStore::root()
{
    return ServiceHosts::root(ServiceHosts::Service::Store);
}

bool AppStore::isStoreUrl(const QUrl &url)
{
    // Scheme and host decide; port and path are not looked at.
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && url.host().compare(root().host(), Qt::CaseInsensitive) == 0;
}

bool AppStore::isValidAppID(const QString &appID)
{
    return isDigits(appID);
}

QUrl AppStore::reviewPageUrl(const QString &appID)
{
    if (!isValidAppID(appID))
        return {};
    QUrl url = under(QStringLiteral("/WebObjects/MZStore.woa/wa/viewContentsUserReviews"));
    // The identifier can be appended unescaped because it is known to be digits.
    url.setQuery(QStringLiteral("pageNumber=0&sortOrdering=1&type=Purple+Software&mt=8&id=") + appID);
    return url;
}

QUrl AppStore::productPageUrl(const QString &appID)
{
    if (!isValidAppID(appID))
        return {};
    return under(QStringLiteral("/app/id") + appID);
}

QUrl AppStore::lookupUrl(const QString &appID, const QString &country)
{
    if (!isValidAppID(appID))
        return {};
    QUrl url = under(QStringLiteral("/lookup"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), appID);
    // QUrlQuery expects encoded values, so an "&" in the country would otherwise split the query.
    query.addQueryItem(QStringLiteral("country"), QString::fromLatin1(QUrl::toPercentEncoding(country)));
    url.setQuery(query);
    return url;
}

QString AppStore::appIDInPath(const QUrl &url)
{
    const QStringList parts = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        // "/cn/app/id123" gives "123"; a part such as "identity" is passed over because its rest
        // is not digits.
        if (part.startsWith(QLatin1String("id")) && isDigits(part.mid(2)))
            return part.mid(2);
    }
    return {};
}
