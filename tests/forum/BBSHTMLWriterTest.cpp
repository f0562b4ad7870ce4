/*
 * Checks that BBSHTMLWriter produces the same HTML text as libxml2's own output, which the nodes
 * give through XMLString. One helper parses a page and compares the two texts for the body and
 * each element below it. The tests feed it short fragments, then whole sample pages, and the last
 * one compares a node built in code with no page behind it.
 */
#include "forum/parsers/BBSHTMLWriter.h"
#include "forum/parsers/BBSHtmlParser.h"

#include "FakeCharset.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// GoogleTest finds this overload by argument lookup, so a failed comparison shows readable text
// instead of a list of QChar values.
[[maybe_unused]] static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using namespace Qt::StringLiterals;

// Every element below the body, written by the writer and by libxml2.
void expectSameAsLibxml(const QString &html, const QString &label)
{
    // The parser has to outlive the loop, because the nodes are read from the document it loaded.
    const auto parser = BBSHtmlParser::initWithHTMLString(html);
    ASSERT_TRUE(parser && parser->htmlReadly()) << qPrintable(label);
    const HTMLNode body = parser->mHTMLParser().body();
    // The XPath axis takes the body itself as well as its descendants, so a difference deep in the
    // tree is also reported at the smallest element that shows it, unless an outer one fails
    // first. A failed assertion leaves only this helper, and the caller goes on with its next
    // page.
    for (const HTMLNode &node : body.nodesForXPath(u"/descendant-or-self::*"_s).value_or(QList<HTMLNode>()))
        ASSERT_EQ(BBSHTMLWriter::HTMLString(node).toStdString(), node.XMLString().toStdString())
            << qPrintable(label);
}

} // namespace

TEST(PostRewriteHTMLWriter, WritesWhatLibxmlWrites)
{
    const QString fragments[] = {
        u"<p>a &amp; b &lt; c &gt; d \"q\" 'a' 中文&nbsp;x</p>"_s,
        u"<div title='say \"hi\"' alt=\"it's\" data-x='both \" and &apos;'>t</div>"_s,
        u"<a href=\" http://h/路径 a?b=1&amp;c=<2>#f\" name=\"名 字\">x</a><img src=\"\" alt=\"\">"_s,
        u"<form action=\"/post?x=1|2\"><input type=\"checkbox\" checked disabled value=\"a&{b}c\"></form>"_s,
        u"<br><hr><img src=x.png><embed src=\"y.swf\"><param name=a value=b><source src=s.mp4><video></video>"_s,
        u"<p></p><div></div><span></span><ul><li>1<li>2</ul><table><tr><td>c</table>"_s,
        u"<script>if (a < b && c) { x = \"</p>\"; }</script><style>p > a { color: red }</style>"_s,
        u"<!-- comment --><p>x<!--inner-->y</p><textarea>a<b</textarea><pre>\n  code\n</pre>"_s,
        u"<p>tab\there\rcr\x01ctl</p><p title=\"&lt;!--#include x --&gt;\">s</p>"_s,
        u"<unknowntag foo=bar></unknowntag><custom-el>x</custom-el><font color=red>f</font>"_s,
    };
    // Counts from 0 in array order, so a failure labelled "fragment 1" points at the div with the
    // mixed quotes in its attributes.
    int i = 0;
    for (const QString &fragment : fragments)
        expectSameAsLibxml(u"<html><body>"_s + fragment + u"</body></html>"_s, u"fragment %1"_s.arg(i++));
}

TEST(PostRewriteHTMLWriter, WritesThePagesAsLibxmlDoes)
{
    QDir sample(QStringLiteral(FAKE_SERVICE_SAMPLE_DIR "/bbs.dravik.example"));
    QStringList pages;
    for (const QString &name : sample.entryList({u"post-*.gbk.shtml"_s}))
        pages << sample.filePath(name);
    pages << QStringLiteral(DRAVIK_FIXTURE_DIR "/thread_page1.html")
          << QStringLiteral(DRAVIK_FIXTURE_DIR "/thread_page2.html");
    // The two fixture pages are added by name and make 2 on their own, so 3 proves that the sample
    // folder gave at least one page. Without this a wrong folder would pass unnoticed.
    ASSERT_GE(pages.size(), 3);
    for (const QString &path : pages)
        expectSameAsLibxml(QString::fromUtf8(test::readFile(path)), path);
}

TEST(PostRewriteHTMLWriter, MadeNodesAndNothing)
{
    // A default node stands for nothing, and the writer answers with a null string, not an empty
    // one.
    EXPECT_TRUE(BBSHTMLWriter::HTMLString(HTMLNode()).isNull());
    // The text holds Chinese and angle brackets, so a made node has to go through the same
    // escaping as a parsed one.
    HTMLNode link(u"a"_s, u"图片 <点击>"_s);
    link.addAttribute(u"href"_s, u"http://showimg/1"_s);
    link.addAttribute(u"onclick"_s, u"displayImage(this);"_s);
    EXPECT_EQ(BBSHTMLWriter::HTMLString(link).toStdString(), link.XMLString().toStdString());
}
