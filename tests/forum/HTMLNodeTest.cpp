/*
 * Runs small HTML snippets through the parser and checks what the node handles report: XPath
 * queries and their limits, text and markup, attributes, searches, removal and insertion. The
 * usual path is parse(), then body(), then a query for the node under test, whose result or
 * serialised markup is compared with a literal. Handles refer to nodes of a shared libxml2 tree,
 * so several tests keep one past a removal, a move or the end of its parser to pin down who owns
 * the memory. The lifetime tests share gFreed, which their fixture empties and then fills through
 * a libxml2 callback. Order matters in the budget tests: once a page's budget is spent, later
 * budgeted queries on that page fail.
 */
#include "forum/html/HTMLNode.h"
#include "forum/html/HTMLParser.h"
#include "forum/html/HTMLXPath.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <libxml/globals.h>

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

namespace {

HTMLParser parse(const QString &html)
{
    return HTMLParser::initWithString(html);
}

// A failed query (no value) and one that selected nothing both come out as an empty list here.
// Where that difference matters, a test has to look at has_value() itself.
QStringList texts(const std::optional<QList<HTMLNode>> &nodes)
{
    QStringList list;
    if (nodes) {
        for (const HTMLNode &node : *nodes)
            list.append(node.allContents());
    }
    return list;
}

// --------------------------------------------------------------------- XPath

TEST(HtmlNodeXPath, NodeIsTheRoot)
{
    const HTMLParser parser = parse(QStringLiteral(
        "<p id=one><a href=1>first</a></p><p id=two><a href=2>second</a></p><p id=three><a href=3>third</a></p>"));
    const auto paragraphs = parser.body().nodesForXPath(QStringLiteral("//p"));
    ASSERT_EQ(paragraphs->size(), 3);
    const HTMLNode second = paragraphs->at(1);

    // The href is 2 and not 1 because a leading "//" starts at the node asked, not at the
    // document. With ordinary XPath rules the first link of the page would come back from each
    // paragraph.
    EXPECT_EQ(second.nodeForXPath(QStringLiteral("//a")).getAttributeNamed(QStringLiteral("href")),
              QStringLiteral("2"));
    EXPECT_EQ(paragraphs->at(0).nodeForXPath(QStringLiteral("//a")).allContents(), QStringLiteral("first"));
    EXPECT_EQ(texts(second.nodesForXPath(QStringLiteral("//a"))), QStringList{QStringLiteral("second")});
    // "/" is the node itself, "/x" its children.
    EXPECT_EQ(second.nodeForXPath(QStringLiteral("/")), second);
    EXPECT_EQ(texts(second.nodesForXPath(QStringLiteral("/a"))), QStringList{QStringLiteral("second")});
    EXPECT_TRUE(second.nodeForXPath(QStringLiteral("/p")).isNull());
    // Nothing outside the node, whatever the axis.
    EXPECT_TRUE(second.nodeForXPath(QStringLiteral("//p")).isNull());
    // Only the start of a path is tied to the node. From the second link the following axis still
    // reaches the link in the third paragraph, which is the one result counted here.
    EXPECT_EQ(second.nodesForXPath(QStringLiteral("//a/following::a"))->size(), 1); // following stays a step
    // Both sides of the union start at the paragraph. It holds one link and no further p, and
    // "//p" doesn't select the paragraph itself, so a single text is left.
    EXPECT_EQ(texts(second.nodesForXPath(QStringLiteral("//a | //p"))), QStringList{QStringLiteral("second")});
}

TEST(HtmlNodeXPath, RelativeEmptyAndFailing)
{
    const HTMLParser parser = parse(QStringLiteral("<div><a href=x>link</a></div>"));
    const HTMLNode div = parser.body().nodeForXPath(QStringLiteral("//div"));
    ASSERT_FALSE(div.isNull());
    // No slash: no context node, nothing selected.
    EXPECT_TRUE(div.nodeForXPath(QStringLiteral("a")).isNull());
    // A leading dot doesn't help: without a context node "./a" has nothing to start from, even
    // though the link is a direct child of the div.
    EXPECT_TRUE(div.nodeForXPath(QStringLiteral("./a")).isNull());
    EXPECT_EQ(div.nodesForXPath(QStringLiteral("a"))->size(), 0);

    // Selecting nothing is an empty list, not a failure.
    const auto none = div.nodesForXPath(QStringLiteral("//span"));
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->isEmpty());
    EXPECT_TRUE(div.nodeForXPath(QStringLiteral("//span")).isNull());

    // A broken expression or one that yields no node set fails.
    EXPECT_FALSE(div.nodesForXPath(QStringLiteral("//a[")).has_value());
    // The expression is valid, but it evaluates to a number. The result can only carry nodes, so
    // this counts as a failure and not as an empty list.
    EXPECT_FALSE(div.nodesForXPath(QStringLiteral("count(//a)")).has_value());
    // No value is registered for this variable, so the evaluation itself fails although the syntax
    // is correct.
    EXPECT_FALSE(div.nodesForXPath(QStringLiteral("$nothing//a")).has_value());
    // A null node has no tree to search. The list form reports that as a failure, while the
    // single-node form below can only answer with a null node, the same answer it gives for
    // "nothing found".
    EXPECT_FALSE(HTMLNode().nodesForXPath(QStringLiteral("//a")).has_value());
    EXPECT_TRUE(HTMLNode().nodeForXPath(QStringLiteral("//a")).isNull());
}

// Expressions come from the rule file: one that visits every node for every
// node (minutes on a large page) stops at the operation limit and fails,
// while the usual queries on the same page go through.
TEST(HtmlNodeXPath, WorkIsBounded)
{
    // 3,000 blocks of div, p and a give 9,000 elements. The nested query further down would visit
    // all of them for each element, and that again for each link: 3,000 x 9,000 x 9,000, about 243
    // billion visits.
    QString html;
    for (int i = 0; i < 3000; ++i)
        html += QStringLiteral("<div class=floor><p>text <a href=x>%1</a></p></div>").arg(i);
    const HTMLParser parser = parse(html);
    const HTMLNode body = parser.body();
    // The ordinary query comes first to show that the limit leaves room for a page of this size.
    // Otherwise the failure after it could simply mean that the page is too large.
    EXPECT_EQ(body.nodesForXPath(QStringLiteral("//div[@class='floor']//a"))->size(), 3000);
    // Hours of work without the limit.
    EXPECT_FALSE(body.nodesForXPath(QStringLiteral("//a[count(//*[count(//*) > 0]) > 0]")).has_value());
    // The next evaluation has its whole allowance again.
    EXPECT_EQ(body.nodesForXPath(QStringLiteral("//p"))->size(), 3000);
}

