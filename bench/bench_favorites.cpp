// Opening the bookmarks tab with 1,000 threads in the history and 1,000 in
// the favourites: from the tab's tap to its rows painted, beside building
// the texts of the same rows (title, writer, date, replies) alone.
//
// BM_FavoritesTab reports the medians:
//   texts_ms     the 1,000 rows' texts built without widgets,
//   tab_ms       the tap on the tab to the first of its rows painted,
//   ratio        tab_ms / texts_ms, the median of each turn's (the two are
//                timed one after the other in a turn) (goal: at most 1.5),
//   scroll_ms    a page's scroll to its rows repainted,
//   frame_goal   one frame at 60 Hz, the goal for scroll_ms.

#include "BenchScreens.h"
#include "forum/model/BBSItem.h"
#include "forum/model/Favories.h"
#include "forum/model/History.h"
#include "forum/model/Settings.h"
#include "foundation/Utility.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "screens/account/FavorViewController_iPhone.h"
#include "screens/browse/ItemCell.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kEntries = 1000;

QList<BBSItemPtr> entries(int offset)
{
    QList<BBSItemPtr> list;
    for (int i = 0; i < kEntries; ++i) {
        auto item = BBSItemPtr(new BBSItem);
        item->setTitle(QStringLiteral("第%1帖：雨后的山色和街角的面馆，还有那只总在窗台上打盹的猫").arg(offset + i));
        item->setUrlString(QStringLiteral("http://bbs.dravik.example/post-free-%1-1.shtml").arg(offset + i));
        item->setAuthor(QStringLiteral("回复者%1").arg(i % 37));
        item->setPostDateString(QStringLiteral("2024-05-01 08:%1").arg(i % 60, 2, 10, QLatin1Char('0')));
        item->setMReplyNumber(quint64(i * 3));
        list << item;
    }
    return list;
}

// The texts a row shows, for every entry of the list.
double buildTexts(const QList<BBSItemPtr> &list)
{
    QElapsedTimer clock;
    clock.start();
    QStringList texts;
    texts.reserve(list.size() * 4);
    for (const BBSItemPtr &item : list) {
        texts << Utility::filterString(item->title()) << item->author() << ItemCell::dateText(*item)
              << ItemCell::replyText(*item);
    }
    benchmark::DoNotOptimize(texts);
    return double(clock.nsecsElapsed()) / 1e6;
}

void BM_FavoritesTab(benchmark::State &state)
{
    History::defaultHistory()->setList(entries(0));
    Favories::defaultFavories()->setList(entries(kEntries));
    Settings::defaultSetting()->setFavorOption(0);

    platform::TabBarController tabs;
    auto *other = new platform::ViewController;
    auto *screen = new FavorViewController_iPhone;
    tabs.setViewControllers({other, screen});
    QWidget *view = tabs.view();
    view->resize(375, 667);
    view->show();
    bench::spin([] { return false; }, 100);
    platform::TableView *table = screen->tableView();
    bench::CellPaintWatch watch(table);

    std::vector<double> texts;
    std::vector<double> tab;
    std::vector<double> scroll;
    for (auto _ : state) {
        tabs.setSelectedIndex(0);
        bench::spin([] { return false; }, 20);
        texts.push_back(buildTexts(History::defaultHistory()->list()));

        QElapsedTimer clock;
        clock.start();
        watch.arm(&clock);
        tabs.setSelectedIndex(1);
        if (!bench::spin([&] { return watch.painted >= 0 && table->numberOfRows(0) == kEntries + 1; })) {
            state.SkipWithError("the rows were not painted");
            return;
        }
        tab.push_back(watch.painted);
        state.SetIterationTime(watch.painted / 1000.0);

        // One page down: the rows that come into view are painted.
        QElapsedTimer scrollClock;
        scrollClock.start();
        watch.arm(&scrollClock);
        table->setContentOffset(table->contentOffset() + QPointF(0, table->height()));
        if (!bench::spin([&] { return watch.painted >= 0; })) {
            state.SkipWithError("the scrolled rows were not painted");
            return;
        }
        scroll.push_back(watch.painted);
        table->setContentOffset(QPointF(0, 0));
    }
    const double t = bench::median(texts);
    const double s = bench::median(tab);
    state.counters["texts_ms"] = t;
    state.counters["tab_ms"] = s;
    state.counters["ratio"] = bench::medianRatio(tab, texts);
    state.counters["goal"] = 1.5;
    state.counters["scroll_ms"] = bench::median(scroll);
    state.counters["frame_goal"] = 1000.0 / 60.0;
}
BENCHMARK(BM_FavoritesTab)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const bench::ScreenBenchApp app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
