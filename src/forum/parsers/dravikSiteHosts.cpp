/*
 * Maps each site to a host name that a user setting can override. A fixed table supplies the
 * settings key and the default host, and host() prefers the stored value unless it is empty after
 * normalizing.
 */
#include "forum/parsers/dravikSiteHosts.h"

#include "platform/UserDefaults.h"

namespace {

struct Entry
{
    dravikSiteHosts::Site site;
    const char *key;
    const char *host;
};

// Needs one row per Site value: entry() falls back to the first row for a site it does not find.
// Keys and hosts are read as Latin-1.
constexpr Entry kEntries[] = {
    {dravikSiteHosts::Site::Avatar, "ServiceHostAvatar", "avatar.dravik.example"},
    {dravikSiteHosts::Site::City, "ServiceHostCity", "city.dravik.example"},
    {dravikSiteHosts::Site::Focus, "ServiceHostFocus", "focus.dravik.example"},
    {dravikSiteHosts::Site::Search, "ServiceHostSearch", "search.dravik.example"},
};

const Entry &entry(dravikSiteHosts::Site site)
{
    for (const Entry &e : kEntries) {
        if (e.site == site)
            return e;
    }
    return kEntries[0];
}

QString normalized(const QString &host)
{
    // " City.Example. " becomes "city.example", while "." becomes empty and so counts as no host.
    QString h = host.trimmed().toLower();
    while (h.endsWith(QLatin1Char('.')))
        h.chop(1);
    return h;
}

} // namespace

QString dravikSiteHosts::settingsKey(Site site)
{
    return QString::fromLatin1(entry(site).key);
}

QString dravikSiteHosts::defaultHost(Site site)
{
    return QString::fromLatin1(entry(site).host);
}

QString dravikSiteHosts::host(Site site)
{
    const QVariant stored = platform::UserDefaults::standardUserDefaults().value(settingsKey(site));
    const QString value = normalized(stored.toString());
    return value.isEmpty() ? defaultHost(site) : value;
}

void dravikSiteHosts::setHost(Site site, const QString &host)
{
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    const QString value = normalized(host);
    // An empty host removes the setting, which brings the default back.
    if (value.isEmpty())
        defaults.remove(settingsKey(site));
    else
        defaults.setValue(settingsKey(site), value);
}

QUrl dravikSiteHosts::root(Site site)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host(site));
    url.setPath(QStringLiteral("/"));
    return url;
}
