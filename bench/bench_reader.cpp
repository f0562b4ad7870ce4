// Opening a thread: from the tap on a list row (the thread screen is made
// and shown) to the floors set in the page, for GBK pages served by the fake
// service, in the web engine.
//
// BM_TapToFloors, the 100-floor page (about 200 KB of GBK), reports the
// means of the middle half of its turns (bench::middleMean) of:
//   fetch_parse_ms  the request through the fake service and the parse,
//   tap_ms          tap to the 100 floors in the page's document,
//   added_ms        tap_ms - fetch_parse_ms (goal: at most 50),
//   ratio           tap_ms / fetch_parse_ms,
//   browser_ms      the same page opened raw in a web view of the same engine
//                   (its own profile, no cache), to its load finished,
//   ratio_browser   tap_ms / browser_ms (goal: at most 0.35).
//
// BM_LargePage opens the 1,000-floor page (about 2 MB of GBK) beside the
// 100-floor one in the same iterations and reports:
//   tap_100_ms, tap_1000_ms  the means of the middle half of the turns of
//                     both (tap_1000_ms: goal at most 550),
//   per_floor_ratio   (tap_1000_ms / 1000) / (tap_100_ms / 100) (goal: at
//                     most 1, no worse than linear),
//   longest_stall_ms  the longest gap between two ticks of a 16 ms timer on
//                     the interface thread from the tap on the large page
//                     to its floors, the worst of all iterations (goal: at
//                     most 50); stall_median_ms, the median of each
//                     iteration's longest,
//   page_kb           the large page's bytes,
//   app_growth_mb     the application process's peak resident size while
//                     the large page opens, over its size with the empty
//                     reader just before the tap (median),
//   app_growth_x      app_growth_mb over the page's bytes (goal: at most 10);
//                     the fake service runs in this process, and sends the
//                     page it holds without a copy, so the growth is the
//                     client's,
//   tree_peak_mb, tree_growth_mb  the same summed over the process and all
//                     its descendants (the engine's processes): the sum of
//                     each one's peak, an upper bound of the tree's peak.
//
// The first opening, which starts the engine, is not measured. Between two
// openings the page of the screen closed loads the template again, as it
// does while a reader is back at the list choosing the next thread; the
// next tap finds it ready.

#include "BenchScreens.h"
#include "BenchText.h"
#include "FakeService.h"
#include "forum/model/BBSItem.h"
#include "forum/model/Favories.h"
#include "forum/model/History.h"
#include "forum/parsers/dravikContentParser.h"
#include "screens/thread/ReaderPagePool.h"
#include "screens/thread/ReaderWebView.h"
#include "screens/thread/ThreadViewController_iPhone.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kFloors = 100;
constexpr int kLargeFloors = 1000;

QString floorHtml(int n, unsigned &seed)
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
                          "有人说雨后的山色最好看，也有人更喜欢夜里的雨声。%6</div></div></div></div>\n")
        .arg(600 + n % 17)
        .arg(name)
        .arg(n % 60, 2, 10, QLatin1Char('0'))
        .arg(n)
        .arg(n % 3 == 0 ? 1 : 13)
        .arg(bench::chineseText(seed, 640));
}

// A thread page of `floors` floors of about 2 KB each, in GBK.
QByteArray threadPage(int floors)
{
    unsigned seed = 20240501;
    QString html = QStringLiteral(
        "<!DOCTYPE html><html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
        "<title>雨天_岫原论坛</title></head><body><div id=\"main\"><div id=\"post_head\" class=\"atl-head\">"
        "<h1 class=\"atl-title\"><span class=\"s_title\"><span>雨天里的楼</span></span></h1>"
        "<div class=\"atl-menu clearfix js-bbs-act\" js_blockid=\"free\" js_postid=\"8001\" _host=\"501\" "
        "js_activityusername=\"听雨人\" js_posttime=\"2024-05-01 08:30:00\" js_appid=\"bbs\"><div class=\"atl-info\">"
        "<span>楼主：<a href=\"http://www.dravik.example/u/501\" uid=\"501\" uname=\"听雨人\">听雨人</a></span>\n"
        "<span>时间：2024-05-01 08:30:00</span>\n<span>点击：15230</span>\n<span>回复：4200</span></div></div>"
        "<div class=\"atl-pages\"><form action=\"\" method=\"get\" onsubmit=\"return goPage(this,'free',8001,5);\">"
        "<strong>1</strong><a href=\"/post-free-8001-2.shtml\">2</a></form></div></div><div class=\"atl-main\">\n");
    for (int i = 1; i <= floors; ++i)
        html += floorHtml(i, seed);
    html += QStringLiteral("</div></div></body></html>");
    return bench::toGbk(html);
}

