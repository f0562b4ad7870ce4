#include "foundation/net/ServiceHosts.h"

#include "platform/UserDefaults.h"

namespace {

struct Entry
{
    ServiceHosts::Service service;
    const char *key;
    const char *host;
};

constexpr Entry kEntries[] = {
    {ServiceHosts::Service::Forum, "ServiceHostForum", "bbs.dravik.example"},
    {ServiceHosts::Service::Mobile, "ServiceHostMobile", "m.dravik.example"},
    {ServiceHosts::Service::WWW, "ServiceHostWWW", "www.dravik.example"},
    {ServiceHosts::Service::Passport, "ServiceHostPassport", "passport.dravik.example"},
    {ServiceHosts::Service::VerifyCode, "ServiceHostVerifyCode", "verify.dravik.example"},
    {ServiceHosts::Service::Upload, "ServiceHostUpload", "upload.dravik.example"},
    {ServiceHosts::Service::Maker, "ServiceHostMaker", "maker.dravik.example"},
    {ServiceHosts::Service::Weather, "ServiceHostWeather", "weather.dravik.example"},
    {ServiceHosts::Service::WeatherMobile, "ServiceHostWeatherMobile", "m.weather.dravik.example"},
    {ServiceHosts::Service::WeatherChart, "ServiceHostWeatherChart", "chart.weather.dravik.example"},
    {ServiceHosts::Service::Avatar, "ServiceHostAvatar", "avatar.dravik.example"},
    {ServiceHosts::Service::City, "ServiceHostCity", "city.dravik.example"},
    {ServiceHosts::Service::Focus, "ServiceHostFocus", "focus.dravik.example"},
    {ServiceHosts::Service::Search, "ServiceHostSearch", "search.dravik.example"},
    {ServiceHosts::Service::Store, "ServiceHostStore", "store.dravik.example"},
    {ServiceHosts::Service::WebSearch, "ServiceHostWebSearch", "websearch.dravik.example"},
};

const Entry &entry(ServiceHosts::Service service)
{
    for (const Entry &e : kEntries) {
        if (e.service == service)
            return e;
    }
    return kEntries[0];
}

QString normalized(const QString &host)
{
    QString h = host.trimmed().toLower();
    // A trailing dot names the same host.
    while (h.endsWith(QLatin1Char('.')))
        h.chop(1);
    return h;
}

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
    const QVariant stored = platform::UserDefaults::standardUserDefaults().value(settingsKey(service));
    const QString value = normalized(stored.toString());
    return value.isEmpty() ? defaultHost(service) : value;
}

void ServiceHosts::setHost(Service service, const QString &host)
{
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    const QString value = normalized(host);
    if (value.isEmpty())
        defaults.remove(settingsKey(service));
    else
        defaults.setValue(settingsKey(service), value);
}

QUrl ServiceHosts::root(Service service)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host(service));
    url.setPath(QStringLiteral("/"));
    return url;
}

bool ServiceHosts::isHost(const QUrl &url, Service service)
{
    if (!url.isValid() || !isWebScheme(url))
        return false;
    const QString h = normalized(url.host());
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

bool ServiceHosts::isSessionHost(const QUrl &url)
{
    return isForumHost(url) || isPassportHost(url);
}
