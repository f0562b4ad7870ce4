#pragma once

#include <QString>
#include <QUrl>

// Addresses of the application store: its web pages and its look-up
// service, on the store host of the host table (https unless its scheme
// setting says otherwise; make run and the tests point it at the sample
// service's http).
class AppStore
{
public:
    static QUrl root();
    // Whether the address is on the store's web host.
    static bool isStoreUrl(const QUrl &url);
    // A store identifier is digits only.
    static bool isValidAppID(const QString &appID);
    // The store's review page of an application; empty for an invalid id.
    static QUrl reviewPageUrl(const QString &appID);
    // The store's page of an application; empty for an invalid id.
    static QUrl productPageUrl(const QString &appID);
    // The look-up of an application's store record; empty for an invalid
    // id.
    static QUrl lookupUrl(const QString &appID, const QString &country);
    // The digits of the first path component "id<digits>", else null.
    static QString appIDInPath(const QUrl &url);
};
