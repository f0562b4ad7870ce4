// The search result page: results, paging through "pn", summary and pager.
#include "forum/parsers/dravikBBSSearchParser.h"
#include "forum/model/BBSLink.h"

#include "SiteParserTestSupport.h"

#include <gtest/gtest.h>

using namespace siteparser;

namespace {

// The page sits in the directory /result/ and carries pn=2, so tests that use it can check both
// how links resolve and how paging counts.
const QString kPage = QStringLiteral("http://search.dravik.example/result/bbs?pn=2&s=0&f=0&q=%E9%9B%A8");

std::unique_ptr<dravikBBSSearchParser> parse(const QByteArray &bytes, const QString &url = kPage)
{
    return BBSHtmlParser::initWithGBKData<dravikBBSSearchParser>(bytes, url);
}

// Puts every checked field of an item into one line, so that a failed comparison prints the whole
// item. An unknown reply count is shown as "?".
std::string describe(const BBSItemPtr &item)
{
    const std::string replies =
        item->mReplyNumber() == BBSItem::kUnknownReplyNumber ? "?" : std::to_string(item->mReplyNumber());
    return str(item->title()) + " | " + str(item->urlString()) + " | board " + str(item->mHeadDes()) + " " +
           str(item->parentUrlString()) + " | by " + str(item->author()) + " " + str(item->authorLink()) +
           " | " + str(item->updateDateString()) + " | replies " + replies + " | " + str(item->otherDes());
}

// Compares the complete list in page order, so an incomplete entry that slipped through fails the
// test just as a lost one does.
TEST(SearchParserResults, EntriesBecomeItemsAndIncompleteOnesAreSkipped)
{
    auto parser = parse(fixturePage(QStringLiteral("search-results.html")));
    ASSERT_TRUE(parser);
    const auto items = parser->searchResultList();
    ASSERT_TRUE(items);
    std::vector<std::string> got;
    for (const BBSItemPtr &item : *items)
        got.push_back(describe(item));
    // Title links come out absolute, while the board address keeps the form it has on the page:
    // the third entry's stays "/list-a-1.shtml" without a host.
    const std::vector<std::string> expected = {
        // Links resolve against the page's directory; the reply count stops at the first non-digit.
        "春天的第一场雨 | http://search.dravik.example/post-free-1001-1.shtml | board 自由闲谈 "
        "http://bbs.dravik.example/list-free-1.shtml | by 听雨人 http://www.dravik.example/u/501 | "
        "2024-03-30 07:12 | "
        "replies 1 | 窗外下起了雨。",
        // A count of 0 is shown as one reply; no author link, no summary.
        "没有作者链接，也没有回复 | http://search.dravik.example/result/post-travel-2001-1.shtml | board "
        "旅游休闲 "
        "http://bbs.dravik.example/list-travel-1.shtml | by 行者 <null> | 2024-03-27 09:00 | replies 1 | "
        "<null>",
        // Only the board: no author, no date, no count.
        "只有版块 | http://search.dravik.example/up.shtml | board 甲 /list-a-1.shtml | by <null> <null> | "
        "<null> | "
        "replies 1 | <null>",
    };
    EXPECT_EQ(got, expected);
}

// Separates two kinds of nothing: no value when the page is no result page, and a list of size 0
// when the result container is there but holds no result.
TEST(SearchParserResults, PagesWithoutResults)
{
    // Even empty input gives a parser object; each of its readers then answers with no value or a
    // null link.
    auto noBody = parse(QByteArray(""));
    ASSERT_TRUE(noBody);
    EXPECT_FALSE(noBody->searchResultList().has_value());
    EXPECT_FALSE(noBody->getLinkInfo());
    EXPECT_FALSE(noBody->searchResultInformation().has_value());
    EXPECT_FALSE(noBody->searchResultPages().has_value());

    // The container alone is enough for a valid, empty result list.
    auto empty = parse(page(QStringLiteral("<div class='searchListOne'><ul></ul></div>")));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->searchResultList().value().size(), 0);
    // Only the no-result notice.
    auto notice = parse(
        page(QStringLiteral("<div class='searchListOne'><ul><li><h3><a href='/x'>欢迎您搜索其他关键词</a>"
                            "</h3><p class='source'><a>x</a></p></li></ul></div>")));
    EXPECT_EQ(notice->searchResultList().value().size(), 0);
    // A page that is no result page at all (an error page) gives nothing.
    auto other = parse(page(QStringLiteral("<div class='error'>系统繁忙</div>")));
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->searchResultList().has_value());
}