struct Page
{
    int floors;
    QString address;
    QByteArray bytes;
};

const Page &page(int floors)
{
    static const Page small{kFloors, QStringLiteral("http://bbs.dravik.example/post-free-8001-1.shtml"),
                            threadPage(kFloors)};
    static const Page large{kLargeFloors, QStringLiteral("http://bbs.dravik.example/post-free-8002-1.shtml"),
                            threadPage(kLargeFloors)};
    return floors == kLargeFloors ? large : small;
}

double fetchAndParse(const Page &page)
{
    QElapsedTimer clock;
    clock.start();
    auto parser = BBSHtmlParser::initWithGBKData<dravikContentParser>(bench::fetch(QUrl(page.address)), page.address);
    if (!parser)
        return -1;
    benchmark::DoNotOptimize(parser->getLinkInfo());
    benchmark::DoNotOptimize(parser->getAllPost());
    quint64 views = 0, replies = 0;
    benchmark::DoNotOptimize(parser->getPostsTitleAndPostsReplyInfo(&views, &replies));
    benchmark::DoNotOptimize(parser->getOwner());
    return double(clock.nsecsElapsed()) / 1e6;
}

// ---- Memory ----

// A field of /proc/<pid>/status in kB; 0 when it can't be read.
double statusKb(qint64 pid, const QByteArray &field)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}

// The process and all its descendants.
std::vector<qint64> processTree()
{
    std::vector<qint64> tree{qint64(::getpid())};
    std::vector<std::pair<qint64, qint64>> parents; // pid, parent pid
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number)
            parents.emplace_back(pid, qint64(statusKb(pid, "PPid")));
    }
    for (size_t i = 0; i < tree.size(); ++i) {
        for (const auto &[pid, parent] : parents) {
            if (parent == tree[i])
                tree.push_back(pid);
        }
    }
    return tree;
}

struct Memory
{
    double appKb = 0;
    double treeKb = 0;
};

// The resident sizes now, freed heap given back first.
Memory residentNow(const std::vector<qint64> &tree)
{
    malloc_trim(0);
    Memory memory;
    for (qint64 pid : tree)
        memory.treeKb += statusKb(pid, "VmRSS");
    memory.appKb = statusKb(::getpid(), "VmRSS");
    return memory;
}

// Starts a new peak for every process of the tree at its present size.
void resetPeaks(const std::vector<qint64> &tree)
{
    for (qint64 pid : tree) {
        QFile file(QStringLiteral("/proc/%1/clear_refs").arg(pid));
        if (file.open(QIODevice::WriteOnly))
            file.write("5");
    }
}

Memory peaks(const std::vector<qint64> &tree)
{
    Memory memory;
    for (qint64 pid : tree)
        memory.treeKb += statusKb(pid, "VmHWM");
    memory.appKb = statusKb(::getpid(), "VmHWM");
    return memory;
}

// ---- The interface thread ----

// The longest gap between two ticks of a 16 ms timer on the calling thread.
class StallProbe
{
public:
    StallProbe()
    {
        mTimer.setTimerType(Qt::PreciseTimer);
        mTimer.setInterval(16);
        QObject::connect(&mTimer, &QTimer::timeout, [this] { tick(); });
    }

    void start()
    {
        mClock.start();
        mTimer.start();
    }

    double longestMs()
    {
        tick();
        return mLongest;
    }

private:
    void tick()
    {
        const double now = double(mClock.nsecsElapsed()) / 1e6;
        mLongest = std::max(mLongest, now - mLast);
        mLast = now;
    }

