#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// The hidden web visit as the account uses it: one page of the service
// loaded in an invisible browser, so that the page's scripts and
// sub-requests set the cookies a browser would get. The browser belongs to
// the forum's view layer, which installs the shared instance at start-up;
// without one the account makes no hidden visits.
//
// Main thread only.
class BBSSimulateInterface
{
public:
    // The cookies the store holds for the visited page, or nullopt when the
    // visit failed.
    using ResultBlock = std::function<void(const std::optional<QList<QNetworkCookie>> &cookies)>;
    // Whether the browser may load an address (page, frame, redirect or
    // sub-resource).
    using FilterBlock = std::function<bool(const QUrl &url)>;

    virtual ~BBSSimulateInterface();

    // Starts a visit, cancelling the one before. `cookies` (nullopt: the
    // store's own) go with the page's first request; `userAgent` may be
    // null. A cancelled or replaced visit never calls its block.
    virtual void simulateRequst(const QString &address, const std::optional<QList<QNetworkCookie>> &cookies,
                                const QString &userAgent, FilterBlock filter, ResultBlock block) = 0;
    // Stops the visit and drops its callbacks without calling them.
    virtual void cancel() = 0;
    // False while a visit runs.
    virtual bool ready() const = 0;

    // The installed browser, or null.
    static BBSSimulateInterface *shared();
    static void setShared(BBSSimulateInterface *simulate);
};
