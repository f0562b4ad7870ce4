#include "forum/html/HTMLParser.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>

#include <cstdio>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const QByteArray kGbkZhongwen("\xD6\xD0\xCE\xC4");          // 中文 in GBK
const QByteArray kUtf8Zhongwen("\xE4\xB8\xAD\xE6\x96\x87"); // 中文 in UTF-8
const QString kZhongwen = QStringLiteral("中文");

// Collects what is written to the process's standard error meanwhile.
class StderrCapture
{
public:
    StderrCapture()
    {
        mFile.open();
        std::fflush(stderr);
        mSaved = dup(2);
        dup2(mFile.handle(), 2);
    }
    ~StderrCapture() { stop(); }

    QByteArray stop()
    {
        if (mSaved >= 0) {
            std::fflush(stderr);
            dup2(mSaved, 2);
            close(mSaved);
            mSaved = -1;
            QFile file(mFile.fileName());
            file.open(QIODevice::ReadOnly);
            mText = file.readAll();
        }
        return mText;
    }

private:
    QTemporaryFile mFile;
    int mSaved = -1;
    QByteArray mText;
};

QByteArray page(const QByteArray &head, const QByteArray &bodyText)
{
    return "<html><head>" + head + "<title>t</title></head><body><p>" + bodyText + "</p></body></html>";
}

TEST(HtmlParserCharset, RawBytesUseTheDeclaredCharsetElseGbk)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        bool readsChinese; // the body comes out as 中文
    };
    const std::vector<Case> cases = {
        {"unquoted gb2312 in a content-type meta",
         page("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">", kGbkZhongwen), true},
        {"quoted utf-8 in a charset meta", page("<meta charset=\"utf-8\">", kUtf8Zhongwen), true},
        {"no declaration: GBK", page("", kGbkZhongwen), true},
        {"ten-character name: GBK", page("<meta charset=\"iso-8859-1\">", kGbkZhongwen), true},
        {"one-character name: GBK", page("<meta charset=x>", kGbkZhongwen), true},
        {"capitals are no declaration: GBK, not UTF-8", page("<META CHARSET=UTF-8>", kUtf8Zhongwen), false},
    };
    for (const Case &c : cases) {
        const HTMLParser parser = HTMLParser::initWithHTMLData(c.bytes);
        ASSERT_TRUE(parser.hasDocument()) << c.what;
        const QString text = parser.body().allContents();
        EXPECT_EQ(text == kZhongwen, c.readsChinese) << c.what << ": " << text.toStdString();
    }
}

TEST(HtmlParserCharset, TextIsParsedAsUtf8WhateverThePageDeclares)
{
    // Decoded text of a GBK page still carries its GBK declaration.
    const QString text = QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" "
                                        "content=\"text/html; charset=gbk\"></head><body><p>中文</p></body></html>");
    const HTMLParser parser = HTMLParser::initWithString(text);
    EXPECT_EQ(parser.body().allContents(), kZhongwen);
    EXPECT_EQ(HTMLParser::initWithUtf8Data(page("<meta charset=big5>", kUtf8Zhongwen)).body().allContents(),
              kZhongwen);
    EXPECT_EQ(HTMLParser::initWithGBKData(page("", kGbkZhongwen)).body().allContents(), kZhongwen);
    EXPECT_EQ(HTMLParser::initWithData(page("", kGbkZhongwen), QStringLiteral("gb18030")).body().allContents(),
              kZhongwen);
    EXPECT_EQ(HTMLParser::initWithData(page("", "caf\xE9"), QStringConverter::Latin1).body().allContents(),
              QStringLiteral("café"));
}

// The document as libxml2 writes it out.
QByteArray dump(xmlDocPtr doc)
{
    xmlChar *bytes = nullptr;
    int size = 0;
    htmlDocDumpMemory(doc, &bytes, &size);
    const QByteArray out(reinterpret_cast<const char *>(bytes), size);
    xmlFree(bytes);
    return out;
}

