// The board index, the hot-board ranking and the micro-forum index.
#include "forum/parsers/dravikIndexParser.h"
#include "forum/parsers/BBSParserRegistry.h"
#include "forum/parsers/dravikHotIndexParser.h"
#include "forum/parsers/dravikSelfIndexParser.h"

#include "SiteParserTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace siteparser;
using Strings = std::vector<std::string>;

namespace {

// Stands at the host root and serves both as the address given to the parsers and, in the
// end-to-end test, as the address fetched.
const QString kIndexUrl = QStringLiteral("http://bbs.dravik.example/");

// The board list that ships in resources/index.plist.
const Strings kShipped = {
    "+[社区交流] 自由闲谈 -> http://bbs.dravik.example/list-free-1.shtml; "
    "闲聊灌水 -> http://bbs.dravik.example/list-freechat-1.shtml; "
    "故事会 -> http://bbs.dravik.example/list-freestory-1.shtml;",
    "+[生活休闲] 旅游休闲 -> http://bbs.dravik.example/list-travel-1.shtml; "
    "美食天地 -> http://bbs.dravik.example/list-food-1.shtml; "
    "摄影天地 -> http://bbs.dravik.example/list-photo-1.shtml;",
    "+[城市] 岫原城事 -> http://bbs.dravik.example/list-city-1.shtml; "
    "同城生活 -> http://bbs.dravik.example/list-citylife-1.shtml;",
};

// Parses the bytes as GBK with parser P and renders each area through `how`. The marker strings
// keep three outcomes apart: no parser could be made, the parser had no list to give, and an empty
// vector, which means a list without entries. The default `area` prints a group with its boards,
// while a caller whose parser returns single boards passes `board` instead.
template <class P>
Strings areasOf(const QByteArray &bytes, const QString &url,
                std::string (*how)(const QSharedPointer<QObject> &) = area)
{
    auto parser = BBSHtmlParser::initWithGBKData<P>(bytes, url);
    if (!parser)
        return {"<no parser>"};
    const auto areas = parser->getAllAreas();
    // The optional must be checked before it is dereferenced below, and folding it into an empty
    // vector would hide the difference between no answer and no areas.
    if (!areas)
        return {"<nothing>"};
    return describe(*areas, how);
}

// Each block becomes one string of the form "+[name] title -> link; title -> link;", so a
// comparison covers group name, board order and joined links at once.
TEST(IndexParserBoards, BlocksOfThePageBecomeFoldedGroups)
{
    struct Case
    {
        const char *name;
        QString body;
        QString url;
        // One entry per group in page order. A missing `_type` shows as <null>, which is different
        // from an empty name, and a block without item links still yields its "+[空]" entry.
        Strings expected;
    };
    const Case cases[] = {
        {"links joined to the host root, absolute ones kept",
         QStringLiteral("<div class='bbs-block-detail' _type='社区'><ul>"
                        "<li><a href='list-a-1.shtml'>甲</a></li>"
                        "<li><a href=' /list-b-1.shtml'>乙</a></li>"
                        "<li><a href='http://other.dravik.example/list-c-1.shtml'>丙</a></li></ul></div>"),
         QStringLiteral("http://bbs.dravik.example/sub/index.html"),
         {"+[社区] 甲 -> http://bbs.dravik.example/list-a-1.shtml; 乙 -> "
          "http://bbs.dravik.example/list-b-1.shtml; "
          "丙 -> http://other.dravik.example/list-c-1.shtml;"}},
        {"groups in page order, any element kind, links nested in the items",
         QStringLiteral(
             "<section class='bbs-block-detail' _type='一'><ul><li><span><a href='/a'>A</a></span></li></ul>"
             "</section><div class='bbs-block-detail' _type='二'><ul><li><a href='/b'>B</a></li></ul></div>"),
         kIndexUrl,
         {"+[一] A -> http://bbs.dravik.example/a;", "+[二] B -> http://bbs.dravik.example/b;"}},
        {"a block without links is an empty group; links outside items are not boards",
         QStringLiteral("<div class='bbs-block-detail' _type='空'><a href='/x'>X</a></div>"),
         kIndexUrl,
         {"+[空]"}},
        {"a block without its name attribute gives a group without a name",
         QStringLiteral("<div class='bbs-block-detail'><ul><li><a href='/a'>A</a></li></ul></div>"),
         kIndexUrl,
         {"+[<null>] A -> http://bbs.dravik.example/a;"}},
    };
    for (const Case &c : cases) {
        // Adds the case name to a failure message, since the loop runs all cases through the same
        // expectation.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(areasOf<dravikIndexParser>(page(c.body), c.url), c.expected);
    }
}

// With no usable block in the page, the parser falls back to the shipped list instead of returning
// an empty one. The class has to match as a whole: 'bbs-block-detail wide' does not count as a
// block, so its link /a must not appear. An empty byte array still produces a parser, otherwise
// the result would be "<no parser>".
TEST(IndexParserBoards, WithoutBlocksTheShippedListAnswers)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"a page without board blocks", page(QStringLiteral("<p>维护中</p>"))},
        {"a block class that only contains the name",
         page(QStringLiteral("<div class='bbs-block-detail wide' _type='x'><ul><li><a "
                             "href='/a'>A</a></li></ul></div>"))},
        {"an empty page", QByteArray("")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(areasOf<dravikIndexParser>(c.bytes, kIndexUrl), kShipped);
    }

    // Made without a page, as the directory does before its first fetch.
    auto blank = BBSParserRegistry::createAs<BBSIndexParser>(QStringLiteral("dravikIndexParser"));
    // Must stop the test here when creation fails, because the next statement dereferences the
    // pointer.
    ASSERT_TRUE(blank);
    EXPECT_EQ(describe(blank->getAllAreas().value(), area), kShipped);
}

