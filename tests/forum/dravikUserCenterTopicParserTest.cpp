// The user centre's article and reply lists (JSON) and the favourites page
// (HTML).
#include "forum/parsers/dravikUserCenterTopicParser.h"
#include "forum/model/BBSLink.h"
#include "forum/parsers/dravikUserCollectTopicParser.h"

#include "SiteParserTestSupport.h"

#include <gtest/gtest.h>

using namespace siteparser;

namespace {

// Ends in an empty nextId on purpose: the cursor of an answer is written there, so a next address
// can be expected as this text plus the number, for example plus "120".
const QString kArticles = QStringLiteral(
    "http://bbs.dravik.example/api?method=bbs.ice.getUserArticleList&params[itemType]=1&params[pageSize]=100"
    "&params[userId]=501&params[userCate]=1&params[nextId]=");

// The last column, mHeadDes, has two sources: item_name in the article and reply lists, uname in
// the numbered favourites form.
std::string describe(const BBSItemPtr &item)
{
    return str(item->title()) + " | " + str(item->urlString()) + " | " + str(item->updateDateString()) +
           " | " + str(item->mHeadDes());
}

// Keeps a missing list ("<nothing>") apart from a list without rows (an empty vector), a
// difference AnswersWithoutData depends on.
std::vector<std::string> describe(const std::optional<QList<BBSItemPtr>> &items)
{
    if (!items)
        return {"<nothing>"};
    std::vector<std::string> out;
    for (const BBSItemPtr &item : *items)
        out.push_back(describe(item));
    return out;
}

// Gives null when the bytes are not JSON, such as a login page or an empty answer, so tests check
// the pointer before using it.
std::unique_ptr<dravikUserCenterTopicParser> center(const QByteArray &bytes, const QString &url = kArticles)
{
    return BBSHtmlParser::initWithGBKData<dravikUserCenterTopicParser>(bytes, url);
}

// Not a plain read: when the parser pages by number, each call moves it on one page, so calling
// this twice gives two different addresses.
std::string nextOf(dravikUserCenterTopicParser &parser)
{
    const BBSLinkPtr link = parser.getLinkInfo();
    return link ? str(link->nextPageLink()) : "<none>";
}

TEST(AccountParserUserCenter, RowsWithATextTitleBecomeItems)
{
    const QString answer = QStringLiteral(R"({"success": true, "data": {"next": 0, "self": 1, "rows": [
        {"title": "春天&amp;<b>雨</b>", "link": "http://bbs.dravik.example/post-free-1001-1.shtml",
         "compose_time": "2024-03-30 07:12", "reply_time": "2024-04-02 10:01", "item_name": "自由闲谈"},
        {"title": "<b></b>", "link": null, "compose_time": null, "item_name": 12},
        {"title": null, "link": "/skipped-null"},
        {"title": 42, "link": "/skipped-number"},
        {"link": "/skipped-missing"},
        "not a row"]}})");
    // Two of the six rows remain, because a row counts only if its title is a string; null, 42, a
    // missing title and a bare string are skipped. The other fields are looser: a null link or
    // time stays null and the numeric item_name 12 becomes the text "12".
    const std::vector<std::string> expected = {
        "春天&雨 | http://bbs.dravik.example/post-free-1001-1.shtml | 2024-03-30 07:12 | 自由闲谈",
        // Markup that renders as nothing keeps the title as it came.
        "<b></b> | <null> | <null> | 12",
    };
    // UTF-8, as the service sends these lists, and GBK.
    auto utf8 = center(answer.toUtf8());
    ASSERT_TRUE(utf8);
    EXPECT_EQ(describe(utf8->getAllItems()), expected);
    auto gbkAnswer = center(gbk(answer));
    ASSERT_TRUE(gbkAnswer);
    EXPECT_EQ(describe(gbkAnswer->getAllItems()), expected);

    // The reply lists date by the reply once a group is set.
    utf8->setGroup(1);
    EXPECT_EQ(describe(utf8->getAllItems()).front(),
              "春天&雨 | http://bbs.dravik.example/post-free-1001-1.shtml | 2024-04-02 10:01 | 自由闲谈");
}

