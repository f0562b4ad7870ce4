/*
 * Decides what a navigation of the reader page leads to, and builds the links that page is written
 * with. decide() first sorts by how the navigation arrived, then matches the pseudo-hosts, and
 * treats what remains as an ordinary address. A picture tap goes to decidePicture(), which may
 * call decide() again for the link around the picture. The order of the tests is part of the
 * result, since an earlier match hides the later rules. Apart from the constant host set no state
 * is kept; the screen's state comes in through Context.
 */
#include "screens/thread/ReaderLinkHandler.h"

#include <QSet>
#include <QUrlQuery>

namespace {

const QSet<QString> &pseudoHosts()
{
    // Entries must be lower case, because pseudoHost() lowers the host before it looks here. A new
    // entry also needs a branch in decide(), or its links are handled as ordinary addresses.
    static const QSet<QString> hosts = {
        QStringLiteral("next"),   QStringLiteral("last"),    QStringLiteral("back"),   QStringLiteral("refresh"),
        QStringLiteral("toguser"), QStringLiteral("reply"),  QStringLiteral("report"), QStringLiteral("author"),
        QStringLiteral("msg"),    QStringLiteral("showimg"), QStringLiteral("weborg"), QStringLiteral("kelp"),
        QStringLiteral("clickads"),
    };
    return hosts;
}

// Leaves the picture null; decidePicture() fills it in where a link holds one.
ReaderLinkDecision make(ReaderLinkAction action, const QString &argument = QString())
{
    return ReaderLinkDecision{action, argument, QString()};
}

} // namespace

