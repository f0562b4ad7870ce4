/*
 * Pins down how IcuRegex matches, captures, splits and replaces, and what it answers when a
 * pattern is invalid or runs out of time. Positions come back as QString indexes, so they can be
 * used directly on the searched text. Failure is quiet: a bad or timed-out pattern gives no match,
 * and replace and split hand the input back, so a caller has to ask isValid() or timedOut() to
 * notice. Compiled patterns are shared, and one object may serve several threads at once.
 */
#include "foundation/IcuRegex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(HtmlIcuRegex, WordClassMatchesChineseCharacters)
{
    const IcuRegex words(QStringLiteral("^\\w+$"));
    EXPECT_TRUE(words.hasMatch(QStringLiteral("论坛abc123")));
    EXPECT_FALSE(words.hasMatch(QStringLiteral("论坛 abc")));
    // The colon between the groups is the full-width one. It is not a word character, so group 1
    // ends before it.
    EXPECT_EQ(IcuRegex(QStringLiteral("(\\w+)：(\\d+)")).capture(QStringLiteral("回复：123"), 1),
              QStringLiteral("回复"));
}

TEST(HtmlIcuRegex, CaptureTellsMissingFromEmpty)
{
    const IcuRegex re(QStringLiteral("a(x)?(b*)c"));
    const IcuRegex::Match m = re.match(QStringLiteral("--ac--"));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.lastCapturedIndex(), 2);
    EXPECT_TRUE(m.captured(1).isNull());  // took no part
    EXPECT_FALSE(m.captured(2).isNull()); // took part, matched nothing
    EXPECT_TRUE(m.captured(2).isEmpty());
    EXPECT_TRUE(m.captured(3).isNull()); // no such group
    EXPECT_EQ(m.capturedStart(0), 2);
    // The end is one past the last matched character: ac fills indexes 2 and 3.
    EXPECT_EQ(m.capturedEnd(0), 4);

    EXPECT_TRUE(re.capture(QStringLiteral("zzz"), 0).isNull());
    EXPECT_FALSE(re.match(QStringLiteral("zzz")).hasMatch());
}

TEST(HtmlIcuRegex, OffsetsAreUtf16Indexes)
{
    // The emoji takes two UTF-16 units.
    const QString text = QStringLiteral("😀中x");
    const IcuRegex::Match m = IcuRegex(QStringLiteral("x")).match(text);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.capturedStart(), 3);
    // The emoji fills indexes 0 and 1, so 中 is at 2 and x at 3. A search from 3 starts past 中, and
    // one from 2 still reports its position from the start of the text, not from the offset.
    EXPECT_EQ(IcuRegex(QStringLiteral("中")).match(text, 3).hasMatch(), false);
    EXPECT_EQ(IcuRegex(QStringLiteral("中")).match(text, 2).capturedStart(), 2);
}

TEST(HtmlIcuRegex, Options)
{
    EXPECT_FALSE(IcuRegex(QStringLiteral("<META")).hasMatch(QStringLiteral("<meta charset=x>")));
    EXPECT_TRUE(IcuRegex(QStringLiteral("<META"), IcuRegex::CaseInsensitive)
                    .hasMatch(QStringLiteral("<meta charset=x>")));
    EXPECT_FALSE(IcuRegex(QStringLiteral("a.b")).hasMatch(QStringLiteral("a\nb")));
    EXPECT_TRUE(IcuRegex(QStringLiteral("a.b"), IcuRegex::DotMatchesAll).hasMatch(QStringLiteral("a\nb")));
    EXPECT_TRUE(IcuRegex(QStringLiteral("^b$"), IcuRegex::MultiLine).hasMatch(QStringLiteral("a\nb\nc")));
}

TEST(HtmlIcuRegex, InvalidPatternAnswersNothing)
{
    const IcuRegex bad(QStringLiteral("(unclosed"));
    EXPECT_FALSE(bad.isValid());
    EXPECT_FALSE(bad.errorString().isEmpty());
    // The -1 cannot be mistaken for a valid pattern without groups.
    EXPECT_EQ(bad.captureCount(), -1);
    EXPECT_FALSE(bad.hasMatch(QStringLiteral("(unclosed")));
    EXPECT_TRUE(bad.capture(QStringLiteral("(unclosed"), 0).isNull());
    EXPECT_EQ(bad.replace(QStringLiteral("abc"), QStringLiteral("x")), QStringLiteral("abc"));
    EXPECT_EQ(bad.split(QStringLiteral("a(b")), QStringList{QStringLiteral("a(b")});
    EXPECT_FALSE(IcuRegex().isValid());
}

