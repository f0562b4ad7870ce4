// Reading one thread page the way the thread screen does: a 100-floor GBK
// page goes through dravikContentParser (decode, document, rules or the
// built-in expressions, picture rewriting and body cleaning, title, counts
// and page links), against bare libxml2 parsing the same bytes
// (htmlReadMemory decoding GBK itself).
//
// BM_ThreadParse_Rules and BM_ThreadParse_BuiltIn time both in the same
// iterations and report ratio = parser time / bare parse time (goal: at
// most 2).

#include "forum/model/BBSLink.h"
#include "forum/model/BBSPost.h"
#include "forum/parsers/dravikContentParser.h"
#include "forum/rules/BBSParserCenter.h"
#include "foundation/PropertyList.h"

#include <benchmark/benchmark.h>

#include "BenchText.h"
#include "BenchTurns.h"

#include <QTemporaryDir>

#include <libxml/HTMLparser.h>

#include <unicode/ucnv.h>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace Qt::StringLiterals;

// The page's floor count and the base of the expected answers: floor 1 belongs to the starter, so
// the parser has to return 99 posts. Changing it also moves which floors get the rarer markup
// below.
constexpr int kFloors = 100;

using bench::chineseText;
using bench::toGbk;

// A thread page in the service's layout: the head with title, menu, counts
// and paging form, the starter's floor and 99 replies with pictures, quotes,
// links, and now and then a frame, a style block, a script or a handler.
const QByteArray &threadPage()
{
    // Built once on the first call and then handed out by reference. The first caller is
    // checkAnswers(), which runs before the timing, so building the text and encoding it stay out
    // of the measured time.
    static const QByteArray page = [] {
        unsigned seed = 20240501;
        // Several values in this head are repeated in checkAnswers(): starter 501, current page 2
        // and 43 pages in all. The 43 stands only in the goPage call, since the visible links stop
        // at 3. Change them in both places.
        QString html =
            u"<!DOCTYPE html>\n<html><head><meta http-equiv=\"Content-Type\" "
            u"content=\"text/html; charset=gbk\">\n<title>春天的第一场雨_天涯杂谈</title>\n"
            u"<script type=\"text/javascript\">var bbsGlobal = {page: 2};</script></head><body>\n"
            u"<div id=\"post_head\" class=\"atl-head\"><h1 class=\"atl-title\"><span class=\"s_title\">"
            u"<span>春天的第一场雨</span></span></h1>\n<div class=\"atl-menu clearfix js-bbs-act\" "
            u"js_blockid=\"free\" js_postid=\"1001\" js_activityurl=\"http://bbs.dravik.example/"
            u"post-free-1001-1.shtml\" js_title=\"春天的第一场雨\" _host=\"501\" "
            u"js_activityusername=\"听雨人\" "
            u"js_posttime=\"2024-05-01 08:30:00\" js_appid=\"bbs\">\n<div class=\"atl-info\">"
            u"<span>楼主：<a href=\"http://www.dravik.example/u/501\" uid=\"501\">听雨人</a></span> "
            u"<span>时间：2024-05-01 08:30:00</span> <span>点击：152300</span> <span>回复：4200</span>"
            u"</div></div>\n<div class=\"atl-pages\"><form action=\"\" method=\"get\" "
            u"onsubmit=\"return goPage(this,'free',1001,43);\"><a href=\"/post-free-1001-1.shtml\">上一页"
            u"</a> <a href=\"/post-free-1001-1.shtml\">1</a> <strong>2</strong> "
            u"<a href=\"/post-free-1001-3.shtml\">3</a> <a href=\"/post-free-1001-3.shtml\">下页</a>"
            u"</form></div></div>\n<div class=\"atl-main\">\n"_s;
        // User ids start at 1001, so floor 1 carries _host 1001 while the head names 501. The
        // check for owner 501 therefore shows that the starter's id comes from the head and not
        // from the floor.
        for (int floor = 1; floor <= kFloors; ++floor) {
            const QString n = QString::number(floor);
            const QString uid = QString::number(1000 + floor);
            const QString name = u"网友"_s + n;
            // The hour stays between 10 and 21 and needs no padding, while the minute is padded to
            // two digits. Floor 13 gives 11:13 and floor 61 gives 11:01.
            const QString time =
                u"2024-05-02 %1:%2:00"_s.arg(10 + floor % 12).arg(floor % 60, 2, 10, QLatin1Char('0'));
            html += u"<div class=\"atl-item\" _host=\""_s + uid + u"\""_s;
            // The first floor gets neither a name, a time nor a floor head of its own; those
            // details of the starter stand only in the page's head.
            if (floor > 1)
                html += u" js_username=\""_s + name + u"\" js_restime=\""_s + time + u"\""_s;
            html += u" replyid=\""_s + n + u"\">"_s;
            if (floor > 1) {
                html +=
                    u"<div class=\"atl-head\"><div class=\"atl-head-reply\"></div><div class=\"atl-info\">"
                    u"<span>作者：<a href=\"http://www.dravik.example/u/"_s +
                    uid + u"\" target=\"_blank\" uid=\""_s + uid + u"\">"_s + name +
                    u"</a></span> <span>时间："_s + time + u"</span></div></div>"_s;
            }
            html +=
                u"<div class=\"atl-content\"><div class=\"atl-con-bd clearfix\"><div class=\"bbs-content\">"_s;
            // Floors 3, 6 and so on up to 99 quote the floor before them, which makes 33 quotes.
            if (floor > 1 && floor % 3 == 0)
                html += u"<div class=\"quote\">引用 网友"_s + QString::number(floor - 1) + u"："_s +
                        chineseText(seed, 60) + u"</div>"_s;
            // The picture's src is only a placeholder and the real address sits in original. The
            // parser has to move it into src, which checkAnswers() looks for on floor 8.
            html += chineseText(seed, 420) +
                    u"<img src=\"http://img.dravik.example/loading.png\" "
                    u"original=\"http://img.dravik.example/photo/"_s +
                    n + u".png\"><br>"_s + chineseText(seed, 300) +
                    u" <a href=\"http://bbs.dravik.example/"
                    u"post-free-"_s +
                    n + u"-1.shtml\">相关链接</a>"_s;
            if (floor % 10 == 0)
                html += u"<iframe src=\"http://ads.example/f\"></iframe><style>p{}</style>"
                        u"<a href=\"http://m.dravik.example/web/\">手机版</a>"_s;
            // Floors 7, 14 and so on up to 98 get the script and the handler, 14 floors in all.
            // Floor 70 is the one that carries these as well as the frame and style block above.
            if (floor % 7 == 0)
                html += u"<script>track("_s + n +
                        u")</script><a href=\"javascript:void(0)\" "
                        u"onclick=\"share()\">分享</a>"_s;
            // Unlike the picture in each floor, this one has its address in src already and no
            // original, so it takes the other path through picture rewriting. It is on floors 25,
            // 50, 75 and 100.
            if (floor % 25 == 0)
                html += u"<img src=\"http://img.dravik.example/photo/"_s + n + u"b.png\" onerror=\"x()\">"_s;
            html += u"</div></div></div></div>\n"_s;
        }
        html += u"</div>\n<div id=\"footer\">岫原论坛 版权所有</div></body></html>\n"_s;
        return toGbk(html);
    }();
    return page;
}

