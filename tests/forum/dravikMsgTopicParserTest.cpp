// The user centre's message lists (system and user messages): entries and
// paging.
#include "forum/model/BBSLink.h"
#include "forum/model/BBSMsgItem.h"
#include "forum/parsers/dravikSysMsgTopicParser.h"
#include "forum/parsers/dravkMsgBBSTopicParser.h"

#include "SiteParserTestSupport.h"

#include <gtest/gtest.h>

using namespace siteparser;

namespace {

// Page size and number travel in the query string. The paging tests depend on this, because the
// parser works out the next page from its own address.
const QString kUserPage =
    QStringLiteral("http://www.dravik.example/api/"
                   "msg?method=messagenew.selectunreadmessage&params.pageSize=20&params.pageNo=1");
// Differs from the user list in its `method` value, which the next-page link has to keep.
const QString kSystemPage = QStringLiteral(
    "http://www.dravik.example/api/msg?method=messagesys.selectmessage&params.pageSize=20&params.pageNo=1");

// Renders one message as "type author(id) <- other party(id): content @ date". Type is 1 for user
// messages and 0 for system messages in the expectations below. An item of another class fails the
// cast and yields a marker instead of a null dereference.
std::string describe(const BBSItemPtr &item)
{
    const auto message = item.dynamicCast<BBSMsgItem>();
    if (!message)
        return "<not a message>";
    return std::to_string(message->type()) + " " + str(message->author()) + "(" + str(message->authorid()) +
           ") <- " + str(message->otherAuthor()) + "(" + str(message->othreAuthorid()) +
           "): " + str(message->content()) + " @ " + str(message->postDateString());
}

// Encodes the JSON as GBK, parses it with P and describes each item. The markers separate an
// answer that gives no parser from one without a list; an empty vector is a list with no entries.
// `total` is optional and stays untouched when no parser could be made.
template <class P>
std::vector<std::string> messagesOf(const QString &json, quint32 *total = nullptr,
                                    const QString &url = kUserPage)
{
    auto parser = BBSHtmlParser::initWithGBKData<P>(gbk(json), url);
    if (!parser)
        return {"<no parser>"};
    const auto items = parser->getAllItems();
    // Read only after getAllItems, since that call is what fills the total. It comes before the
    // check for a missing list because an answer can carry a total without one.
    if (total)
        *total = parser->totalMsg();
    if (!items)
        return {"<nothing>"};
    std::vector<std::string> out;
    for (const BBSItemPtr &item : *items)
        out.push_back(describe(item));
    return out;
}

// An entry needs content, the other party's name and the other party's id. Null counts as missing,
// but an empty string does not: 无日期 has content "" and is kept, with a null date and null author.
// Entries that are not objects are skipped.
TEST(AccountParserMessages, UserMessagesNeedContentAndTheOtherParty)
{
    const QString answer =
        QStringLiteral(R"({"message": "", "success": true, "code": 1, "data": {"total": 21, "list": [
        {"otherUserName": "山野", "otherUserId": 503, "userName": "听雨人", "userId": "501",
         "content": "一起&lt;爬山&gt;<b>吗</b>？", "createDate": "2024-04-05 20:11"},
        {"otherUserName": "缺内容", "otherUserId": "1", "userName": "a", "userId": "2"},
        {"otherUserName": "空内容", "otherUserId": "1", "content": null},
        {"otherUserName": null, "otherUserId": "1", "content": "无名"},
        {"otherUserName": "无编号", "content": "x"},
        {"otherUserName": "无日期", "otherUserId": "4", "content": "", "createDate": null},
        "not an object", 5]}})");
    quint32 total = 0;
    // Ids may be numbers or strings, as 503 and "501" show. In the content, tags are removed and
    // entities decoded, so "&lt;爬山&gt;<b>吗</b>" reads "<爬山>吗".
    EXPECT_EQ(messagesOf<dravkMsgBBSTopicParser>(answer, &total),
              (std::vector<std::string>{"1 听雨人(501) <- 山野(503): 一起<爬山>吗？ @ 2024-04-05 20:11",
                                        "1 <null>(<null>) <- 无日期(4):  @ <null>"}));
    // The total is the server's figure and not the number of entries kept, which is 2 here.
    EXPECT_EQ(total, 21u);
}

