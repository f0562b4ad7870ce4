/*
 * Checks how a rule text becomes a BBSNode and how BBSParserCenter::parserScope turns that node,
 * together with a page and an address, into a text, a list or nothing. The grammar tests parse
 * {{name:value}} pieces joined by -|- and read the parts back through the node. The evaluation
 * tests pick a starting node, select with xpath, read with getscope, then let regex, option and
 * format work on the text, with default and value as fallbacks. Where a result may be absent, null
 * is checked apart from empty, because the two compare equal as QString. The last tests build
 * their own pages to bound the cost of patterns and expressions.
 */
#include "forum/html/HTMLParser.h"
#include "forum/rules/BBSNode.h"
#include "forum/rules/BBSParserCenter.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace {

// ------------------------------------------------------------------ grammar

TEST(RulesGrammar, TextWithoutHyphenIsNoRule)
{
    // A null text and a text without a separator both give a null pointer, so callers have to test
    // the result before using it. A single trailing -|- is enough to turn the same piece into a
    // rule.
    EXPECT_EQ(BBSNode::NodeFromPath(QString()), nullptr);
    EXPECT_EQ(BBSNode::NodeFromPath(u"{{xpath://div}}"_s), nullptr);
    const auto node = BBSNode::NodeFromPath(u"{{xpath://div}}-|-"_s);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->xpath(), u"//div"_s);
    // The same text gives the same parsed rule.
    EXPECT_EQ(BBSNode::NodeFromPath(u"{{xpath://div}}-|-"_s), node);
}

// One long rule covers the pieces together. The spaces and newline around the scope piece show
// that blanks outside the braces and before the name are dropped, and the unknown name is passed
// over without spoiling the pieces after it.
TEST(RulesGrammar, PiecesKeysAndReplacement)
{
    const auto node = BBSNode::parse(
        u"  {{ scope:self }} \n-|-{{xpath://a[@class='t']}}-|-xpath://b-|-{{unknown:1}}-|-{{getscope:attr:href}}"
        "-|-{{regex: post-(\\d+)}}-|-{{capture:2}}-|-{{capture:1}}-|-{{match:0}}-|-{{default:none}}"
        "-|-{{format:<%@>}}-|-{{option:+}}-|-{{okey:5}}-|-{{matchregex:\\d}}"_s);
    // Every later line dereferences the node, so a failed parse has to end the test here.
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->scope(), u"self"_s);
    EXPECT_EQ(node->xpath(), u"//a[@class='t']"_s); // the piece without braces is skipped
    EXPECT_EQ(node->getscope(), u"attr"_s);
    EXPECT_EQ(node->key(), u"href"_s);
    EXPECT_EQ(node->regex(), u" post-(\\d+)"_s); // the value after the colon is not trimmed
    EXPECT_EQ(node->capture(), u"1"_s);          // a later piece replaces
    EXPECT_EQ(node->match(), u"0"_s);
    // A match of 0 is kept as text and also switches isNeedMatch off, which lets an evaluation go
    // on with the whole text when the regex finds nothing.
    EXPECT_FALSE(node->isNeedMatch());
    EXPECT_EQ(node->defaultValue(), u"none"_s);
    EXPECT_EQ(node->format(), u"<%@>"_s);
    EXPECT_EQ(node->option(), u"+"_s);
    EXPECT_EQ(node->okey(), u"5"_s);
    EXPECT_EQ(node->matchregex(), u"\\d"_s);
    EXPECT_TRUE(node->isAttrScope());
    EXPECT_FALSE(node->isListScope());
}