TEST(HtmlParserCharset, Utf8TextIsReadAsLibxmlReadsItWhole)
{
    // A large page of our UTF-8 is fed to libxml2 a few kilobytes at a
    // time: characters, entities and tags that straddle the reads, a
    // byte-order mark, a NUL and broken markup make the document libxml2
    // makes of the whole bytes; so do small pages, read whole.
    QString large = QStringLiteral("<html><head><meta charset=gbk></head><body>");
    for (int i = 0; i < 16000; ++i) // over a megabyte: read in pieces
        large += QStringLiteral("<div class=\"f\" id=\"f%1\">中文&amp;&#20013;<b>粗").arg(i)
            + QString(i % 7, QLatin1Char(' ')) + QStringLiteral("</div><p>一<td>二</i>\n");
    large += QChar(0) + QStringLiteral("</body></html>");
    const int options = HTML_PARSE_IGNORE_ENC | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET
        | XML_PARSE_HUGE | HTML_PARSE_RECOVER;
    const QStringList texts = {large,
                               QChar(0xFEFF) + large,
                               QString::fromUtf16(u"<\0\0\0", 4) + large, // looks like UCS-4
                               QString::fromUtf16(u"<\0?\0", 4) + large,   // looks like UTF-16
                               QStringLiteral("\uFEFF<p>中文</p>"),
                               QStringLiteral("plain"),
                               QStringLiteral(" ")};
    for (const QString &text : texts) {
        const QByteArray utf8 = text.toUtf8();
        xmlDocPtr whole = htmlReadMemory(utf8.constData(), int(utf8.size()), "", nullptr, options);
        const HTMLParser parser = HTMLParser::initWithUTF8Text(utf8);
        ASSERT_EQ(parser.hasDocument(), whole != nullptr) << text.left(20).toStdString();
        if (whole) {
            EXPECT_EQ(dump(reinterpret_cast<xmlDocPtr>(parser.doc().htmlNode())), dump(whole));
            xmlFreeDoc(whole);
        }
    }
    EXPECT_EQ(HTMLParser::initWithUTF8Text(large.toUtf8()).body().nodesForXPath(QStringLiteral("//div"))->size(),
              16000);
    EXPECT_EQ(HTMLParser::initWithString(large).body().nodesForXPath(QStringLiteral("//div"))->size(), 16000);
    HTMLParser::Error error;
    EXPECT_FALSE(HTMLParser::initWithUTF8Text(QByteArray(), &error).hasDocument());
    EXPECT_EQ(error.code, 1);
}

TEST(HtmlParserCharset, BadBytesStillParseQuietly)
{
    StderrCapture capture;
    // Broken UTF-8, broken markup, a stray lead byte.
    const HTMLParser parser = HTMLParser::initWithUtf8Data(
        QByteArray("<html><body><div><p>ok\xFF\xFE<b>bold</div><p>second\xE4<td></table></i>"));
    const QByteArray output = capture.stop();
    ASSERT_TRUE(parser.hasDocument());
    EXPECT_FALSE(parser.body().isNull());
    EXPECT_EQ(parser.body().nodesForXPath(QStringLiteral("//p"))->size(), 2);
    EXPECT_TRUE(output.isEmpty()) << output.constData();
}

TEST(HtmlParserDocument, MissingDataIsAnError)
{
    HTMLParser::Error error;
    const HTMLParser none = HTMLParser::initWithData(QByteArray(), "GBK", &error);
    EXPECT_EQ(error.domain, QStringLiteral("HTMLParserdomain"));
    EXPECT_EQ(error.code, 1);
    EXPECT_FALSE(none.hasDocument());
    EXPECT_TRUE(none.doc().isNull());
    EXPECT_TRUE(none.html().isNull());
    EXPECT_TRUE(none.head().isNull());
    EXPECT_TRUE(none.body().isNull());
    EXPECT_FALSE(none.searchWithXPathQuery(QStringLiteral("//p")).has_value());

    HTMLParser::Error nullText;
    EXPECT_FALSE(HTMLParser::initWithString(QString(), &nullText).hasDocument());
    EXPECT_EQ(nullText.code, 1);

    // Empty bytes are data: no document, but no error either.
    HTMLParser::Error untouched;
    EXPECT_FALSE(HTMLParser::initWithString(QStringLiteral(""), &untouched).hasDocument());
    EXPECT_EQ(untouched.code, 0);
    EXPECT_TRUE(untouched.domain.isNull());
}