// The sender's fromUser fields fill the other party and the toUser fields fill the author. The
// second entry has only the field names of user messages, so it is dropped. A total sent as the
// string "3" is accepted as well.
TEST(AccountParserMessages, SystemMessagesReadTheSenderAsTheOtherParty)
{
    const QString answer = QStringLiteral(R"({"data": {"total": "3", "list": [
        {"fromUserName": "岫原论坛", "fromUserId": 1, "toUserName": "听雨人", "toUserId": 501,
         "content": "欢迎", "createDate": "2024-04-01"},
        {"otherUserName": "用户消息的字段", "otherUserId": 9, "content": "不算"}]}})");
    quint32 total = 0;
    EXPECT_EQ(messagesOf<dravikSysMsgTopicParser>(answer, &total, kSystemPage),
              (std::vector<std::string>{"0 听雨人(501) <- 岫原论坛(1): 欢迎 @ 2024-04-01"}));
    EXPECT_EQ(total, 3u);
}

// The first sender id is above the signed 64-bit maximum of 9223372036854775807, and the first
// recipient id is one below the minimum. Both must come out digit for digit, as must the maximum
// itself. 1.5e300 is no integer and is printed as a double with 17 significant digits.
TEST(AccountParserMessages, IdsBeyondTheIntegerRangeKeepTheirDigits)
{
    // Once a double converted out of range (found by fuzzing).
    const QString answer = QStringLiteral(R"({"data": {"total": 2, "list": [
        {"fromUserName": "大号", "fromUserId": 15017777777777777777, "toUserName": "听雨人",
         "toUserId": -9223372036854775809, "content": "a", "createDate": "x"},
        {"fromUserName": "小数", "fromUserId": 1.5e300, "toUserName": "b", "toUserId": 9223372036854775807,
         "content": "b", "createDate": "y"}]}})");
    EXPECT_EQ(messagesOf<dravikSysMsgTopicParser>(answer, nullptr, kSystemPage),
              (std::vector<std::string>{"0 听雨人(-9223372036854775809) <- 大号(15017777777777777777): a @ x",
                                        "0 b(9223372036854775807) <- 小数(1.5000000000000001e+300): b @ y"}));
}

