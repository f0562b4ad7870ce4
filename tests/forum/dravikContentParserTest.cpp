/*
 * Runs forum thread pages through the content parser and checks what comes out: posts, starter,
 * title, counts, page links, cleaned bodies and reply fields. Pages come from fixture files,
 * inline HTML or a local fake service, and the fixture's parse() ties each GBK page to a rule
 * centre owned by the test. Several tests read the same page with and without content rules and
 * expect one result. A rule tree is installed with setShell before the page is parsed. Tests that
 * look at the starter call getAllPost before getOwner, and the action trace enters the reply
 * parameters only after getAllPost.
 */
#include "forum/parsers/dravikContentParser.h"
#include "forum/model/BBSLink.h"
#include "forum/model/BBSPost.h"
#include "forum/parsers/dravikActionTrace.h"
#include "forum/parsers/dravikBBSLink.h"
#include "forum/html/HTMLXPath.h"
#include "forum/rules/BBSParserCenter.h"

#include "FakeCharset.h"
#include "FakeSampleSite.h"
#include "FakeService.h"
#include "foundation/NSStringFilter.h"
#include "foundation/PropertyList.h"
#include "foundation/net/HttpClient.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Lets gtest print a QString as readable text in failure messages. It finds the function through
// the namespace of the argument type, so it must stay outside the unnamed namespace below.
[[maybe_unused]] static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using namespace Qt::StringLiterals;

// The "content" rules that follow the service's thread pages.
QVariantMap threadRules()
{
    // Searches that want the first match say so ([1]): the search then stops
    // there instead of testing the rest of the page. A reply's floor carries
    // its poster and time as attributes; the starter's are in the page head.
    const QString starter = u"{{scope:body}}-|-{{xpath:/descendant::div[@id='post_head'][1]"
                            u"/descendant::a[@uid][1]}}"_s;
    // The text both counts are cut from; each rule adds its own regex. Group 1 of that regex is
    // the label and group 2 the digits, hence capture 2: 点击：1523 gives 1523.
    const QString head = u"{{scope:body}}-|-{{xpath:/descendant::div[@id='post_head'][1]"
                         u"/descendant::div[@class='atl-info'][1]}}-|-{{getscope:alltext:text}}"_s;
    // Read once per floor, with that floor as the self scope. The first-author rules use the body
    // scope instead, so they look at the page head whichever floor is being read.
    const QVariantMap item{
        {u"content"_s, u"{{scope:self}}-|-{{xpath:/descendant::div[contains(@class,'bbs-content')][1]}}"
                       u"-|-{{getscope:html:html}}"_s},
        {u"firstauthor"_s, QString(starter + u"-|-{{getscope:text:name}}"_s)},
        {u"firstauthorid"_s, QString(starter + u"-|-{{getscope:attr:uid}}"_s)},
        {u"firstdate"_s, u"{{scope:body}}-|-{{xpath:/descendant::div[@id='post_head'][1]"
                         u"/div[contains(@class,'atl-menu')][1]}}-|-{{getscope:attr:js_posttime}}"_s},
        {u"author"_s, u"{{scope:self}}-|-{{xpath:./}}-|-{{getscope:attr:js_username}}"_s},
        {u"authorid"_s, u"{{scope:self}}-|-{{xpath:./}}-|-{{getscope:attr:_host}}"_s},
        {u"date"_s, u"{{scope:self}}-|-{{xpath:./}}-|-{{getscope:attr:js_restime}}"_s},
    };
    // Left without its closing braces on purpose, because the two users end it differently. The
    // total stays on the form and takes the number before ");" in onsubmit, so
    // goPage(this,'a',1,9); gives 9. The current page goes one step down to the strong element.
    const QString pages = u"{{scope:body}}-|-{{xpath:/descendant::div[@class='atl-pages'][1]/form"_s;
    const QVariantMap content{
        {u"posters"_s,
         QVariantList{QVariantMap{
             {u"path"_s,
              u"{{scope:body}}-|-{{xpath:/descendant::div[@class='atl-item']}}-|-{{getscope:list:items}}"_s},
             {u"item"_s, item}}}},
        {u"info"_s,
         QVariantMap{
             {u"title"_s, u"{{scope:body}}-|-{{xpath:/descendant::div[@id='post_head'][1]"
                          u"/descendant::span[@class='s_title'][1]}}-|-{{getscope:alltext:text}}"_s},
             {u"access"_s, QString(head + u"-|-{{regex:(点击|访问数)：\\s*(\\d+)}}-|-{{capture:2}}"_s)},
             {u"reply"_s, QString(head + u"-|-{{regex:(回复|回复数)：\\s*(\\d+)}}-|-{{capture:2}}"_s)}}},
        {u"nextLink"_s,
         QVariantMap{{u"totalPage"_s, QVariantList{QVariantMap{
                                          {u"path"_s, QString(pages + u"}}-|-{{getscope:attr:onsubmit}}"
                                                                      u"-|-{{regex:,\\s*(\\d+)\\);}}"_s)}}}},
                     {u"currentPage"_s,
                      QVariantList{QVariantMap{
                          {u"path"_s, QString(pages + u"/strong}}-|-{{getscope:text:text}}"_s)}}}}}},
    };
    // The version matches the bare tree that SetUp installs; what differs is the content branch,
    // and its presence makes the parser follow rules.
    return QVariantMap{{u"version"_s, 1}, {u"content"_s, content}, {u"topic"_s, QVariantMap()}};
}

// Inline pages are Unicode literals, while parse() hands its bytes to a GBK reader, so they have
// to be encoded first.
QByteArray gbk(const QString &html)
{
    return FakeCharset::encode(html, "gbk");
}