TEST(HtmlParserDocument, StructureAndWholeDocumentXPath)
{
    const HTMLParser parser = HTMLParser::initWithString(
        QStringLiteral("<html><head><title>标题</title></head><body><p>a</p><div><p>b</p></div></body></html>"));
    EXPECT_EQ(parser.html().tagName(), QStringLiteral("html"));
    EXPECT_EQ(parser.head().nodeForXPath(QStringLiteral("//title")).allContents(), QStringLiteral("标题"));
    EXPECT_EQ(parser.body().tagName(), QStringLiteral("body"));
    EXPECT_EQ(parser.doc().htmlNode()->type, XML_HTML_DOCUMENT_NODE);

    const auto all = parser.searchWithXPathQuery(QStringLiteral("//p"));
    ASSERT_TRUE(all.has_value());
    ASSERT_EQ(all->size(), 2);
    EXPECT_EQ(all->at(0).allContents(), QStringLiteral("a"));
    EXPECT_EQ(all->at(1).allContents(), QStringLiteral("b"));
    // Relative paths start at the document here, as XPath has it.
    EXPECT_EQ(parser.searchWithXPathQuery(QStringLiteral("html/body/div/p"))->size(), 1);
    EXPECT_FALSE(parser.searchWithXPathQuery(QStringLiteral("count(//p)")).has_value());
    EXPECT_FALSE(parser.searchWithXPathQuery(QStringLiteral("//p[")).has_value());

    // A page without body content has no body element.
    const HTMLParser headOnly = HTMLParser::initWithString(QStringLiteral("<html><head><title>x</title></head></html>"));
    EXPECT_TRUE(headOnly.hasDocument());
    EXPECT_TRUE(headOnly.body().isNull());
}

TEST(HtmlParserDocument, NodesOutliveTheParser)
{
    HTMLNode paragraph;
    HTMLNode body;
    {
        const HTMLParser parser = HTMLParser::initWithString(QStringLiteral("<p>留下<b>来</b></p>"));
        body = parser.body();
        paragraph = body.nodeForXPath(QStringLiteral("//p"));
    }
    EXPECT_EQ(paragraph.allContents(), QStringLiteral("留下来"));
    EXPECT_EQ(paragraph.parent(), body);
    EXPECT_EQ(body.nodeForXPath(QStringLiteral("//b")).allContents(), QStringLiteral("来"));
}

TEST(HtmlParserDocument, ContentsOfUrl)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(page("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">", kGbkZhongwen));
    file.close();

    const std::optional<HTMLParser> parser = HTMLParser::initWithContentsOfURL(QUrl::fromLocalFile(path));
    ASSERT_TRUE(parser.has_value());
    EXPECT_EQ(parser->body().allContents(), kZhongwen);
    EXPECT_FALSE(HTMLParser::initWithContentsOfURL(QUrl::fromLocalFile(dir.filePath(QStringLiteral("none"))))
                     .has_value());
}

TEST(HtmlParserDocument, SeparateDocumentsOnSeparateThreads)
{
    std::vector<std::thread> threads;
    std::vector<int> found(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &found] {
            for (int i = 0; i < 50; ++i) {
                QString html = QStringLiteral("<div class=list>");
                for (int k = 0; k <= t; ++k)
                    html += QStringLiteral("<p><a href=\"/t/%1\">x</a></p>").arg(k);
                const HTMLParser parser = HTMLParser::initWithString(html + QStringLiteral("</div>"));
                const auto links = parser.body().nodesForXPath(QStringLiteral("//div[@class='list']//a/@href"));
                if (links && links->size() == t + 1)
                    ++found[size_t(t)];
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(found, (std::vector<int>{50, 50, 50, 50}));
}

} // namespace
