/*
 * Pins down the shared behaviour of BBSHtmlParser: how a page becomes a document, how links are
 * joined to the page address, and how numbers, escapes and JSON are read. The factories decode
 * bytes or text and return a parser, whose htmlReadly tells whether there is a document to query.
 * The link tests need no document, only an address set with setMHtmlUrl. Two table-driven suites
 * share one fixture, which receives the join under test as a member pointer.
 */
#include "forum/parsers/BBSHtmlParser.h"
#include "forum/parsers/BBSJSONParser.h"
#include "forum/parsers/BBSTopicParser.h"

#include "FakeCharset.h"

#include <gtest/gtest.h>

#include <limits>

// Lets GoogleTest print a QString as quoted text in failure messages.
[[maybe_unused]] static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Source literals are Unicode, so pages meant to arrive as GBK are encoded here first. Plain ASCII
// markup comes out with the same bytes.
QByteArray gbk(const QString &text)
{
    return FakeCharset::encode(text, "gbk");
}

// Gives a parser that knows its address but has loaded no page, which is enough for the link
// joins.
std::unique_ptr<BBSHtmlParser> parserOn(const QString &pageUrl)
{
    auto parser = std::make_unique<BBSHtmlParser>();
    parser->setMHtmlUrl(pageUrl);
    return parser;
}

} // namespace

// ---- creation ----

TEST(ParserBaseCreate, GbkPageBecomesADocument)
{
    // The page declares no charset, so the Chinese text survives only if the bytes are decoded as
    // GBK.
    const auto parser =
        BBSHtmlParser::initWithGBKData(gbk(QStringLiteral("<html><body><p>中文页面</p></body></html>")),
                                       QStringLiteral("http://bbs.dravik.example/a.shtml"));
    ASSERT_TRUE(parser);
    EXPECT_TRUE(parser->htmlReadly());
    EXPECT_EQ(parser->mHtmlUrl(), QStringLiteral("http://bbs.dravik.example/a.shtml"));
    // A page that says nothing about paging counts as page 1.
    EXPECT_EQ(parser->currentPage(), 1);
    EXPECT_EQ(parser->mHTMLParser().body().nodeForXPath(QStringLiteral("//p")).allContents(),
              QStringLiteral("中文页面"));
}

TEST(ParserBaseCreate, Utf8PageThatDeclaresUtf8IsReadAsUtf8)
{
    // The GBK factory gets UTF-8 bytes here. The charset declared in the page has to win over the
    // factory's name, or the two characters would be decoded as the wrong ones.
    const QByteArray bytes =
        QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><p>中文</p></body></html>").toUtf8();
    const auto parser = BBSHtmlParser::initWithGBKData(bytes);
    ASSERT_TRUE(parser);
    EXPECT_EQ(parser->mHTMLParser().body().allContents(), QStringLiteral("中文"));
}

TEST(ParserBaseCreate, PagesWithoutADocument)
{
    // An empty page and a page that has no body give a parser with nothing
    // to read; null bytes give no parser at all.
    const auto empty = BBSHtmlParser::initWithGBKData(QByteArray(""));
    // QByteArray("") is empty but not null, and the difference matters: the factory still returns
    // a parser, so a caller must ask htmlReadly before it queries the document.
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->htmlReadly());

    // The text is not empty, yet without a body the parser reports that it has nothing to read.
    const auto headOnly = BBSHtmlParser::initWithHTMLString(QStringLiteral("<head><title>x</title></head>"));
    ASSERT_TRUE(headOnly);
    EXPECT_FALSE(headOnly->htmlReadly());

    // Null input is the case where the pointer itself is null, for bytes and for text alike.
    EXPECT_FALSE(BBSHtmlParser::initWithGBKData(QByteArray()));
    EXPECT_FALSE(BBSHtmlParser::initWithHTMLString(QString()));
}

TEST(ParserBaseCreate, RawBytesUseTheDeclaredCharset)
{
    // Only the middle part needs encoding. The tags around it are ASCII, so the three pieces join
    // into one valid GBK page.
    const QByteArray bytes = QByteArray("<html><head><meta charset=\"gbk\"></head><body>") +
                             gbk(QStringLiteral("中文")) + QByteArray("</body></html>");
    const auto parser = BBSHtmlParser::initWithHTMLData(bytes);
    ASSERT_TRUE(parser);
    EXPECT_EQ(parser->mHTMLParser().body().allContents(), QStringLiteral("中文"));
}