// The fixture files are stored as UTF-8 and turned into GBK here, which keeps them readable in an
// editor and still gives the parser the bytes it expects.
QByteArray fixturePage(const char *name)
{
    return gbk(QString::fromUtf8(test::readFixture(QString::fromLatin1(name))));
}

// Flattens a post to "name | id | date" so that one comparison covers all three fields and a
// failure shows the whole row.
std::string postRow(const BBSPostPtr &post)
{
    if (!post)
        return "none";
    // Only a null string becomes "-". An empty one stays empty, so a field that was not found can
    // be told from one that was found blank.
    auto text = [](const QString &t) { return t.isNull() ? u"-"_s : t; };
    return QStringList{text(post->rpUserName()), text(post->rpUserID()), text(post->rpDateString())}
        .join(u" | "_s)
        .toStdString();
}

// A missing list and an empty one both give no rows here. Tests that care about the difference
// check has_value() themselves.
std::vector<std::string> postRows(const std::optional<QList<BBSPostPtr>> &posts)
{
    std::vector<std::string> rows;
    for (const BBSPostPtr &post : posts.value_or(QList<BBSPostPtr>()))
        rows.push_back(postRow(post));
    return rows;
}

// Gives each test its own rule centre, installed as the shared instance too, so that rules set by
// one test do not reach the next.
class ThreadParserFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        BBSParserCenter::setSharedInstanceForTesting(&mCenter);
        // A tree with a version but no content rules: pages are then read by the parser's built-in
        // way. Tests that want rules call setShell again before parsing.
        mCenter.setShell(QVariantMap{{u"version"_s, 1}});
    }
    // Runs before the members are destroyed, so the shared pointer is cleared while mCenter still
    // exists and never dangles.
    void TearDown() override { BBSParserCenter::setSharedInstanceForTesting(nullptr); }

    // Can return null, which is why some callers assert on the result first. Image loading is
    // turned on, so images stay img elements; with it off they become tap-to-load links, as a
    // later test checks.
    std::unique_ptr<dravikContentParser> parse(const QByteArray &bytes, const QString &url)
    {
        auto parser = BBSHtmlParser::initWithGBKData<dravikContentParser>(bytes, url);
        if (parser) {
            parser->setParserCenter(&mCenter);
            parser->setLoadImage(true);
        }
        return parser;
    }

    // Declared before mCenter, so it is constructed first and destroyed last, and covers the
    // centre's whole lifetime.
    platform::ScopedUserDefaults mDefaults;
    BBSParserCenter mCenter{false};
};

// The number before .shtml is the page. Page links are built by replacing it, so the address given
// to parse() has to agree with the page being read.
const QString kPage1 = u"http://bbs.dravik.example/post-free-1001-1.shtml"_s;
const QString kPage2 = u"http://bbs.dravik.example/post-free-1001-2.shtml"_s;

} // namespace

// ---- posts, starter, title, counts, pages over the fixture pages ----

struct PageCase
{
    // Becomes the last part of the gtest name, so it may hold only letters, digits and
    // underscores.
    const char *name;
    const char *fixture;
    bool rules;
    // In the form postRow gives; "none" stands for a page without a starter.
    std::string owner;
    std::vector<std::string> posts;
    quint64 views;
    quint64 replies;
    int current;
    int total;
};

// Adds GetParam() to the common fixture, so the parameterised cases share its rule centre and
// parse().
class ThreadParserPages : public ThreadParserFixture, public testing::WithParamInterface<PageCase>
{
};

TEST_P(ThreadParserPages, ReadsThePage)
{
    const PageCase c = GetParam();
    // Has to come before parse(), since the page is read under whatever tree is installed.
    if (c.rules)
        mCenter.setShell(threadRules());
    // The address follows from the fixture's name: one that contains a 2 is the second page. A new
    // fixture with a 2 elsewhere in its name would get the wrong address.
    const auto parser =
        parse(fixturePage(c.fixture), QString::fromLatin1(c.fixture).contains(u"2"_s) ? kPage2 : kPage1);
    ASSERT_TRUE(parser);

    const BBSLinkPtr link = parser->getLinkInfo();
    ASSERT_TRUE(link);
    EXPECT_EQ(link->currentPage(), c.current);
    EXPECT_EQ(link->totalPage(), c.total);

    EXPECT_EQ(postRows(parser->getAllPost()), c.posts);
    EXPECT_EQ(postRow(parser->getOwner()), c.owner);

    // Start values that no case expects, so a count the parser fails to write shows up as 999.
    quint64 views = 999, replies = 999;
    EXPECT_EQ(parser->getPostsTitleAndPostsReplyInfo(&views, &replies), u"春天的第一场雨"_s);
    EXPECT_EQ(views, c.views);
    EXPECT_EQ(replies, c.replies);
}

// Replies only. The starter is returned by getOwner and must not appear in this list as well.
const std::vector<std::string> kPage1Posts{"雨巷 | 511 | 2024-05-01 10:07:00",
                                           "小满 | 512 | 2024-05-01 11:14:00",
                                           "青石板 | 513 | 2024-05-01 12:21:00"};
const std::vector<std::string> kPage2Posts{"老周 | 514 | 2024-05-02 10:00:00",
                                           "晚风 | 515 | 2024-05-02 11:00:00"};