// Covers the fallback itself: when the shipped list cannot be read, the answer is an empty list
// and not a missing one. The last part feeds rows straight to areasFromList, without any file.
TEST(IndexParserBoards, MissingOrBrokenShippedListGivesNoGroups)
{
    QTemporaryDir resources;
    // Points the resource lookup at an empty directory, so there is no index.plist to find. It is
    // declared after `resources` and is therefore destroyed before the directory is.
    test::ScopedEnv env("DRAVIK_RESOURCES", resources.path().toUtf8());
    dravikIndexParser blank;
    EXPECT_EQ(blank.getAllAreas(),
              std::optional<QList<QSharedPointer<QObject>>>(QList<QSharedPointer<QObject>>()));

    // The plist is cut off after its first key, with its elements left open. The same `blank`
    // object is asked again once the file exists.
    QFile broken(resources.filePath(QStringLiteral("index.plist")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<plist><array><dict><key>area</key>");
    // Closing flushes the buffered text, so the parser finds the broken content on disk and not an
    // empty file.
    broken.close();
    EXPECT_TRUE(blank.getAllAreas().value().isEmpty());

    // Rows of the wrong kind are passed over, a group without boards stays.
    const QVariantList list = {
        QStringLiteral("not a group"),
        QVariantMap{{QStringLiteral("area"), QStringLiteral("甲")},
                    {QStringLiteral("list"),
                     QVariantList{QStringLiteral("x"),
                                  QVariantMap{{QStringLiteral("topic"), 5},
                                              {QStringLiteral("url"), QStringLiteral("http://h/a")}}}}},
        QVariantMap{{QStringLiteral("area"), QStringLiteral("乙")}}};
    // areasFromList returns typed group pointers while describe takes QObject pointers, so the
    // groups are copied over into a list of the base type.
    QList<QSharedPointer<QObject>> objects;
    for (const BBSAreaPtr &group : dravikIndexParser::areasFromList(list))
        objects.append(group);
    // The string "x" inside 甲's list disappears, but the map with topic 5 stays because it has a
    // url; the number is not turned into "5", so the name is null. 乙 has no list and remains as a
    // bare group.
    EXPECT_EQ(describe(objects, area), (Strings{"+[甲] <null> -> http://h/a;", "+[乙]"}));
}

// The ranking parser returns a flat list of boards, so the cases expect "name -> link" strings
// without a "+[group]" prefix.
TEST(IndexParserHotBoards, RankingGivesBoardsNotGroups)
{
    struct Case
    {
        const char *name;
        QString body;
        Strings expected;
    };
    // In the second case /no lies outside the right column and /deep is wrapped in a span, which
    // leaves only /ok. The last case expects an empty list: unlike the board index, this parser
    // does not fall back to the shipped boards.
    const Case cases[] = {
        {"ranked boards in order",
         QStringLiteral("<div id='right'><ul class='block-ranking'><li><a href='/list-a-1.shtml'>甲</a></li>"
                        "<li><a href='http://bbs.dravik.example/list-b-1.shtml'>乙</a></li></ul></div>"),
         {"甲 -> http://bbs.dravik.example/list-a-1.shtml",
          "乙 -> http://bbs.dravik.example/list-b-1.shtml"}},
        {"only the items' own links, only inside the right column",
         QStringLiteral(
             "<ul class='block-ranking'><li><a href='/no'>左</a></li></ul>"
             "<div id='right'><div><ul class='block-ranking'><li><span><a href='/deep'>深</a></span>"
             "</li><li><a href='/ok'>好</a></li></ul></div></div>"),
         {"好 -> http://bbs.dravik.example/ok"}},
        {"no ranking", QStringLiteral("<div id='right'><ul><li><a href='/x'>X</a></li></ul></div>"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // `board` replaces the default formatter because the entries here are single boards.
        EXPECT_EQ(areasOf<dravikHotIndexParser>(page(c.body), kIndexUrl, board), c.expected);
    }
}

// The hot block stands last in the page but comes first in the result. A heading counts only
// inside a 'tusko_block-type' element, so the second new_block is dropped together with its link
// although it has an h3.
TEST(IndexParserMicroForum, HotBlocksFirstAndBlocksWithoutHeadingSkipped)
{
    const QString body = QStringLiteral(
        "<div class='new_block'><div class='tusko_block-type'><h3>\n\t 新开\r\n</h3></div>"
        "<ul><li><a href='/list-n-1.shtml'> <span>登山</span>小组\n</a></li></ul></div>"
        "<div class='new_block'><h3>没有标题框</h3><ul><li><a "
        "href='/list-skip-1.shtml'>略</a></li></ul></div>"
        "<div id='hot_block'><div class='tusko_block-type'><h3><b>热门</b>微论</h3></div>"
        "<ul><li><a href='list-h-1.shtml'>猫</a></li><li><a href='/list-h-2.shtml'>书</a></li></ul></div>");
    // Text is collected across nested tags and trimmed: "\n\t 新开\r\n" becomes 新开, and a span with
    // 登山 followed by "小组\n" becomes 登山小组.
    EXPECT_EQ(areasOf<dravikSelfIndexParser>(page(body), kIndexUrl),
              (Strings{"+[热门微论] 猫 -> http://bbs.dravik.example/list-h-1.shtml; "
                       "书 -> http://bbs.dravik.example/list-h-2.shtml;",
                       "+[新开] 登山小组 -> http://bbs.dravik.example/list-n-1.shtml;"}));

    // There is no shipped list behind this parser. A page without blocks, and a parser without a
    // page, both answer with an empty list that is present.
    EXPECT_EQ(areasOf<dravikSelfIndexParser>(page(QStringLiteral("<p>无</p>")), kIndexUrl), Strings{});
    dravikSelfIndexParser blank;
    EXPECT_EQ(describe(blank.getAllAreas().value(), area), Strings{});
}

// The directory's three channels against the fake service's sample forum.
using IndexParserEndToEnd = SampleSiteFixture;

// Runs all three index parsers on pages fetched from the sample service, creating each by its
// registered name as a BBSIndexParser.
TEST_F(IndexParserEndToEnd, SampleForumIndexBecomesGroupsAndBoards)
{
    const QByteArray index = fetch(kIndexUrl);
    // The page travels in GBK: not readable as UTF-8.
    EXPECT_TRUE(QString::fromUtf8(index).contains(QChar::ReplacementCharacter));

    auto parser =
        BBSParserRegistry::createAs<BBSIndexParser>(QStringLiteral("dravikIndexParser"), index, kIndexUrl);
    ASSERT_TRUE(parser);
    // The page and the shipped list name the same boards.
    EXPECT_EQ(describe(parser->getAllAreas().value(), area), kShipped);

    // The ranking is part of the index page, so the bytes already fetched are parsed a second
    // time. The expected order is that of the ranking, which differs from the board list: 旅游休闲
    // comes second.
    auto hot =
        BBSParserRegistry::createAs<BBSIndexParser>(QStringLiteral("dravikHotIndexParser"), index, kIndexUrl);
    ASSERT_TRUE(hot);
    EXPECT_EQ(describe(hot->getAllAreas().value(), board),
              (Strings{"自由闲谈 -> http://bbs.dravik.example/list-free-1.shtml",
                       "旅游休闲 -> http://bbs.dravik.example/list-travel-1.shtml",
                       "闲聊灌水 -> http://bbs.dravik.example/list-freechat-1.shtml",
                       "美食天地 -> http://bbs.dravik.example/list-food-1.shtml"}));

    // The micro forums have a page of their own, and its address is used both for the fetch and as
    // the parser's base for links.
    const QString selfUrl = kIndexUrl + QStringLiteral("index_self.jsp");
    auto self = BBSParserRegistry::createAs<BBSIndexParser>(QStringLiteral("dravikSelfIndexParser"),
                                                            fetch(selfUrl), selfUrl);
    ASSERT_TRUE(self);
    EXPECT_EQ(describe(self->getAllAreas().value(), area),
              (Strings{"+[热门微论] 猫咪日记 -> http://bbs.dravik.example/list-wl-cat-1.shtml; "
                       "读书会 -> http://bbs.dravik.example/list-wl-book-1.shtml; "
                       "晨跑打卡 -> http://bbs.dravik.example/list-wl-run-1.shtml;",
                       "+[新开微论] 登山小组 -> http://bbs.dravik.example/list-wl-mountain-1.shtml; "
                       "喝茶聊天 -> http://bbs.dravik.example/list-wl-tea-1.shtml;"}));
}

} // namespace