// The operation limit doesn't bound time: libxml2 doesn't count merging node
// sets against it, and "//*/following::*" merges a set as large as the page
// for every element (minutes on this page, under the limit all along).
// Expressions from the rule file share a time budget per document instead.
TEST(HtmlNodeXPath, RuleExpressionsShareTheDocumentsTime)
{
    QString html;
    for (int i = 0; i < 2000; ++i)
        html += QStringLiteral("<div class=floor><p>text <a href=x>%1</a></p></div>").arg(i);
    const HTMLParser parser = parse(html);
    const HTMLNode body = parser.body();
    // This handle is fetched before the budget is used up, so that the checks below can show that
    // nodes obtained earlier are affected too.
    const HTMLNode firstLink = body.nodeForXPath(QStringLiteral("//a"));
    ASSERT_FALSE(firstLink.isNull());

    // The usual queries take little of it.
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(body.nodesForBudgetedXPath(QStringLiteral("//div[@class='floor']//a"))->size(), 2000);
    // Twenty full scans must not use up the budget. This also makes sure that the single
    // expression timed next is what spends it, not the queries before it.
    EXPECT_FALSE(body.isXPathBudgetSpent());

    QElapsedTimer timer;
    timer.start();
    // An evaluation stopped by the budget gives no value at all. The nodes collected up to that
    // point are not handed out as if they were the whole result.
    EXPECT_FALSE(body.nodesForBudgetedXPath(QStringLiteral("//*/following::*")).has_value());
    // The budget and one merge of the page's elements: a generous bound.
    EXPECT_LT(timer.elapsed(), HTMLXPath::kDocumentBudget.count() + 2000);
    EXPECT_TRUE(body.isXPathBudgetSpent());

    // Spent for the whole page: the cheapest expression, from any of its
    // nodes, now selects nothing at once.
    EXPECT_FALSE(body.nodesForBudgetedXPath(QStringLiteral("//a")).has_value());
    // Even "/", which would merely return the node itself, is refused. The single-node form shows
    // the refusal as a null node, so a caller has to ask isXPathBudgetSpent() to tell it from
    // "nothing found".
    EXPECT_TRUE(firstLink.nodeForBudgetedXPath(QStringLiteral("/")).isNull());
    EXPECT_TRUE(firstLink.isXPathBudgetSpent());
    // The client's own expressions have no budget, and another page has its own.
    EXPECT_EQ(body.nodesForXPath(QStringLiteral("//a"))->size(), 2000);
    // Parsing the same text again makes a new document. The budget belongs to the document and not
    // to its content, so this one starts with a full allowance.
    const HTMLParser other = parse(html);
    EXPECT_EQ(other.body().nodesForBudgetedXPath(QStringLiteral("//a"))->size(), 2000);
}

// Processor time used so far by the calling thread; time spent waiting for the processor isn't in
// it. Only the difference of two readings taken on the same thread means anything, so both have to
// be made by the thread that evaluates.
std::chrono::nanoseconds threadProcessorTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The budget is the processor time the expressions take, however the clock
// is read: a thread that shares its processor with busy ones keeps its
// fields, and many short evaluations add up like one long one.
TEST(HtmlNodeXPath, TheBudgetCountsProcessorTime)
{
    QString html;
    for (int i = 0; i < 2000; ++i)
        html += QStringLiteral("<div class=floor><p>text <a href=x>%1</a></p></div>").arg(i);
    // Held in nanoseconds like the measured times, so that the ratios and the half and double
    // bounds below need no unit conversion.
    const std::chrono::nanoseconds budget = HTMLXPath::kDocumentBudget;

    // Filled in by the measuring thread and read after that thread has been joined, which is why
    // the fields need no lock or atomics.
    struct Outcome
    {
        int evaluations = 0;
        bool spent = false;
        // The two times cover the same stretch of work: this one counts only while the thread
        // runs, the next one runs on while it waits. Their gap shows how much the rivals took.
        std::chrono::nanoseconds processor{};
        std::chrono::nanoseconds steady{};
    };
    // Evaluates `expression` on a fresh page, on a thread of its own, at
    // most `count` times or until the page's budget is spent, with `rivals`
    // threads spinning on the same processor. Nothing else runs between the
    // evaluations: a system call there would be where the thread gives way.
    const auto evaluateBeside = [&](int rivals, int count, const QString &expression) {
        // The process may be confined to certain processors, so number 0 can't be assumed to be
        // usable. The lowest one in the current mask is taken; with a mask of 2 and 3 that is 2.
        // The search loop relies on the mask having at least one entry.
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        sched_getaffinity(0, sizeof allowed, &allowed);
        int processor = 0;
        while (!CPU_ISSET(processor, &allowed))
            ++processor;
        // A mask with that single processor, applied to the rivals and to the measuring thread
        // alike. On separate processors they would not compete, and both clocks would show about
        // the same time.
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(processor, &one);

        // Carries nothing but the stop signal, so relaxed loads are enough for the spinning loops.
        // The outcome is handed over by the join of the measuring thread, not by this flag.
        std::atomic<bool> done = false;
        std::vector<std::thread> spinners;
        for (int i = 0; i < rivals; ++i) {
            // The captured locals are used by reference. That holds because each spinner is joined
            // before this function returns.
            spinners.emplace_back([&] {
                pthread_setaffinity_np(pthread_self(), sizeof one, &one);
                while (!done.load(std::memory_order_relaxed)) {
                }
            });
        }
        Outcome outcome;
        // A new thread is used so that pinning doesn't stick to the test's own thread, whose mask
        // later calls read again. It is joined at once, so the caller waits here while the rivals
        // are still spinning.
        std::thread([&] {
            pthread_setaffinity_np(pthread_self(), sizeof one, &one);
            // The page is parsed here, before either clock is read, so that the cost of parsing
            // stays out of the measurement. A fresh page also means an unspent budget for each
            // call.
            const HTMLParser parser = parse(html);
            const HTMLNode body = parser.body();
            const auto steadyStart = std::chrono::steady_clock::now();
            const std::chrono::nanoseconds start = threadProcessorTime();
            // The budget is looked at before each evaluation, so the one that uses it up is still
            // counted. The result is dropped because only the time matters here.
            while (outcome.evaluations < count && !body.isXPathBudgetSpent()) {
                body.nodesForBudgetedXPath(expression);
                ++outcome.evaluations;
            }
            // Read straight after the loop, before anything else on this thread can add to its
            // processor time.
            outcome.processor = threadProcessorTime() - start;
            outcome.steady = std::chrono::steady_clock::now() - steadyStart;
            outcome.spent = body.isXPathBudgetSpent();
        }).join();
        // Has to come before the joins: the spinners leave their loops only when they see it, and
        // joining them first would wait forever.
        done = true;
        for (std::thread &spinner : spinners)
            spinner.join();
        return outcome;
    };
    // Turns a share of the budget into a number of evaluations for this machine, from a sample run
    // without rivals. If the sample shows 0.5 ms per evaluation and the budget were 100 ms, a
    // share of 0.5 would give 0.5 x 100 / 0.5 = 100 evaluations.
    const auto evaluationsFor = [&](double share, const QString &expression) {
        const Outcome sample = evaluateBeside(0, 20, expression);
        // Divides by the evaluations really made, not by 20, since the sample stops early if it
        // spends its budget. At least one is made, because the page is fresh. The fraction is cut
        // off by the conversion to int.
        return int(share * budget / (sample.processor / sample.evaluations));
    };

    // Half the budget's processor time, over well more than the budget's
    // time on the clock.
    const QString scan = QStringLiteral("//div[@class='floor'][p/a = '1999']");
    // With three rivals the thread gets about a quarter of the processor, so half a budget of
    // processor time takes roughly two budgets on the clock. That leaves a margin for the check on
    // the steady time.
    const Outcome busy = evaluateBeside(3, evaluationsFor(0.5, scan), scan);
    // Guards the check after it: had the rivals not slowed the thread, an unspent budget would say
    // nothing about which clock is used.
    EXPECT_GT(busy.steady, budget) << "the rivals did not share the processor";
    EXPECT_FALSE(busy.spent) << "spent after " << busy.processor.count() / 1000 << " us of processor time";

    // Evaluations of a few microseconds each spend it near its time. The
    // loop ends where the budget is spent; the count only bounds it, well
    // past the budget: the sample's first evaluation, on a fresh page, can
    // take many times the rest, and a sample taken while the processor was
    // shared with another program's tests ran slower.
    const QString pick = QStringLiteral("//div[1]/p/a");
    // No rivals this time. Ten budgets' worth of evaluations is only a ceiling, and the loop is
    // expected to stop at about a tenth of it.
    const Outcome many = evaluateBeside(0, evaluationsFor(10, pick), pick);
    EXPECT_TRUE(many.spent);
    // The lower bound catches short evaluations being charged more than they take, the upper one
    // catches them being charged too little, for instance because each is rounded down to nothing.
    EXPECT_GT(many.processor, budget / 2);
    EXPECT_LT(many.processor, 2 * budget);
}

