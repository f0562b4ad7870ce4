// Pages that arrive damaged or unusual: cut off inside a character, with a
// stray byte, nested far deeper than libxml2 allows by default, or no page at
// all. What arrived whole is still read; what is no page gives nothing.
#include "forum/parsers/dravikTopicParser.h"

#include "TopicListFixture.h"

#include <QElapsedTimer>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

const QString kBoard = u"http://bbs.dravik.example/list-free-1.shtml"_s;

// The rows of the sample board page, as rows() gives them.
const QStringList kAllRows = {
    u"春天的第一场雨 | http://bbs.dravik.example/post-free-1001-1.shtml | 听雨人 | 05-01 08:30 | - | 1523 | 42"_s,
    u"老街上的那家面馆还在吗 | http://bbs.dravik.example/post-free-1002-1.shtml | 面条控 | 05-01 07:12 | - | 987 | 17"_s,
    u"推广：春季好物推荐 | http://www.dravik.example/promo/spring.html | 岫原推广 | 04-30 12:00 | - | 0 | 0"_s,
    u"周末去爬山，有同行的吗？ | http://bbs.dravik.example/post-free-1003-1.shtml | 山野 | 04-30 22:05 | - | 12345 | 256"_s,
};

// Where `text` starts in the GBK bytes of the page.
qsizetype offsetOf(const QByteArray &page, const QString &text)
{
    return page.indexOf(FakeCharset::encode(text, "gbk"));
}

long maxResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

using DamagedPage = TopicListFixture;

TEST_F(DamagedPage, CutInsideACharacterKeepsTheWholeRowsBeforeTheCut)
{
    const QByteArray page = samplePage(u"bbs.dravik.example/list-free-1.gbk.shtml"_s);
    // Cut after the first byte of "推" in the third row's title.
    const qsizetype third = offsetOf(page, u"推广：春季好物推荐"_s);
    ASSERT_GT(third, 0);
    const QByteArray cut = page.left(third + 1);

    auto parser = parse<dravikTopicParser>(cut, kBoard);
    ASSERT_TRUE(parser);
    EXPECT_TRUE(parser->readLossily());
    const std::vector<std::string> rows = TopicListFixture::rows(parser->getAllItems());
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 2), lines(kAllRows.mid(0, 2)));
    // At most the half character becomes a replacement character.
    const QString text = parser->mHTMLParser().body().allContents();
    EXPECT_LE(text.count(QChar(0xFFFD)), 1);
}

TEST_F(DamagedPage, AStraySequenceBecomesAReplacementCharacterAndEveryRowStays)
{
    // A lead byte cut off by the markup after the second row's author: valid
    // in none of the page charsets.
    QByteArray damaged = samplePage(u"bbs.dravik.example/list-free-1.gbk.shtml"_s);
    const qsizetype at = offsetOf(damaged, u"面条控"_s);
    ASSERT_GT(at, 0);
    damaged.insert(at + 6, QByteArray("\xa1", 1));

    auto parser = parse<dravikTopicParser>(damaged, kBoard);
    ASSERT_TRUE(parser);
    EXPECT_TRUE(parser->readLossily());
    const std::vector<std::string> rows = TopicListFixture::rows(parser->getAllItems());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], kAllRows[0].toStdString());
    const QString author = QString::fromStdString(rows[1]).section(u" | "_s, 2, 2);
    EXPECT_TRUE(author.startsWith(u"面条控\uFFFD"_s)) << author.toStdString();
    EXPECT_EQ(author.count(QChar(0xFFFD)), 1);
    EXPECT_EQ(rows[2], kAllRows[2].toStdString());
    EXPECT_EQ(rows[3], kAllRows[3].toStdString());
}

TEST_F(DamagedPage, BytesThatAreNoPageGiveNoRows)
{
    QByteArray noise(4096, Qt::Uninitialized);
    quint32 seed = 12345;
    for (char &byte : noise) {
        seed = seed * 1103515245u + 12345u;
        byte = char(seed >> 24);
    }
    auto parser = parse<dravikTopicParser>(noise, kBoard);
    ASSERT_TRUE(parser);
    EXPECT_TRUE(parser->readLossily());
    EXPECT_TRUE(TopicListFixture::rows(parser->getAllItems()).empty());
}

TEST_F(DamagedPage, DeepNestingKeepsTheRowsAfterIt)
{
    // 100,000 nested elements before the list: libxml2's default limit (256
    // levels) would stop the parse there and drop every row.
    constexpr int kDepth = 100000;
    const QByteArray page = samplePage(u"bbs.dravik.example/list-free-1.gbk.shtml"_s);
    const qsizetype main = page.indexOf("<div id=\"main\">");
    ASSERT_GT(main, 0);
    QByteArray deep;
    deep.reserve(kDepth * 11);
    for (int i = 0; i < kDepth; ++i)
        deep += "<div>";
    deep += "x";
    for (int i = 0; i < kDepth; ++i)
        deep += "</div>";
    QByteArray nested = page;
    nested.insert(main, deep);

    const long before = maxResidentKb();
    QElapsedTimer timer;
    timer.start();
    auto parser = parse<dravikTopicParser>(nested, kBoard);
    ASSERT_TRUE(parser);
    EXPECT_EQ(TopicListFixture::rows(parser->getAllItems()), lines(kAllRows));
    parser.reset();
    // One node per level: a few tens of megabytes at most, and quick.
    EXPECT_LT(maxResidentKb() - before, 200 * 1024);
    EXPECT_LT(timer.elapsed(), 20000);

    // The same depth left open (no closing tags) holds the rows inside it.
    QByteArray open = page;
    open.insert(main, QByteArray("<span>").repeated(kDepth));
    parser = parse<dravikTopicParser>(open, kBoard);
    ASSERT_TRUE(parser);
    EXPECT_EQ(TopicListFixture::rows(parser->getAllItems()), lines(kAllRows));
}

} // namespace
