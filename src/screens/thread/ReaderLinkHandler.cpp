#include "screens/thread/ReaderLinkHandler.h"

#include <QSet>
#include <QUrlQuery>

namespace {

const QSet<QString> &pseudoHosts()
{
    static const QSet<QString> hosts = {
        QStringLiteral("next"),   QStringLiteral("last"),    QStringLiteral("back"),   QStringLiteral("refresh"),
        QStringLiteral("toguser"), QStringLiteral("reply"),  QStringLiteral("report"), QStringLiteral("author"),
        QStringLiteral("msg"),    QStringLiteral("showimg"), QStringLiteral("weborg"), QStringLiteral("kelp"),
        QStringLiteral("clickads"),
    };
    return hosts;
}

ReaderLinkDecision make(ReaderLinkAction action, const QString &argument = QString())
{
    return ReaderLinkDecision{action, argument};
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
    return QStringLiteral("http://") + host + QLatin1Char('/')
        + QString::fromLatin1(QUrl::toPercentEncoding(argument));
}

QString ReaderLinkHandler::showImage(const QString &pictureAddress)
{
    return QStringLiteral("http://showimg/?src=") + QString::fromLatin1(QUrl::toPercentEncoding(pictureAddress));
}

bool ReaderLinkHandler::isUserId(const QString &userId)
{
    if (userId.isEmpty())
        return false;
    for (const QChar c : userId) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

ReaderLinkDecision ReaderLinkHandler::decide(const QUrl &url, ReaderNavigationType type, const Context &context)
{
    if (url.isEmpty() || !url.isValid())
        return make(ReaderLinkAction::Refuse);
    const QString address = url.toString(QUrl::FullyEncoded);
    const QString host = pseudoHost(url);
    const QString argument = pseudoArgument(url);

    // The page's own buttons and scripts open these in a new window.
    if (type != ReaderNavigationType::LinkClicked) {
        if (host == QLatin1String("weborg"))
            return make(ReaderLinkAction::WebOrg);
        if (host == QLatin1String("kelp"))
            return make(ReaderLinkAction::Kelp);
        if (host == QLatin1String("showimg")) {
            const QString src = QUrlQuery(url).queryItemValue(QStringLiteral("src"), QUrl::FullyDecoded);
            if (!src.isEmpty())
                return make(ReaderLinkAction::ShowImage, src);
        }
    }
    if (type == ReaderNavigationType::Other) {
        if (context.htmlType == 1 || context.htmlType == 2 || context.htmlType == 3)
            return make(ReaderLinkAction::Allow);
        if (!context.currentURL.isEmpty() && address == QUrl(context.currentURL).toString(QUrl::FullyEncoded))
            return make(ReaderLinkAction::Allow);
        return make(ReaderLinkAction::Refuse);
    }

    // A followed link, or a link that asked for a new window: a new window
    // is never opened, the link is handled here like any other.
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
        if (argument.isEmpty())
            return make(ReaderLinkAction::Refuse);
        const ReaderLinkAction action = host == QLatin1String("report")  ? ReaderLinkAction::Report
                                        : host == QLatin1String("reply") ? ReaderLinkAction::Reply
                                                                         : ReaderLinkAction::Msg;
        return make(action, argument);
    }
    if (host == QLatin1String("weborg") || host == QLatin1String("kelp"))
        return make(ReaderLinkAction::Refuse);
    if (context.htmlType == 2 || context.htmlType == 3)
        return make(ReaderLinkAction::SystemBrowser, address);
    if (context.isInnerItem && context.isInnerItem(address))
        return make(ReaderLinkAction::InnerThread, address);
    // Tap-to-load picture links and picture addresses go nowhere.
    if (address.contains(QLatin1String("showimg")))
        return make(ReaderLinkAction::Refuse);
    if (!context.shouldOpenUrl)
        return make(ReaderLinkAction::Refuse);
    const QUrl resolved = context.baseURL.isValid() ? context.baseURL.resolved(url) : url;
    return make(ReaderLinkAction::AskOpen, resolved.toString(QUrl::FullyEncoded));
}
