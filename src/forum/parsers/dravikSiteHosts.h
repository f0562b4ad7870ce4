#pragma once

#include <QString>
#include <QUrl>

// The forum's secondary hosts that only the site classes use: the avatar
// pictures, the city boards, the focus list and the search pages. Like the
// main hosts (ServiceHosts), each is a user-defaults setting whose default is
// a name under dravik.example. None of them is a session host: the account's
// cookies never go there.
class dravikSiteHosts
{
public:
    enum class Site {
        Avatar, // users' avatar pictures ("/logo/<id>")
        City,   // the city boards' thread pages
        Focus,  // the focus list
        Search, // search result pages
    };

    // The host name in lower case: the setting when it holds one, else the
    // default.
    static QString host(Site site);
    static QString defaultHost(Site site);
    static QString settingsKey(Site site);
    // Stores a host for the site; an empty value puts the default back.
    static void setHost(Site site, const QString &host);
    // "http://<host>/".
    static QUrl root(Site site);

    static QString avatarHost() { return host(Site::Avatar); }
    static QString cityHost() { return host(Site::City); }
    static QString focusHost() { return host(Site::Focus); }
    static QString searchHost() { return host(Site::Search); }
};