// Each fixture runs twice with identical expectations, once built-in and once with rules, so the
// two ways of reading a page cannot drift apart unnoticed.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ThreadParserPages,
    testing::Values(PageCase{"page1BuiltIn", "thread_page1.html", false, "听雨人 | 501 | 2024-05-01 08:30:00",
                             kPage1Posts, 1523, 42, 1, 3},
                    PageCase{"page1Rules", "thread_page1.html", true, "听雨人 | 501 | 2024-05-01 08:30:00",
                             kPage1Posts, 1523, 42, 1, 3},
                    // Page 2 has no starter: with the rules its first floor matches both
                    // the first-author and the author rule and is listed as a post.
                    PageCase{"page2BuiltIn", "thread_page2.html", false, "none", kPage2Posts, 1524, 43, 2, 3},
                    PageCase{"page2Rules", "thread_page2.html", true, "none", kPage2Posts, 1524, 43, 2, 3}),
    [](const testing::TestParamInfo<PageCase> &info) { return std::string(info.param.name); });

// Three floors go in and two come out. The first has an id but no js_username, so it takes the
// first-author values from the page head and becomes the starter. Once there is a starter, the
// nameless second floor is kept as an ordinary post.
TEST_F(ThreadParserFixture, RulesAfterTheStarterListFloorsWithoutAnAuthor)
{
    mCenter.setShell(threadRules());
    const QString page = u"<body><div id='post_head'><a uid='1'>楼主甲</a>"
                         u"<div class='atl-menu' js_posttime='2024-01-01 01:00:00'></div></div>"
                         u"<div class='atl-item' _host='1'><div class='bbs-content'>a</div></div>"
                         u"<div class='atl-item'><div class='bbs-content'>b</div></div>"
                         u"<div class='atl-item' _host='3' js_username='丙' js_restime='2024-01-02 03:04:05'>"
                         u"<div class='bbs-content'>c</div></div></body>"_s;
    const auto parser = parse(gbk(page), kPage1);
    const auto posts = parser->getAllPost();
    // The second floor's author rule finds nothing: it is listed without a
    // name (its own first-author attributes are not read again).
    EXPECT_EQ(postRows(posts), (std::vector<std::string>{"- | - | -", "丙 | 3 | 2024-01-02 03:04:05"}));
    EXPECT_EQ(postRow(parser->getOwner()), "楼主甲 | 1 | 2024-01-01 01:00:00");
    ASSERT_EQ(posts->size(), 2);
    // The listed posts begin with body b, because body a belongs to the starter. The markup is
    // written back with double quotes whatever the source used.
    EXPECT_EQ(posts->at(0)->mContentString(), u"<div class=\"bbs-content\">b</div>"_s);
}

// The first fixture page with 1,000 reply floors.
QByteArray thousandFloors()
{
    const QString fixture = QString::fromUtf8(test::readFixture(u"thread_page1.html"_s));
    // Cuts the fixture just before its main block. The page head stays, which is where the title
    // and the two counts checked below come from.
    const qsizetype main = fixture.indexOf(u"<div class=\"atl-main\">"_s);
    QString html = fixture.left(main) + u"<div class=\"atl-main\">"_s;
    for (int i = 1; i <= 1000; ++i) {
        // arg(i) fills all the %1 places at once, so floor 7 has id 7, the name 用户7 and the body
        // 第7楼. Only the time is the same on all floors, and a row can be traced to its floor.
        html += u"<div class=\"atl-item\" _host=\"%1\" js_username=\"用户%1\" "
                u"js_restime=\"2024-05-01 10:07:00\"><div class=\"atl-head\"><div class=\"atl-info\">"
                u"<span>作者：<a href=\"/u/%1\" uid=\"%1\">用户%1</a></span> <span>时间：2024-05-01 10:07:00</span>"
                u"</div></div>"
                u"<div class=\"atl-content\"><div class=\"bbs-content\">第%1楼</div></div></div>"_s.arg(i);
    }
    return gbk(html + u"</div></body></html>"_s);
}

// Rule expressions take 200 ms a page in all. Each of these ran for seconds
// to minutes on such a page, once per floor (merging node sets, which the
// operation limit doesn't count, or a count of the whole page for every
// node): the page now reads within the budget beyond its usual time, with
// the expensive field empty (not even its default) and the rest read.
TEST_F(ThreadParserFixture, RuleExpressionsShareAPageBudget)
{
    const QByteArray page = thousandFloors();
    // One complete reading of a page with the time it took, so that the usual and the expensive
    // rules are measured over the same work.
    struct Read
    {
        qint64 ms = 0;
        std::optional<QList<BBSPostPtr>> posts;
        QString title;
        quint64 views = 0;
        quint64 replies = 0;
    };
    // Parses afresh on each call, since the budget belongs to a page and a reused parser would not
    // start with a full one. The timer covers parsing, posts, title and counts.
    auto read = [&] {
        Read r;
        QElapsedTimer timer;
        timer.start();
        const auto parser = parse(page, kPage1);
        r.posts = parser->getAllPost();
        r.title = parser->getPostsTitleAndPostsReplyInfo(&r.views, &r.replies);
        r.ms = timer.elapsed();
        return r;
    };
    mCenter.setShell(threadRules());
    // The yardstick for the time limit below. Measuring it on the same machine keeps the test from
    // depending on a fixed speed.
    const Read usual = read();
    ASSERT_EQ(usual.posts->size(), 1000);
    EXPECT_EQ(usual.posts->at(999)->mContentString(), u"<div class=\"bbs-content\">第1000楼</div>"_s);

    // The first expression is relative to a floor and gathers the nodes that follow each node of
    // the page; the second recounts the whole page for each node it tests.
    for (const QString &expensive : {u"{{scope:self}}-|-{{xpath://*/following::*}}"_s,
                                     u"{{scope:body}}-|-{{xpath://*[count(//*) > 0]}}"_s}) {
        SCOPED_TRACE(expensive.toStdString());
        // toMap() and toList() return copies, so changing the innermost rule has no effect by
        // itself. Each level is stored back into its parent below, from item out to rules.
        QVariantMap rules = threadRules();
        QVariantMap content = rules.value(u"content"_s).toMap();
        QVariantList posters = content.value(u"posters"_s).toList();
        QVariantMap poster = posters.at(0).toMap();
        QVariantMap item = poster.value(u"item"_s).toMap();
        // The default is added to show that an expression cut off by the budget does not fall back
        // to it; the loop over the posts looks for this text.
        item[u"content"_s] = QString(expensive + u"-|-{{getscope:html:html}}-|-{{default:默认}}"_s);
        poster[u"item"_s] = item;
        posters[0] = poster;
        content[u"posters"_s] = posters;
        rules[u"content"_s] = content;
        mCenter.setShell(rules);

        const Read hostile = read();
        // Generous for a loaded machine: twice the usual time, the budget
        // and a second.
        EXPECT_LT(hostile.ms, 2 * usual.ms + HTMLXPath::kDocumentBudget.count() + 1000)
            << "usual " << usual.ms << " ms";
        ASSERT_TRUE(hostile.posts.has_value());
        ASSERT_EQ(hostile.posts->size(), 1000);
        // The last floor is the one most surely past the budget, yet its name, id and date are
        // still expected in full.
        EXPECT_EQ(postRow(hostile.posts->at(999)), "用户1000 | 1000 | 2024-05-01 10:07:00");
        // The floors read before the time ran out may have a content; the
        // one it ran out on and those after have none.
        EXPECT_TRUE(hostile.posts->at(999)->mContentString().isEmpty());
        for (const BBSPostPtr &post : *hostile.posts)
            ASSERT_FALSE(post->mContentString().contains(u"默认"_s));
        // The title and counts, past the budget, come from the page itself.
        EXPECT_EQ(hostile.title, u"春天的第一场雨"_s);
        EXPECT_EQ(hostile.views, 1523u);
        EXPECT_EQ(hostile.replies, 42u);
    }
}

