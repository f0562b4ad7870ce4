// Opening a thread: from the tap on a list row (the thread screen is made
// and shown) to the floors set in the page, for a 100-floor GBK page served
// by the fake service, in the web engine, beside the fetch and the parse of
// the same page alone.
//
// BM_TapToFloors times both in each iteration and reports the medians:
//   fetch_parse_ms  the request through the fake service and the parse,
//   tap_ms          tap to the 100 floors in the page's document,
//   added_ms        tap_ms - fetch_parse_ms (goal: at most 100 ms),
//   ratio           tap_ms / fetch_parse_ms.
// The first opening, which starts the engine, is not measured. Between two
// openings the page of the screen closed loads the template again, as it
// does while a reader is back at the list choosing the next thread; the
// next tap finds it ready.

#include "BenchScreens.h"
#include "FakeService.h"
#include "forum/model/BBSItem.h"
#include "forum/model/Favories.h"
#include "forum/model/History.h"
#include "forum/parsers/dravikContentParser.h"
#include "screens/thread/ThreadViewController_iPhone.h"
#include "screens/thread/ReaderPagePool.h"
#include "screens/thread/ReaderWebView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kFloors = 100;

QString floorHtml(int n)
{
    const QString name = QStringLiteral("回复者%1").arg(n % 17);
    return QStringLiteral("<div class=\"atl-item\" _host=\"%1\" js_username=\"%2\" js_restime=\"2024-05-01 10:%3:00\" "
                          "replyid=\"%4\"><div class=\"atl-head\"><div class=\"atl-info\"><span>作者：<a "
                          "href=\"http://www.dravik.example/u/%1\" uid=\"%1\" uname=\"%2\">%2</a></span>\n"
                          "<span>时间：2024-05-01 10:%3:00</span></div></div><div class=\"atl-content\">"
                          "<div class=\"atl-con-bd clearfix\"><div class=\"bbs-content\">第%4楼：今天的雨下得很大，"
                          "路上的行人都撑着伞，街角的小店里飘出热汤面的香气。我们在屋檐下等雨停，说起去年夏天的旅行。"
                          "<br><img src=\"http://img.dravik.example/loading.png\" "
                          "original=\"http://img.dravik.example/photo/1001-%5.png\"><br>"
                          "有人说雨后的山色最好看，也有人更喜欢夜里的雨声。</div></div></div></div>\n")
        .arg(600 + n % 17)
        .arg(name)
        .arg(n % 60, 2, 10, QLatin1Char('0'))
        .arg(n)
        .arg(n % 3 == 0 ? 1 : 13);
}

QString threadPage()
{
    QString html = QStringLiteral(
        "<!DOCTYPE html><html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
        "<title>雨天_岫原论坛</title></head><body><div id=\"main\"><div id=\"post_head\" class=\"atl-head\">"
        "<h1 class=\"atl-title\"><span class=\"s_title\"><span>雨天里的一百层楼</span></span></h1>"
        "<div class=\"atl-menu clearfix js-bbs-act\" js_blockid=\"free\" js_postid=\"8001\" _host=\"501\" "
        "js_activityusername=\"听雨人\" js_posttime=\"2024-05-01 08:30:00\" js_appid=\"bbs\"><div class=\"atl-info\">"
        "<span>楼主：<a href=\"http://www.dravik.example/u/501\" uid=\"501\" uname=\"听雨人\">听雨人</a></span>\n"
        "<span>时间：2024-05-01 08:30:00</span>\n<span>点击：15230</span>\n<span>回复：420</span></div></div>"
        "<div class=\"atl-pages\"><form action=\"\" method=\"get\" onsubmit=\"return goPage(this,'free',8001,5);\">"
        "<strong>1</strong><a href=\"/post-free-8001-2.shtml\">2</a></form></div></div><div class=\"atl-main\">\n");
    for (int i = 1; i <= kFloors; ++i)
        html += floorHtml(i);
    html += QStringLiteral("</div></div></body></html>");
    return html;
}

const QString kAddress = QStringLiteral("http://bbs.dravik.example/post-free-8001-1.shtml");

double fetchAndParse()
{
    QElapsedTimer clock;
    clock.start();
    auto parser = BBSHtmlParser::initWithGBKData<dravikContentParser>(bench::fetch(QUrl(kAddress)), kAddress);
    if (!parser)
        return -1;
    benchmark::DoNotOptimize(parser->getLinkInfo());
    benchmark::DoNotOptimize(parser->getAllPost());
    quint64 views = 0, replies = 0;
    benchmark::DoNotOptimize(parser->getPostsTitleAndPostsReplyInfo(&views, &replies));
    benchmark::DoNotOptimize(parser->getOwner());
    return double(clock.nsecsElapsed()) / 1e6;
}

// The tap on a row: the screen is made, shown, and reads its first page.
double tapToFloors()
{
    History::defaultHistory()->clear();
    Favories::defaultFavories()->clear();
    QElapsedTimer clock;
    clock.start();
    auto item = BBSItemPtr::create();
    item->setUrlString(kAddress);
    std::unique_ptr<ThreadViewController> screen(ThreadViewController::create(item));
    QWidget *view = screen->view();
    view->resize(375, 667);
    view->show();
    bool shown = false;
    QObject::connect(screen.get(), &ThreadViewController::pageShown, [&] { shown = true; });
    if (!bench::spin([&] { return shown; }))
        return -1;
    // The section scripts run in order: this answer comes once they have.
    int floors = 0;
    bool answered = false;
    screen->webView()->evaluateJavaScript(QStringLiteral("document.querySelectorAll('#postwrap .lk').length"),
                                          [&](const QVariant &v) {
                                              floors = v.toInt();
                                              answered = true;
                                          });
    if (!bench::spin([&] { return answered; }))
        return -1;
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    return floors >= kFloors ? ms : -1;
}

void BM_TapToFloors(benchmark::State &state)
{
    std::vector<double> baseline;
    std::vector<double> tap;
    // The engine's start and the first page are not part of the measure.
    tapToFloors();
    fetchAndParse();
    for (auto _ : state) {
        const double base = fetchAndParse();
        bench::spin([] { return ReaderPagePool::shared()->isSpareReady(); }, 5000);
        const double shown = tapToFloors();
        if (base < 0 || shown < 0) {
            state.SkipWithError("the page did not arrive");
            return;
        }
        baseline.push_back(base);
        tap.push_back(shown);
        state.SetIterationTime(shown / 1000.0);
    }
    const double b = bench::median(baseline);
    const double t = bench::median(tap);
    state.counters["fetch_parse_ms"] = b;
    state.counters["tap_ms"] = t;
    state.counters["added_ms"] = t - b;
    state.counters["ratio"] = b > 0 ? t / b : 0;
}
BENCHMARK(BM_TapToFloors)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const bench::ScreenBenchHome home;
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dravik-bench"));

    FakeService fake;
    if (!bench::serveThroughFake(fake))
        return 1;
    fake.route("GET", QStringLiteral("bbs.dravik.example"), QStringLiteral("/post-free-8001-1.shtml"))
        ->respond(FakeResponse::html(threadPage(), "gbk"));
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--no-sandbox"))
        flags += " --no-sandbox";
    if (!flags.contains("--disable-gpu"))
        flags += " --disable-gpu";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReaderPagePool::shared()->clear();
    return 0;
}
