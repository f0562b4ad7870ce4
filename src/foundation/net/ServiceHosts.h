#pragma once

#include <QString>
#include <QUrl>

#include <array>

// The hosts the client talks to. Each is a user-defaults setting whose
// default is a name under dravik.example, so the whole client can be pointed
// at another deployment (or the fake service) without a rebuild. No other
// code names a host.
//
// The forum hosts are the service's own page, posting and upload hosts; the
// passport hosts are the account and verify-code hosts. Session cookies go
// to these and nowhere else.
class ServiceHosts
{
public:
    enum class Service {
        Forum,      // desktop forum pages
        Mobile,     // mobile forum pages
        WWW,        // the service's main web host
        Passport,   // accounts and login
        VerifyCode, // verify-code pictures
        Upload,     // picture upload
        Maker,      // the maker's server (rule file, review flag, promotion)
        Weather,    // the public weather service
        WeatherMobile, // its mobile host
        WeatherChart,  // its chart host
        // Secondary forum hosts that only the site classes read; none of
        // them is a session host.
        Avatar, // users' avatar pictures
        City,   // the city boards' thread pages
        Focus,  // the focus list
        Search, // search result pages
        // The application store: its web pages (review, product) and its
        // look-up service.
        Store,
        // The public web search engine that the text menus search with.
        WebSearch,
        // The public map service whose pages the application utilities open.
        Maps,
    };

    // The host name in lower case: the setting when it holds one, else the
    // default.
    static QString host(Service service);
    static QString defaultHost(Service service);
    static QString settingsKey(Service service);
    // Stores a host for the service; an empty value puts the default back.
    static void setHost(Service service, const QString &host);
    // The scheme the service is reached with: the setting (schemeKey(),
    // "http" or "https") when it holds one, else the default: https for the
    // hosts whose answers steer the client (the passport and the maker's
    // server: the rule file, the review configuration), http for the rest.
    // The sample service speaks no TLS: `make run` and the tests set "http".
    static QString scheme(Service service);
    static QString schemeKey(Service service);
    // Stores a scheme for the service; an empty value puts the default back.
    static void setScheme(Service service, const QString &scheme);
    // "<scheme>://<host>/".
    static QUrl root(Service service);

    static QString forumHost() { return host(Service::Forum); }
    static QString mobileHost() { return host(Service::Mobile); }
    static QString wwwHost() { return host(Service::WWW); }
    static QString passportHost() { return host(Service::Passport); }
    static QString verifyCodeHost() { return host(Service::VerifyCode); }
    static QString uploadHost() { return host(Service::Upload); }
    static QString makerHost() { return host(Service::Maker); }
    static QString weatherHost() { return host(Service::Weather); }
    static QString storeHost() { return host(Service::Store); }

    // Whether the URL is http(s) on exactly the service's host. A name that
    // only starts or ends like it (bbs.dravik.example.evil.test,
    // evilbbs.dravik.example) is another host.
    static bool isHost(const QUrl &url, Service service);
    // Desktop, mobile, www or upload host.
    static bool isForumHost(const QUrl &url);
    // Passport or verify-code host.
    static bool isPassportHost(const QUrl &url);
    // A host that may receive the account's session cookies.
    static bool isSessionHost(const QUrl &url);

    static constexpr int kServiceCount = int(Service::Maps) + 1;

    // Every service's host and scheme as the settings give them now. Work on
    // the thread pool never reads the settings (see platform::PoolWork): it
    // is handed a snapshot taken on the interface thread, and pins it.
    struct Snapshot
    {
        std::array<QString, kServiceCount> hosts;
        std::array<QString, kServiceCount> schemes;
    };
    static Snapshot snapshot();
    // While a pin lives, host() and scheme() (and everything built on them)
    // answer from its snapshot on the thread that made it.
    class Pin
    {
    public:
        explicit Pin(Snapshot snapshot);
        ~Pin();
        Pin(const Pin &) = delete;
        Pin &operator=(const Pin &) = delete;

    private:
        Snapshot mSnapshot;
        const Snapshot *mPrevious;
    };
};
