/*
 * Checks the hot-article list of dravikNewStyleHotParser: its rows, its next-page link and its
 * answers when there is nothing to read. Rows come either from a built-in reading of the table or
 * from rules set on the fixture, and both must agree on the sample page. The link prefers a rule's
 * result, but falls back to counting up the page number in the parser's own address. Rules stay in
 * force until they are replaced, so they are set before each parse that depends on them.
 */
#include "forum/parsers/dravikNewStyleHotParser.h"

#include "TopicListFixture.h"
#include "forum/model/BBSLink.h"
#include "forum/parsers/dravikTopicRulePass.h"

using namespace Qt::StringLiterals;

namespace {

const QString kHot = u"http://bbs.dravik.example/hotArticle.jsp"_s;

using TopicParserHot = TopicListFixture;

// The board name in front of a title moves to the section column, and author and date are filled
// as well. One expected list serves both paths.
TEST_F(TopicParserHot, BoardNameAndTitleComeApartOnBothPaths)
{
    const auto expected = lines({
        u"春天的第一场雨 | http://bbs.dravik.example/post-free-1001-1.shtml | 听雨人 | 05-01 08:30 | 自由闲谈 | 0 | ?"_s,
        u"山里的小镇，慢下来的三天 | http://bbs.dravik.example/post-travel-2001-1.shtml | 行者 | 04-30 21:10 | 旅游休闲 | 0 | ?"_s,
        // "[" without "]": the whole text, and the board is unknown.
        u"[没有结尾的版块名 周末去爬山 | http://bbs.dravik.example/post-free-1003-1.shtml | 山野 | 04-30 22:05 | 未知版块 | 0 | ?"_s,
    });
    for (bool rules : {false, true}) {
        SCOPED_TRACE(rules ? "shipped rules" : "built-in");
        // An empty map switches the rules off, which leaves the built-in reading.
        useRules(rules ? shippedRules() : QVariantMap());
        auto parser = parse<dravikNewStyleHotParser>(samplePage(u"bbs.dravik.example/hot/hot-1.gbk.html"_s), kHot);
        ASSERT_TRUE(parser);
        // The row whose title cell has no link is skipped.
        EXPECT_EQ(rows(parser->getAllItems()), expected);
        // The shipped rules find the rows themselves.
        const auto ruleItems = dravikTopicRulePass::items(*parser, u"/topic/hot/parsers/wrap"_s,
                                                          dravikTopicRulePass::Clean::None);
        // Equal rows cannot show which path produced them. Asking the rule pass directly does: it
        // finds all 3 rows with the shipped rules and none without.
        EXPECT_EQ(ruleItems.size(), rules ? 3 : 0);
    }
}

// Rule results skip the splitting and trimming of the built-in reading: the title keeps its line
// breaks and "[甲]", and the board stays null. Only the access count is converted, with " 12 " read
// as 12.
TEST_F(TopicParserHot, RuleResultsAreTakenUncleaned)
{
    const QVariantMap hot{
        {u"parsers"_s,
         QVariantMap{{u"wrap"_s,
                      QVariantList{QVariantMap{
                          {u"path"_s, u"{{xpath://td[@class='td-title']/a}}-|-{{getscope:list:l}}"_s},
                          {u"item"_s,
                           QVariantMap{{u"url"_s, u"{{scope:self}}-|-{{xpath:./}}-|-{{getscope:attr:href}}"_s},
                                       {u"title"_s, u"{{scope:self}}-|-{{xpath:./}}-|-{{getscope:alltext:t}}"_s},
                                       {u"access"_s, u"{{value: 12 }}-|-"_s}}}}}}}}};
    useRules(rulesWithTopic(QVariantMap{{u"hot"_s, hot}}));
    auto parser = parse<dravikNewStyleHotParser>(
        gbk(u"<table class='tab-bbs-list'><tr><td class='td-title'><a href='/post-a-1-1.shtml'>\n  [甲]标题\n</a></td></tr></table>"_s),
        kHot);
    EXPECT_EQ(rows(parser->getAllItems()), lines({u"\n  [甲]标题\n | http://bbs.dravik.example/post-a-1-1.shtml | - | - | - | 12 | ?"_s}));
}

// A link is offered whatever the page contains. Without `pn` the current page counts as 1, so the
// next is 2, and pn=7 leads to 8.
TEST_F(TopicParserHot, NextPageIsAlwaysOffered)
{
    struct Case
    {
        const char *name;
        QString rule; // null: no rule
        QString pageUrl;
        // A rule's address is used only if it is absolute and belongs to the forum, where the m
        // host counts too. Otherwise the page's own number decides: at pn=4 the rejected rule with
        // pn=9 gives way to pn=5.
        QString expected;
    } cases[] = {
        {"first page", QString(), kHot, u"http://bbs.dravik.example/hotArticle.jsp?pn=2"_s},
        {"page 7", QString(), kHot + u"?pn=7"_s, u"http://bbs.dravik.example/hotArticle.jsp?pn=8"_s},
        {"rule, taken as it comes", u"{{value:http://m.dravik.example/hot?p=3}}-|-"_s, kHot,
         u"http://m.dravik.example/hot?p=3"_s},
        {"rule off the forum", u"{{value:http://evil.test/hotArticle.jsp?pn=9}}-|-"_s, kHot + u"?pn=4"_s,
         u"http://bbs.dravik.example/hotArticle.jsp?pn=5"_s},
        {"relative rule is not joined", u"{{value:/hotArticle.jsp?pn=9}}-|-"_s, kHot,
         u"http://bbs.dravik.example/hotArticle.jsp?pn=2"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        useRules(c.rule.isNull() ? QVariantMap()
                                 : rulesWithTopic(QVariantMap{
                                       {u"hot"_s, QVariantMap{{u"parsers"_s, QVariantMap{{u"nextLink"_s,
                                                                                          QVariantMap{{u"path"_s, c.rule}}}}}}}}));
        // The page has no table, which shows that the link does not depend on any rows.
        auto parser = parse<dravikNewStyleHotParser>(gbk(u"<p>空</p>"_s), c.pageUrl);
        const BBSLinkPtr link = parser->getLinkInfo();
        ASSERT_TRUE(link);
        EXPECT_EQ(link->nextPageLink(), c.expected);
    }

    // The shipped rule reads the page's own link.
    useShippedRules();
    auto parser = parse<dravikNewStyleHotParser>(samplePage(u"bbs.dravik.example/hot/hot-1.gbk.html"_s), kHot);
    EXPECT_EQ(parser->getLinkInfo()->nextPageLink(), u"http://bbs.dravik.example/hotArticle.jsp?pn=2"_s);
}

// A missing table or page gives no list, whereas a table that is found but has no usable rows
// gives an empty one.
TEST_F(TopicParserHot, NoTableOrNoBodyGivesNothing)
{
    auto parser = parse<dravikNewStyleHotParser>(gbk(u"<div class='list'><p>没有列表</p></div>"_s), kHot);
    ASSERT_TRUE(parser);
    EXPECT_FALSE(parser->getAllItems().has_value());
    dravikNewStyleHotParser blank;
    // Loaded so that the parser without a page is also tried with rules in force.
    useShippedRules();
    EXPECT_FALSE(blank.getAllItems().has_value());
    // A table without usable rows is an empty list.
    useRules({});
    // The rules were cleared just before, so the built-in reading answers here. It has to find
    // 'tab-bbs-list' among several classes, and the row with only a header cell yields no topic.
    parser = parse<dravikNewStyleHotParser>(gbk(u"<table class='x tab-bbs-list'><tr><th>标题</th></tr></table>"_s), kHot);
    // Checked first because the next line dereferences the optional.
    ASSERT_TRUE(parser->getAllItems().has_value());
    EXPECT_TRUE(parser->getAllItems()->isEmpty());
}

} // namespace
