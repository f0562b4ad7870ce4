/*
 * Maps a tab index of the user centre to a title, a request address and the name of the parser
 * class for the answer. The thread methods have to agree on one order: the logged-in reader's list
 * has the collection at index 0, and for anyone else the same six lists start one place earlier.
 * Hosts are looked up at each call and nothing is stored here.
 */
#include "forum/parsers/dravikBBSAuthor.h"

#include "forum/parsers/BBSHtmlParser.h"
#include "forum/parsers/dravikSiteHosts.h"
#include "foundation/net/ServiceHosts.h"

namespace {

// The article (kind "Article") or reply ("Reply") list of one board kind
// (1 main, 2 side, 3 city) of a user, first page.
QString userListAddress(const QString &kind, int itemType, const QString &escapedUserId)
{
    // All values go into one arg() call because the escaped id can hold sequences such as "%20",
    // which a later chained call would take for a place marker.
    return QStringLiteral(
               "http://%1/api?method=bbs.ice.getUser%2List&params[itemType]=%3&params[pageSize]=100"
               "&params[userId]=%4&params[userCate]=1&params[nextId]=")
        .arg(ServiceHosts::forumHost(), kind, QString::number(itemType), escapedUserId);
}

} // namespace

dravikBBSAuthor::dravikBBSAuthor() = default;
dravikBBSAuthor::~dravikBBSAuthor() = default;

QString dravikBBSAuthor::author_face() const
{
    if (author_id().isEmpty())
        return QString();
    return QStringLiteral("http://%1/logo/%2")
        .arg(dravikSiteHosts::avatarHost(), BBSHtmlParser::urlEncodeValue(author_id()));
}

QStringList dravikBBSAuthor::getThreadChannel() const
{
    QStringList titles = {QStringLiteral("主版发帖"), QStringLiteral("副版发帖"), QStringLiteral("城市发帖"),
                          QStringLiteral("主版回帖"), QStringLiteral("副版回帖"), QStringLiteral("城市回帖")};
    // This shifts the six lists by one, which getThreadRequest allows for in its tab number.
    if (author_login())
        titles.prepend(QStringLiteral("我的收藏"));
    return titles;
}

QString dravikBBSAuthor::getThreadRequest(qint32 index) const
{
    // The list of someone else starts at the main-board articles.
    const qint64 tab = qint64(index) + (author_login() ? 0 : 1);
    if (tab == 0)
        return QStringLiteral("http://%1/my_collect.jsp").arg(ServiceHosts::forumHost());
    // The index was widened to 64 bits before the addition, so even the largest one cannot wrap
    // round into the valid range.
    if (tab < 1 || tab > 6)
        return QString();
    // The id comes from a page and goes out with the session's cookies.
    const QString userId = author_id();
    if (userId.isEmpty())
        return QString();
    const QString escaped = BBSHtmlParser::urlEncodeValue(userId);
    // Tabs 1 to 3 are articles and 4 to 6 replies, both in the order main, side, city: tab 5 gives
    // (5 - 1) % 3 + 1 = 2, the side-board replies.
    const int itemType = int((tab - 1) % 3) + 1;
    return userListAddress(tab <= 3 ? QStringLiteral("Article") : QStringLiteral("Reply"), itemType, escaped);
}

QString dravikBBSAuthor::getThreadParserClass(qint32 index) const
{
    // An index outside the list gets the common parser name too, so a bad tab shows only in
    // getThreadRequest's null address.
    if (author_login() && index == 0)
        return QStringLiteral("dravikUserCollectTopicParser");
    return QStringLiteral("dravikUserCenterTopicParser");
}

QStringList dravikBBSAuthor::getMessageChannel() const
{
    if (!author_login())
        return {};
    return {QStringLiteral("系统消息"), QStringLiteral("用户消息")};
}

QString dravikBBSAuthor::getMessageRequest(qint32 index) const
{
    if (!author_login())
        return QString();
    // Any index but 0 means user messages; getMessageParserClass splits the same way, which keeps
    // address and parser matched.
    const QString method = index == 0 ? QStringLiteral("messagesys.selectmessage")
                                      : QStringLiteral("messagenew.selectunreadmessage");
    return QStringLiteral("http://%1/api/msg?method=%2&params.pageSize=20&params.pageNo=1")
        .arg(ServiceHosts::wwwHost(), method);
}

QString dravikBBSAuthor::getMessageParserClass(qint32 index) const
{
    return index == 0 ? QStringLiteral("dravikSysMsgTopicParser") : QStringLiteral("dravkMsgBBSTopicParser");
}
