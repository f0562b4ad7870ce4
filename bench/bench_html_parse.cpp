// Reading a thread page: decode a 300 KB GBK page of 100 floors, parse it and
// run ten node-rooted XPath queries on its body, through VTCharsetConvert,
// HTMLParser and HTMLNode, against bare libxml2 doing the same in plain C
// (htmlReadMemory decoding GBK itself, xmlXPathNodeEval on the body).
//
// BM_ThreadPage_Ratio times both in the same iterations and reports
// ratio = layer time / bare time (goal: at most 1.3).

#include "forum/html/HTMLParser.h"
#include "foundation/VTCharsetConvert.h"

#include <benchmark/benchmark.h>

#include "BenchText.h"
#include "BenchTurns.h"

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <unicode/ucnv.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kFloors = 100;

// The ten queries a thread-page parser runs on the body, written once for
// the layer (the body is the root) and once for plain libxml2 (relative to
// the body as context node).
struct Query {
    const char *rooted;
    const char *relative;
};
const std::array<Query, 10> kQueries = {{
    {"//div[@class='floor']", ".//div[@class='floor']"},
    {"//td[@class='author']/a[@class='uname']", ".//td[@class='author']/a[@class='uname']"},
    {"//div[@class='time']", ".//div[@class='time']"},
    {"//div[@class='floor-no']", ".//div[@class='floor-no']"},
    {"//div[@class='text']", ".//div[@class='text']"},
    {"//div[@class='text']//img/@src", ".//div[@class='text']//img/@src"},
    {"//div[@id='pages']//a", ".//div[@id='pages']//a"},
    {"//a[@class='next']", ".//a[@class='next']"},
    {"//h1[@class='title']", ".//h1[@class='title']"},
    {"//div[@class='info']/span", ".//div[@class='info']/span"},
}};

using bench::chineseText;
using bench::toGbk;

// A thread page as the service writes it: head with scripts and styles,
// navigation, 100 floors (author cell, time, floor number, text with
// pictures, links and a quote), paging links and a footer.
const QByteArray &threadPage()
{
    static const QByteArray page = [] {
        unsigned seed = 20140501;
        QString html = QStringLiteral(
            "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\">\n"
            "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">\n"
            "<title>关于论坛新版的讨论 - 社区</title>\n"
            "<style type=\"text/css\">.floor{margin:8px}.author{width:160px}.text{font-size:14px}</style>\n"
            "<script type=\"text/javascript\">var tid=1234567; function reply(n){return n<2;}</script>\n"
            "</head><body>\n<div id=\"header\"><a href=\"/\">首页</a> | <a href=\"/board-1.shtml\">综合讨论</a>"
            " | <a href=\"/search.jsp\">搜索</a></div>\n<div id=\"thread\">"
            "<h1 class=\"title\">关于论坛新版的讨论</h1>"
            "<div class=\"info\"><span>浏览：123456</span><span>回复：9876</span></div>\n");
        for (int floor = 1; floor <= kFloors; ++floor) {
            const QString n = QString::number(floor);
            html += QStringLiteral("<div class=\"floor\" id=\"post_") + n + QStringLiteral("\">"
                "<table class=\"post\" cellspacing=\"0\"><tr><td class=\"author\">"
                "<a class=\"uname\" href=\"/user/") + QString::number(10000 + floor) + QStringLiteral("\">用户")
                + n + QStringLiteral("</a><br><img class=\"avatar\" src=\"/avatar/") + n
                + QStringLiteral(".jpg\" width=\"48\" height=\"48\"><br>积分：") + QString::number(floor * 37)
                + QStringLiteral("</td><td class=\"content\"><div class=\"time\">发表于 2014-05-01 12:")
                + QString::number(10 + floor % 50) + QStringLiteral("</div><div class=\"floor-no\">") + n
                + QStringLiteral("楼</div><div class=\"text\">");
            if (floor > 1) {
                html += QStringLiteral("<blockquote class=\"quote\">引用 用户") + QString::number(floor - 1)
                    + QStringLiteral(" 的话：") + chineseText(seed, 60) + QStringLiteral("</blockquote>");
            }
            html += chineseText(seed, 520) + QStringLiteral("<img src=\"http://img.dravik.example/p/") + n
                + QStringLiteral("a.jpg\" original=\"http://img.dravik.example/o/") + n
                + QStringLiteral("a.jpg\" onload=\"resize(this)\"><br>") + chineseText(seed, 420)
                + QStringLiteral(" <a href=\"http://www.dravik.example/thread-1-") + n
                + QStringLiteral(".shtml\" target=\"_blank\">相关链接</a> ") + chineseText(seed, 150)
                + QStringLiteral("</div><div class=\"op\"><a href=\"javascript:reply(") + n
                + QStringLiteral(")\">回复</a> <a href=\"/report.jsp?id=") + n
                + QStringLiteral("\">举报</a></div></td></tr></table></div>\n");
        }
        html += QStringLiteral("</div><div id=\"pages\">");
        for (int page = 1; page <= 10; ++page)
            html += QStringLiteral("<a href=\"/thread-1234567-%1.shtml\">%1</a> ").arg(page);
        html += QStringLiteral("<a class=\"next\" href=\"/thread-1234567-2.shtml\">下一页</a></div>"
                               "<div id=\"footer\">社区 版权所有</div></body></html>\n");
        return toGbk(html);
    }();
    return page;
}