TEST(ParserBaseCreate, SubclassFactoryAndCancelFlag)
{
    // The template argument chooses the class that is built, so the result can be used as a
    // BBSTopicParser without a cast. The body is a bare "x", which gives that parser no list and
    // no link info: an empty optional and a null result.
    auto parser = BBSHtmlParser::initWithGBKData<BBSTopicParser>(gbk(QStringLiteral("<body>x</body>")));
    ASSERT_TRUE(parser);
    EXPECT_FALSE(parser->getAllItems().has_value());
    EXPECT_TRUE(parser->getLinkInfo().isNull());
    EXPECT_FALSE(parser->isCancel());
    // The flag stays set after cancelParser until startParser clears it, so a cancelled parser can
    // be used again.
    parser->cancelParser();
    EXPECT_TRUE(parser->isCancel());
    parser->startParser();
    EXPECT_FALSE(parser->isCancel());
}

// ---- links ----

struct LinkCase
{
    // Becomes part of the test's name through linkCaseName, so it may hold only letters, digits
    // and underscores and must differ within a suite.
    const char *name;
    const char *page; // null: no page address
    // Null stands for a missing link, which is not the same case as a blank one such as "  \n".
    const char *link;
    const char *expected; // null: nothing
};

// Both joins take their cases the same way: the page address is set when the case has one, a
// missing link is passed as a null string, and a missing result means a null string back.
class LinkJoinTest : public testing::TestWithParam<LinkCase>
{
protected:
    // Takes the join as a pointer to a const member function, so both suites run through the same
    // steps and differ only in the method and the table.
    void expectJoin(QString (BBSHtmlParser::*join)(const QString &) const)
    {
        // A fresh parser for each case keeps an address from one case out of the next, which the
        // cases without a page rely on.
        const LinkCase c = GetParam();
        BBSHtmlParser parser;
        if (c.page)
            parser.setMHtmlUrl(QString::fromUtf8(c.page));
        // The null pointer is turned into a null QString by hand, so that the join sees a missing
        // link and not an empty text.
        const QString result = (parser.*join)(c.link ? QString::fromUtf8(c.link) : QString());
        if (c.expected)
            EXPECT_EQ(result, QString::fromUtf8(c.expected));
        else
            EXPECT_TRUE(result.isNull()) << qPrintable(result);
    }
};

// Without this generator GoogleTest would number the cases, and a failure would read as "/3"
// instead of "/absoluteTrimmed".
static std::string linkCaseName(const testing::TestParamInfo<LinkCase> &info)
{
    return info.param.name;
}

// An empty subclass gives this join its own suite name and its own table, since parameters are
// instantiated per suite.
class ParserBaseAddURLPath : public LinkJoinTest
{
};

TEST_P(ParserBaseAddURLPath, JoinsToTheHostRoot)
{
    expectJoin(&BBSHtmlParser::addURLPath);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParserBaseAddURLPath,
    testing::Values(LinkCase{"relative", "http://host/a/b.shtml", "list-1.shtml", "http://host/list-1.shtml"},
                    LinkCase{"leadingSpace", "http://host/a/b.shtml", " /x", "http://host/x"},
                    LinkCase{"absolute", "http://host/a/b.shtml", "https://x/y", "https://x/y"},
                    LinkCase{"absoluteTrimmed", "http://host/a/b.shtml", "\n http://x/y \t", "http://x/y"},
                    LinkCase{"noLink", "http://host/a/b.shtml", nullptr, nullptr},
                    LinkCase{"noPage", nullptr, "list.shtml", nullptr},
                    LinkCase{"chinesePage", "http://host/中文/b.shtml", "/c", "http://host/c"}),
    linkCaseName);

// Same fixture with the other join, whose table differs where the folder of the page counts.
class ParserBaseAddURLAllPath : public LinkJoinTest
{
};