TEST(RulesGrammar, GetscopeWords)
{
    // A null expectation means the word is absent. The getscope piece needs two words after its
    // name, parted by a colon, and when it has only one, both parts stay null.
    struct Case
    {
        QString text;
        QString getscope;
        QString key;
    } cases[] = {
        {u"{{getscope:attr:data-src}}-|-"_s, u"attr"_s, u"data"_s}, // a name ends at the hyphen
        {u"{{getscope:list}}-|-"_s, QString(), QString()},          // both words are required
        {u"{{getscope:nil:href}}-|-"_s, QString(), u"href"_s},      // nil clears each word on its own
        {u"{{getscope:text:nil}}-|-"_s, u"text"_s, QString()},
        {u"{{getscope:alltext:x}}-|-{{getscope:broken}}-|-"_s, QString(), QString()},
        {u"{{getscope:文本:名字}}-|-"_s, u"文本"_s, u"名字"_s}, // \w takes Chinese
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto node = BBSNode::parse(c.text);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getscope(), c.getscope);
        // QString's == treats null and empty as equal, so the line above would pass for an empty
        // text too. Comparing isNull tells a missing word from an empty one.
        EXPECT_EQ(node->getscope().isNull(), c.getscope.isNull());
        EXPECT_EQ(node->key(), c.key);
        EXPECT_EQ(node->key().isNull(), c.key.isNull());
    }
}

TEST(RulesGrammar, ValuesAndNil)
{
    // Two or more real values collect in values(), and nil is left out of the list. Here a, nil
    // and b leave value() null and values() as a and b.
    auto node = BBSNode::parse(u"{{value:a}}-|-{{value:nil}}-|-{{value:b}}"_s);
    EXPECT_TRUE(node->value().isNull());
    EXPECT_EQ(node->values(), QStringList({u"a"_s, u"b"_s}));

    // A nil in front of one real value does not start a list: the single text goes to value() and
    // values() stays empty. Evaluation depends on this difference to answer with a text or with a
    // list.
    node = BBSNode::parse(u"{{value:nil}}-|-{{value:only}}"_s);
    EXPECT_EQ(node->value(), u"only"_s);
    EXPECT_TRUE(node->values().isEmpty());

    // A later nil erases what an earlier piece set, so the default x is gone. A nil scope reads
    // the same as no scope at all.
    node = BBSNode::parse(u"{{default:x}}-|-{{default:nil}}-|-{{scope:nil}}"_s);
    EXPECT_TRUE(node->defaultValue().isNull());
    EXPECT_TRUE(node->scope().isNull());
}

TEST(RulesGrammar, OptionArithmetic)
{
    // Both operands are read as clamped 32-bit numbers, but the calculation is wider. For
    // 99999999999 plus 1 the text counts as 2147483647 and the sum is 2147483648, while 2147483647
    // squared still comes out whole. An empty text counts as 0, so ++ makes it 1.
    struct Case
    {
        QString option;
        QString okey; // null: no okey piece
        QString text;
        QString expected; // null: the rule yields nothing
    } cases[] = {
        {u"+"_s, u"1"_s, u"123"_s, u"124"_s},
        {u"-"_s, u"3"_s, u"1"_s, u"-2"_s},
        {u"*"_s, u"3"_s, u"7"_s, u"21"_s},
        {u"/"_s, u"2"_s, u"7"_s, u"3"_s},
        {u"/"_s, u"-2"_s, u"7"_s, u"-3"_s}, // toward zero
        {u"%"_s, u"3"_s, u"7"_s, u"1"_s},
        {u"%"_s, u"-3"_s, u"7"_s, u"1"_s}, // the sign follows the text's value
        {u"++"_s, QString(), u""_s, u"1"_s},
        {u"--"_s, QString(), u"10"_s, u"9"_s},
        {u"+"_s, QString(), u"10"_s, u"10"_s},  // no operand: unchanged
        {u"^"_s, u"2"_s, u"10"_s, u"10"_s},     // unknown option: unchanged
        {u"/"_s, u"0"_s, u"10"_s, QString()},   // division by zero gives nothing
        {u"%"_s, u"0"_s, u"10"_s, QString()},
        {u"/"_s, u"abc"_s, u"10"_s, QString()}, // a non-numeric operand is 0
        {u"*"_s, u"2147483647"_s, u"2147483647"_s, u"4611686014132420609"_s}, // no wrap-around
        {u"+"_s, u"1"_s, u"99999999999"_s, u"2147483648"_s}, // 32-bit value, clamped
    };
    for (const Case &c : cases) {
        // The separator follows the option at once, so the rule text still holds one when there is
        // no okey piece and does not parse to null.
        QString rule = u"{{option:"_s + c.option + u"}}-|-"_s;
        if (!c.okey.isNull())
            rule += u"{{okey:"_s + c.okey + u"}}"_s;
        SCOPED_TRACE(QString(rule + u" on "_s + c.text).toStdString());
        const auto node = BBSNode::parse(rule);
        // Calls the arithmetic directly. A full evaluation leaves a text such as 12a alone, as
        // OptionSkipsNonDigits shows, so that check on the digits is not part of what this table
        // covers.
        const QString out = node->optionHandle(c.text);
        EXPECT_EQ(out, c.expected);
        // Division by zero has to give null and not an empty text, since null is what makes an
        // evaluation go on to its fallback.
        EXPECT_EQ(out.isNull(), c.expected.isNull());
    }
}