// Without a body there is no list at all, as opposed to an empty one. The link falls back to page
// 1 of 1, and the reply parameters shrink to the four that need nothing from the page.
TEST_F(ThreadParserFixture, PageWithoutBody)
{
    const auto parser = parse(gbk(u"<head><title>x</title></head>"_s), kPage1);
    ASSERT_TRUE(parser);
    EXPECT_FALSE(parser->getAllPost().has_value());
    EXPECT_FALSE(parser->getOwner());
    // Two different values, so the checks below prove that neither output is written, nor one
    // copied to the other, when no title is found.
    quint64 views = 7, replies = 8;
    EXPECT_TRUE(parser->getPostsTitleAndPostsReplyInfo(&views, &replies).isNull());
    EXPECT_EQ(views, 7u);
    EXPECT_EQ(replies, 8u);
    const BBSLinkPtr link = parser->getLinkInfo();
    EXPECT_EQ(link->currentPage(), 1);
    EXPECT_EQ(link->totalPage(), 1);
    const auto fields = parser->getReplyParams();
    ASSERT_TRUE(fields);
    // QMap returns its keys sorted, so the expected list is in alphabetical order.
    EXPECT_EQ(fields->keys(), (QStringList{u"params.bScore"_s, u"params.bWeiBo"_s, u"params.sourceName"_s,
                                           u"params.type"_s}));
}

// A body without any posts gives a list that is present but empty, unlike the page without a body
// above.
TEST_F(ThreadParserFixture, NothingFoundGivesAnEmptyList)
{
    const auto parser = parse(gbk(u"<body><p>别的页面</p></body>"_s), kPage1);
    const auto posts = parser->getAllPost();
    ASSERT_TRUE(posts.has_value());
    EXPECT_TRUE(posts->isEmpty());
    EXPECT_FALSE(parser->getOwner());
    quint64 views = 5;
    // Also shows that a caller who wants only one count may pass null for the other.
    EXPECT_TRUE(parser->getPostsTitleAndPostsReplyInfo(&views, nullptr).isNull());
    EXPECT_EQ(views, 5u);
}

// The rules here are fixed values, so the page content plays no part. Reading stops at the first
// character that is not a digit: " 1,523" gives 1, not 1523, and "42 条" gives 42.
TEST_F(ThreadParserFixture, CountsFromRulesReadTheirLeadingNumber)
{
    mCenter.setShell(QVariantMap{
        {u"version"_s, 1},
        {u"content"_s, QVariantMap{{u"info"_s, QVariantMap{{u"title"_s, u"{{value:标题}}-|-"_s},
                                                           {u"access"_s, u"{{value: 1,523}}-|-"_s},
                                                           {u"reply"_s, u"{{value:42 条}}-|-"_s}}}}}});
    const auto parser = parse(gbk(u"<body><p>x</p></body>"_s), kPage1);
    quint64 views = 0, replies = 0;
    EXPECT_EQ(parser->getPostsTitleAndPostsReplyInfo(&views, &replies), u"标题"_s);
    EXPECT_EQ(views, 1u);
    EXPECT_EQ(replies, 42u);
}

// A strong element that is there but empty counts as page 0, not as the fallback page 1. The
// address ends in -0 to agree with that; otherwise getPageLink(2) would return null.
TEST_F(ThreadParserFixture, EmptyStrongMakesCurrentPageZero)
{
    const auto parser = parse(
        gbk(u"<body><div class='atl-pages'><form onsubmit=\"return goPage(this,'a',1,9);\"><strong></strong></form></div></body>"_s),
        u"http://bbs.dravik.example/post-free-1-0.shtml"_s);
    const BBSLinkPtr link = parser->getLinkInfo();
    EXPECT_EQ(link->currentPage(), 0);
    EXPECT_EQ(link->totalPage(), 9);
    EXPECT_EQ(link->getPageLink(2), u"http://bbs.dravik.example/post-free-1-2.shtml"_s);
}

