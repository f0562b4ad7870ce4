/*
 * Runs the focus page and small inline pages through dravikNewFocusTopicParser and compares the
 * topics as text rows. The rules held by the fixture decide the path: with none set a built-in
 * pass reads the page's columns, while shipped or hand-made rules take its place and give
 * different rows. A test therefore sets its rules before it parses. The list helper, the check for
 * forum thread addresses and a parser without a page are tested directly.
 */
#include "forum/parsers/dravikNewFocusTopicParser.h"

#include "TopicListFixture.h"
#include "forum/html/HTMLParser.h"
#include "forum/parsers/dravikTopicRulePass.h"

using namespace Qt::StringLiterals;

namespace {

// Lies on the www host, while the threads in the expected rows live on bbs.
const QString kFocus = u"http://www.dravik.example/focus.html"_s;

class TopicParserFocus : public TopicListFixture
{
protected:
    // Reads the sample site's focus page with whatever rules the test has set.
    void expectFocusPageRows(const std::vector<std::string> &expected)
    {
        auto parser =
            parse<dravikNewFocusTopicParser>(samplePage(u"www.dravik.example/focus.gbk.html"_s), kFocus);
        // A failed assertion leaves only this helper, not the calling test, but it does prevent
        // the dereference below.
        ASSERT_TRUE(parser);
        // A row holds title, link, author, date, section, access count and reply count. "-" stands
        // for a null text and "?" for a reply count that was not given.
        EXPECT_EQ(rows(parser->getAllItems()), expected);
    }
};

TEST_F(TopicParserFocus, BuiltInPassReadsBothColumns)
{
    expectFocusPageRows(lines({
        // Left column; the relative link lands on www and the news page is no thread.
        u"春天的第一场雨 | http://bbs.dravik.example/post-free-1001-1.shtml | - | - | 发现 | 0 | ?"_s,
        // Three tab bodies, two tab titles: the third has no section name.
        u"老街上的那家面馆还在吗 | http://bbs.dravik.example/post-free-1002-1.shtml | - | - | 今日热议 | 0 | ?"_s,
        u"周末去爬山，有同行的吗？ | http://bbs.dravik.example/post-free-1003-1.shtml | - | - | 本周精华 | 0 | ?"_s,
        u"旧照片里的小城 | http://bbs.dravik.example/post-free-1004-1.shtml | - | - | - | 0 | ?"_s,
        // A headed section; its one-character title is dropped.
        u"海边的日出 | http://bbs.dravik.example/post-travel-2002-1.shtml | - | - | 旅游休闲 | 0 | ?"_s,
        // A headline section: its link text, no section.
        u"今日头条：城市里的小菜园 | http://bbs.dravik.example/post-free-1005-1.shtml | - | - | - | 0 | ?"_s,
        // Neither: the span links, titled by attribute.
        u"夜跑的第一百天 | http://bbs.dravik.example/post-free-1006-1.shtml | - | - | - | 0 | ?"_s,
    }));
}

// Compared with the built-in pass, the tab names are gone, thread 1003 has a shorter title, the
// one-character title 好 is kept and thread 1006 is not found.
TEST_F(TopicParserFocus, ShippedRulesReplaceTheBuiltInPass)
{
    useShippedRules();
    // The rule pass keeps only forum threads and gives "" for a missing section.
    expectFocusPageRows(lines({
        u"春天的第一场雨 | http://bbs.dravik.example/post-free-1001-1.shtml | - | - | 发现 | 0 | ?"_s,
        u"老街上的那家面馆还在吗 | http://bbs.dravik.example/post-free-1002-1.shtml | - | - |  | 0 | ?"_s,
        u"周末去爬山 | http://bbs.dravik.example/post-free-1003-1.shtml | - | - |  | 0 | ?"_s,
        u"旧照片里的小城 | http://bbs.dravik.example/post-free-1004-1.shtml | - | - |  | 0 | ?"_s,
        u"海边的日出 | http://bbs.dravik.example/post-travel-2002-1.shtml | - | - |  | 0 | ?"_s,
        u"好 | http://bbs.dravik.example/post-travel-2003-1.shtml | - | - |  | 0 | ?"_s,
        u"今日头条：城市里的小菜园 | http://bbs.dravik.example/post-free-1005-1.shtml | - | - |  | 0 | ?"_s,
    }));
}

// Date, section and reply count are trimmed, so '\t今天\n' gives 今天 and ' 7 ' gives 7, while title
// and author keep their surrounding spaces.
TEST_F(TopicParserFocus, RuleTextsCleanedButTitleAndAuthorKept)
{
    // Each field rule has three parts joined by "-|-": where to start, a path from there, and what
    // to take. "./" stays on the matched link, so the values come from its own attributes and
    // text.
    const QVariantMap item{{u"url"_s, u"{{scope:self}}-|-{{xpath:./}}-|-{{getscope:attr:href}}"_s},
                           {u"title"_s, u"{{scope:self}}-|-{{xpath:./}}-|-{{getscope:alltext:t}}"_s},
                           {u"author"_s, u"{{scope:self}}-|-{{xpath:./}}-|-{{getscope:attr:author}}"_s},
                           {u"date"_s, u"{{scope:self}}-|-{{xpath:./}}-|-{{getscope:attr:date}}"_s},
                           {u"reply"_s, u"{{scope:self}}-|-{{xpath:./}}-|-{{getscope:attr:reply}}"_s},
                           {u"others"_s, u"{{scope:self}}-|-{{xpath:./}}-|-{{getscope:attr:sec}}"_s}};
    // The `path` rule collects the links of the page, and the `item` rules are then applied to
    // each of them.
    const QVariantMap focus{
        {u"parsers"_s,
         QVariantMap{{u"wrap"_s, QVariantList{QVariantMap{{u"path"_s, u"{{xpath://a}}-|-{{getscope:list:l}}"_s},
                                                          {u"item"_s, item}}}}}}};
    useRules(rulesWithTopic(QVariantMap{{u"focus"_s, focus}}));
    auto parser = parse<dravikNewFocusTopicParser>(
        gbk(u"<a href='http://bbs.dravik.example/post-a-1-1.shtml' author=' 甲 ' date='\t今天\n'"
            " reply=' 7 ' sec=' 区 '> 标题 </a>"_s),
        kFocus);
    EXPECT_EQ(rows(parser->getAllItems()), lines({u" 标题  | http://bbs.dravik.example/post-a-1-1.shtml |  甲  | 今天 | 区 | 0 | 7"_s}));
}

// getList reads only the block with the given id and labels its rows with the given section. 两字 is
// too short at two characters, three are enough, and the link to another host is dropped.
TEST_F(TopicParserFocus, ListOfADivAndForumPosts)
{
    const HTMLParser page = HTMLParser::initWithString(uR"(<div id="x"><p>
        <a href="/post-a-1-1.shtml">三个字</a><a href="/post-a-2-1.shtml">两字</a>
        <a href="http://evil.test/post-a-3-1.shtml">外站的帖子</a></p></div>
        <div id="y"><p><a href="/post-a-4-1.shtml">别的区块</a></p></div>)"_s);
    dravikNewFocusTopicParser parser;
    // Needed to turn /post-a-1-1.shtml into a full address on the forum host.
    parser.setMHtmlUrl(u"http://bbs.dravik.example/"_s);
    EXPECT_EQ(rows(parser.getList(page.body(), u"x"_s, u"栏目"_s)), lines({u"三个字 | http://bbs.dravik.example/post-a-1-1.shtml | - | - | 栏目 | 0 | ?"_s}));
    // Placed unescaped into an XPath query, this id would also select block y. It has to be
    // treated as plain text, which matches no element.
    EXPECT_TRUE(parser.getList(page.body(), u"x' or @id='y"_s, u"栏目"_s).isEmpty());

    // The host must be exactly bbs.dravik.example, over http or https, and the path must start
    // with /post. A longer host name or a forum address inside a query string does not qualify.
    struct Case
    {
        QString address;
        bool post;
    } cases[] = {
        {u"http://bbs.dravik.example/post-free-1-1.shtml"_s, true},
        {u"https://bbs.dravik.example/postings"_s, true},
        {u"http://bbs.dravik.example.evil.test/post-free-1-1.shtml"_s, false},
        {u"http://evil.test/?u=http://bbs.dravik.example/post"_s, false},
        {u"http://www.dravik.example/post-free-1-1.shtml"_s, false},
        {u"http://bbs.dravik.example/list-free-1.shtml"_s, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dravikNewFocusTopicParser::isForumPost(c.address), c.post) << c.address.toStdString();
}

// Even with rules loaded and an address set, a parser without a page returns no list at all, and
// no next-page link.
TEST_F(TopicParserFocus, NoBodyGivesNothing)
{
    useShippedRules();
    dravikNewFocusTopicParser blank;
    blank.setMHtmlUrl(kFocus);
    EXPECT_FALSE(blank.getAllItems().has_value());
    EXPECT_EQ(blank.getLinkInfo(), nullptr);
}

} // namespace