TEST(RulesGrammar, IntValueReadsLikeTheRuleFile)
{
    // Leading blanks and a sign are accepted and reading stops at the first character that is no
    // digit, so "  -7x" gives -7. A text without a number gives 0, and values outside the int
    // range stop at its ends.
    EXPECT_EQ(BBSNode::intValue(u"42"_s), 42);
    EXPECT_EQ(BBSNode::intValue(u"  -7x"_s), -7);
    EXPECT_EQ(BBSNode::intValue(u"x"_s), 0);
    EXPECT_EQ(BBSNode::intValue(QString()), 0);
    EXPECT_EQ(BBSNode::intValue(u"99999999999"_s), 2147483647);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int before
    // the minus sign is applied.
    EXPECT_EQ(BBSNode::intValue(u"-99999999999"_s), -2147483647 - 1);
}

// --------------------------------------------------------------- evaluation

const QString kPage = uR"(<html><body>
<div class="list">
  <div class="item" data-src="pic1.jpg" data-id="7"><a class="t" href="/post-free-123-1.shtml">标题一</a><span class="n">123</span><b>bold</b> tail</div>
  <div class="item" id="second"><a class="t" href="/post-free-456-1.shtml">标题二</a><span class="n">12a</span><i></i></div>
</div>
</body></html>)"_s;

// One row of the table below. Which expectation counts depends on kind: text for Text, texts for
// Texts and Nodes, and neither for Nothing.
struct EvalCase
{
    // Becomes part of the generated test's name, so it has to be unique within the table and made
    // of letters and digits.
    const char *name;
    QString rule;
    bool onItem; // current node: the first item (else none)
    QString url;
    BBSRuleValue::Kind kind;
    QString text;      // for a text
    QStringList texts; // for a text list, or the allContents of a node list
};

// Carries no state of its own; each case parses the page afresh, so rows cannot influence one
// another through it.
class RulesEvaluate : public testing::TestWithParam<EvalCase>
{
};

TEST_P(RulesEvaluate, Case)
{
    const EvalCase &c = GetParam();
    const HTMLParser page = HTMLParser::initWithString(kPage);
    const HTMLNode body = page.body();
    // The first of the two items, the one with the data attributes. The key parsed from
    // getscope:attr:data-src is just data, yet DotSlashIsTheStart still expects pic1.jpg from this
    // element.
    const HTMLNode item = body.nodeForXPath(u"//div[@class='item']"_s);
    ASSERT_FALSE(item.isNull());

    // Keeps the rule in a variable because parserScope takes a plain pointer, and the node has to
    // live as long as the call.
    const auto node = BBSNode::NodeFromPath(c.rule);
    const BBSRuleValue value =
        BBSParserCenter::parserScope(node.get(), c.onItem ? item : HTMLNode(), body, c.url);
    // The kind is compared first, so a fallback text in place of a list fails here even when a row
    // expects no entries.
    EXPECT_EQ(value.kind(), c.kind);
    if (c.kind == BBSRuleValue::Kind::Text) {
        EXPECT_EQ(value.text(), c.text);
    }
    if (c.kind == BBSRuleValue::Kind::Texts) {
        EXPECT_EQ(value.texts(), c.texts);
    }
    // Nodes cannot be written into the table, so each is reduced to its whole text and the order
    // is compared too. EmptyListIsAResult expects an empty list here although its rule has a
    // default.
    if (c.kind == BBSRuleValue::Kind::Nodes) {
        QStringList got;
        for (const HTMLNode &n : value.nodes())
            got << n.allContents();
        EXPECT_EQ(got, c.texts);
    }
}