// What the layer does with a page: decode in the parsers' order, parse the
// text, take the body and run the queries.
int layerRun(const QByteArray &bytes)
{
    const QString text = VTCharsetConvert::stringFromHTMLPageData(bytes);
    const HTMLParser parser = HTMLParser::initWithString(text);
    const HTMLNode body = parser.body();
    int selected = 0;
    for (const Query &query : kQueries) {
        const auto nodes = body.nodesForXPath(QString::fromLatin1(query.rooted));
        if (nodes)
            selected += int(nodes->size());
    }
    return selected;
}

xmlNodePtr findBody(xmlDocPtr doc)
{
    for (xmlNodePtr html = doc->children; html; html = html->next) {
        if (html->type != XML_ELEMENT_NODE)
            continue;
        for (xmlNodePtr child = html->children; child; child = child->next) {
            if (child->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char *>(child->name), "body") == 0)
                return child;
        }
    }
    return nullptr;
}

// The same in plain libxml2.
int bareRun(const QByteArray &bytes)
{
    htmlDocPtr doc = htmlReadMemory(bytes.constData(), int(bytes.size()), "", "GBK",
                                    HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING
                                        | HTML_PARSE_NONET);
    int selected = 0;
    if (xmlNodePtr body = doc ? findBody(doc) : nullptr) {
        xmlXPathContextPtr context = xmlXPathNewContext(doc);
        for (const Query &query : kQueries) {
            xmlXPathObjectPtr result =
                xmlXPathNodeEval(body, reinterpret_cast<const xmlChar *>(query.relative), context);
            if (result && result->nodesetval)
                selected += result->nodesetval->nodeNr;
            xmlXPathFreeObject(result);
        }
        xmlXPathFreeContext(context);
    }
    xmlFreeDoc(doc);
    return selected;
}

void checkSameAnswers()
{
    static const bool checked = [] {
        const int layer = layerRun(threadPage());
        const int bare = bareRun(threadPage());
        // 100 floors, authors, times, numbers and texts; 100 pictures; 11
        // paging links; one next link, title and two counters.
        const int expected = 5 * kFloors + kFloors + 11 + 1 + 1 + 2;
        if (layer != expected || bare != expected) {
            std::fprintf(stderr, "queries disagree: layer %d, bare %d, expected %d\n", layer, bare, expected);
            std::abort();
        }
        return true;
    }();
    (void)checked;
}

void BM_ThreadPage_Bare(benchmark::State &state)
{
    checkSameAnswers();
    for (auto _ : state)
        benchmark::DoNotOptimize(bareRun(threadPage()));
    state.counters["page_kb"] = double(threadPage().size()) / 1024.0;
}

void BM_ThreadPage_Layer(benchmark::State &state)
{
    checkSameAnswers();
    for (auto _ : state)
        benchmark::DoNotOptimize(layerRun(threadPage()));
    state.counters["page_kb"] = double(threadPage().size()) / 1024.0;
}

// Both in every iteration, alternating which goes first; the iteration time
// is the layer's.
void BM_ThreadPage_Ratio(benchmark::State &state)
{
    checkSameAnswers();
    bench::timeInTurns(
        state, [] { return bareRun(threadPage()); }, [] { return layerRun(threadPage()); }, "layer_ms", 1.3);
}

} // namespace

BENCHMARK(BM_ThreadPage_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreadPage_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreadPage_Ratio)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

BENCHMARK_MAIN();