TEST(HtmlNodeXPath, AbsolutePathsInsidePredicatesAreRootedToo)
{
    const HTMLParser parser = parse(QStringLiteral("<div id=x><p><b>1</b></p></div><div id=y><p>2</p></div>"));
    const HTMLNode x = parser.body().nodeForXPath(QStringLiteral("//div[@id='x']"));
    const HTMLNode y = parser.body().nodeForXPath(QStringLiteral("//div[@id='y']"));
    // Selects paragraphs only where the node has no b below it. For y that count is 0 although the
    // page has a b inside x; counted over the whole document it would be 1, and y would select
    // nothing.
    const QString query = QStringLiteral("//p[count(//b) = 0]");
    EXPECT_EQ(texts(y.nodesForXPath(query)), QStringList{QStringLiteral("2")});
    EXPECT_TRUE(x.nodesForXPath(query)->isEmpty());
    // A union is put in document order whichever side a node came from. Below x that is the p and
    // then the b inside it, so position 2 is the b.
    EXPECT_EQ(x.nodesForXPath(QStringLiteral("(//p | //b)[2]"))->at(0).tagName(), QStringLiteral("b"));
}

TEST(HtmlNodeXPath, Rewriting)
{
    // An expression as written and the text it must be turned into before libxml2 evaluates it.
    struct Case {
        const char *in;
        const char *out;
    };
    const std::vector<Case> cases = {
        {"//a", "$dravik_root//a"},
        {"/", "$dravik_root"},
        {"/div/p", "$dravik_root/div/p"},
        {"a/b", "a/b"},
        {"//a[@href='/x//y']", "$dravik_root//a[@href='/x//y']"},
        {"//a | //b", "$dravik_root//a | $dravik_root//b"},
        {"(//a)[1]//b", "($dravik_root//a)[1]//b"},
        {"count(//a) div 2", "count($dravik_root//a) div 2"},
        {"//p[count(/b) > 1 and //c]", "$dravik_root//p[count($dravik_root/b) > 1 and $dravik_root//c]"},
        {"//*[@id]/text()", "$dravik_root//*[@id]/text()"},
        {"2 * //a", "2 * $dravik_root//a"},
        {"//div[.//a]", "$dravik_root//div[.//a]"},
        {"/ | //x", "$dravik_root | $dravik_root//x"},
        {"//a[contains(@class, \"x/y\")]/@href", "$dravik_root//a[contains(@class, \"x/y\")]/@href"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HTMLXPath::rootedExpression(QByteArray(c.in)), QByteArray(c.out)) << c.in;
}

TEST(HtmlNodeXPath, AttributesAndTextNodesAsResults)
{
    const HTMLParser parser = parse(QStringLiteral("<p><a href=\"/t/1\" title=标题>one</a> two</p>"));
    // An attribute comes back as a node of its own: its name serves as the tag name and its value
    // as both kinds of contents.
    const HTMLNode href = parser.body().nodeForXPath(QStringLiteral("//a/@href"));
    EXPECT_EQ(href.tagName(), QStringLiteral("href"));
    EXPECT_EQ(href.contents(), QStringLiteral("/t/1"));
    EXPECT_EQ(href.allContents(), QStringLiteral("/t/1"));
    EXPECT_EQ(parser.body().nodeForXPath(QStringLiteral("//a/@title")).contents(), QStringLiteral("标题"));
    // Only text directly inside the p is selected. "one" belongs to the link, so a single node is
    // left, and its leading space is kept.
    const auto textNodes = parser.body().nodesForXPath(QStringLiteral("//p/text()"));
    ASSERT_EQ(textNodes->size(), 1);
    EXPECT_EQ(textNodes->at(0).tagName(), QStringLiteral("text"));
    EXPECT_EQ(textNodes->at(0).allContents(), QStringLiteral(" two"));
}

// ------------------------------------------------------------------ texts

TEST(HtmlNodeText, MixedContent)
{
    const HTMLParser parser = parse(QStringLiteral("<p>one<b>two</b>three</p><p><i>only</i></p>"));
    const auto paragraphs = parser.body().nodesForXPath(QStringLiteral("//p"));
    const HTMLNode mixed = paragraphs->at(0);

    // The paragraph has three child nodes (text, b, text), but this list leaves the texts out.
    // firstChild() further down does not, and gives the leading text node.
    const QList<HTMLNode> children = mixed.children();
    ASSERT_EQ(children.size(), 1);
    EXPECT_EQ(children[0].tagName(), QStringLiteral("b"));
    EXPECT_TRUE(mixed.isHaveChild());
    // Three views of the same text: contents() gives the text before the first element,
    // allContents() everything in order including "two", and onlyNodeContents() the paragraph's
    // own pieces without "two", with a space at each end.
    EXPECT_EQ(mixed.contents(), QStringLiteral("one"));
    EXPECT_EQ(mixed.allContents(), QStringLiteral("onetwothree"));
    EXPECT_EQ(mixed.onlyNodeContents(), QStringLiteral(" onethree "));
    EXPECT_EQ(mixed.XMLString(), QStringLiteral("<p>one<b>two</b>three</p>"));
    // Describes the child elements only, indented by two spaces. The paragraph's own texts "one"
    // and "three" are not in it.
    EXPECT_EQ(mixed.allDescription(), QStringLiteral("  <b>two</b>"));
    EXPECT_EQ(mixed.firstChild().tagName(), QStringLiteral("text"));

    // An element first: no leading text.
    EXPECT_TRUE(paragraphs->at(1).contents().isNull());
    EXPECT_EQ(paragraphs->at(1).allContents(), QStringLiteral("only"));

    EXPECT_TRUE(HTMLNode().contents().isNull());
    EXPECT_TRUE(HTMLNode().XMLString().isNull());
    EXPECT_TRUE(HTMLNode().onlyNodeContents().isNull());
    EXPECT_TRUE(HTMLNode().tagName().isEmpty());
}

TEST(HtmlNodeText, OnlyNodeContentsDropsCarriageReturnEntities)
{
    // The br and the span split the div's own text. Finding "c" shows that text after a child
    // element is still collected, while "x" belongs to the span and must stay out.
    const HTMLParser parser = parse(QStringLiteral("<div>a&#13;b<br>c<span>x</span></div>"));
    const HTMLNode div = parser.body().nodeForXPath(QStringLiteral("//div"));
    EXPECT_FALSE(div.onlyNodeContents().contains(QStringLiteral("&#13;")));
    EXPECT_FALSE(div.onlyNodeContents().contains(QLatin1Char('x')));
    EXPECT_TRUE(div.onlyNodeContents().contains(QLatin1Char('c')));
}

TEST(HtmlNodeText, MarkupIsKeptAsItStands)
{
    // An escaped tag in a post and an escaped ampersand in a link must not
    // come back decoded.
    const HTMLParser parser = parse(QStringLiteral(
        "<div class=post>%3Cimg src=x onerror=alert(1)%3E <a href=\"/s?q=a%26b&amp;p=2\">搜索</a></div>"));
    const HTMLNode post = parser.body().nodeForXPath(QStringLiteral("//div"));
    const QString html = post.XMLString();
    // Percent escapes are plain characters to HTML. Decoding them while serialising would turn
    // this text into a real img element with a script handler.
    EXPECT_TRUE(html.contains(QStringLiteral("%3Cimg src=x onerror=alert(1)%3E"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<img")));
    // Both levels of escaping in the link have to survive: "%26" is part of the value of q, while
    // "&amp;" separates q from p. Undoing the first would cut q short at "a".
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"/s?q=a%26b&amp;p=2\""))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral(">搜索</a>")));
    EXPECT_EQ(post.description(), html);
    // The number passed makes no difference to the markup of this node.
    EXPECT_EQ(post.XMLStringWithOptions(7), html);
}