using K = BBSRuleValue::Kind;
// The regex rows count on its two numbers: 789 and 2 are the groups of -(\d+)-(\d+)\.shtml, so
// capture 2 gives 2.
const QString kUrl = u"http://bbs.dravik.example/post-free-789-2.shtml"_s;

// Rows follow the steps of an evaluation. MatchZeroKeepsWholeText passes through most of them: the
// span reads 123, abc(\d) does not match, match 0 keeps 123, the option adds 1 for 124, and the
// format gives n=124. Without match 0 a failed regex leads to the default, as in NoMatchFallsBack.
// The default is returned as written, without the format, and comes before value. Only the first
// %@ in a format is replaced, and other percent signs stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Rules, RulesEvaluate,
    testing::Values(
        // scope and xpath
        EvalCase{"BodyAttr", u"{{xpath://a}}-|-{{getscope:attr:href}}"_s, false, kUrl, K::Text,
                 u"/post-free-123-1.shtml"_s, {}},
        EvalCase{"SelfStartsAtItem", u"{{scope:self}}-|-{{xpath://span}}-|-{{getscope:text:x}}"_s, true, kUrl,
                 K::Text, u"123"_s, {}},
        EvalCase{"SelfWithoutItemFallsBack", u"{{scope:self}}-|-{{xpath://span}}-|-{{getscope:text:x}}-|-{{default:d}}"_s,
                 false, kUrl, K::Text, u"d"_s, {}},
        EvalCase{"DotSlashIsTheStart", u"{{scope:self}}-|-{{xpath:./}}-|-{{getscope:attr:data-src}}"_s, true, kUrl,
                 K::Text, u"pic1.jpg"_s, {}},
        EvalCase{"NoXpathReadsNothing", u"{{scope:self}}-|-{{getscope:alltext:x}}"_s, true, kUrl, K::Nothing, {}, {}},
        EvalCase{"UnknownScope", u"{{scope:parent}}-|-{{xpath://a}}-|-{{getscope:alltext:x}}-|-{{value:v}}"_s, true,
                 kUrl, K::Text, u"v"_s, {}},
        EvalCase{"UrlScopeWithRegex", u"{{scope:self.url}}-|-{{regex:-(\\d+)-(\\d+)\\.shtml}}-|-{{capture:2}}"_s,
                 false, kUrl, K::Text, u"2"_s, {}},
        EvalCase{"UrlScopeWithoutUrl", u"{{scope:self.url}}-|-{{default:none}}"_s, true, QString(), K::Text,
                 u"none"_s, {}},
        // what is read
        EvalCase{"Text", u"{{xpath://div[@id='second']//span}}-|-{{getscope:text:x}}"_s, false, kUrl, K::Text,
                 u"12a"_s, {}},
        EvalCase{"TextOfElementChildIsNothing", u"{{scope:self}}-|-{{xpath:./}}-|-{{getscope:text:x}}-|-{{default:d}}"_s,
                 true, kUrl, K::Text, u"d"_s, {}},
        EvalCase{"AllText", u"{{scope:self}}-|-{{xpath:./}}-|-{{getscope:alltext:x}}"_s, true, kUrl, K::Text,
                 u"标题一123bold tail"_s, {}},
        EvalCase{"Html", u"{{scope:self}}-|-{{xpath://b}}-|-{{getscope:html:x}}"_s, true, kUrl, K::Text,
                 u"<b>bold</b>"_s, {}},
        EvalCase{"MissingAttribute", u"{{xpath://a}}-|-{{getscope:attr:title}}-|-{{default:untitled}}"_s, false, kUrl,
                 K::Text, u"untitled"_s, {}},
        EvalCase{"List", u"{{xpath://div[@class='item']/a}}-|-{{getscope:list:x}}"_s, false, kUrl, K::Nodes, {},
                 {u"标题一"_s, u"标题二"_s}},
        EvalCase{"EmptyListIsAResult", u"{{xpath://table}}-|-{{getscope:list:x}}-|-{{default:d}}"_s, false, kUrl,
                 K::Nodes, {}, {}},
        EvalCase{"ListWithoutKeyFallsBack", u"{{xpath://a}}-|-{{getscope:list}}-|-{{default:d}}"_s, false, kUrl,
                 K::Text, u"d"_s, {}},
        // regex, capture, match, matchregex
        EvalCase{"RegexCapture", u"{{xpath://a}}-|-{{getscope:attr:href}}-|-{{regex:post-(\\w+)-(\\d+)}}-|-{{capture:2}}"_s,
                 false, kUrl, K::Text, u"123"_s, {}},
        EvalCase{"RegexDefaultGroupIsOne", u"{{xpath://a}}-|-{{getscope:attr:href}}-|-{{regex:post-(\\w+)-(\\d+)}}"_s,
                 false, kUrl, K::Text, u"free"_s, {}},
        EvalCase{"CaptureBeyondGroups",
                 u"{{xpath://a}}-|-{{getscope:attr:href}}-|-{{regex:post-(\\w+)}}-|-{{capture:3}}-|-{{default:d}}"_s, false,
                 kUrl, K::Text, u"d"_s, {}},
        EvalCase{"NoMatchFallsBack", u"{{xpath://a}}-|-{{getscope:attr:href}}-|-{{regex:thread}}-|-{{default:d}}"_s,
                 false, kUrl, K::Text, u"d"_s, {}},
        EvalCase{"MatchZeroKeepsWholeText",
                 u"{{xpath://span}}-|-{{getscope:text:x}}-|-{{regex:abc(\\d)}}-|-{{match:0}}-|-{{option:+}}-|-{{okey:1}}-|-{{format:n=%@}}"_s,
                 false, kUrl, K::Text, u"n=124"_s, {}},
        EvalCase{"BrokenRegexIsNoMatch", u"{{xpath://span}}-|-{{getscope:text:x}}-|-{{regex:(}}-|-{{default:d}}"_s,
                 false, kUrl, K::Text, u"d"_s, {}},
        EvalCase{"MatchregexPasses",
                 u"{{xpath://a}}-|-{{getscope:attr:href}}-|-{{regex:post-\\w+-(\\d+)}}-|-{{matchregex:^1}}"_s, false,
                 kUrl, K::Text, u"123"_s, {}},
        EvalCase{"MatchregexDrops",
                 u"{{xpath://a}}-|-{{getscope:attr:href}}-|-{{regex:post-\\w+-(\\d+)}}-|-{{matchregex:^4}}-|-{{default:d}}"_s,
                 false, kUrl, K::Text, u"d"_s, {}},
        EvalCase{"MatchregexOnlyWithRegex", u"{{xpath://span}}-|-{{getscope:text:x}}-|-{{matchregex:zzz}}"_s, false,
                 kUrl, K::Text, u"123"_s, {}},
        // option and format
        EvalCase{"OptionOnDigits", u"{{xpath://span}}-|-{{getscope:text:x}}-|-{{option:+}}-|-{{okey:1}}"_s, false,
                 kUrl, K::Text, u"124"_s, {}},
        EvalCase{"OptionSkipsNonDigits",
                 u"{{xpath://div[@id='second']//span}}-|-{{getscope:text:x}}-|-{{option:+}}-|-{{okey:1}}"_s, false, kUrl,
                 K::Text, u"12a"_s, {}},
        EvalCase{"EmptyTextIncrements", u"{{scope:self.url}}-|-{{option:++}}"_s, false, u""_s, K::Text, u"1"_s, {}},
        EvalCase{"DivideByZeroFallsBack",
                 u"{{xpath://span}}-|-{{getscope:text:x}}-|-{{option:/}}-|-{{okey:0}}-|-{{default:d}}"_s, false, kUrl,
                 K::Text, u"d"_s, {}},
        EvalCase{"RemainderByZeroGivesNothing", u"{{xpath://span}}-|-{{getscope:text:x}}-|-{{option:%}}-|-{{okey:0}}"_s,
                 false, kUrl, K::Nothing, {}, {}},
        EvalCase{"FormatWraps", u"{{scope:self.url}}-|-{{regex:(\\d)\\.shtml}}-|-{{format:第%@页}}"_s, false, kUrl,
                 K::Text, u"第2页"_s, {}},
        EvalCase{"FormatWithoutMarkerIsIgnored", u"{{xpath://span}}-|-{{getscope:text:x}}-|-{{format:page}}"_s, false,
                 kUrl, K::Text, u"123"_s, {}},
        EvalCase{"FormatIsNeverPrintf", u"{{xpath://span}}-|-{{getscope:text:x}}-|-{{format:%s%d%@%n%@}}"_s, false,
                 kUrl, K::Text, u"%s%d123%n%@"_s, {}},
        EvalCase{"DefaultIsNotFormatted", u"{{xpath://table}}-|-{{getscope:text:x}}-|-{{default:5}}-|-{{format:<%@>}}"_s,
                 false, kUrl, K::Text, u"5"_s, {}},
        // fallbacks
        EvalCase{"DefaultBeforeValue", u"{{xpath://table}}-|-{{getscope:text:x}}-|-{{value:v}}-|-{{default:d}}"_s, false,
                 kUrl, K::Text, u"d"_s, {}},
        EvalCase{"ValuesList", u"{{value:甲}}-|-{{value:乙}}"_s, false, kUrl, K::Texts, {}, {u"甲"_s, u"乙"_s}},
        EvalCase{"ConstantValue", u"{{value:http://bbs.dravik.example/hotArticle.jsp}}-|-"_s, false, kUrl, K::Text,
                 u"http://bbs.dravik.example/hotArticle.jsp"_s, {}}),
    [](const testing::TestParamInfo<EvalCase> &info) { return std::string(info.param.name); });

