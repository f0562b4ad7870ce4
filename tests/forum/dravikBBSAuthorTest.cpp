// The forum poster's user-centre tabs: titles, addresses, parser classes and
// the avatar address.
#include "forum/parsers/dravikBBSAuthor.h"
#include "forum/parsers/dravikSiteHosts.h"
#include "foundation/net/ServiceHosts.h"
#include "platform/UserDefaults.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// %1 takes the item type and %2 the poster's id. The id has to go in last: an escaped id can hold
// text such as %5B, which a further arg() would take for a place marker.
const QString kArticles = QStringLiteral(
    "http://bbs.dravik.example/api?method=bbs.ice.getUserArticleList&params[itemType]=%1&params[pageSize]=100"
    "&params[userId]=%2&params[userCate]=1&params[nextId]=");
const QString kReplies = QStringLiteral(
    "http://bbs.dravik.example/api?method=bbs.ice.getUserReplyList&params[itemType]=%1&params[pageSize]=100"
    "&params[userId]=%2&params[userCate]=1&params[nextId]=");
const QString kCollect = QStringLiteral("http://bbs.dravik.example/my_collect.jsp");
// Article and reply lists share this parser class; in the cases below only the favourites name
// another one.
const QString kCenter = QStringLiteral("dravikUserCenterTopicParser");

// login tells whether the poster is the reader himself, which decides the tabs; the id goes into
// the list and avatar addresses.
std::unique_ptr<dravikBBSAuthor> poster(bool login, const QString &id = QStringLiteral("501"))
{
    auto author = std::make_unique<dravikBBSAuthor>();
    author->setAuthor_login(login);
    author->setAuthor_id(id);
    return author;
}

// Gives each test its own home and user defaults, so that nothing stored there by one test is seen
// by the next.
class AccountParserAuthor : public testing::Test
{
protected:
    test::ScopedHome mHome;
    platform::ScopedUserDefaults mDefaults;
};

// Checks that the favourites tab exists for the reader alone and that all later tab numbers shift
// by one because of it.
TEST_F(AccountParserAuthor, ThreadTabsOfTheReaderAndOfOthers)
{
    const auto me = poster(true);
    EXPECT_EQ(me->getThreadChannel(),
              (QStringList{QStringLiteral("我的收藏"), QStringLiteral("主版发帖"), QStringLiteral("副版发帖"),
                           QStringLiteral("城市发帖"), QStringLiteral("主版回帖"), QStringLiteral("副版回帖"),
                           QStringLiteral("城市回帖")}));
    const auto other = poster(false);
    // Without the favourites six tabs remain, so index 0 is now the main-board articles.
    EXPECT_EQ(other->getThreadChannel().size(), 6);
    EXPECT_EQ(other->getThreadChannel().first(), QStringLiteral("主版发帖"));

    struct Case
    {
        bool login;
        qint32 index;
        QString address; // null: none
        QString parser;
    };
    // Three article tabs are followed by three reply tabs, with item types 1 to 3 in both groups.
    // For the reader, tab 3 less the favourites is the third article list, so type 3; tab 4 starts
    // the replies again at type 1. For someone else the same lists sit at 2 and 3. Indices outside
    // the channel, such as -1 and 7, have no address.
    const Case cases[] = {
        {true, 0, kCollect, QStringLiteral("dravikUserCollectTopicParser")},
        {true, 1, kArticles.arg(1).arg(501), kCenter},
        {true, 3, kArticles.arg(3).arg(501), kCenter},
        {true, 4, kReplies.arg(1).arg(501), kCenter},
        {true, 6, kReplies.arg(3).arg(501), kCenter},
        {true, 7, QString(), kCenter},
        {true, -1, QString(), kCenter},
        // Someone else's first tab is the main-board article list.
        {false, 0, kArticles.arg(1).arg(501), kCenter},
        {false, 2, kArticles.arg(3).arg(501), kCenter},
        {false, 5, kReplies.arg(3).arg(501), kCenter},
        {false, 6, QString(), kCenter},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "login " << c.login << " tab " << c.index);
        const auto author = poster(c.login);
        EXPECT_EQ(author->getThreadRequest(c.index).toStdString(), c.address.toStdString());
        // The comparison above can't tell a null address from an empty one, since both become an
        // empty std::string; "no address" has to be null.
        EXPECT_EQ(author->getThreadRequest(c.index).isNull(), c.address.isNull());
        // The parser class is answered even for a tab that does not exist, so a caller has to go
        // by the null address.
        EXPECT_EQ(author->getThreadParserClass(c.index), c.parser);
    }
}

