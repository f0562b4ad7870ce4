#include "forum/parsers/dravikTopicParser.h"

#include "TopicListFixture.h"
#include "forum/html/HTMLXPath.h"
#include "forum/model/BBSLink.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace {

const QString kBoard = u"http://bbs.dravik.example/list-free-1.shtml"_s;

QStringList tabNames(const std::optional<QVariantList> &tabs)
{
    QStringList out;
    for (const QVariant &tab : tabs.value_or(QVariantList()))
        out << tab.toMap().value(u"name"_s).toString() + u" -> "_s + tab.toMap().value(u"link"_s).toString();
    return out;
}

QString nextLink(dravikTopicParser &parser)
{
    const BBSLinkPtr link = parser.getLinkInfo();
    return link ? link->nextPageLink() : u"(none)"_s;
}

class TopicParserBoard : public TopicListFixture
{
protected:
    // Reads the first page of the sample site's board with whatever rules the
    // test has set. Its tabs and next page come out the same either way.
    void expectSampleBoard(const std::vector<std::string> &expectedRows)
    {
        auto parser = parse<dravikTopicParser>(samplePage(u"bbs.dravik.example/list-free-1.gbk.shtml"_s), kBoard);
        ASSERT_TRUE(parser);
        EXPECT_EQ(rows(parser->getAllItems()), expectedRows);
        // 人物 and 成员 are left out, and so is the tab with a class of its own.
        EXPECT_EQ(tabNames(parser->getTopicSubItem()),
                  QStringList({u"全部 -> http://bbs.dravik.example/list-free-1.shtml"_s,
                               u"闲聊灌水 -> http://bbs.dravik.example/list-freechat-1.shtml"_s,
                               u"故事会 -> http://bbs.dravik.example/list-freestory-1.shtml"_s}));
        EXPECT_EQ(nextLink(*parser), u"http://bbs.dravik.example/list-free-2.shtml"_s);
    }
};

TEST_F(TopicParserBoard, BuiltInPassReadsTheListTable)
{
    // Every row with a title link, the advertisement too: the built-in pass
    // does not test thread addresses. Texts are cleaned; "-" counts as 0.
    expectSampleBoard(lines({
        u"春天的第一场雨 | http://bbs.dravik.example/post-free-1001-1.shtml | 听雨人 | 05-01 08:30 | - | 1523 | 42"_s,
        u"老街上的那家面馆还在吗 | http://bbs.dravik.example/post-free-1002-1.shtml | 面条控 | 05-01 07:12 | - | 987 | 17"_s,
        u"推广：春季好物推荐 | http://www.dravik.example/promo/spring.html | 岫原推广 | 04-30 12:00 | - | 0 | 0"_s,
        u"周末去爬山，有同行的吗？ | http://bbs.dravik.example/post-free-1003-1.shtml | 山野 | 04-30 22:05 | - | 12345 | 256"_s,
    }));

    auto last = parse<dravikTopicParser>(samplePage(u"bbs.dravik.example/list-free-2.gbk.shtml"_s),
                                         u"http://bbs.dravik.example/list-free-2.shtml"_s);
    EXPECT_EQ(rows(last->getAllItems()).size(), 1u);
    EXPECT_EQ(last->getLinkInfo(), nullptr);
}

TEST_F(TopicParserBoard, ShippedRulesReadTheSamePage)
{
    useShippedRules();
    // The advertisement is no thread and is dropped; the rules read the full
    // date and the board's name.
    expectSampleBoard(lines({
        u"春天的第一场雨 | http://bbs.dravik.example/post-free-1001-1.shtml | 听雨人 | 2024-05-01 08:30 | 自由闲谈 | 1523 | 42"_s,
        u"老街上的那家面馆还在吗 | http://bbs.dravik.example/post-free-1002-1.shtml | 面条控 | 2024-05-01 07:12 | 自由闲谈 | 987 | 17"_s,
        u"周末去爬山，有同行的吗？ | http://bbs.dravik.example/post-free-1003-1.shtml | 山野 | 2024-04-30 22:05 | 自由闲谈 | 12345 | 256"_s,
    }));
}

