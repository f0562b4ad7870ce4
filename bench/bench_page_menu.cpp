// Opening the page menu of a thread (the bottom bar's page button) on a
// thread of 10 pages and on one whose page claims 2,000,000,000 pages, both
// read from the fake service by the reader in the web engine, in the same
// iterations: from the tap on the page button to the menu's rows painted.
//
// BM_PageMenu reports the medians of:
//   pages_10_ms       the menu of the 10-page thread,
//   claimed_ms        the menu of the thread claiming 2,000,000,000 pages,
//   ratio             claimed_ms / pages_10_ms (goal: at most 1.2),
//   frame_goal        one frame (16 ms), the goal for claimed_ms,
//   claimed_rows      the rows the claimed thread's menu offers (the page
//                     count a page may claim),
//   growth_kb         the resident size with the claimed menu open over the
//                     size just before the tap, freed heap given back
//                     (growth_goal_kb: under 1024).

#include "BenchScreens.h"
#include "BenchText.h"
#include "FakeService.h"
#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"
#include "forum/model/Favories.h"
#include "forum/model/History.h"
#include "screens/thread/MenuView.h"
#include "screens/thread/PageRowsView.h"
#include "screens/thread/ReaderPageMenu.h"
#include "screens/thread/ReaderPagePool.h"
#include "screens/thread/ThreadViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <vector>

namespace {

constexpr qint64 kClaimedPages = 2000000000;

QString address(qint64 pages)
{
    return QStringLiteral("http://bbs.dravik.example/post-free-%1-1.shtml").arg(pages == 10 ? 9010 : 9020);
}

// A first page of three floors whose paging form claims `pages` pages.
QByteArray threadPage(qint64 pages)
{
    QString html = QStringLiteral(
        "<!DOCTYPE html><html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
        "<title>页码_岫原论坛</title></head><body><div id=\"main\"><div id=\"post_head\" class=\"atl-head\">"
        "<h1 class=\"atl-title\"><span class=\"s_title\"><span>很多页的楼</span></span></h1>"
        "<div class=\"atl-pages\"><form action=\"\" method=\"get\" onsubmit=\"return goPage(this,'free',9000,%1);\">"
        "<strong>1</strong><a href=\"/post-free-9000-2.shtml\">2</a></form></div></div><div class=\"atl-main\">\n")
                       .arg(pages);
    for (int n = 1; n <= 3; ++n) {
        html += QStringLiteral("<div class=\"atl-item\" _host=\"60%1\" js_username=\"回复者%1\" "
                               "js_restime=\"2024-05-01 10:0%1:00\" replyid=\"%1\"><div class=\"atl-head\">"
                               "<div class=\"atl-info\"><span>作者：<a href=\"http://www.dravik.example/u/60%1\" "
                               "uid=\"60%1\" uname=\"回复者%1\">回复者%1</a></span>\n<span>时间：2024-05-01 "
                               "10:0%1:00</span></div></div><div class=\"atl-content\"><div class=\"atl-con-bd "
                               "clearfix\"><div class=\"bbs-content\">第%1楼：雨后的山色。</div></div></div></div>\n")
                    .arg(n);
    }
    html += QStringLiteral("</div></div></body></html>");
    return bench::toGbk(html);
}

double residentKb()
{
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}

// Tells when the page rows of a menu have been painted: the clock is read
// once the paint has run, not when it is about to.
class PaintWatch : public QObject
{
public:
    PaintWatch() { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    void arm(const QElapsedTimer *clock)
    {
        mClock = clock;
        painted = -1;
    }
    double painted = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || painted >= 0 || !mClock || mInside || !watched->isWidgetType())
            return false;
        auto *rows = qobject_cast<PageRowsView *>(static_cast<QWidget *>(watched)->parentWidget());
        if (!rows || rows->viewport() != watched)
            return false;
        mInside = true;
        QCoreApplication::sendEvent(watched, event);
        mInside = false;
        painted = double(mClock->nsecsElapsed()) / 1e6;
        return true;
    }

private:
    const QElapsedTimer *mClock = nullptr;
    bool mInside = false;
};