QString ReaderLinkHandler::pseudoHost(const QUrl &url)
{
    if (!url.isValid() || url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
        return QString();
    if (url.port() != -1 || !url.userInfo().isEmpty())
        return QString();
    const QString host = url.host().toLower();
    return pseudoHosts().contains(host) ? host : QString();
}

QString ReaderLinkHandler::pseudoArgument(const QUrl &url)
{
    QString path = url.path(QUrl::FullyDecoded);
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString ReaderLinkHandler::link(const QString &host)
{
    return QStringLiteral("http://") + host + QLatin1Char('/');
}

QString ReaderLinkHandler::link(const QString &host, const QString &argument)
{
    // Percent-encoding covers "/", "?" and "#" too, so the whole argument stays in the path: "a/b"
    // is written as "a%2Fb" and read back as "a/b".
    return QStringLiteral("http://") + host + QLatin1Char('/')
        + QString::fromLatin1(QUrl::toPercentEncoding(argument));
}

QString ReaderLinkHandler::showImage(const QString &pictureAddress)
{
    // The address must be encoded whole; a bare "&" in it would end the src value early and start
    // another query item.
    return QStringLiteral("http://showimg/?src=") + QString::fromLatin1(QUrl::toPercentEncoding(pictureAddress));
}

QStringList ReaderLinkHandler::pseudoHostNames()
{
    QStringList names = pseudoHosts().values();
    // A QSet has no fixed order; sorting makes the list the same on every call.
    names.sort();
    return names;
}

bool ReaderLinkHandler::isUserId(const QString &userId)
{
    if (userId.isEmpty())
        return false;
    for (const QChar c : userId) {
        // Compares with ASCII digits on purpose: QChar::isDigit() would also accept digits of
        // other scripts, such as "１".
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool ReaderLinkHandler::isPostId(const QString &postId)
{
    if (postId.isEmpty() || postId.size() > 64)
        return false;
    for (const QChar c : postId) {
        // isDigit() is paired with the ASCII limit for the same reason as in isUserId(). A UUID of
        // 36 characters with dashes passes; one in braces does not.
        if (!(c.isDigit() && c.unicode() < 0x80) && !(c >= QLatin1Char('a') && c <= QLatin1Char('z')) &&
            !(c >= QLatin1Char('A') && c <= QLatin1Char('Z')) && c != QLatin1Char('-'))
            return false;
    }
    return true;
}

namespace {

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // Turns away "mailto:" and "javascript:" addresses, and relative ones, which have no scheme.
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

} // namespace

ReaderLinkDecision ReaderLinkHandler::decide(const QUrl &url, ReaderNavigationType type, const Context &context)
{
    if (url.isEmpty() || !url.isValid())
        return make(ReaderLinkAction::Refuse);
    // The encoded form is what the comparison with currentURL and the later decisions use.
    const QString address = url.toString(QUrl::FullyEncoded);

    // Nothing is opened from a window a link or a script asked for: the
    // page's own buttons are followed links.
    if (type == ReaderNavigationType::NewWindow)
        return make(ReaderLinkAction::Refuse);
    if (type == ReaderNavigationType::Other) {
        // Template, help and error pages may load freely. A thread page, or an unset type 0, may
        // load just the address already being shown.
        if (context.htmlType == 1 || context.htmlType == 2 || context.htmlType == 3)
            return make(ReaderLinkAction::Allow);
        // Passing currentURL through QUrl gives both sides the same encoding, so a mere difference
        // in spelling does not refuse a reload.
        if (!context.currentURL.isEmpty() && address == QUrl(context.currentURL).toString(QUrl::FullyEncoded))
            return make(ReaderLinkAction::Allow);
        return make(ReaderLinkAction::Refuse);
    }

    // For an ordinary address the host is null, matches none of the names below and falls through
    // to the web rules.
    const QString host = pseudoHost(url);
    const QString argument = pseudoArgument(url);
    if (host == QLatin1String("weborg"))
        return make(ReaderLinkAction::WebOrg);
    if (host == QLatin1String("kelp"))
        return make(ReaderLinkAction::Kelp);
    if (host == QLatin1String("showimg"))
        return decidePicture(url, context);
    if (host == QLatin1String("clickads"))
        return make(ReaderLinkAction::ClickAds);
    if (host == QLatin1String("refresh"))
        return make(ReaderLinkAction::Refresh);
    if (host == QLatin1String("toguser"))
        return make(ReaderLinkAction::ToggleAuthor);
    if (host == QLatin1String("author"))
        return isUserId(argument) ? make(ReaderLinkAction::Author, argument) : make(ReaderLinkAction::Refuse);
    if (host == QLatin1String("next"))
        return make(ReaderLinkAction::Next);
    if (host == QLatin1String("last"))
        return make(ReaderLinkAction::Last);
    if (host == QLatin1String("back"))
        return make(ReaderLinkAction::Back);
    if (host == QLatin1String("report") || host == QLatin1String("reply") || host == QLatin1String("msg")) {
        if (!isPostId(argument))
            return make(ReaderLinkAction::Refuse);
        // Msg is what is left once report and reply are ruled out.
        const ReaderLinkAction action = host == QLatin1String("report")  ? ReaderLinkAction::Report
                                        : host == QLatin1String("reply") ? ReaderLinkAction::Reply
                                                                         : ReaderLinkAction::Msg;
        return make(action, argument);
    }
    // The system browser gets web addresses only.
    if (context.htmlType == 2 || context.htmlType == 3)
        return isWebAddress(url) ? make(ReaderLinkAction::SystemBrowser, address) : make(ReaderLinkAction::Refuse);
    // Comes before the shouldOpenUrl test, so a thread of the service opens even when that hook
    // forbids outside addresses.
    if (context.isInnerItem && context.isInnerItem(address))
        return make(ReaderLinkAction::InnerThread, address);
    // Picture addresses go nowhere.
    if (address.contains(QLatin1String("showimg")))
        return make(ReaderLinkAction::Refuse);
    if (!context.shouldOpenUrl)
        return make(ReaderLinkAction::Refuse);
    const QUrl resolved = context.baseURL.isValid() ? context.baseURL.resolved(url) : url;
    if (!isWebAddress(resolved))
        return make(ReaderLinkAction::Refuse);
    return make(ReaderLinkAction::AskOpen, resolved.toString(QUrl::FullyEncoded));
}

ReaderLinkDecision ReaderLinkHandler::decidePicture(const QUrl &url, const Context &context)
{
    // The parsers' tap-to-load links ("http://showimg/<id>") are the page's
    // own business.
    const QUrlQuery query(url);
    const QUrl picture(query.queryItemValue(QStringLiteral("src"), QUrl::FullyDecoded));
    if (!isWebAddress(picture))
        return make(ReaderLinkAction::Refuse);
    const QString pictureAddress = picture.toString(QUrl::FullyEncoded);
    // A picture inside a link: the link decides, and the question about it
    // offers the picture too.
    const QUrl link(query.queryItemValue(QStringLiteral("link"), QUrl::FullyDecoded));
    // A pseudo-link around a picture is not followed; the picture is shown. This also keeps a
    // nested showimg link from sending decide() and decidePicture() round in circles.
    if (!link.isEmpty() && !pseudoHost(link).isEmpty())
        return make(ReaderLinkAction::ShowImage, pictureAddress);
    if (!link.isEmpty()) {
        ReaderLinkDecision decision = decide(link, ReaderNavigationType::LinkClicked, context);
        if (decision.action == ReaderLinkAction::AskOpen)
            decision.picture = pictureAddress;
        // With any other outcome for the link, such as a refusal or the system browser, the tap
        // falls back to showing the picture.
        if (decision.action == ReaderLinkAction::AskOpen || decision.action == ReaderLinkAction::InnerThread)
            return decision;
    }
    return make(ReaderLinkAction::ShowImage, pictureAddress);
}