// A small page that shows one case per rule variant.
const QString kSmallBoard = uR"(<html><body><div id="main">
<div class="bbs-type"><div class="tab-list"><ul>
  <li class="curr"><a href="/list-a-1.shtml">甲</a></li><li><a>无链接</a></li><li><a href="/list-b-1.shtml">乙</a></li>
</ul></div></div>
<table class="tab-bbs-list"><tr>
  <td><a href="/post-a-1-1.shtml">一号</a></td><td><a href="/u/1">作者一</a></td><td>5</td><td>6</td><td>今天</td>
</tr><tr>
  <td><a href="http://evil.test/?u=http://bbs.dravik.example/post-a-2-1.shtml">外站</a></td><td><a>作者二</a></td><td>x</td><td></td><td>昨天</td>
</tr></table>
<p class="users"><a href="/u/1">作者一</a><a href="http://www.dravik.example/ad">广告</a></p>
<div class="links"><a href="/list-a-2.shtml">下一页</a></div>
</div></body></html>)"_s;

QVariantMap normalRules(const QString &path, const QVariantMap &item, const QVariantMap &extra = {})
{
    QVariantMap parsers = extra;
    parsers[u"wrap"_s] = QVariantList{QVariantMap{{u"path"_s, path}, {u"item"_s, item}}};
    return QVariantMap{{u"normal"_s, QVariantMap{{u"parsers"_s, parsers}}}};
}

const QVariantMap kLinkItem{{u"url"_s, u"{{scope:self}}-|-{{xpath:./}}-|-{{getscope:attr:href}}"_s},
                            {u"title"_s, u"{{scope:self}}-|-{{xpath:./}}-|-{{getscope:alltext:t}}"_s}};

