/*
 * Decides whether an address points to a thread by testing the host first and then the decoded
 * path.
 */
#include "forum/parsers/dravikThreadAddress.h"

#include "foundation/IcuRegex.h"
#include "foundation/net/ServiceHosts.h"

#include <QUrl>

namespace {

bool onForumHost(const QString &address, const IcuRegex &pathForm)
{
    if (address.isEmpty())
        return false;
    const QUrl url(address.trimmed());
    if (!url.isValid() || !ServiceHosts::isHost(url, ServiceHosts::Service::Forum))
        return false;
    return pathForm.hasMatch(url.path(QUrl::FullyDecoded));
}

} // namespace

bool dravikThreadAddress::isThreadAddress(const QString &address)
{
    // "/a-b-12-3" passes here but fails isInnerItem(), which also wants ".shtml". A hyphen is no
    // word character, so "/a-b-c-1-2" fails both.
    static const IcuRegex form(QStringLiteral("^/(\\w+)-(\\w+)-(\\d+)-(\\d+)"));
    return onForumHost(address, form);
}

bool dravikThreadAddress::isInnerItem(const QString &address)
{
    static const IcuRegex form(QStringLiteral("^/\\w+-\\w+-\\d+-\\d+\\.shtml"));
    return onForumHost(address, form);
}
