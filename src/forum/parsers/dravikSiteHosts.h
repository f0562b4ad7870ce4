#pragma once

#include "foundation/net/ServiceHosts.h"

// The forum's secondary hosts that only the site classes use: the avatar
// pictures, the city boards, the focus list and the search pages. They are
// settings of ServiceHosts like the main hosts; none of them is a session
// host, so the account's cookies never go there.
class dravikSiteHosts
{
public:
    enum class Site {
        Avatar, // users' avatar pictures ("/logo/<id>")
        City,   // the city boards' thread pages
        Focus,  // the focus list
        Search, // search result pages
    };

    static QString host(Site site) { return ServiceHosts::host(service(site)); }
    static QString defaultHost(Site site) { return ServiceHosts::defaultHost(service(site)); }
    static QString settingsKey(Site site) { return ServiceHosts::settingsKey(service(site)); }
    static void setHost(Site site, const QString &host) { ServiceHosts::setHost(service(site), host); }
    static QUrl root(Site site) { return ServiceHosts::root(service(site)); }

    static QString avatarHost() { return host(Site::Avatar); }
    static QString cityHost() { return host(Site::City); }
    static QString focusHost() { return host(Site::Focus); }
    static QString searchHost() { return host(Site::Search); }

private:
    static ServiceHosts::Service service(Site site)
    {
        switch (site) {
        case Site::Avatar:
            return ServiceHosts::Service::Avatar;
        case Site::City:
            return ServiceHosts::Service::City;
        case Site::Focus:
            return ServiceHosts::Service::Focus;
        case Site::Search:
            break;
        }
        return ServiceHosts::Service::Search;
    }
};