// The next address is made from the page's own address, and the page's next link only decides
// whether there is one.
TEST(SearchParserPaging, NextPageRaisesPnOfThePageAddress)
{
    // The href points elsewhere on purpose: it must not turn up in any expected address.
    const QString nextLink = QStringLiteral("<div class='long-pages'><a href='/elsewhere'>下一页</a></div>");
    struct Case
    {
        const char *name;
        QString url;
        QString body;
        QString expected; // null: no link
    };
    // In the second case both the plain pn=9 and the one inside the encoded back value become 10,
    // so the number may grow by a digit. The cases without a link lack one of the needed parts: a
    // pn with ASCII digits in the address, or a next link inside the pager.
    const Case cases[] = {
        {"pn 3 becomes 4", QStringLiteral("http://search.dravik.example/bbs?pn=3&q=abc"), nextLink,
         QStringLiteral("http://search.dravik.example/bbs?pn=4&q=abc")},
        {"every pn of the address", QStringLiteral("http://search.dravik.example/bbs?pn=9&back=list%3Fpn=9"),
         nextLink, QStringLiteral("http://search.dravik.example/bbs?pn=10&back=list%3Fpn=10")},
        {"the first page without pn does not page on",
         QStringLiteral("http://search.dravik.example/bbs?q=abc"), nextLink, QString()},
        {"no next link on the last page", QStringLiteral("http://search.dravik.example/bbs?pn=3"),
         QStringLiteral("<div class='long-pages'><a href='/p'>上一页</a></div>"), QString()},
        {"a next link outside the pager does not count",
         QStringLiteral("http://search.dravik.example/bbs?pn=3"), QStringLiteral("<a href='/n'>下一页</a>"),
         QString()},
        {"digits of another script are no page number",
         QStringLiteral("http://search.dravik.example/bbs?pn=３"), nextLink, QString()},
        {"no page address", QString(), nextLink, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto parser = parse(page(c.body), c.url);
        ASSERT_TRUE(parser);
        const BBSLinkPtr link = parser->getLinkInfo();
        // A null expectation means no link object at all; if one does appear, its address is
        // printed with the failure.
        if (c.expected.isNull()) {
            EXPECT_FALSE(link) << str(link ? link->nextPageLink() : QString());
        } else {
            ASSERT_TRUE(link);
            EXPECT_EQ(str(link->nextPageLink()), str(c.expected));
        }
    }
}

// Reads two more parts of the result page: the summary as a map of one text to its count, and the
// pager as a map of labels to addresses.
TEST(SearchParserPaging, SummaryAndPager)
{
    auto parser = parse(fixturePage(QStringLiteral("search-results.html")));
    ASSERT_TRUE(parser);
    const auto info = parser->searchResultInformation();
    ASSERT_TRUE(info);
    // firstKey() and first() need a filled map, hence the fatal check.
    ASSERT_EQ(info->size(), 1);
    // The element's own text (children cut out, tags as blanks) → the count.
    EXPECT_EQ(str(info->firstKey().simplified()), "找到相关结果约 篇");
    // The count is cut out of the text that forms the key, and is kept as the value.
    EXPECT_EQ(str(info->first().toString()), "5");

    const auto pages = parser->searchResultPages();
    ASSERT_TRUE(pages);
    // The current page has no address of its own, so it is kept apart: CURRENT holds a small map
    // from the label "2" to an empty text.
    EXPECT_EQ(pages->value(QStringLiteral("CURRENT")).toMap(),
              (QVariantMap{{QStringLiteral("2"), QString()}}));
    EXPECT_EQ(pages->value(QStringLiteral("1")).toString(), QStringLiteral("/s?pn=1"));
    EXPECT_EQ(pages->value(QStringLiteral("3")).toString(), QStringLiteral("/s?pn=3"));
    // The next label is an entry like the numbered ones, and here leads to the same address as
    // page 3.
    EXPECT_EQ(pages->value(QStringLiteral("下一页")).toString(), QStringLiteral("/s?pn=3"));
    // A label without an address is not a page.
    EXPECT_FALSE(pages->contains(QStringLiteral("4")));
    // The total also catches an entry that none of the checks above names.
    EXPECT_EQ(pages->size(), 5);

    // A summary without its count, a pager without a current page.
    auto bare = parse(
        page(QStringLiteral("<div class='topinfor'>无</div><div class='pages'><a href='/a'>1</a></div>")));
    // A summary element without a number gives no value at all, not a count of 0.
    EXPECT_FALSE(bare->searchResultInformation().has_value());
    // Without a current page the CURRENT key is left out, so the map holds the one linked label.
    EXPECT_EQ(bare->searchResultPages().value(), (QVariantMap{{QStringLiteral("1"), QStringLiteral("/a")}}));
}

} // namespace