TEST(AccountParserUserCenter, AnswersWithoutData)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        std::vector<std::string> expected;
    };
    // The line runs at the data object. Without one there is no list at all; with one, missing or
    // null rows still give a list, an empty one.
    const Case cases[] = {
        {"an array", "[]", {"<nothing>"}},
        {"no data", R"({"success": false, "message": "login"})", {"<nothing>"}},
        {"data null", R"({"data": null})", {"<nothing>"}},
        {"no rows", R"({"data": {"next": 0}})", {}},
        {"rows null", R"({"data": {"rows": null}})", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto parser = center(c.bytes);
        ASSERT_TRUE(parser);
        EXPECT_EQ(describe(parser->getAllItems()), c.expected);
    }
    EXPECT_FALSE(center("<html><body>登录</body></html>"));
    EXPECT_FALSE(center(QByteArray()));
}

TEST(AccountParserUserCenter, NextPageByTheAnswersCursor)
{
    struct Case
    {
        const char *name;
        QString request;
        QByteArray answer;
        std::string expected;
    };
    // Only the value of nextId changes: in "nextId=100&x=1" the 100 gives way to 140 and "&x=1"
    // stays. The key is also found with its brackets written as %5B and %5D, and keeps that
    // spelling. A next of 0 or null ends the paging.
    const Case cases[] = {
        {"the cursor goes into nextId", kArticles, R"({"data": {"next": 120, "self": 100, "rows": []}})",
         str(kArticles) + "120"},
        {"a cursor already there is replaced", kArticles + QStringLiteral("100&x=1"),
         R"({"data": {"next": 140, "self": 120, "rows": []}})", str(kArticles) + "140&x=1"},
        {"escaped brackets in the request",
         QStringLiteral("http://bbs.dravik.example/api?method=m&params%5BnextId%5D=&a=b"),
         R"({"data": {"next": 7, "self": 1}})",
         "http://bbs.dravik.example/api?method=m&params%5BnextId%5D=7&a=b"},
        {"a request without nextId gets one", QStringLiteral("http://bbs.dravik.example/api?method=m"),
         R"({"data": {"next": 7, "self": 1}})", "http://bbs.dravik.example/api?method=m&params[nextId]=7"},
        {"the last page", kArticles, R"({"data": {"next": 0, "self": 100, "rows": []}})", "<none>"},
        {"no cursor at all", kArticles, R"({"data": {"next": null, "rows": []}})", "<none>"},
        // Never an address beginning "(null)".
        {"no address to page from", QString(), R"({"data": {"next": 9, "self": 1}})", "<none>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto parser = center(c.answer, c.request);
        ASSERT_TRUE(parser);
        // The list is read first and its result dropped, since the next link is asked for after
        // the rows throughout these tests.
        parser->getAllItems();
        EXPECT_EQ(nextOf(*parser), c.expected);
    }
}

// Once a base address is set, the same cursor fields serve as page numbers: self 1 is the current
// page and next 5 the total. The calls then give pages 2, 3, 4 and 5, and the sixth step finds the
// total reached.
TEST(AccountParserUserCenter, WithABaseAddressPagesByNumber)
{
    auto parser = center(R"({"data": {"next": 5, "self": 1, "rows": []}})");
    ASSERT_TRUE(parser);
    parser->getAllItems();
    EXPECT_EQ(parser->page(), 1);
    EXPECT_EQ(parser->total(), 5);
    // The base address already has a query, so the page is joined with "&"; nothing of the request
    // address kArticles appears in the result.
    parser->setBaseUrl(QStringLiteral("http://bbs.dravik.example/u?x=1"));
    // Each call advances the page.
    EXPECT_EQ(nextOf(*parser), "http://bbs.dravik.example/u?x=1&page=2");
    EXPECT_EQ(nextOf(*parser), "http://bbs.dravik.example/u?x=1&page=3");
    EXPECT_EQ(nextOf(*parser), "http://bbs.dravik.example/u?x=1&page=4");
    EXPECT_EQ(nextOf(*parser), "http://bbs.dravik.example/u?x=1&page=5");
    EXPECT_EQ(nextOf(*parser), "<none>");
}

// This answer has another shape: total, page and pageSize instead of a cursor, and the rows under
// "item" with url, uname and collecttime. The bare 7 among the rows is skipped, and the tab inside
// the title comes out as one space.
TEST(AccountParserUserCenter, NumberedFavouritesForm)
{
    auto parser = center(R"({"data": {"total": 45, "page": 1, "pageSize": 20, "item": [
        {"title": "<b>收藏</b>\t的帖子 ", "url": "http://bbs.dravik.example/post-free-1001-1.shtml",
         "uname": "听雨人", "collecttime": "2024-04-02"}, 7]}})");
    ASSERT_TRUE(parser);
    parser->setGroup(2);
    EXPECT_EQ(describe(parser->getAllItems()),
              (std::vector<std::string>{
                  "收藏 的帖子 | http://bbs.dravik.example/post-free-1001-1.shtml | 2024-04-02 | 听雨人"}));
    // 45 entries by 20: three pages.
    EXPECT_EQ(parser->total(), 3);
    // No base address is set here, so the pages are formed on the request address itself, with the
    // empty nextId left as it is.
    EXPECT_EQ(nextOf(*parser), str(kArticles) + "&page=2");
    EXPECT_EQ(nextOf(*parser), str(kArticles) + "&page=3");
    EXPECT_EQ(nextOf(*parser), "<none>");
}