TEST_F(TopicParserBoard, RuleVariants)
{
    const QString builtInFirst = u"一号 | http://bbs.dravik.example/post-a-1-1.shtml | 作者一 | 今天 | - | 5 | 6"_s;
    struct Case
    {
        const char *name;
        QVariantMap topic;
        QString first; // the first row, or "" for none
        int count;
    } cases[] = {
        {"no rules", {}, builtInFirst, 2},
        // Rules that find only non-thread links: all dropped, so the table is read.
        {"only user pages and adverts",
         normalRules(u"{{xpath://p[@class='users']/a}}-|-{{getscope:list:l}}"_s, kLinkItem), builtInFirst, 2},
        // A thread path inside another host's address is no thread.
        {"lookalike address", normalRules(u"{{xpath://table//td[1]/a}}-|-{{getscope:list:l}}"_s, kLinkItem),
         u"一号 | http://bbs.dravik.example/post-a-1-1.shtml | - | - | - | 0 | ?"_s, 1},
        // An item without a title is skipped.
        {"no title",
         normalRules(u"{{xpath://table//td[1]/a}}-|-{{getscope:list:l}}"_s,
                     QVariantMap{{u"url"_s, kLinkItem.value(u"url"_s)}}),
         builtInFirst, 2},
        // A path rule that gives texts, not nodes, makes no item.
        {"constant path", normalRules(u"{{value:a}}-|-{{value:b}}"_s, kLinkItem), builtInFirst, 2},
        {"counts and cleaning",
         normalRules(u"{{xpath://table//tr}}-|-{{getscope:list:l}}"_s,
                     QVariantMap{{u"url"_s, u"{{scope:self}}-|-{{xpath://td[1]/a}}-|-{{getscope:attr:href}}"_s},
                                 {u"title"_s, u"{{scope:self}}-|-{{xpath://td[1]/a}}-|-{{getscope:alltext:t}}-|-{{format:\t %@ \n}}"_s},
                                 {u"access"_s, u"{{scope:self}}-|-{{xpath://td[3]}}-|-{{getscope:text:t}}-|-{{option:*}}-|-{{okey:10}}"_s},
                                 {u"reply"_s, u"{{scope:self}}-|-{{xpath://td[4]}}-|-{{getscope:text:t}}-|-{{option:/}}-|-{{okey:0}}"_s},
                                 {u"others"_s, u"{{scope:self.url}}-|-{{regex:list-(\\w+)-}}"_s}}),
         u"一号 | http://bbs.dravik.example/post-a-1-1.shtml | - | - | a | 50 | ?"_s, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        useRules(c.topic.isEmpty() ? QVariantMap() : rulesWithTopic(c.topic));
        auto parser = parse<dravikTopicParser>(gbk(kSmallBoard), u"http://bbs.dravik.example/list-a-1.shtml"_s);
        const auto got = rows(parser->getAllItems());
        EXPECT_EQ(got.size(), size_t(c.count));
        EXPECT_EQ(got.empty() ? std::string() : got.front(), c.first.toStdString());
    }
}

TEST_F(TopicParserBoard, TabAndNextLinkRules)
{
    const QVariantMap tabItem{{u"name"_s, u"{{scope:self}}-|-{{xpath:./}}-|-{{getscope:alltext:t}}"_s},
                              {u"url"_s, u"{{scope:self}}-|-{{xpath:./}}-|-{{getscope:attr:href}}"_s},
                              {u"filters"_s, u"{{value:乙}}-|-{{value:丙}}"_s}};
    QVariantMap parsers{
        {u"subtopic"_s, QVariantList{QVariantMap{{u"path"_s, u"{{xpath://li/a}}-|-{{getscope:list:l}}"_s},
                                                 {u"item"_s, tabItem}}}},
        {u"nextLink"_s, QVariantMap{{u"path"_s, u"{{value:http://evil.test/list-a-2.shtml}}-|-"_s}}},
    };
    useRules(rulesWithTopic(QVariantMap{{u"normal"_s, QVariantMap{{u"parsers"_s, parsers}}}}));
    auto parser = parse<dravikTopicParser>(gbk(kSmallBoard), u"http://bbs.dravik.example/list-a-1.shtml"_s);
    // 乙 is filtered out, the link without an address dropped.
    EXPECT_EQ(tabNames(parser->getTopicSubItem()), QStringList({u"甲 -> http://bbs.dravik.example/list-a-1.shtml"_s}));
    // A next page on another host is not followed: the page's own link is.
    EXPECT_EQ(nextLink(*parser), u"http://bbs.dravik.example/list-a-2.shtml"_s);

    parsers[u"nextLink"_s] = QVariantMap{{u"path"_s, u"{{value:/list-a-9.shtml}}-|-"_s}};
    parsers[u"subtopic"_s] = QVariantList{QVariantMap{
        {u"path"_s, u"{{xpath://li/a}}-|-{{getscope:list:l}}"_s},
        {u"item"_s, QVariantMap{{u"name"_s, tabItem.value(u"name"_s)},
                                {u"url"_s, u"{{value:http://evil.test/}}-|-"_s}}}}};
    useRules(rulesWithTopic(QVariantMap{{u"normal"_s, QVariantMap{{u"parsers"_s, parsers}}}}));
    EXPECT_EQ(nextLink(*parser), u"http://bbs.dravik.example/list-a-9.shtml"_s);
    // Tabs pointing off the forum are dropped; the page's own tabs are read
    // instead (the one without an address left out).
    EXPECT_EQ(tabNames(parser->getTopicSubItem()),
              QStringList({u"甲 -> http://bbs.dravik.example/list-a-1.shtml"_s,
                           u"乙 -> http://bbs.dravik.example/list-b-1.shtml"_s}));
}

// Rule expressions take 200 ms a page in all: a row's rule that merges node
// sets as large as the page (which the operation limit doesn't count), or
// counts the page for each of its nodes, held the list for seconds per row.
// The list now reads within the budget beyond its usual time, every row with
// the expensive field empty (not even its default) and the rest read.
TEST_F(TopicParserBoard, RuleExpressionsShareAPageBudget)
{
    QString html = u"<html><body><div id=\"main\"><table class=\"tab-bbs-list\">"_s;
    for (int i = 1; i <= 50; ++i)
        html += u"<tr><td><a href=\"/post-a-%1-1.shtml\">标题%1</a></td><td><a href=\"/u/%1\">作者%1</a></td>"
                u"<td>%1</td><td>%1</td><td>今天</td></tr>"_s.arg(i);
    // A page's usual surroundings: menus and links.
    html += u"</table><ul class=\"links\">"_s;
    for (int i = 0; i < 2000; ++i)
        html += u"<li><a href=\"/list-%1-1.shtml\">版块%1</a></li>"_s.arg(i);
    const QByteArray page = gbk(html + u"</ul></div></body></html>"_s);

    const QVariantMap item{{u"url"_s, kLinkItem.value(u"url"_s)},
                           {u"title"_s, kLinkItem.value(u"title"_s)},
                           {u"others"_s, u"{{scope:self.url}}-|-{{regex:list-(\\w+)-}}"_s}};
    const QString path = u"{{xpath://table//td[1]/a}}-|-{{getscope:list:l}}"_s;
    const QString board = u"http://bbs.dravik.example/list-a-1.shtml"_s;
    auto read = [&](qint64 *ms) {
        QElapsedTimer timer;
        timer.start();
        auto parser = parse<dravikTopicParser>(page, board);
        const std::vector<std::string> got = rows(parser->getAllItems());
        *ms = timer.elapsed();
        return got;
    };
    useRules(rulesWithTopic(normalRules(path, item)));
    qint64 usualMs = 0;
    const std::vector<std::string> usual = read(&usualMs);
    ASSERT_EQ(usual.size(), 50u);
    EXPECT_EQ(usual.back(), "标题50 | http://bbs.dravik.example/post-a-50-1.shtml | - | - | a | 0 | ?");

    for (const QString &expensive : {u"{{scope:body}}-|-{{xpath://*/following::*}}"_s,
                                     u"{{scope:body}}-|-{{xpath://*[count(//*) > 0]}}"_s}) {
        SCOPED_TRACE(expensive.toStdString());
        QVariantMap withAuthor = item;
        withAuthor[u"author"_s] = QString(expensive + u"-|-{{getscope:alltext:t}}-|-{{default:默认}}"_s);
        useRules(rulesWithTopic(normalRules(path, withAuthor)));
        qint64 ms = 0;
        EXPECT_EQ(read(&ms), usual);
        // Generous for a loaded machine: twice the usual time, the budget
        // and a second.
        EXPECT_LT(ms, 2 * usualMs + HTMLXPath::kDocumentBudget.count() + 1000)
            << "usual " << usualMs << " ms";
    }
}

TEST_F(TopicParserBoard, PageWithoutListOrBody)
{
    auto parser = parse<dravikTopicParser>(gbk(u"<html><body><p>维护中</p></body></html>"_s), kBoard);
    ASSERT_TRUE(parser);
    const auto items = parser->getAllItems();
    ASSERT_TRUE(items.has_value());
    EXPECT_TRUE(items->isEmpty());
    EXPECT_FALSE(parser->getTopicSubItem().has_value());
    EXPECT_EQ(parser->getLinkInfo(), nullptr);

    // No document at all: still an empty list, and a constant rule still
    // supplies a next page.
    dravikTopicParser blank;
    blank.setMHtmlUrl(kBoard);
    EXPECT_TRUE(blank.getAllItems().value_or(QList<BBSItemPtr>{BBSItemPtr()}).isEmpty());
    useRules(rulesWithTopic(QVariantMap{
        {u"normal"_s,
         QVariantMap{{u"parsers"_s,
                      QVariantMap{{u"nextLink"_s, QVariantMap{{u"path"_s, u"{{value:/list-free-2.shtml}}-|-"_s}}}}}}}}));
    EXPECT_EQ(nextLink(blank), u"http://bbs.dravik.example/list-free-2.shtml"_s);
}

} // namespace