TEST(RulesEvaluation, NothingToStartFromGivesNothing)
{
    // The rule has both fallbacks, and still the result is null when there is no node, no body and
    // no address. Fallbacks need something to start from.
    const auto node = BBSNode::NodeFromPath(u"{{value:v}}-|-{{default:d}}"_s);
    EXPECT_TRUE(BBSParserCenter::parserScope(node.get(), HTMLNode(), HTMLNode(), QString()).isNull());
    // A missing rule reads nothing.
    const HTMLParser page = HTMLParser::initWithString(kPage);
    EXPECT_TRUE(BBSParserCenter::parserScope(nullptr, HTMLNode(), page.body(), kUrl).isNull());
}

TEST(RulesEvaluation, NodeFilterChoosesWhatIsRead)
{
    const HTMLParser page = HTMLParser::initWithString(kPage);
    const auto node = BBSNode::NodeFromPath(u"{{xpath://div[@class='item']}}-|-{{getscope:alltext:x}}"_s);
    // Two items match the xpath, but a text is read from the first alone, so the filter has to run
    // exactly once.
    int calls = 0;
    const BBSRuleValue value = BBSParserCenter::parserScope(
        node.get(), HTMLNode(), page.body(), kUrl, [&calls](const HTMLNode &n) {
            ++calls;
            return n.nodeForXPath(u"//b"_s);
        });
    EXPECT_EQ(calls, 1);
    // The filter's node replaces the selected one: the item's whole text would be longer, while
    // its b element gives just bold.
    EXPECT_EQ(value.text(), u"bold"_s);
}