// The first number fits in a 32-bit int and the second does not, so the bound must hold for
// overflowing input as well.
TEST_F(ThreadParserFixture, APageClaimsAtMostTheStatedPageCount)
{
    // A page's own numbers, however large, stay within the reader's bound.
    for (const char *claimed : {"2000000000", "99999999999", "100001"}) {
        SCOPED_TRACE(claimed);
        // Both the total and the current page are filled from the same claim, so each has to be
        // bounded on its own.
        const auto parser = parse(gbk(u"<body><div class='atl-pages'><form onsubmit=\"return goPage(this,'a',1,%1);\">"
                                      u"<strong>%1</strong></form></div></body>"_s.arg(QString::fromLatin1(claimed))),
                                  u"http://bbs.dravik.example/post-free-1-1.shtml"_s);
        const BBSLinkPtr link = parser->getLinkInfo();
        EXPECT_EQ(link->totalPage(), BBSLink::kMaxPages);
        EXPECT_EQ(link->currentPage(), BBSLink::kMaxPages);
    }
}

// ---- post bodies ----

TEST_F(ThreadParserFixture, PostBodiesAreCleaned)
{
    const auto parser = parse(fixturePage("thread_page1.html"), kPage1);
    const auto posts = parser->getAllPost();
    // The indexed reads below rely on there being three posts, so the test stops here if the count
    // differs.
    ASSERT_TRUE(posts && posts->size() == 3);

    const QString first = posts->at(0)->mContentString();
    // The web address is listed with its closing quote, so it matches only the bare address. The
    // same address followed by ?x is a different link and has to survive, as checked next.
    for (const char *gone : {"<iframe", "<style", "<script", "<object", "javascript:", "onclick", "onerror",
                             "href=\"http://m.dravik.example/web/\"", "steal", "alert"})
        EXPECT_FALSE(first.contains(QLatin1String(gone))) << gone << " in " << qPrintable(first);
    EXPECT_TRUE(first.contains(u"<a href=\"http://m.dravik.example/web/?x\">别的链接</a>"_s))
        << qPrintable(first);
    // A link whose address is removed keeps its element and its text, so the reader loses no
    // words.
    EXPECT_TRUE(first.contains(u"<a>点我</a>"_s)) << qPrintable(first);
    EXPECT_TRUE(first.contains(u"<img src=\"http://img.dravik.example/photo/1001-1.png\">"_s))
        << qPrintable(first);

    // The script player gets its video element; the script itself goes.
    EXPECT_EQ(
        posts->at(1)->mContentString(),
        u"<div class=\"bbs-content\">第2楼视频<video><source src=\"http://video.dravik.example/rain.mp4\" "
        u"type=\"video/mp4\"></source></video></div>"_s);
    // Contents are not percent-decoded.
    EXPECT_TRUE(posts->at(2)->mContentString().contains(u"%E4%B8%AD 不解码"_s));

    // Image loading is on, so the starter's two pictures appear as plain img elements with their
    // real addresses.
    EXPECT_EQ(parser->getOwner()->mContentString(),
              u"<div class=\"bbs-content clearfix\">今年的第一场春雨。<br><img "
              u"src=\"http://img.dravik.example/photo/1001-a.png\"><br><img "
              u"src=\"http://img.dravik.example/photo/plain.png\"></div>"_s);
}

// With image loading off, the starter's two pictures become two links that carry a displayImage
// handler. That handler has to pass the cleaning that strips others.
TEST_F(ThreadParserFixture, TapToLoadLinksKeepTheirHandlerAndCleaningRunsOnce)
{
    mCenter.setShell(threadRules());
    const auto parser = parse(fixturePage("thread_page1.html"), kPage1);
    // Overrides what parse() set, and must come before getAllPost, which produces the bodies.
    parser->setLoadImage(false);
    const auto posts = parser->getAllPost();
    ASSERT_TRUE(posts);
    const QString owner = parser->getOwner()->mContentString();
    EXPECT_EQ(owner.count(u"onclick=\"displayImage(this);\""_s), 2) << qPrintable(owner);
    EXPECT_EQ(owner.count(u"original="_s), 2);
    // Cleaning the same node again changes nothing.
    const HTMLNode body =
        parser->mHTMLParser().body().nodeForXPath(u"//div[contains(@class,'bbs-content')]"_s);
    // Taken after getAllPost has already cleaned the page, so a second pass that altered anything,
    // such as wrapping a picture again or dropping its handler, would show as a difference.
    const QString before = body.XMLString();
    parser->postContentXMLFilter(body);
    EXPECT_EQ(body.XMLString(), before);
}

