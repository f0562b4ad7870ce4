/*
 * Answers which host and scheme each service is reached with, and whether an address belongs to
 * one. A lookup takes the snapshot pinned on the calling thread if there is one, else the stored
 * setting, else the default in the table. root() and the host checks are built on host() and
 * scheme(), so they follow settings and pins alike. A pin must end on the thread that made it,
 * nested ones in reverse order.
 */
#include "foundation/net/ServiceHosts.h"

#include "platform/UserDefaults.h"

namespace {

// One service's row: the settings keys for its host and scheme, and what holds when nothing usable
// is stored under them.
struct Entry
{
    ServiceHosts::Service service;
    const char *key;
    const char *host;
    const char *schemeKey;
    // Hosts whose answers steer the client (what it parses, what it turns
    // on) are reached over https unless a setting says otherwise.
    bool secure;
};

constexpr Entry kEntries[] = {
    {ServiceHosts::Service::Forum, "ServiceHostForum", "bbs.dravik.example", "ServiceSchemeForum", false},
    {ServiceHosts::Service::Mobile, "ServiceHostMobile", "m.dravik.example", "ServiceSchemeMobile", false},
    {ServiceHosts::Service::WWW, "ServiceHostWWW", "www.dravik.example", "ServiceSchemeWWW", false},
    {ServiceHosts::Service::Passport, "ServiceHostPassport", "passport.dravik.example", "ServiceSchemePassport", true},
    {ServiceHosts::Service::VerifyCode, "ServiceHostVerifyCode", "verify.dravik.example", "ServiceSchemeVerifyCode",
     false},
    {ServiceHosts::Service::Upload, "ServiceHostUpload", "upload.dravik.example", "ServiceSchemeUpload", false},
    {ServiceHosts::Service::Maker, "ServiceHostMaker", "maker.dravik.example", "ServiceSchemeMaker", true},
    {ServiceHosts::Service::Weather, "ServiceHostWeather", "weather.dravik.example", "ServiceSchemeWeather", false},
    {ServiceHosts::Service::Avatar, "ServiceHostAvatar", "avatar.dravik.example", "ServiceSchemeAvatar", false},
    {ServiceHosts::Service::City, "ServiceHostCity", "city.dravik.example", "ServiceSchemeCity", false},
    {ServiceHosts::Service::Focus, "ServiceHostFocus", "focus.dravik.example", "ServiceSchemeFocus", false},
    {ServiceHosts::Service::Search, "ServiceHostSearch", "search.dravik.example", "ServiceSchemeSearch", false},
    {ServiceHosts::Service::WeatherMobile, "ServiceHostWeatherMobile", "m.weather.dravik.example",
     "ServiceSchemeWeatherMobile", false},
    {ServiceHosts::Service::WeatherChart, "ServiceHostWeatherChart", "chart.weather.dravik.example",
     "ServiceSchemeWeatherChart", false},
    {ServiceHosts::Service::Store, "ServiceHostStore", "store.dravik.example", "ServiceSchemeStore", true},
    {ServiceHosts::Service::WebSearch, "ServiceHostWebSearch", "websearch.dravik.example", "ServiceSchemeWebSearch",
     false},
    {ServiceHosts::Service::Maps, "ServiceHostMaps", "maps.dravik.example", "ServiceSchemeMaps", false},
};

// Compares counts only: a service listed twice in place of another would pass. The count comes
// from the last enumerator, so a service added after Maps must also change kServiceCount.
static_assert(std::size(kEntries) == ServiceHosts::kServiceCount, "every service has its entry");

// Searches by value because the rows are not in enum order: WeatherMobile has the value 8, but the
// row at index 8 is Avatar's. A service without a row would get the forum's.
const Entry &entry(ServiceHosts::Service service)
{
    for (const Entry &e : kEntries) {
        if (e.service == service)
            return e;
    }
    return kEntries[0];
}

// Brings a host to the form that isHost() compares: " M.Dravik.Example. " becomes
// "m.dravik.example". Blanks or dots alone become empty, which callers treat as not set.
QString normalized(const QString &host)
{
    QString h = host.trimmed().toLower();
    // A trailing dot names the same host.
    while (h.endsWith(QLatin1Char('.')))
        h.chop(1);
    return h;
}

// The snapshot pinned on this thread, if any.
thread_local const ServiceHosts::Snapshot *tPinned = nullptr;

bool isWebScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

QString ServiceHosts::settingsKey(Service service)
{
    return QString::fromLatin1(entry(service).key);
}

QString ServiceHosts::defaultHost(Service service)
{
    return QString::fromLatin1(entry(service).host);
}

QString ServiceHosts::host(Service service)
{
    // Snapshot arrays are indexed by the enum value, not by the row in the table. Returning here
    // keeps a pinned thread away from the settings.
    if (tPinned)
        return tPinned->hosts.at(int(service));
    const QVariant stored = platform::UserDefaults::standardUserDefaults().value(settingsKey(service));
    const QString value = normalized(stored.toString());
    return value.isEmpty() ? defaultHost(service) : value;
}

// Under a pin the setting changes, but host() on that thread goes on answering from the snapshot.
void ServiceHosts::setHost(Service service, const QString &host)
{
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    const QString value = normalized(host);
    if (value.isEmpty())
        defaults.remove(settingsKey(service));
    else
        defaults.setValue(settingsKey(service), value);
}

QString ServiceHosts::schemeKey(Service service)
{
    return QString::fromLatin1(entry(service).schemeKey);
}

QString ServiceHosts::scheme(Service service)
{
    if (tPinned)
        return tPinned->schemes.at(int(service));
    const QString stored =
        platform::UserDefaults::standardUserDefaults().value(schemeKey(service)).toString().trimmed().toLower();
    // Anything else stored, such as "ftp", is ignored and the default applies. The check sits here
    // because setScheme() stores its text as given.
    if (stored == QLatin1String("http") || stored == QLatin1String("https"))
        return stored;
    return entry(service).secure ? QStringLiteral("https") : QStringLiteral("http");
}

void ServiceHosts::setScheme(Service service, const QString &scheme)
{
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    if (scheme.isEmpty())
        defaults.remove(schemeKey(service));
    else
        defaults.setValue(schemeKey(service), scheme);
}

QUrl ServiceHosts::root(Service service)
{
    QUrl url;
    url.setScheme(scheme(service));
    url.setHost(host(service));
    url.setPath(QStringLiteral("/"));
    return url;
}

bool ServiceHosts::isHost(const QUrl &url, Service service)
{
    if (!url.isValid() || !isWebScheme(url))
        return false;
    const QString h = normalized(url.host());
    // Whole names are compared, both lower case and without a trailing dot. http and https both
    // match, whichever scheme() gives for the service.
    return !h.isEmpty() && h == host(service);
}

bool ServiceHosts::isForumHost(const QUrl &url)
{
    return isHost(url, Service::Forum) || isHost(url, Service::Mobile) || isHost(url, Service::WWW)
           || isHost(url, Service::Upload);
}

bool ServiceHosts::isPassportHost(const QUrl &url)
{
    return isHost(url, Service::Passport) || isHost(url, Service::VerifyCode);
}

// Adding a service to either group also widens where the session cookies may go.
bool ServiceHosts::isSessionHost(const QUrl &url)
{
    return isForumHost(url) || isPassportHost(url);
}

ServiceHosts::Snapshot ServiceHosts::snapshot()
{
    Snapshot now;
    // Reads through host() and scheme(), so a snapshot taken under a pin copies the pinned values
    // rather than the settings.
    for (const Entry &e : kEntries) {
        now.hosts.at(int(e.service)) = host(e.service);
        now.schemes.at(int(e.service)) = scheme(e.service);
    }
    return now;
}

ServiceHosts::Pin::Pin(Snapshot snapshot) : mSnapshot(std::move(snapshot)), mPrevious(tPinned)
{
    // The pointer leads into this object, which can't be copied, so it stays good as long as the
    // pin lives.
    tPinned = &mSnapshot;
}

ServiceHosts::Pin::~Pin()
{
    // Puts back the outer pin, or null for the settings: with B made inside A, lookups answer from
    // B, then from A once B ends.
    tPinned = mPrevious;
}