// The shipped rule file: its "content" part follows this layout.
QVariantMap threadRules()
{
    const auto shipped = PropertyList::readFile(QStringLiteral(DRAVIK_SOURCE_DIR "/resources/shell.plist"));
    // Stop here rather than go on, because a centre without these rules would make the Rules
    // figure measure something else under the same name. The test for an empty result comes first,
    // as the later ones read through it.
    if (!shipped || !shipped->toMap().value(u"content"_s).toMap().contains(u"posters"_s)) {
        std::fprintf(stderr, "bench_thread_parse: the shipped rule file has no thread rules\n");
        std::exit(1);
    }
    return shipped->toMap();
}

BBSParserCenter &center(bool rules)
{
    // Both centres live as long as the process, so the addresses given to parsers stay valid. The
    // first call fills both, whichever one it asks for, and later calls only choose.
    static BBSParserCenter withRules(false);
    static BBSParserCenter without(false);
    static const bool ready = [] {
        withRules.setShell(threadRules());
        // This shell has a version but no "content" part, which leaves the parser with its
        // built-in expressions.
        without.setShell(QVariantMap{{u"version"_s, 1}});
        return true;
    }();
    (void)ready;
    return rules ? withRules : without;
}

// What the thread screen asks of a page.
int parserRun(const QByteArray &bytes, bool rules)
{
    const QString url = u"http://bbs.dravik.example/post-free-1001-2.shtml"_s;
    // A new parser for each run, so decoding and building the document are paid for every time, as
    // they are in bareRun().
    auto parser = BBSHtmlParser::initWithGBKData<dravikContentParser>(bytes, url);
    parser->setParserCenter(&center(rules));
    parser->setLoadImage(true);
    const BBSLinkPtr link = parser->getLinkInfo();
    const auto posts = parser->getAllPost();
    quint64 views = 0, replies = 0;
    const QString title = parser->getPostsTitleAndPostsReplyInfo(&views, &replies);
    const BBSPostPtr owner = parser->getOwner();
    // Folds every answer into one number so that no result goes unused. With 152300 views and 4200
    // replies the remainders add 1 and 0.
    return int(posts ? posts->size() : 0) + (owner ? 1 : 0) + link->totalPage() + int(title.size()) +
           int(views % 7) + int(replies % 7);
}