// Handlers and script addresses are removed while the elements around them stay; embed, object and
// script elements go with all they hold. Letter case, leading blanks and an encoded line break
// inside the scheme make no difference. Only the exact displayImage(this); handler is kept, and
// "javascript:" further along an ordinary address is left alone.
TEST(ThreadParserActiveContent, ScriptsHandlersAndScriptAddressesGo)
{
    const struct
    {
        QString html;
        QString expected;
    } cases[] = {
        {u"<p onmouseover=\"x()\" ONCLICK=\"y()\" title=\"t\">a</p>"_s, u"<p title=\"t\">a</p>"_s},
        {u"<a href=\" JaVaScRiPt:alert(1)\">a</a>"_s, u"<a>a</a>"_s},
        {u"<a href=\"java&#10;script:alert(1)\">a</a>"_s, u"<a>a</a>"_s},
        {u"<img src=\"vbscript:x\">"_s, u"<img>"_s},
        {u"<form action=\"javascript:x\"><button formaction=\"javascript:y\">b</button></form>"_s,
         u"<form><button>b</button></form>"_s},
        {u"<embed src=\"x.swf\"><object data=\"y\"><param name=\"a\"></object><script>z</script>"_s, u""_s},
        {u"<a href=\"http://showimg/1\" onclick=\"displayImage(this);\">x</a>"_s,
         u"<a href=\"http://showimg/1\" onclick=\"displayImage(this);\">x</a>"_s},
        {u"<a href=\"http://showimg/1\" onclick=\"steal()\">x</a>"_s,
         u"<a href=\"http://showimg/1\">x</a>"_s},
        {u"<a href=\"http://x/javascript:\">ok</a>"_s, u"<a href=\"http://x/javascript:\">ok</a>"_s},
    };
    for (const auto &c : cases) {
        const auto parser = BBSHtmlParser::initWithHTMLString(u"<body><div>"_s + c.html + u"</div></body>"_s);
        const HTMLNode div = parser->mHTMLParser().body().nodeForXPath(u"//div"_s);
        // Works on the node in place, so the same handle shows the result. The surrounding div
        // gives a case that loses everything something to be compared in.
        dravikContentParser::removeActiveContent(div);
        EXPECT_EQ(div.XMLString(), u"<div>"_s + c.expected + u"</div>"_s) << qPrintable(c.html);
    }
}

// ---- page links ----

TEST(ThreadParserPageLink, AnyPageFromTheCurrentAddress)
{
    // A link comes back only if the number in the old address equals the current page: 1001-2 with
    // current page 3 gives null, 1001-3 gives 1001-7. The long page number exceeds 32 bits and
    // must come through whole.
    const struct
    {
        const char *url;
        int current;
        quint64 page;
        const char *expected;
    } cases[] = {
        {"http://bbs.dravik.example/post-free-1001-3.shtml", 3, 7,
         "http://bbs.dravik.example/post-free-1001-7.shtml"},
        {"http://bbs.dravik.example/post-free-1001-2.shtml", 3, 7, nullptr},
        {"http://bbs.dravik.example/post-free-1001-1.shtml", 1, 1,
         "http://bbs.dravik.example/post-free-1001-1.shtml"},
        {"http://bbs.dravik.example/post-free-1001-1.shtml", 1, 12345678901ULL,
         "http://bbs.dravik.example/post-free-1001-12345678901.shtml"},
        {nullptr, 1, 2, nullptr},
    };
    for (const auto &c : cases) {
        // A new link per case, so the address of an earlier case cannot serve the one that sets
        // none.
        dravikBBSLink link;
        EXPECT_TRUE(link.canGetAnyPage());
        link.setCurrentPage(c.current);
        if (c.url)
            link.setOldPageURL(QString::fromLatin1(c.url));
        const QString result = link.getPageLink(c.page);
        if (c.expected)
            EXPECT_EQ(result, QString::fromLatin1(c.expected));
        else
            EXPECT_TRUE(result.isNull()) << qPrintable(result);
    }
}

// On page 2 of 3 the previous page is also the first and the next is also the last, which is why
// each address is expected twice.
TEST_F(ThreadParserFixture, FirstPreviousNextAndLastPagesOfTheMiddlePage)
{
    // The reader moves through a thread with any-page links: first,
    // previous, next and last are pages 1, current - 1, current + 1 and the
    // total.
    const auto parser = parse(fixturePage("thread_page2.html"), kPage2);
    const BBSLinkPtr link = parser->getLinkInfo();
    ASSERT_TRUE(link->canGetAnyPage());
    const int current = link->currentPage();
    const QStringList pages{link->getPageLink(1), link->getPageLink(quint64(current - 1)),
                            link->getPageLink(quint64(current + 1)),
                            link->getPageLink(quint64(link->totalPage()))};
    EXPECT_EQ(pages, (QStringList{u"http://bbs.dravik.example/post-free-1001-1.shtml"_s,
                                  u"http://bbs.dravik.example/post-free-1001-1.shtml"_s,
                                  u"http://bbs.dravik.example/post-free-1001-3.shtml"_s,
                                  u"http://bbs.dravik.example/post-free-1001-3.shtml"_s}));
    // The parser itself sets no page addresses of its own.
    EXPECT_TRUE(link->nextPageLink().isNull());
    EXPECT_TRUE(link->lastPageLink().isNull());
}

// The address is left out of the archive, so a restored link knows its page numbers but cannot
// build page links until it is given an address again.
TEST(ThreadParserPageLink, ArchiveKeepsOnlyTheBaseFields)
{
    dravikBBSLink link;
    link.setCurrentPage(2);
    link.setTotalPage(5);
    link.setOldPageURL(u"http://bbs.dravik.example/post-free-1-2.shtml"_s);
    QVariantMap coder;
    link.encodeWithCoder(coder);
    const dravikBBSLink restored(coder);
    EXPECT_EQ(restored.currentPage(), 2);
    EXPECT_EQ(restored.totalPage(), 5);
    EXPECT_TRUE(restored.oldPageURL().isNull());
}

// ---- replies ----