TEST(HtmlNodeText, NamesAndKinds)
{
    const HTMLParser parser = parse(QStringLiteral("<ul class=\"list main\"><li>x</li><!-- note --></ul><pre>p</pre>"));
    const HTMLNode list = parser.body().nodeForXPath(QStringLiteral("//ul"));
    EXPECT_EQ(list.className(), QStringLiteral("list main"));
    EXPECT_TRUE(list.isTagNode(QStringLiteral("ul")));
    // The tag comparison is case-sensitive. The parser stores HTML names in lower case, so a name
    // in capitals matches nothing.
    EXPECT_FALSE(list.isTagNode(QStringLiteral("UL")));
    EXPECT_FALSE(list.isTagNode(QString()));
    // The class is compared as one whole string, not class by class.
    EXPECT_TRUE(list.isTagNode(QStringLiteral("ul"), QStringLiteral("class"), QStringLiteral("list main")));
    // Comments count among the children; text nodes do not.
    ASSERT_EQ(list.children().size(), 2);
    ASSERT_EQ(list.commentNodes().size(), 1);

    struct Case {
        QString xpath;
        int kind;
    };
    // Pins the number reported for each sort of node. Text and comment nodes have kinds of their
    // own, and "/" selects the body itself, so the last row is the kind of a body element.
    const std::vector<Case> cases = {
        {QStringLiteral("//ul"), 7},      {QStringLiteral("//li"), 6},
        {QStringLiteral("//pre"), 11},    {QStringLiteral("//li/text()"), 1},
        {QStringLiteral("//comment()"), 13}, {QStringLiteral("/"), 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parser.body().nodeForXPath(c.xpath).nodetype(), c.kind) << c.xpath.toStdString();
}

// ------------------------------------------------------------- attributes

TEST(HtmlNodeAttributes, Matching)
{
    const HTMLParser parser = parse(QStringLiteral(
        "<img data-src=\"a.jpg\" src=\"b.jpg\" Title=\"T\" ORIGINAL=\"o.jpg\" alt>"));
    const HTMLNode img = parser.body().nodeForXPath(QStringLiteral("//img"));
    ASSERT_FALSE(img.isNull());

    struct Case {
        QString name;
        bool partial;
        bool noCase;
        QString value; // null: none found
    };
    // Without the partial flag the whole name has to match; with it, the first attribute in page
    // order that contains the name wins. An empty name finds nothing even then, although each name
    // contains the empty string.
    const std::vector<Case> cases = {
        {QStringLiteral("src"), false, false, QStringLiteral("b.jpg")},
        {QStringLiteral("src"), true, false, QStringLiteral("a.jpg")}, // data-src comes first
        {QStringLiteral("title"), false, false, QStringLiteral("T")},  // the parser lower-cases names
        {QStringLiteral("TITLE"), false, false, QString()},
        {QStringLiteral("TITLE"), false, true, QStringLiteral("T")},
        {QStringLiteral("ORIG"), true, true, QStringLiteral("o.jpg")},
        {QStringLiteral(""), true, false, QString()},
        {QStringLiteral("alt"), false, false, QString()}, // no value
        {QString(), false, false, QString()},
    };
    for (const Case &c : cases) {
        const QString found = img.getAttributeName(c.name, c.partial, c.noCase);
        EXPECT_EQ(found, c.value) << c.name.toStdString() << " " << c.partial << c.noCase;
        // Needed beside the comparison above, because Qt treats a null and an empty string as
        // equal. Only this line tells "not found" from "found with an empty value".
        EXPECT_EQ(found.isNull(), c.value.isNull()) << c.name.toStdString();
        EXPECT_EQ(img.getAttributeNamed(c.name, c.partial, c.noCase), c.value) << c.name.toStdString();
    }
    EXPECT_EQ(img.getAttributeNamed(QStringLiteral("src")), QStringLiteral("b.jpg"));
    EXPECT_TRUE(img.getAttributeNamed(QString()).isNull());
    EXPECT_TRUE(img.isHaveAttribute(QStringLiteral("src")));
    // An attribute written without a value counts as absent here, in line with the lookup and the
    // map of all attributes.
    EXPECT_FALSE(img.isHaveAttribute(QStringLiteral("alt")));
    EXPECT_TRUE(img.isHaveAttribute(QStringLiteral("src"), QStringLiteral("b.jpg")));
    EXPECT_FALSE(img.isHaveAttribute(QStringLiteral("src"), QStringLiteral("b")));
    EXPECT_TRUE(img.isHaveAttribute(QStringLiteral("src"), QStringLiteral("b"), true));
    // An empty or a null value never counts as a match here, not even a partial one, though
    // "b.jpg" contains the empty string.
    EXPECT_FALSE(img.isHaveAttribute(QStringLiteral("src"), QStringLiteral(""), true));
    EXPECT_FALSE(img.isHaveAttribute(QStringLiteral("src"), QString()));
    const QMap<QString, QString> all = img.allAttributeInfo();
    EXPECT_EQ(all.size(), 4); // alt has no value
    EXPECT_EQ(all.value(QStringLiteral("original")), QStringLiteral("o.jpg"));
    EXPECT_TRUE(img.isHaveAttribute());
    EXPECT_FALSE(parser.body().isHaveAttribute());
}

TEST(HtmlNodeAttributes, Editing)
{
    const HTMLParser parser = parse(QStringLiteral("<a href=\"/old\" class=c disabled>x</a>"));
    HTMLNode link = parser.body().nodeForXPath(QStringLiteral("//a"));

    // The value is taken as literal text. The ampersand and the angle brackets read back
    // unchanged, so a caller must not escape them first.
    link.setAttributeNamed(QStringLiteral("href"), QStringLiteral("/new?a=1&b=<2>"));
    EXPECT_EQ(link.getAttributeNamed(QStringLiteral("href")), QStringLiteral("/new?a=1&b=<2>"));
    // Setting changes an attribute that exists and does nothing for a missing one. addAttribute()
    // below is the call that creates one, and it also overwrites an existing value, as with class.
    link.setAttributeNamed(QStringLiteral("missing"), QStringLiteral("v"));
    EXPECT_TRUE(link.getAttributeNamed(QStringLiteral("missing")).isNull());

    link.addAttribute(QStringLiteral("original"), QStringLiteral("p.jpg"));
    link.addAttribute(QStringLiteral("disabled"), QStringLiteral("yes")); // valueless one gets the value
    link.addAttribute(QStringLiteral("class"), QStringLiteral("d"));
    link.addAttribute(QStringLiteral("ignored"), QString());
    EXPECT_EQ(link.getAttributeNamed(QStringLiteral("original")), QStringLiteral("p.jpg"));
    EXPECT_EQ(link.getAttributeNamed(QStringLiteral("disabled")), QStringLiteral("yes"));
    EXPECT_EQ(link.getAttributeNamed(QStringLiteral("class")), QStringLiteral("d"));
    // The four are href, class, disabled and original. "missing" was never created, and "ignored"
    // was passed a null value, which adds nothing.
    EXPECT_EQ(link.allAttributeInfo().size(), 4);

    // In a query on the link "/" is the link itself, so this is its own class attribute. The
    // handle is taken before the removal to see what becomes of it.
    const HTMLNode classAttribute = link.nodeForXPath(QStringLiteral("/@class"));
    link.removeAttributeForName(QStringLiteral("class"));
    EXPECT_TRUE(link.getAttributeNamed(QStringLiteral("class")).isNull());
    EXPECT_EQ(classAttribute.contents(), QStringLiteral("d")); // the handle stays usable

    // An attribute found by a query is wrapped as an ordinary node, so its pointer has to be cast
    // back to the attribute type that this overload takes.
    link.removeAttribute(reinterpret_cast<xmlAttrPtr>(link.nodeForXPath(QStringLiteral("/@href")).htmlNode()));
    EXPECT_TRUE(link.getAttributeNamed(QStringLiteral("href")).isNull());
    link.removeAllAttribute();
    EXPECT_TRUE(link.allAttributeInfo().isEmpty());
    EXPECT_EQ(link.XMLString(), QStringLiteral("<a>x</a>"));
}

// --------------------------------------------------------------- searches

TEST(HtmlNodeSearch, BelowTheNode)
{
    const HTMLParser parser = parse(QStringLiteral(
        "<div id=top class=box><div class=\"post first\"><span class=time>1</span></div>"
        "<div class=post><span class=time>2</span><img src=a.gif></div></div><span class=time>out</span>"));
    const HTMLNode top = parser.body().nodeForXPath(QStringLiteral("//div[@id='top']"));

    // The search runs through all levels in page order and stays below the node: the span holding
    // "out" follows the div and is in none of these results.
    EXPECT_EQ(top.findChildTag(QStringLiteral("span")).allContents(), QStringLiteral("1"));
    EXPECT_EQ(texts(top.findChildTags(QStringLiteral("span"))), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(top.findChildTags(QStringLiteral("div")).size(), 2); // never the node itself
    // The flags allow a part of the name and ignore case, so "SP" finds both spans. Without them,
    // on the next line, even the full name in capitals finds nothing.
    EXPECT_EQ(top.findChildTags(QStringLiteral("SP"), true, true).size(), 2);
    EXPECT_TRUE(top.findChildTag(QStringLiteral("SPAN")).isNull());

    // An exact value is wanted, so the div with "post first" is passed over and the second div
    // answers with its span "2". With partial matching, below, both divs count.
    EXPECT_EQ(top.findChildWithAttribute(QStringLiteral("class"), QStringLiteral("post"), false)
                  .findChildTag(QStringLiteral("span"))
                  .allContents(),
              QStringLiteral("2"));
    EXPECT_EQ(top.findChildrenWithAttribute(QStringLiteral("class"), QStringLiteral("post"), true).size(), 2);
    EXPECT_EQ(top.findChildrenOfClass(QStringLiteral("time")).size(), 2);
    EXPECT_EQ(top.findChildOfClass(QStringLiteral("post")).getAttributeNamed(QStringLiteral("class")),
              QStringLiteral("post"));

    // The first match decides; a match of another tag gives nothing.
    EXPECT_TRUE(top.findFirstChildWithAttribute(QStringLiteral("class"), QStringLiteral("post"), true,
                                                QStringLiteral("span"))
                    .isNull());
    EXPECT_FALSE(top.findChildDivWithAttribute(QStringLiteral("class"), QStringLiteral("post")).isNull());
    EXPECT_FALSE(top.findChildWithAttributeAndNodeTag(QStringLiteral("class"), QStringLiteral("time"),
                                                      QStringLiteral("span"))
                     .isNull());
    // With no value given, having the attribute is enough.
    EXPECT_EQ(top.findChildrenTags(QStringLiteral("img"), QStringLiteral("src")).size(), 1);
    EXPECT_EQ(top.findChildrenTags(QStringLiteral("span"), QStringLiteral("class"), QStringLiteral("time")).size(), 2);
    EXPECT_EQ(top.findChildrenTags(QStringLiteral("div"), QStringLiteral("class"), QStringLiteral("first"), true).size(),
              1);
}

TEST(HtmlNodeSearch, FirstLevel)
{
    const HTMLParser parser = parse(QStringLiteral(
        "<div><p class=a>1</p><section><p class=a>deep</p></section><p class=ab>2</p></div><div></div>"));
    const HTMLNode div = parser.body().nodeForXPath(QStringLiteral("//div"));
    EXPECT_EQ(div.findChildFromFirstLevelTag(QStringLiteral("p"), false).allContents(), QStringLiteral("1"));
    EXPECT_EQ(div.findChildFromFirstLevelTag(QStringLiteral("SECT"), true, true).tagName(), QStringLiteral("section"));
    // The paragraph "deep" sits inside the section and is left out, since only direct children are
    // looked at.
    EXPECT_EQ(texts(div.findChildFromFirstLevelTags(QStringLiteral("p"), false)),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // Partial matching accepts both "a" and "ab". Unlike the tag search above, which returns the
    // first match, this one goes on and keeps the last, the paragraph "2".
    EXPECT_EQ(div.findChildFromFirstLevelAttribute(QStringLiteral("class"), QStringLiteral("a"), true).allContents(),
              QStringLiteral("2")); // the last match
    const HTMLNode empty = parser.body().nodeForXPath(QStringLiteral("//div[2]"));
    // For a node without children the list form returns no value instead of an empty list, so the
    // result has to be tested before it is used.
    EXPECT_FALSE(empty.findChildFromFirstLevelTags(QStringLiteral("p"), false).has_value());
    EXPECT_TRUE(empty.findChildFromFirstLevelTag(QStringLiteral("p"), false).isNull());
}

// ------------------------------------------------------------------ removal

TEST(HtmlNodeRemoval, NestedMatchesGoWithTheirParent)
{
    const HTMLParser parser = parse(QStringLiteral(
        "<div id=post><iframe id=a><iframe id=b></iframe></iframe><p>keep</p><iframe id=c></iframe></div>"));
    HTMLNode post = parser.body().nodeForXPath(QStringLiteral("//div"));
    // Taken before the removal. Both iframes match the tag, but b lies inside a and so leaves the
    // tree together with it.
    const HTMLNode inner = post.nodeForXPath(QStringLiteral("//iframe[@id='b']"));
    post.removeChildWithTags(QStringLiteral("iframe"));
    EXPECT_EQ(post.XMLString(), QStringLiteral("<div id=\"post\"><p>keep</p></div>"));
    // Handles on removed nodes stay valid, with their subtree.
    EXPECT_EQ(inner.getAttributeNamed(QStringLiteral("id")), QStringLiteral("b"));
    // b still hangs below a, so it was not unlinked a second time by itself; that would have torn
    // the removed subtree apart.
    EXPECT_EQ(inner.parent().getAttributeNamed(QStringLiteral("id")), QStringLiteral("a"));
}

TEST(HtmlNodeRemoval, Variants)
{
    const QString html = QStringLiteral(
        "<div><p class=ad>ad one</p><p>text</p><span><p class=ad>ad two</p></span><p class=x>x</p></div>");
    // One removal call and the paragraphs that must be left. Before it the texts are "ad one",
    // "text", "ad two" and "x", with "ad two" one level deeper inside the span.
    struct Case {
        const char *what;
        std::function<void(HTMLNode &)> remove;
        QStringList left; // texts of the remaining p elements
    };
    // In the "wrong tag" row the first element of class ad is a p, so asking for a span removes
    // nothing. "Children only" spares "ad two" inside the span. Indexes start at 0, so index 1 is
    // the paragraph "text", and an index past the end is ignored.
    const std::vector<Case> cases = {
        {"first tag", [](HTMLNode &n) { n.removeChildWithTag(QStringLiteral("p")); },
         {"text", "ad two", "x"}},
        {"first tag with value",
         [](HTMLNode &n) { n.removeChildWithTag(QStringLiteral("p"), QStringLiteral("class"), QStringLiteral("x")); },
         {"ad one", "text", "ad two"}},
        {"first with value, wrong tag",
         [](HTMLNode &n) { n.removeChildWithTag(QStringLiteral("span"), QStringLiteral("class"), QStringLiteral("ad")); },
         {"ad one", "text", "ad two", "x"}},
        {"every tag carrying the attribute",
         [](HTMLNode &n) { n.removeChildWithTags(QStringLiteral("p"), QStringLiteral("class")); }, {"text"}},
        {"every tag with the value",
         [](HTMLNode &n) { n.removeChildWithTags(QStringLiteral("p"), QStringLiteral("class"), QStringLiteral("ad")); },
         {"text", "x"}},
        {"first tag carrying the attribute",
         [](HTMLNode &n) { n.removeChildWithTag(QStringLiteral("p"), QStringLiteral("class")); },
         {"text", "ad two", "x"}},
        {"children only", [](HTMLNode &n) { n.removeOnlyChildWithTags(QStringLiteral("p")); }, {"ad two"}},
        {"content matches",
         [](HTMLNode &n) {
             // The last argument has to occur in the text of the element: "ad one" contains "one",
             // so that paragraph goes.
             n.removeChildWithTag(QStringLiteral("p"), QStringLiteral("class"), QStringLiteral("ad"),
                                  QStringLiteral("one"));
         },
         {"text", "ad two", "x"}},
        {"content does not match",
         [](HTMLNode &n) {
             n.removeChildWithTag(QStringLiteral("p"), QStringLiteral("class"), QStringLiteral("ad"),
                                  QStringLiteral("zzz"));
         },
         {"ad one", "text", "ad two", "x"}},
        {"by index", [](HTMLNode &n) { n.removeChildAtIndex(1); }, {"ad one", "ad two", "x"}},
        {"index out of range", [](HTMLNode &n) { n.removeChildAtIndex(9); }, {"ad one", "text", "ad two", "x"}},
        {"everything", [](HTMLNode &n) { n.removeAllChildren(); }, {}},
    };
    for (const Case &c : cases) {
        // Each case changes the tree, so each gets a page of its own and doesn't depend on the
        // rows before it.
        const HTMLParser parser = parse(html);
        HTMLNode div = parser.body().nodeForXPath(QStringLiteral("//div"));
        c.remove(div);
        EXPECT_EQ(texts(div.nodesForXPath(QStringLiteral("//p"))), c.left) << c.what;
    }
}

TEST(HtmlNodeRemoval, OnlyOwnChildren)
{
    const HTMLParser parser = parse(QStringLiteral("<div id=a><p>1</p></div><div id=b><p>2</p></div>"));
    HTMLNode a = parser.body().nodeForXPath(QStringLiteral("//div[@id='a']"));
    const HTMLNode otherParagraph = parser.body().nodeForXPath(QStringLiteral("//div[@id='b']/p"));
    // The paragraph belongs to the other div, so the call must leave it where it is. Both
    // paragraphs are still counted afterwards.
    a.removeHTMLChild(otherParagraph);
    EXPECT_EQ(parser.body().nodesForXPath(QStringLiteral("//p"))->size(), 2);
    a.removeHTMLChild(a.nodeForXPath(QStringLiteral("/p")));
    EXPECT_EQ(parser.body().nodesForXPath(QStringLiteral("//p"))->size(), 1);
}

// ------------------------------------------------------ creation, insertion

std::set<xmlNodePtr> gFreed;

// libxml2 calls this when it is about to free a node. Only the address is kept, to be compared
// later; it must not be followed, as the memory is gone by then.
void recordFree(xmlNodePtr node)
{
    gFreed.insert(node);
}

// Records the nodes libxml2 frees while a test runs. The addresses are emptied before each test,
// so one left over from an earlier test can't pass for a freed node.
class HtmlNodeLifetime : public testing::Test
{
protected:
    void SetUp() override
    {
        gFreed.clear();
        mPrevious = xmlDeregisterNodeDefault(recordFree);
    }
    // Puts the earlier callback back, even if it was null. Otherwise later tests would go on
    // adding addresses to the set.
    void TearDown() override { xmlDeregisterNodeDefault(mPrevious); }

private:
    xmlDeregisterNodeFunc mPrevious = nullptr;
};

TEST_F(HtmlNodeLifetime, MadeNodesLiveWithTheirHandleOrTheirTree)
{
    xmlNodePtr loose = nullptr;
    {
        const HTMLNode node(QStringLiteral("video"));
        // The raw pointer outlives the handles on purpose. After the inner scope ends it is only
        // looked up in the set, never followed.
        loose = node.htmlNode();
        EXPECT_FALSE(node.htmlNodeIsNull());
        const HTMLNode copy = node; // copies share the node
        EXPECT_EQ(copy, node);
    }
    EXPECT_TRUE(gFreed.count(loose)) << "a node never inserted goes with its handles";

    gFreed.clear(); // a new node may take the freed one's address
    xmlNodePtr inserted = nullptr;
    {
        const HTMLParser parser = parse(QStringLiteral("<div><embed src=movie.swf></div>"));
        {
            HTMLNode video(QStringLiteral("video"));
            video.addAttribute(QStringLiteral("src"), QStringLiteral("movie.mp4"));
            // The address has to be taken before the insertion, because the handle is null once
            // the tree owns the node.
            inserted = video.htmlNode();
            EXPECT_TRUE(parser.body().nodeForXPath(QStringLiteral("//embed")).addPrevSibling(video));
            EXPECT_TRUE(video.htmlNodeIsNull()); // the tree has it now
        }
        // The handle has gone out of scope here, yet the node must live on: the document owns it
        // until the parser and the last handle on its tree are gone.
        EXPECT_FALSE(gFreed.count(inserted));
        EXPECT_EQ(parser.body().nodeForXPath(QStringLiteral("//div")).XMLString(),
                  QStringLiteral("<div><video src=\"movie.mp4\"></video><embed src=\"movie.swf\"></embed></div>"));
    }
    EXPECT_TRUE(gFreed.count(inserted)) << "an inserted node goes with the document";
    // A null name makes no node at all, only a null handle.
    EXPECT_TRUE(HTMLNode(QString()).isNull());
}

TEST_F(HtmlNodeLifetime, RemovedNodesLastUntilTheirTreeGoes)
{
    xmlNodePtr removed = nullptr;
    {
        // Both handles are declared outside the parser's scope, so that they alone keep the tree
        // alive after it has gone.
        HTMLNode div;
        HTMLNode gone;
        {
            const HTMLParser parser = parse(QStringLiteral("<div><p>gone</p><p>kept</p></div>"));
            div = parser.body().nodeForXPath(QStringLiteral("//div"));
            gone = div.nodeForXPath(QStringLiteral("/p"));
            removed = gone.htmlNode();
            div.removeHTMLChild(gone);
        }
        // At this point the parser is gone and the paragraph is out of the tree, but a removal
        // only detaches it. Its memory goes with the tree, once the last handle has been dropped.
        EXPECT_FALSE(gFreed.count(removed));
        EXPECT_EQ(gone.allContents(), QStringLiteral("gone"));
        // It can go back in.
        EXPECT_TRUE(div.addChild(gone));
        // A child is added at the end, so the order is now reversed from the page's.
        EXPECT_EQ(texts(div.nodesForXPath(QStringLiteral("//p"))),
                  (QStringList{QStringLiteral("kept"), QStringLiteral("gone")}));
    }
    EXPECT_TRUE(gFreed.count(removed));
}

TEST(HtmlNodeInsertion, MovesBetweenDocumentsKeepHandlesValid)
{
    HTMLNode moved;
    {
        const HTMLParser from = parse(QStringLiteral("<p id=src>文字<b>粗</b></p>"));
        const HTMLParser to = parse(QStringLiteral("<div id=dst></div>"));
        moved = from.body().nodeForXPath(QStringLiteral("//p"));
        HTMLNode target = to.body().nodeForXPath(QStringLiteral("//div"));
        // The node is moved, not copied: the checks below find it in the second page and no longer
        // in the first. This handle came from a parsed page and stays usable, unlike that of a
        // newly made node, which becomes null on insertion.
        EXPECT_TRUE(target.addChild(moved));
        EXPECT_EQ(to.body().nodeForXPath(QStringLiteral("//b")).allContents(), QStringLiteral("粗"));
        EXPECT_TRUE(from.body().nodeForXPath(QStringLiteral("//p")).isNull());
    }
    // Both parsers are gone; the node reached through the first still works.
    EXPECT_EQ(moved.parent().getAttributeNamed(QStringLiteral("id")), QStringLiteral("dst"));
    EXPECT_EQ(moved.XMLString(), QStringLiteral("<p id=\"src\">文字<b>粗</b></p>"));
}

TEST(HtmlNodeInsertion, InsertAndRefuse)
{
    const HTMLParser parser = parse(QStringLiteral("<ul><li>a</li>text<li>c</li></ul>"));
    HTMLNode list = parser.body().nodeForXPath(QStringLiteral("//ul"));
    // Made with its tag and its text, and without a parent until it is inserted.
    const HTMLNode item(QStringLiteral("li"), QStringLiteral("b"));
    // Index 1 is the text node between the items.
    EXPECT_TRUE(list.insertChild(item, 1));
    EXPECT_EQ(list.XMLString(), QStringLiteral("<ul><li>a</li><li>b</li>text<li>c</li></ul>"));
    // The list now has four child nodes, the text included, so index 4 is just past the last one
    // and appends. That makes five, and index 9 in the next call is refused.
    EXPECT_TRUE(list.insertChild(HTMLNode(QStringLiteral("li"), QStringLiteral("d")), 4));
    EXPECT_FALSE(list.insertChild(HTMLNode(QStringLiteral("li")), 9));
    EXPECT_TRUE(list.nodeForXPath(QStringLiteral("/li")).addNextSibling(HTMLNode(QStringLiteral("hr"))));
    EXPECT_EQ(list.XMLString(), QStringLiteral("<ul><li>a</li><hr><li>b</li>text<li>c</li><li>d</li></ul>"));

    // No node into itself or below itself, no sibling of a node without a
    // parent, no null node.
    HTMLNode first = list.nodeForXPath(QStringLiteral("/li"));
    // Either of these two moves would close a loop in the tree, the first directly and the second
    // through the parent. Walking or freeing such a tree would not end, so they are refused before
    // anything is changed.
    EXPECT_FALSE(first.addChild(first));
    EXPECT_FALSE(first.addChild(list));
    EXPECT_FALSE(list.addChild(HTMLNode()));
    // A made node with no parent, so there is no place beside it where a sibling could go.
    HTMLNode loose(QStringLiteral("span"));
    EXPECT_FALSE(loose.addPrevSibling(HTMLNode(QStringLiteral("b"))));
    EXPECT_FALSE(HTMLNode().addChild(loose));

    // Replaces all the children, the text node included, and does not append to them.
    list.setChildren({HTMLNode(QStringLiteral("li"), QStringLiteral("only"))});
    EXPECT_EQ(list.XMLString(), QStringLiteral("<ul><li>only</li></ul>"));
    // The items taken out are still whole.
    EXPECT_EQ(first.XMLString(), QStringLiteral("<li>a</li>"));
}

TEST(HtmlNodeInsertion, StringValueIsLiteralText)
{
    // The value isn't parsed as markup: "&amp;" stays five characters and "<b>" makes no element.
    // Escaping takes place only when the node is serialised.
    HTMLNode span(QStringLiteral("span"), QStringLiteral("<b>&amp; 中"));
    EXPECT_EQ(span.contents(), QStringLiteral("<b>&amp; 中"));
    const HTMLParser parser = parse(QStringLiteral("<div><i>old</i></div>"));
    HTMLNode div = parser.body().nodeForXPath(QStringLiteral("//div"));
    const HTMLNode old = div.nodeForXPath(QStringLiteral("/i"));
    EXPECT_TRUE(div.addChild(span));
    // The span is looked up again because the insertion has made its original handle null.
    div.nodeForXPath(QStringLiteral("/span")).setStringValue(QStringLiteral("a<b>"));
    EXPECT_EQ(div.XMLString(), QStringLiteral("<div><i>old</i><span>a&lt;b&gt;</span></div>"));
    // On an element with children this drops them all and leaves a single text. The old i element
    // is only detached, so its handle still reads "old" at the end.
    div.setStringValue(QStringLiteral("x & y"));
    EXPECT_EQ(div.XMLString(), QStringLiteral("<div>x &amp; y</div>"));
    EXPECT_EQ(old.allContents(), QStringLiteral("old"));
}

TEST(HtmlNodeInsertion, WrappingRawNodes)
{
    const HTMLParser parser = parse(QStringLiteral("<p>x</p>"));
    const HTMLNode paragraph = parser.body().nodeForXPath(QStringLiteral("//p"));
    // Wrapping the pointer makes another handle on the same node, not a copy, so the two compare
    // equal.
    const HTMLNode wrapped(paragraph.htmlNode());
    EXPECT_EQ(wrapped, paragraph);
    EXPECT_EQ(HTMLNode::HTMLNodeWithXMLNode(paragraph.htmlNode()).allContents(), QStringLiteral("x"));
    EXPECT_TRUE(HTMLNode::isXmlNodePtr(paragraph.htmlNode()));
    // A libxml2 document can be passed around as a node pointer as well, so this check has to go
    // by the type stored in the structure.
    EXPECT_FALSE(HTMLNode::isXmlNodePtr(parser.doc().htmlNode()));
    EXPECT_FALSE(HTMLNode::isXmlDocPtr(parser.doc().htmlNode())); // an HTML document
    EXPECT_TRUE(HTMLNode::lastError().isNull());
}

} // namespace