    QTimer mTimer;
    QElapsedTimer mClock;
    double mLast = 0;
    double mLongest = 0;
};

// ---- Openings ----

// The tap on a row: the screen is made, shown, and reads its first page;
// the time until all its floors are in the page's document. `probe`, when
// given, watches the interface thread from the tap on.
double tapToFloors(const Page &page, StallProbe *probe = nullptr)
{
    History::defaultHistory()->clear();
    Favories::defaultFavories()->clear();
    if (probe)
        probe->start();
    QElapsedTimer clock;
    clock.start();
    auto item = BBSItemPtr::create();
    item->setUrlString(page.address);
    std::unique_ptr<ThreadViewController> screen(ThreadViewController::create(item));
    QWidget *view = screen->view();
    view->resize(375, 667);
    view->show();
    bool shown = false;
    QObject::connect(screen.get(), &ThreadViewController::pageShown, [&] { shown = true; });
    if (!bench::spin([&] { return shown; }, 60000))
        return -1;
    // The section scripts run in order: this answer comes once they have.
    int floors = 0;
    bool answered = false;
    screen->webView()->evaluateJavaScript(QStringLiteral("document.querySelectorAll('#postwrap .lk').length"),
                                          [&](const QVariant &v) {
                                              floors = v.toInt();
                                              answered = true;
                                          });
    if (!bench::spin([&] { return answered; }, 60000))
        return -1;
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    return floors >= page.floors ? ms : -1;
}

void waitForSpare()
{
    bench::spin([] { return ReaderPagePool::shared()->isSpareReady(); }, 5000);
}

// A web view of the same engine that opens pages raw, as a browser would:
// a profile of its own without a cache, the page's own scripts and styles.
class RawBrowser
{
public:
    RawBrowser() : mProfile(new QWebEngineProfile()), mView(new QWebEngineView())
    {
        mProfile->setHttpCacheType(QWebEngineProfile::NoCache);
        mView->setPage(new QWebEnginePage(mProfile, mView));
        mView->resize(375, 667);
        mView->show();
    }

    ~RawBrowser()
    {
        delete mView;
        delete mProfile;
    }

    // Milliseconds from the request of `address` to the load finished; -1
    // when it failed.
    double open(const QString &address)
    {
        load(QUrl(QStringLiteral("about:blank")));
        QElapsedTimer clock;
        clock.start();
        return load(QUrl(address)) ? double(clock.nsecsElapsed()) / 1e6 : -1;
    }

private:
    bool load(const QUrl &url)
    {
        bool finished = false;
        bool ok = false;
        const QMetaObject::Connection connection =
            QObject::connect(mView, &QWebEngineView::loadFinished, [&](bool success) {
                finished = true;
                ok = success;
            });
        mView->load(url);
        bench::spin([&] { return finished; }, 30000);
        QObject::disconnect(connection);
        return ok;
    }

    QWebEngineProfile *mProfile;
    QWebEngineView *mView;
};

// Made at first use, once the engine has started; goes before the pool.
std::unique_ptr<RawBrowser> gBrowser;

RawBrowser &browser()
{
    if (!gBrowser)
        gBrowser = std::make_unique<RawBrowser>();
    return *gBrowser;
}

void BM_TapToFloors(benchmark::State &state)
{
    const Page &small = page(kFloors);
    std::vector<double> baseline;
    std::vector<double> raw;
    std::vector<double> tap;
    // The engine's start and the first page are not part of the measure.
    tapToFloors(small);
    fetchAndParse(small);
    browser().open(small.address);
    for (auto _ : state) {
        const double base = fetchAndParse(small);
        const double opened = browser().open(small.address);
        waitForSpare();
        const double shown = tapToFloors(small);
        if (base < 0 || opened < 0 || shown < 0) {
            state.SkipWithError("the page did not arrive");
            return;
        }
        baseline.push_back(base);
        raw.push_back(opened);
        tap.push_back(shown);
        state.SetIterationTime(shown / 1000.0);
    }
    // The raw browser's loads fall in two groups some 35 ms apart, turn by
    // turn: on a shared virtual machine one processor's memory reads can
    // take two and a half times another's, and which ones are slow changes
    // by the minute. The median of a run took either group's time.
    const double b = bench::middleMean(baseline);
    const double r = bench::middleMean(raw);
    const double t = bench::middleMean(tap);
    state.counters["fetch_parse_ms"] = b;
    state.counters["tap_ms"] = t;
    state.counters["added_ms"] = t - b;
    state.counters["ratio"] = b > 0 ? t / b : 0;
    state.counters["browser_ms"] = r;
    state.counters["ratio_browser"] = r > 0 ? t / r : 0;
}
BENCHMARK(BM_TapToFloors)->UseManualTime()->Iterations(25)->Unit(benchmark::kMillisecond);