TEST_F(ThreadParserFixture, ReplyFieldsFromThePageMenu)
{
    const auto parser = parse(fixturePage("thread_page1.html"), kPage1);
    EXPECT_EQ(parser->getReplyURL(), u"http://bbs.dravik.example/api?method=bbs.ice.reply"_s);
    // The action trace is not there yet; reading the posts adds it, so the order of these checks
    // matters.
    EXPECT_FALSE(parser->getReplyParams()->contains(u"params.action"_s));
    // The result is dropped on purpose. The call is made for what it adds to the reply parameters.
    parser->getAllPost();
    const QMap<QString, QString> fields = *parser->getReplyParams();
    // Compared as a whole map, so an extra field fails the test just as a missing one does. The
    // preUser fields and prePostTime are those of the starter.
    const QMap<QString, QString> expected{
        {u"params.item"_s, u"free"_s},
        {u"params.appBlock"_s, u"free"_s},
        {u"params.artId"_s, u"1001"_s},
        {u"params.postId"_s, u"1001"_s},
        {u"params.preUrl"_s, u"http://bbs.dravik.example/post-free-1001-1.shtml"_s},
        {u"params.preTitle"_s, u"春天的第一场雨"_s},
        {u"params.preUserId"_s, u"501"_s},
        {u"params.preUserName"_s, u"听雨人"_s},
        {u"params.prePostTime"_s, u"2024-05-01 08:30:00"_s},
        {u"params.appId"_s, u"bbs"_s},
        {u"params.sourceName"_s, u"岫原论坛"_s},
        {u"params.bScore"_s, u"true"_s},
        {u"params.bWeiBo"_s, u"false"_s},
        {u"params.type"_s, u"3"_s},
        {u"params.action"_s, parser->retAction()},
    };
    EXPECT_EQ(fields, expected);

    // The document goes once the page is read; the reply still has its
    // fields.
    parser->releaseDocument();
    EXPECT_FALSE(parser->htmlReadly());
    EXPECT_FALSE(parser->getAllPost().has_value());
    EXPECT_EQ(*parser->getReplyParams(), expected);
}

TEST_F(ThreadParserFixture, ActionTraceIsMadeOncePerParser)
{
    // Holds the seconds still, so that both parsers stamp the same time and only the random digits
    // can differ.
    platform::ScopedClock clock(QDateTime::fromSecsSinceEpoch(1714523400));
    const auto first = parse(fixturePage("thread_page2.html"), kPage2);
    const auto second = parse(fixturePage("thread_page2.html"), kPage2);
    first->getAllPost();
    second->getAllPost();
    const QString trace = first->retAction();
    // Ten digits of seconds and three random ones, then six more fields, none of them empty or
    // containing a comma or a bar.
    const QRegularExpression form(u"^f0\\.1714523400(\\d{3})\\.0(,[^,|]+){6}$"_s);
    ASSERT_TRUE(form.match(trace).hasMatch()) << qPrintable(trace);
    // A second reading of the page must not make a new trace, or the reply fields would change
    // under a caller who already holds them.
    first->getAllPost();
    EXPECT_EQ(first->retAction(), trace);
    // Two traces of the same second differ at most in the three random digits.
    QString a = trace, b = second->retAction();
    EXPECT_EQ(a.remove(13, 3), b.remove(13, 3));

    // Many draws, because a short result would turn up only now and then. The size check requires
    // small numbers to be padded, for example 007 and not 7.
    for (int i = 0; i < 200; ++i) {
        const QString digits = dravikContentParser::random3Text();
        ASSERT_EQ(digits.size(), 3);
        ASSERT_LE(digits.toInt(), 898);
    }
    EXPECT_EQ(dravikContentParser::datetime13().size(), 13);
}

TEST(ThreadParserActionTrace, SignedValuesForReplyAndCompose)
{
    platform::ScopedUserDefaults defaults;
    // The stamp is passed in, so the trace and the hashes made from it can be worked out again
    // here.
    const QString trace = dravikActionTrace::make(u"1714523400123"_s);
    // The text before the first comma. It is appended to each text before hashing, which ties the
    // hashes to this one trace.
    const QString first = dravikActionTrace::firstField(trace);
    EXPECT_EQ(first, u"f0.1714523400123.0"_s);
    EXPECT_EQ(trace.count(u','), 6);
    // Five parts joined by bars: the trace, a hash of the trace, a hash of the reply text, the
    // user agent and a fixed v2 mark.
    EXPECT_EQ(dravikActionTrace::replyValue(trace, u"回复"_s, u"UA"_s),
              QStringList({trace, NSStringFilter::MD5String(trace + first),
                           NSStringFilter::MD5String(u"回复"_s + first), u"UA"_s, u"v2"_s})
                  .join(u'|'));
    // Four parts, with no v2. The first text is hashed with its trailing blanks and line break, so
    // trimming it beforehand would change the value.
    EXPECT_EQ(dravikActionTrace::composeValue(trace, u"正文   \n"_s, u"正文"_s, u"UA"_s),
              QStringList({trace, NSStringFilter::MD5String(u"正文   \n"_s + first),
                           NSStringFilter::MD5String(u"正文"_s + first), u"UA"_s})
                  .join(u'|'));

    // The fixed text is a setting; one without the time stamp is not used.
    auto &store = platform::UserDefaults::standardUserDefaults();
    // The stamp replaces %@, so this setting with stamp 1 gives a1,b,c,d,e,f,g.
    store.setValue(QString::fromLatin1(dravikActionTrace::kSettingsKey), u"a%@,b,c,d,e,f,g"_s);
    EXPECT_EQ(dravikActionTrace::make(u"1"_s), u"a1,b,c,d,e,f,g"_s);
    store.setValue(QString::fromLatin1(dravikActionTrace::kSettingsKey), u"a,b"_s);
    // The setting a,b has no place for the stamp, so both make() and templateText() go back to the
    // built-in text.
    EXPECT_EQ(dravikActionTrace::make(u"1"_s), dravikActionTrace::defaultTemplate().replace(u"%@"_s, u"1"_s));
    EXPECT_EQ(dravikActionTrace::templateText(), dravikActionTrace::defaultTemplate());
}

// ---- thread addresses ----