// Separates a missing list ("<nothing>") from an empty one ({}), and checks the total on its own,
// because it is read even when the list is absent or null. A negative total becomes 0 and does not
// wrap to a huge unsigned value.
TEST(AccountParserMessages, AnswersWithoutAList)
{
    struct Case
    {
        const char *name;
        QString json;
        std::vector<std::string> expected;
        quint32 total;
    };
    const Case cases[] = {
        {"an array", QStringLiteral("[1, 2]"), {"<nothing>"}, 0},
        {"no data", QStringLiteral(R"({"success": false})"), {"<nothing>"}, 0},
        {"data null", QStringLiteral(R"({"data": null})"), {"<nothing>"}, 0},
        {"data not an object", QStringLiteral(R"({"data": [1]})"), {"<nothing>"}, 0},
        {"no list, the total still read", QStringLiteral(R"({"data": {"total": 4}})"), {"<nothing>"}, 4},
        {"list null", QStringLiteral(R"({"data": {"total": 4, "list": null}})"), {"<nothing>"}, 4},
        {"an empty list, total null", QStringLiteral(R"({"data": {"total": null, "list": []}})"), {}, 0},
        {"a negative total", QStringLiteral(R"({"data": {"total": -3, "list": []}})"), {}, 0},
        {"not JSON", QStringLiteral("<html>登录</html>"), {"<no parser>"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects 77, so a total that was never written shows up as a failure.
        quint32 total = 77;
        EXPECT_EQ(messagesOf<dravkMsgBBSTopicParser>(c.json, &total), c.expected);
        // Without a parser messagesOf returns before it writes the total, which then still holds
        // 77, so there is nothing to compare.
        if (c.expected != std::vector<std::string>{"<no parser>"}) {
            EXPECT_EQ(total, c.total);
        }
    }
}

// A next page exists while pageSize * pageNo is below the total: 20 * 1 is not below 20, but it is
// below 21. A page number or size that is zero or missing gives no link.
TEST(AccountParserMessages, NextPageWhileThePagesBeforeHoldLessThanTheTotal)
{
    const QString user =
        QStringLiteral("http://www.dravik.example/api/msg?method=messagenew.selectunreadmessage");
    const QString system =
        QStringLiteral("http://www.dravik.example/api/msg?method=messagesys.selectmessage");
    struct Case
    {
        bool systemList;
        QString url;
        quint32 total;
        QString expected; // null: no next page
    };
    // The link is rebuilt with pageSize before pageNo, whatever order the address had: at page 2
    // of 45 messages, 40 < 45 leads to page 3. Page 90000 still leads to 90001, but 90001 leads
    // nowhere although 1800020 is far below the total, so the page number has an upper limit too.
    const Case cases[] = {
        {false, kUserPage, 20, QString()},
        {false, kUserPage, 21, user + QStringLiteral("&params.pageSize=20&params.pageNo=2")},
        // System lists page on with their own method, never the user-message one.
        {true, kSystemPage, 45, system + QStringLiteral("&params.pageSize=20&params.pageNo=2")},
        {true, system + QStringLiteral("&params.pageNo=2&params.pageSize=20"), 45,
         system + QStringLiteral("&params.pageSize=20&params.pageNo=3")},
        {false, user + QStringLiteral("&params.pageSize=20&params.pageNo=90000"), 4000000000u,
         user + QStringLiteral("&params.pageSize=20&params.pageNo=90001")},
        {false, user + QStringLiteral("&params.pageSize=20&params.pageNo=90001"), 4000000000u, QString()},
        {false, user + QStringLiteral("&params.pageSize=20&params.pageNo=0"), 100, QString()},
        {false, user + QStringLiteral("&params.pageSize=20"), 100, QString()},
        {false, user + QStringLiteral("&params.pageSize=0&params.pageNo=1"), 100, QString()},
        {false, user + QStringLiteral("&params.pageNo=1"), 100, QString()},
        // A page size beyond any count must not wrap around to a small product.
        {false, user + QStringLiteral("&params.pageSize=18446744073709551615&params.pageNo=2"), 100,
         QString()},
        {false, QString(), 100, QString()},
    };
    for (const Case &c : cases) {
        // The cases have no name, so address and total identify them in a failure message.
        SCOPED_TRACE(c.url.toStdString() + " total " + std::to_string(c.total));
        std::unique_ptr<BBSTopicJSONParser> parser;
        if (c.systemList) {
            auto p = std::make_unique<dravikSysMsgTopicParser>();
            // The total is set directly, so no JSON has to be parsed. It has to happen before the
            // move below, which leaves `p` null.
            p->setTotalMsg(c.total);
            parser = std::move(p);
        } else {
            auto p = std::make_unique<dravkMsgBBSTopicParser>();
            p->setTotalMsg(c.total);
            parser = std::move(p);
        }
        parser->setMHtmlUrl(c.url);
        const BBSLinkPtr link = parser->getLinkInfo();
        // Tests for null, the marker for "no next page" in the table, and prints the unexpected
        // link if there is one.
        if (c.expected.isNull()) {
            EXPECT_FALSE(link) << str(link ? link->nextPageLink() : QString());
        } else {
            ASSERT_TRUE(link);
            EXPECT_EQ(str(link->nextPageLink()), str(c.expected));
        }
    }

    // The total comes from the answer read before.
    auto parser = BBSHtmlParser::initWithGBKData<dravkMsgBBSTopicParser>(
        gbk(QStringLiteral(R"({"data": {"total": 21, "list": []}})")), kUserPage);
    ASSERT_TRUE(parser);
    // The address alone is not enough: until the answer has been read no total is known, so no
    // next page is offered.
    EXPECT_FALSE(parser->getLinkInfo());
    // Called for its side effect; the empty list is ignored, but the total of 21 is stored, and 20
    // < 21 then gives a link.
    parser->getAllItems();
    ASSERT_TRUE(parser->getLinkInfo());
}

} // namespace
