/*
 * Judges each request by the address space of its target and blocks it by marking the request
 * info; a request left unmarked goes on. One rule looks at the target alone, the other weighs it
 * against the page that asks.
 */
#include "screens/thread/ReaderRequestGuard.h"

#include "foundation/net/ContentAddress.h"

ReaderRequestGuard::ReaderRequestGuard(QObject *parent, Rule rule)
    : QWebEngineUrlRequestInterceptor(parent), mRule(rule)
{
}

bool ReaderRequestGuard::isLocalTarget(const QUrl &url)
{
    // An address without a host, such as a data URL, does not count as local.
    return !url.host().isEmpty() && ContentAddress::space(url) != ContentAddress::Space::Public;
}

bool ReaderRequestGuard::pageMayReach(const QUrl &page, const QUrl &target)
{
    // The spaces in order: public, private, local.
    return int(ContentAddress::space(target)) <= int(ContentAddress::space(page));
}

void ReaderRequestGuard::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl target = info.requestUrl();
    if (mRule == Rule::PublicOnly) {
        if (isLocalTarget(target))
            info.block(true);
        return;
    }
    if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame) {
        switch (info.navigationType()) {
        // The browser's own load of an address, history, a reload.
        case QWebEngineUrlRequestInfo::NavigationTypeTyped:
        case QWebEngineUrlRequestInfo::NavigationTypeBackForward:
        case QWebEngineUrlRequestInfo::NavigationTypeReload:
            return;
        case QWebEngineUrlRequestInfo::NavigationTypeLink:
            // Without a callback, or when it answers no, a link is judged like a request of the
            // page's own.
            if (mUserClicked && mUserClicked())
                return;
            break;
        default:
            break;
        }
    }
    const QUrl initiator = info.initiator();
    // When no initiator is given, the first-party address stands in for the asking page.
    if (!pageMayReach(initiator.isEmpty() ? info.firstPartyUrl() : initiator, target))
        info.block(true);
}