std::unique_ptr<ThreadViewController> openThread(qint64 pages)
{
    History::defaultHistory()->clear();
    Favories::defaultFavories()->clear();
    auto item = BBSItemPtr::create();
    item->setUrlString(address(pages));
    std::unique_ptr<ThreadViewController> screen(ThreadViewController::create(item));
    screen->view()->resize(375, 667);
    screen->view()->show();
    bool shown = false;
    QObject::connect(screen.get(), &ThreadViewController::pageShown, [&] { shown = true; });
    if (!bench::spin([&] { return shown; }, 60000))
        return nullptr;
    return screen;
}

// The tap on the page button to the menu's rows painted; -1 when they never
// were.
double openMenu(ThreadViewController *screen, PaintWatch &watch)
{
    QElapsedTimer clock;
    clock.start();
    watch.arm(&clock);
    screen->choosePage();
    if (!bench::spin([&] { return watch.painted >= 0; }, 5000))
        return -1;
    return watch.painted;
}

void closeMenu(ThreadViewController *screen)
{
    screen->hideChoosePageMenu(false);
    bench::spin([] { return false; }, 20);
}

void BM_PageMenu(benchmark::State &state)
{
    const std::unique_ptr<ThreadViewController> small = openThread(10);
    const std::unique_ptr<ThreadViewController> claimed = openThread(kClaimedPages);
    if (!small || !claimed) {
        state.SkipWithError("a thread did not open");
        return;
    }
    PaintWatch watch;
    // The first menu of the process loads the widgets' styles.
    openMenu(small.get(), watch);
    closeMenu(small.get());
    openMenu(claimed.get(), watch);
    const int rows = claimed->pageMenu()->choosePageMenu()->tableView()->rowCount();
    closeMenu(claimed.get());

    std::vector<double> smallMs, claimedMs, growth;
    for (auto _ : state) {
        // Reading the resident size first hands the freed heap back to the
        // system, and the menu opened next takes its pages again: both menus
        // open after it, or the claimed one alone paid for those pages.
        residentKb();
        const double s = openMenu(small.get(), watch);
        closeMenu(small.get());
        const double before = residentKb();
        const double c = openMenu(claimed.get(), watch);
        growth.push_back(residentKb() - before);
        closeMenu(claimed.get());
        if (s < 0 || c < 0) {
            state.SkipWithError("a menu was not painted");
            return;
        }
        smallMs.push_back(s);
        claimedMs.push_back(c);
        state.SetIterationTime(c / 1000.0);
    }
    const double s = bench::median(smallMs);
    const double c = bench::median(claimedMs);
    state.counters["pages_10_ms"] = s;
    state.counters["claimed_ms"] = c;
    state.counters["ratio"] = s > 0 ? c / s : 0;
    state.counters["goal"] = 1.2;
    state.counters["frame_goal"] = 16.0;
    state.counters["claimed_rows"] = rows;
    state.counters["growth_kb"] = bench::median(growth);
    state.counters["growth_goal_kb"] = 1024;
}
BENCHMARK(BM_PageMenu)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const bench::ScreenBenchApp app(argc, argv, bench::ScreenBenchApp::Web::Engine);

    FakeService fake;
    if (!bench::serveThroughFake(fake))
        return 1;
    for (const qint64 pages : {qint64(10), kClaimedPages}) {
        fake.route("GET", QStringLiteral("bbs.dravik.example"), QUrl(address(pages)).path())
            ->respond(FakeResponse::bytes(threadPage(pages), "text/html; charset=gbk"));
    }

    bench::runBenchmarks(argc, argv);
    ReaderPagePool::shared()->clear();
    return 0;
}