TEST_P(ParserBaseAddURLAllPath, ResolvesAgainstThePagesFolder)
{
    expectJoin(&BBSHtmlParser::addURLAllPath);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParserBaseAddURLAllPath,
    testing::Values(LinkCase{"sibling", "http://host/a/b.shtml", "c.shtml", "http://host/a/c.shtml"},
                    LinkCase{"oneUp", "http://host/a/b.shtml", "../c.shtml", "http://host/c.shtml"},
                    LinkCase{"twoUp", "http://host/a/b.shtml", "../../c.shtml", "http://host/c.shtml"},
                    LinkCase{"query", "http://host/a/b.shtml", "?p=2", "http://host/a/b.shtml?p=2"},
                    LinkCase{"rooted", "http://host/a/b.shtml", "/c", "http://host/c"},
                    LinkCase{"rootedSpaces", "http://host/a/b.shtml", "   /c", "http://host/c"},
                    LinkCase{"folderPage", "http://host/a/", "c.shtml", "http://host/a/c.shtml"},
                    LinkCase{"pageQueryCut", "http://host/a/b.jsp?x=1", "c.jsp", "http://host/a/c.jsp"},
                    LinkCase{"httpKept", "http://host/a/b.shtml", " http://x/y", " http://x/y"},
                    LinkCase{"port", "http://host:8080/a/b", "c", "http://host:8080/a/c"},
                    LinkCase{"escapedDecoded", "http://host/a/b", "%E4%B8%AD.html", "http://host/a/中.html"},
                    LinkCase{"blank", "http://host/a/b", "  \n", nullptr},
                    LinkCase{"noPage", nullptr, "c.shtml", nullptr}),
    linkCaseName);

TEST(ParserBaseLinks, BaseStringsAndRelativeJoin)
{
    // A port other than the default is kept, while the next check shows that :80, the default for
    // http, disappears from the text.
    EXPECT_EQ(parserOn(QStringLiteral("http://host:8080/a/b"))->BaseRelateString(),
              QStringLiteral("http://host:8080/a/b"));
    EXPECT_EQ(parserOn(QStringLiteral("http://host:80/a"))->BaseRelateString(),
              QStringLiteral("http://host/a"));
    // This base is only scheme and host: path and query are both cut.
    EXPECT_EQ(parserOn(QStringLiteral("http://host/a/b?x=1"))->BaseURLString(),
              QStringLiteral("http://host"));
    // The link is appended to the full page address, so "?pn=2" lands behind list.jsp. An absolute
    // link replaces the address, as the next check shows.
    EXPECT_EQ(parserOn(QStringLiteral("http://host/list.jsp"))->addRelateURLPath(QStringLiteral("?pn=2")),
              QStringLiteral("http://host/list.jsp?pn=2"));
    EXPECT_EQ(parserOn(QStringLiteral("http://host/list.jsp"))->addRelateURLPath(QStringLiteral("http://x/")),
              QStringLiteral("http://x/"));

    // No address was set, so each of the three has nothing to build on and gives null instead of a
    // half-made link.
    BBSHtmlParser noPage;
    EXPECT_TRUE(noPage.BaseURLString().isNull());
    EXPECT_TRUE(noPage.BaseRelateString().isNull());
    EXPECT_TRUE(noPage.addRelateURLPath(QStringLiteral("?pn=2")).isNull());
}

TEST(ParserBaseLinks, AddAllURLStrAgainstABase)
{
    // The last path part of the base is replaced: /v/a.m3u8 with b.m3u8 gives /v/b.m3u8. A base
    // that ends in a slash just gets the name added.
    EXPECT_EQ(
        BBSHtmlParser::AddAllURLStr(QStringLiteral("http://cdn.example/v/a.m3u8"), QStringLiteral("b.m3u8")),
        QStringLiteral("http://cdn.example/v/b.m3u8"));
    EXPECT_EQ(BBSHtmlParser::AddAllURLStr(QStringLiteral("http://cdn.example/v/"), QStringLiteral("b.m3u8")),
              QStringLiteral("http://cdn.example/v/b.m3u8"));
    // The query of the base is carried over to the result, so "?k=1" follows the new name. The
    // page-folder join above drops it instead.
    EXPECT_EQ(BBSHtmlParser::AddAllURLStr(QStringLiteral("http://cdn.example/v/a?k=1"), QStringLiteral("b")),
              QStringLiteral("http://cdn.example/v/b?k=1"));
    EXPECT_EQ(BBSHtmlParser::AddAllURLStr(QStringLiteral("http://cdn.example/v/a"), QStringLiteral("/x/y")),
              QStringLiteral("http://cdn.example/x/y"));
    // A base with no path at all has no last part to replace, and the answer is null, as it is for
    // a null base.
    EXPECT_TRUE(
        BBSHtmlParser::AddAllURLStr(QStringLiteral("http://cdn.example"), QStringLiteral("b")).isNull());
    EXPECT_TRUE(BBSHtmlParser::AddAllURLStr(QString(), QStringLiteral("b")).isNull());
}