int bareRun(const QByteArray &bytes)
{
    // The recover option keeps a tree even from broken markup, and the next two silence messages
    // that would cost time. The tree belongs to the caller, so it is freed before returning;
    // xmlFreeDoc accepts null.
    htmlDocPtr doc =
        htmlReadMemory(bytes.constData(), int(bytes.size()), "", "GBK",
                       HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    const int ok = doc ? 1 : 0;
    xmlFreeDoc(doc);
    return ok;
}

void checkAnswers()
{
    // The static makes this run once per process, although each benchmark calls it. A wrong answer
    // aborts, so no time is reported for a parser that reads the page wrongly.
    static const bool checked = [] {
        for (bool rules : {true, false}) {
            auto parser = BBSHtmlParser::initWithGBKData<dravikContentParser>(threadPage(),
                                                                              u"http://h/post-a-1-2.shtml"_s);
            parser->setParserCenter(&center(rules));
            parser->setLoadImage(true);
            const auto posts = parser->getAllPost();
            const BBSLinkPtr link = parser->getLinkInfo();
            // The posts begin with floor 2, so index 6 is floor 8, whose picture is photo/8.png.
            const QString body = posts && !posts->isEmpty() ? posts->at(6)->mContentString() : QString();
            // Both ways the first floor is the starter's, the other 99 are
            // replies.
            const qsizetype expected = kFloors - 1;
            const BBSPostPtr owner = parser->getOwner();
            if (!posts || posts->size() != expected || !owner || owner->rpUserID() != u"501"_s ||
                link->currentPage() != 2 || link->totalPage() != 43 || body.contains(u"<script"_s) ||
                body.contains(u"onclick"_s) ||
                !body.contains(u"src=\"http://img.dravik.example/photo/8.png\""_s)) {
                std::fprintf(stderr, "unexpected parse (rules %d): %lld posts\n%s\n", int(rules),
                             posts ? (long long)posts->size() : -1LL, qPrintable(body));
                std::abort();
            }
        }
        return true;
    }();
    (void)checked;
}

void ratio(benchmark::State &state, bool rules)
{
    // Must come before the timing: besides checking, it builds the page and both rule centres,
    // which would otherwise fall into the first measured run.
    checkAnswers();
    bench::timeInTurns(
        state, [] { return bareRun(threadPage()); }, [rules] { return parserRun(threadPage(), rules); },
        "parser_ms", 2.0);
    state.counters["page_kb"] = double(threadPage().size()) / 1024.0;
}

void BM_ThreadParse_Rules(benchmark::State &state)
{
    ratio(state, true);
}

void BM_ThreadParse_BuiltIn(benchmark::State &state)
{
    ratio(state, false);
}

} // namespace

// With manual time the library takes each iteration's time from the benchmark body instead of its
// own clock, which is needed because one iteration runs both parsers. Each benchmark runs for at
// least two seconds.
BENCHMARK(BM_ThreadParse_Rules)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_ThreadParse_BuiltIn)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

int main(int argc, char **argv)
{
    // The parser reads host settings; keep them away from the user's own.
    QTemporaryDir home;
    // Set before any benchmark runs, so the first parser already sees it. The folder is removed
    // when main() returns, after the last run.
    qputenv("DRAVIK_HOME", home.path().toUtf8());
    benchmark::Initialize(&argc, argv);
    // Initialize() has already taken out the library's own options, so whatever is left is a
    // mistake on the command line.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