// An id is data from a page, and unescaped it could add parameters or path steps to the address.
TEST_F(AccountParserAuthor, PosterIdIsEscapedWhereItGoesIntoAnAddress)
{
    // Holds "&", brackets, "=", slashes, a blank and a Chinese character. Put in raw, it would add
    // a second params[userId] to the query.
    const auto crafted = poster(false, QStringLiteral("7&params[userId]=1/../x 岫"));
    // The dots stay as they are, but with the slashes turned into %2F the ".." is no path step in
    // the avatar address.
    const QString escaped = QStringLiteral("7%26params%5BuserId%5D%3D1%2F..%2Fx%20%E5%B2%AB");
    EXPECT_EQ(crafted->getThreadRequest(0), kArticles.arg(1).arg(escaped));
    EXPECT_EQ(crafted->author_face(), QStringLiteral("http://avatar.dravik.example/logo/") + escaped);

    // Without an id there is no list to ask for, and no avatar; the
    // reader's favourites need none.
    const auto nobody = poster(true, QString());
    EXPECT_TRUE(nobody->getThreadRequest(1).isNull());
    EXPECT_TRUE(nobody->author_face().isNull());
    EXPECT_EQ(nobody->getThreadRequest(0), kCollect);
}

TEST_F(AccountParserAuthor, MessageTabsOnlyForTheReader)
{
    const auto me = poster(true);
    EXPECT_EQ(me->getMessageChannel(), (QStringList{QStringLiteral("系统消息"), QStringLiteral("用户消息")}));
    EXPECT_EQ(me->getMessageRequest(0), QStringLiteral("http://www.dravik.example/api/msg?method=messagesys."
                                                       "selectmessage&params.pageSize=20&params.pageNo=1"));
    EXPECT_EQ(me->getMessageRequest(1),
              QStringLiteral("http://www.dravik.example/api/msg?method=messagenew."
                             "selectunreadmessage&params.pageSize=20&params.pageNo=1"));
    EXPECT_EQ(me->getMessageParserClass(0), QStringLiteral("dravikSysMsgTopicParser"));
    EXPECT_EQ(me->getMessageParserClass(1), QStringLiteral("dravkMsgBBSTopicParser"));

    // Asking by index must not get round the missing tabs: for another poster both requests are
    // null, not merely absent from the channel.
    const auto other = poster(false);
    EXPECT_TRUE(other->getMessageChannel().isEmpty());
    EXPECT_TRUE(other->getMessageRequest(0).isNull());
    EXPECT_TRUE(other->getMessageRequest(1).isNull());
}

TEST_F(AccountParserAuthor, AddressesFollowTheHostSettings)
{
    ServiceHosts::setHost(ServiceHosts::Service::Forum, QStringLiteral("forum.test"));
    ServiceHosts::setHost(ServiceHosts::Service::WWW, QStringLiteral("main.test"));
    // Mixed case and a closing dot are given on purpose; the avatar address below shows the host
    // as faces.test.
    dravikSiteHosts::setHost(dravikSiteHosts::Site::Avatar, QStringLiteral("Faces.Test."));
    const auto me = poster(true, QStringLiteral("9"));
    // Forum lists, messages and avatar take their hosts from three separate settings, so one of
    // each is checked.
    EXPECT_EQ(me->getThreadRequest(0), QStringLiteral("http://forum.test/my_collect.jsp"));
    EXPECT_TRUE(me->getThreadRequest(1).startsWith(QStringLiteral("http://forum.test/api?")));
    EXPECT_TRUE(me->getMessageRequest(0).startsWith(QStringLiteral("http://main.test/api/msg?")));
    EXPECT_EQ(me->author_face(), QStringLiteral("http://faces.test/logo/9"));

    // An empty host brings back the built-in one. The poster object is not rebuilt, which shows
    // that the avatar address is put together at the time of the call.
    dravikSiteHosts::setHost(dravikSiteHosts::Site::Avatar, QString());
    EXPECT_EQ(me->author_face(), QStringLiteral("http://avatar.dravik.example/logo/9"));
}

} // namespace