TEST(ThreadParserInnerItem, OnlyThreadPagesOfTheForumHost)
{
    // The host has to match as a whole. A longer host that begins or ends with it, or its name in
    // the path or query, does not count, nor does another scheme. A fragment after the page does
    // no harm, and a list page on the right host is not a thread.
    platform::ScopedUserDefaults defaults;
    dravikContentParser parser;
    const struct
    {
        const char *url;
        bool inner;
    } cases[] = {
        {"http://bbs.dravik.example/post-free-1001-2.shtml", true},
        {"https://bbs.dravik.example/post-free-1001-2.shtml#f3", true},
        {"http://bbs.dravik.example/list-free-1.shtml", false},
        {"http://bbs.dravik.example.evil.test/post-free-1001-2.shtml", false},
        {"http://evilbbs.dravik.example/post-free-1001-2.shtml", false},
        {"http://evil.test/?u=bbs.dravik.example/post-free-1001-2.shtml", false},
        {"http://evil.test/bbs.dravik.example/post-free-1001-2.shtml", false},
        {"javascript://bbs.dravik.example/post-free-1001-2.shtml", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parser.isInnerItem(QString::fromLatin1(c.url)), c.inner) << c.url;
}

// ---- end to end: the fake service's sample thread ----

class ThreadParserEndToEnd : public ThreadParserFixture
{
protected:
    // The service must be running before its proxy is asked for. A failed start returns here with
    // mProxy still empty, and the reset in TearDown copes with that.
    void SetUp() override
    {
        ThreadParserFixture::SetUp();
        ASSERT_TRUE(mFake.start());
        FakeSampleSite(QStringLiteral(FAKE_SERVICE_SAMPLE_DIR)).install(mFake);
        mProxy.emplace(mFake.networkProxy());
    }
    // Undoes SetUp in reverse: the proxy goes before the service it points to, and the rule centre
    // last.
    void TearDown() override
    {
        mProxy.reset();
        mFake.stop();
        ThreadParserFixture::TearDown();
    }

    // Requests go to the forum's ordinary address and reach the fake service through the
    // application proxy. A timeout of five seconds or a network error gives an empty array.
    QByteArray fetch(const QString &url)
    {
        QNetworkReply *reply = HttpClient::threadManager()->get(QNetworkRequest(QUrl(url)));
        const bool done = test::waitUntil([reply] { return reply->isFinished(); }, 5000);
        const QByteArray body =
            done && reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
        // Handed to the event loop instead of deleted at once, as Qt asks for replies; the body
        // has been copied out by then.
        reply->deleteLater();
        return body;
    }

    FakeService mFake;
    // Optional because it can be built only once the service runs. Being declared after mFake, it
    // would also be destroyed before it.
    std::optional<test::ScopedApplicationProxy> mProxy;
};

TEST_F(ThreadParserEndToEnd, SampleThreadBecomesPostsAndLinks)
{
    const auto shipped = PropertyList::readFile(QStringLiteral(DRAVIK_SOURCE_DIR "/resources/shell.plist"));
    ASSERT_TRUE(shipped);
    // Makes sure the shipped tree really has post rules. Without them the third round would
    // quietly repeat the built-in reading of the first.
    ASSERT_TRUE(shipped->toMap().value(u"content"_s).toMap().contains(u"posters"_s));
    // No rules, the test's own rules and the shipped ones: all three must read the sample thread
    // alike.
    const QVariantMap trees[] = {QVariantMap{{u"version"_s, 1}}, threadRules(), shipped->toMap()};
    for (const QVariantMap &tree : trees) {
        // Used only in the failure message, to tell which kind of tree was installed.
        const bool rules = tree.contains(u"content"_s);
        mCenter.setShell(tree);
        const QString url = u"http://bbs.dravik.example/post-free-1001-2.shtml"_s;
        const QByteArray bytes = fetch(url);
        ASSERT_FALSE(bytes.isEmpty());
        const auto parser = parse(bytes, url);
        ASSERT_TRUE(parser);

        const BBSLinkPtr link = parser->getLinkInfo();
        EXPECT_EQ(link->currentPage(), 2);
        EXPECT_EQ(link->totalPage(), 3);
        // Taken from the parsed page and then fetched, so the built address is shown to lead to a
        // real page and not just to look right.
        const QString last = link->getPageLink(quint64(link->totalPage()));
        EXPECT_EQ(last, u"http://bbs.dravik.example/post-free-1001-3.shtml"_s);

        const auto posts = parser->getAllPost();
        ASSERT_TRUE(posts);
        ASSERT_EQ(posts->size(), 16) << "rules " << rules;
        EXPECT_EQ(postRow(posts->first()), "青石板 | 513 | 2024-05-02 10:59:00");
        EXPECT_FALSE(parser->getOwner());
        EXPECT_TRUE(posts->first()->mContentString().contains(
            u"<img src=\"http://img.dravik.example/photo/1001-17.png\">"_s))
            << qPrintable(posts->first()->mContentString());

        quint64 views = 0, replies = 0;
        EXPECT_EQ(parser->getPostsTitleAndPostsReplyInfo(&views, &replies), u"春天的第一场雨"_s);
        EXPECT_EQ(views, 1523u);
        EXPECT_EQ(replies, 42u);

        // The last page, fetched by its link, ends the thread.
        const auto lastPage = parse(fetch(last), last);
        const BBSLinkPtr lastLink = lastPage->getLinkInfo();
        EXPECT_EQ(lastLink->currentPage(), 3);
        EXPECT_EQ(lastPage->getAllPost()->size(), 10);
    }
    // And the first page has its starter.
    const QString first = u"http://bbs.dravik.example/post-free-1001-1.shtml"_s;
    // The loop leaves the shipped rules installed, so the first page is read with those.
    const auto page1 = parse(fetch(first), first);
    page1->getAllPost();
    EXPECT_EQ(postRow(page1->getOwner()), "听雨人 | 501 | 2024-05-01 08:30:00");
}