TEST(RulesEvaluation, RunawayPatternIsCutOff)
{
    // The closing b makes the pattern fail, but a run of 40 letters can be split into groups in 2
    // to the power of 39 ways, and a backtracking matcher may try them one after another.
    const QString text = QString(40, u'a') + u"b"_s;
    const HTMLParser page = HTMLParser::initWithString(u"<p>"_s + text + u"</p>"_s);
    const auto node = BBSNode::NodeFromPath(u"{{xpath://p}}-|-{{getscope:text:x}}-|-{{regex:^(a+)+$}}-|-{{default:d}}"_s);
    QElapsedTimer timer;
    timer.start();
    const BBSRuleValue value = BBSParserCenter::parserScope(node.get(), HTMLNode(), page.body(), kUrl);
    EXPECT_EQ(value.text(), u"d"_s);
    // A wide margin in milliseconds: it tells a match that was cut off from one that runs on, and
    // leaves room for slow machines.
    EXPECT_LT(timer.elapsed(), 5000);
}

// Once a page's expressions have taken its budget, no rule's expression runs
// on it: each yields nothing, not even its default. Rules that read the node
// they start from, the address or a constant still do, and so do another
// page's rules.
TEST(RulesEvaluation, ExpressionsStopOnceThePageSpentItsBudget)
{
    // The paragraph comes first and has a title, so later rules can read it both by expression and
    // as a starting node.
    QString html = u"<p class=\"x\" title=\"t\">1</p>"_s;
    // Gives 4000 elements. Pairing each with all that follow it makes about eight million pairs,
    // enough for one expression to use up the budget.
    for (int i = 0; i < 2000; ++i)
        html += u"<div><span>%1</span></div>"_s.arg(i);
    const HTMLParser page = HTMLParser::initWithString(html);
    const HTMLNode body = page.body();
    // Selected while expressions still run on this page; the self rule near the end starts from
    // it.
    const HTMLNode p = body.nodeForXPath(u"//p"_s);
    auto evaluate = [&](const QString &rule, const HTMLNode &current) {
        return BBSParserCenter::parserScope(BBSNode::NodeFromPath(rule).get(), current, body, kUrl);
    };
    const QString selecting = u"{{xpath://p}}-|-{{getscope:text:t}}-|-{{default:d}}"_s;
    // Shows that the rule works before the budget is gone, so its null result further down can
    // only come from the spent budget.
    EXPECT_EQ(evaluate(selecting, HTMLNode()).text(), u"1"_s);

    // Minutes without the budget.
    const QString merging = u"{{xpath://*/following::*}}-|-{{getscope:text:t}}-|-{{default:d}}"_s;
    EXPECT_TRUE(evaluate(merging, HTMLNode()).isNull());
    // The spent state can be asked of the body and lasts beyond the expression that caused it,
    // which is why the cheap rules after it fail as well.
    EXPECT_TRUE(body.isXPathBudgetSpent());
    EXPECT_TRUE(evaluate(selecting, HTMLNode()).isNull());
    EXPECT_TRUE(evaluate(u"{{xpath://p}}-|-{{getscope:list:l}}-|-{{default:d}}"_s, HTMLNode()).isNull());
    EXPECT_EQ(evaluate(u"{{value:v}}-|-"_s, HTMLNode()).text(), u"v"_s);
    // Without an xpath no expression is needed. The rule reads nothing and reaches its default,
    // unlike the selecting rule above.
    EXPECT_EQ(evaluate(u"{{getscope:text:t}}-|-{{default:d}}"_s, HTMLNode()).text(), u"d"_s);
    EXPECT_EQ(evaluate(u"{{scope:self}}-|-{{xpath:./}}-|-{{getscope:attr:title}}"_s, p).text(), u"t"_s);
    EXPECT_EQ(evaluate(u"{{scope:self.url}}-|-{{regex:post-free-(\\d+)}}"_s, HTMLNode()).text(), u"789"_s);

    // The same markup parsed again starts with a budget of its own, so the limit belongs to the
    // parsed page and not to the rule or the process.
    const HTMLParser other = HTMLParser::initWithString(html);
    const auto node = BBSNode::NodeFromPath(selecting);
    EXPECT_EQ(BBSParserCenter::parserScope(node.get(), HTMLNode(), other.body(), kUrl).text(), u"1"_s);
}

} // namespace