void BM_LargePage(benchmark::State &state)
{
    const Page &small = page(kFloors);
    const Page &large = page(kLargeFloors);
    std::vector<double> smallTaps;
    std::vector<double> largeTaps;
    std::vector<double> appGrowth;
    std::vector<double> treePeak;
    std::vector<double> treeGrowth;
    std::vector<double> stalls;
    tapToFloors(small);
    for (auto _ : state) {
        waitForSpare();
        // The large page opens on a heap handed back to the system, its
        // memory being measured from there: the small one does too, or the
        // large one alone paid for taking those pages again.
        malloc_trim(0);
        const double smallTap = tapToFloors(small);
        waitForSpare();
        const std::vector<qint64> tree = processTree();
        const Memory before = residentNow(tree);
        resetPeaks(tree);
        double largeTap = 0;
        double stall = 0;
        {
            StallProbe probe;
            largeTap = tapToFloors(large, &probe);
            stall = probe.longestMs();
        }
        const Memory peak = peaks(tree);
        if (smallTap < 0 || largeTap < 0) {
            state.SkipWithError("the page did not arrive");
            return;
        }
        smallTaps.push_back(smallTap);
        largeTaps.push_back(largeTap);
        stalls.push_back(stall);
        appGrowth.push_back((peak.appKb - before.appKb) / 1024.0);
        treePeak.push_back(peak.treeKb / 1024.0);
        treeGrowth.push_back((peak.treeKb - before.treeKb) / 1024.0);
        state.SetIterationTime(largeTap / 1000.0);
    }
    // One opening's time moves by a quarter from turn to turn here, with
    // what the machine's other guests ask of its memory: the middle half of
    // 15 turns holds the ratio of two such times where the medians of 7
    // did not.
    const double s = bench::middleMean(smallTaps);
    const double l = bench::middleMean(largeTaps);
    const double pageMb = double(large.bytes.size()) / (1024.0 * 1024.0);
    state.counters["tap_100_ms"] = s;
    state.counters["tap_1000_ms"] = l;
    state.counters["per_floor_ratio"] = s > 0 ? (l / kLargeFloors) / (s / kFloors) : 0;
    state.counters["longest_stall_ms"] = *std::max_element(stalls.begin(), stalls.end());
    state.counters["stall_median_ms"] = bench::median(stalls);
    state.counters["page_kb"] = double(large.bytes.size()) / 1024.0;
    state.counters["app_growth_mb"] = bench::median(appGrowth);
    state.counters["app_growth_x"] = bench::median(appGrowth) / pageMb;
    state.counters["tree_peak_mb"] = bench::median(treePeak);
    state.counters["tree_growth_mb"] = bench::median(treeGrowth);
}
BENCHMARK(BM_LargePage)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const bench::ScreenBenchApp app(argc, argv, bench::ScreenBenchApp::Web::Engine);

    FakeService fake;
    if (!bench::serveThroughFake(fake))
        return 1;
    for (const int floors : {kFloors, kLargeFloors}) {
        const Page &served = page(floors);
        fake.route("GET", QStringLiteral("bbs.dravik.example"), QUrl(served.address).path())
            ->respond(FakeResponse::bytes(served.bytes, "text/html; charset=gbk"));
    }

    bench::runBenchmarks(argc, argv);
    gBrowser.reset();
    ReaderPagePool::shared()->clear();
    return 0;
}