TEST(HtmlIcuRegex, Split)
{
    struct Case {
        const char *pattern;
        QString text;
        QStringList pieces;
    };
    // Separators at the ends give empty pieces, so ",a," makes three. Empty input gives one empty
    // piece and not an empty list.
    const std::vector<Case> cases = {
        {",", QStringLiteral("a,b,c"), {"a", "b", "c"}},
        {",", QStringLiteral(",a,"), {"", "a", ""}},
        {"\\s*;\\s*", QStringLiteral("甲 ; 乙;丙"), {"甲", "乙", "丙"}},
        {",", QStringLiteral("abc"), {"abc"}},
        {",", QString(), {""}},
        {"x*", QStringLiteral("ab"), {"ab"}}, // empty matches do not split
    };
    for (const Case &c : cases)
        EXPECT_EQ(IcuRegex(QString::fromUtf8(c.pattern)).split(c.text), c.pieces)
            << c.pattern << " on " << c.text.toStdString();
}

TEST(HtmlIcuRegex, ReplaceAndReplaceFirst)
{
    const IcuRegex br(QStringLiteral("<br[^>]*>\\s*<br[^>]*>"), IcuRegex::CaseInsensitive);
    // Two breaks with nothing but white space between them form one match, so each pair shrinks to
    // a single break.
    EXPECT_EQ(br.replace(QStringLiteral("a<br><BR/>b<br> <br>c"), QStringLiteral("<br>")),
              QStringLiteral("a<br>b<br>c"));
    EXPECT_EQ(br.replaceFirst(QStringLiteral("a<br><br>b<br><br>c"), QStringLiteral("<br>")),
              QStringLiteral("a<br>b<br><br>c"));

    const IcuRegex swap(QStringLiteral("(\\w+)=(\\w+)"));
    EXPECT_EQ(swap.replace(QStringLiteral("名=值 a=b"), QStringLiteral("$2=$1")), QStringLiteral("值=名 b=a"));
    // The C++ literal doubles the backslash; the regex sees one, which makes the dollar sign plain
    // text instead of a group reference.
    EXPECT_EQ(swap.replace(QStringLiteral("k=v"), QStringLiteral("\\$1")), QStringLiteral("$1"));
    EXPECT_EQ(swap.replace(QStringLiteral("none"), QStringLiteral("$1")), QStringLiteral("none"));
    // A replacement naming a group the pattern lacks leaves the text alone.
    EXPECT_EQ(swap.replace(QStringLiteral("k=v"), QStringLiteral("$7")), QStringLiteral("k=v"));
    // Empty text still holds one match for this pattern, so replace must not return early on a
    // null string.
    EXPECT_EQ(IcuRegex(QStringLiteral("^$")).replace(QString(), QStringLiteral("x")), QStringLiteral("x"));
}

TEST(HtmlIcuRegex, MatchAllListsEveryMatch)
{
    const QList<IcuRegex::Match> all =
        IcuRegex(QStringLiteral("(\\d+)楼")).matchAll(QStringLiteral("1楼 22楼 x 333楼"));
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].captured(1), QStringLiteral("1"));
    EXPECT_EQ(all[1].captured(1), QStringLiteral("22"));
    EXPECT_EQ(all[2].captured(1), QStringLiteral("333"));
    // The earlier text fills 0 to 8: 1楼 is at 0, 22楼 at 3 and x at 7, with a space after each.
    EXPECT_EQ(all[2].capturedStart(0), 9);
}

TEST(HtmlIcuRegex, TimeLimitStopsRunawayPatterns)
{
    // Nested quantifiers backtrack exponentially on a near miss.
    const QString text = QString(40, QLatin1Char('a')) + QLatin1Char('c');
    // The third argument is the time limit. The text ends in c where the pattern wants b, so
    // without a limit the search would try the many ways to share 40 letters between the nested
    // groups.
    const IcuRegex limited(QStringLiteral("(a+)+b"), IcuRegex::NoOptions, 5);
    const IcuRegex::Match m = limited.match(text);
    EXPECT_FALSE(m.hasMatch());
    EXPECT_TRUE(m.timedOut());
    EXPECT_FALSE(limited.hasMatch(text));
    EXPECT_EQ(limited.replace(text, QStringLiteral("x")), text);
    EXPECT_EQ(limited.split(text), QStringList{text});
    // The limit does not get in the way of ordinary matches.
    EXPECT_TRUE(limited.hasMatch(QStringLiteral("aaab")));
}

TEST(HtmlIcuRegex, SharedAcrossThreads)
{
    const IcuRegex re(QStringLiteral("第(\\d+)页"));
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run; re
        // and good are shared by reference.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                // Keeps the threads' numbers apart: thread 3 uses 3000 to 3499, so a capture that
                // leaked from another thread would not equal n.
                const QString n = QString::number(t * 1000 + i);
                // A fresh object for the same pattern shares the compiled form.
                const IcuRegex again(QStringLiteral("第(\\d+)页"));
                if (re.capture(QStringLiteral("共9页 第") + n + QStringLiteral("页"), 1) == n
                    && again.hasMatch(QStringLiteral("第1页")))
                    ++good;
            }
        });
    }
    // Joining has to come before good is read and before the shared locals go away. Four threads
    // of 500 rounds make 2000 if no round failed.
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(good.load(), 2000);
}

} // namespace