TEST(AccountParserCollect, FavouriteRowsAndTheNextPage)
{
    const QString url = QStringLiteral("http://bbs.dravik.example/my_collect.jsp");
    // The sample is read as UTF-8 text and turned into GBK bytes here, because this parser is
    // given GBK pages.
    auto parser = BBSHtmlParser::initWithGBKData<dravikUserCollectTopicParser>(
        gbk(QString::fromUtf8(sampleFile(QStringLiteral("bbs.dravik.example/my_collect.gbk.jsp")))), url);
    ASSERT_TRUE(parser);
    auto describeRow = [](const BBSItemPtr &item) {
        return str(item->title()) + " | " + str(item->urlString()) + " | " + str(item->author()) + " | " +
               str(item->updateDateString());
    };
    std::vector<std::string> rows;
    for (const BBSItemPtr &item : parser->getAllItems().value_or(QList<BBSItemPtr>()))
        rows.push_back(describeRow(item));
    EXPECT_EQ(
        rows,
        (std::vector<std::string>{
            "春天的第一场雨 | http://bbs.dravik.example/post-free-1001-1.shtml | 听雨人 | 2024-04-02 08:15",
            "山里的小镇，慢下来的三天 | http://bbs.dravik.example/post-travel-2001-1.shtml | 行者 | "
            "2024-03-28 21:40"}));
    EXPECT_FALSE(parser->getLinkInfo());

    // One row of the three makes an item. The header has no cells of the right kind, and the row
    // with a single link in its first cell is dropped; where there are two links, the second is
    // the thread. Its relative address post-x-1.shtml is resolved against the page address, and
    // the title loses its line break and tab.
    const QString body = QStringLiteral(
        "<div id='main'><table class='list tab-bbs-list'>"
        "<tr><th>标题</th></tr>"
        "<tr><td><a href='/post-only-1.shtml'>只有一个链接</a></td><td><a title='甲'>甲</a></td></tr>"
        "<tr><td><a href='/b'>[版]</a><a href='post-x-1.shtml'>\n 标题\t</a></td><td>无作者</td></tr>"
        "</table><div class='links'><a href='/my_collect.jsp?page=1'>上一页</a>"
        "<a href='/my_collect.jsp?page=3'>下一页</a></div></div>");
    auto second = BBSHtmlParser::initWithGBKData<dravikUserCollectTopicParser>(page(body), url);
    ASSERT_TRUE(second);
    rows.clear();
    for (const BBSItemPtr &item : second->getAllItems().value_or(QList<BBSItemPtr>()))
        rows.push_back(describeRow(item));
    // Author and date are null, not a reason to drop the row: the second cell holds plain text
    // without a link, and there is no date cell.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "标题 | http://bbs.dravik.example/post-x-1.shtml | <null> | <null>"}));
    // The links block offers page 1 and page 3, so the choice has to go by the link text 下一页 and
    // not by position.
    const BBSLinkPtr next = second->getLinkInfo();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->nextPageLink(), QStringLiteral("http://bbs.dravik.example/my_collect.jsp?page=3"));

    // An empty page still answers a list.
    auto empty = BBSHtmlParser::initWithGBKData<dravikUserCollectTopicParser>(QByteArray(""), url);
    // Unlike the JSON lists above, which give no parser for empty bytes, the favourites page must
    // still give one.
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getAllItems().value().size(), 0);
    EXPECT_FALSE(empty->getLinkInfo());
}

} // namespace