// ---- values ----

TEST(ParserBaseValues, ScanUint64String)
{
    // The first run of digits counts and reading stops at the first other character, so "12a34"
    // gives 12 and "1,234" gives 1. Text without digits gives 0, which cannot be told apart from a
    // real 0. A number that is too long stops at the largest signed 64-bit value, although the
    // return type is unsigned.
    const struct
    {
        QString text;
        quint64 expected;
    } cases[] = {
        {QStringLiteral("回复：123"), 123},
        {QStringLiteral(""), 0},
        {QString(), 0},
        {QStringLiteral("12a34"), 12},
        {QStringLiteral("1,234"), 1},
        {QStringLiteral("\t 点击\n 77 "), 77},
        {QStringLiteral("no digits"), 0},
        {QStringLiteral("99999999999999999999999"), quint64(std::numeric_limits<qint64>::max())},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BBSHtmlParser::scanUint64String(c.text), c.expected) << qPrintable(c.text);
}

TEST(ParserBaseValues, EscapingAndQueries)
{
    // The two encoders use different charsets. This one writes 中 as its GBK bytes, D6 D0, while
    // urlEncodeValue below writes the UTF-8 bytes E4 B8 AD. Swapping them would send a server text
    // it reads as something else.
    EXPECT_EQ(BBSHtmlParser::AddPercentString(QStringLiteral("中 a")), QStringLiteral("%D6%D0%20a"));
    EXPECT_EQ(BBSHtmlParser::AddPercentString(QString()), QStringLiteral(""));
    // Null input becomes an empty text, so the result can be added to an address without a check.
    EXPECT_FALSE(BBSHtmlParser::AddPercentString(QString()).isNull());
    EXPECT_EQ(BBSHtmlParser::urlEncodeValue(QStringLiteral("a b&c=d/中?#[]@!$'()*+,;")),
              QStringLiteral("a%20b%26c%3Dd%2F%E4%B8%AD%3F%23%5B%5D%40%21%24%27%28%29%2A%2B%2C%3B"));
    // The cut is at the first question mark, so a second one inside the query goes with it.
    EXPECT_EQ(BBSHtmlParser::filterURLQury(QStringLiteral("http://h/a?b=1?c")), QStringLiteral("http://h/a"));
    EXPECT_EQ(BBSHtmlParser::filterURLQury(QStringLiteral("http://h/a")), QStringLiteral("http://h/a"));
}

// ---- JSON ----

TEST(ParserBaseJSON, DecodesAndParses)
{
    // The same factory serves the JSON parser: the bytes are decoded from GBK first, and
    // htmlReadly then reports on the JSON and not on a document.
    const auto parser =
        BBSHtmlParser::initWithGBKData<BBSJSONParser>(gbk(QStringLiteral("{\"name\":\"中文\",\"n\":[1,2]}")));
    ASSERT_TRUE(parser);
    EXPECT_TRUE(parser->htmlReadly());
    EXPECT_EQ(parser->jsonResultObject().toMap().value(QStringLiteral("name")).toString(),
              QStringLiteral("中文"));

    // A top-level array is accepted as well as an object.
    const auto list = BBSJSONParser::initWithJSONString(QStringLiteral("[1,2,3]"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->jsonResultObject().toList().size(), 3);

    // Input that is not JSON gives no parser, unlike an HTML page without a body, which still
    // gives one.
    EXPECT_FALSE(BBSHtmlParser::initWithGBKData<BBSJSONParser>(gbk(QStringLiteral("<html>不是</html>"))));
    // A lone string is refused: the top level has to be a container.
    EXPECT_FALSE(BBSJSONParser::initWithJSONString(QStringLiteral("\"just text\"")));
    // The bytes FF and FE cannot occur in UTF-8, so the text before the braces makes the whole
    // input unreadable.
    EXPECT_FALSE(BBSJSONParser::initWithJSONData(QByteArray("\xff\xfe{}")));
}
