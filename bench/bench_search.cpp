// A site search on the hot list: from the search button to the rows of a
// 50-result page painted in the results table, beside the fetch and the
// parse of the same page without widgets, in the same run.
//
// BM_SearchToRows reports the medians:
//   fetch_parse_ms  the request through the fake service and the parse,
//   screen_ms       the search button to the first result row painted,
//   added_ms        screen_ms - fetch_parse_ms,
//   ratio           screen_ms / fetch_parse_ms, the median of each turn's
//                   (goal: at most 1.5).

#include "BenchScreens.h"
#include "FakeSampleSite.h"
#include "FakeSearchSite.h"
#include "FakeService.h"
#include "forum/parsers/dravikBBSSearchParser.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "screens/browse/BoardSearchBar.h"
#include "screens/browse/HotViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kResults = 50;
const QString kSearchAddress =
    QStringLiteral("http://search.dravik.example/bbs?pn=1&s=0&f=0&pid=&q=%E9%9B%A8");

double fetchAndParse()
{
    QElapsedTimer clock;
    clock.start();
    auto parser = BBSHtmlParser::initWithGBKData<dravikBBSSearchParser>(bench::fetch(QUrl(kSearchAddress)),
                                                                        kSearchAddress);
    if (!parser)
        return -1;
    const auto items = parser->searchResultList();
    benchmark::DoNotOptimize(parser->getLinkInfo());
    if (!items || items->size() != kResults)
        return -1;
    return double(clock.nsecsElapsed()) / 1e6;
}

double searchToRows(HotViewController *hot)
{
    QElapsedTimer clock;
    clock.start();
    platform::TableView *table = hot->resultsTable();
    const bench::CellPaintWatch watch(table, &clock);
    hot->searchBarSearchButtonClicked();
    const bool shown = bench::spin([&] {
        return hot->searchResults().size() == kResults && !hot->currentScope()->isDownloading() &&
               watch.painted >= 0;
    });
    return shown ? watch.painted : -1;
}

void BM_SearchToRows(benchmark::State &state)
{
    auto hot = std::make_unique<HotViewController>();
    QWidget *view = hot->view();
    view->resize(375, 667);
    view->show();
    if (!bench::spin([&] {
            return hot->items() && !hot->isLoading() && hot->searchBar() && hot->searchBar()->isVisible();
        })) {
        state.SkipWithError("the hot list did not load");
        return;
    }
    hot->setSearchActive(true);
    hot->searchBar()->setText(QStringLiteral("雨"));
    // The first search is not part of the measure.
    searchToRows(hot.get());
    fetchAndParse();
    std::vector<double> baseline;
    std::vector<double> screen;
    for (auto _ : state) {
        const double base = fetchAndParse();
        const double shown = searchToRows(hot.get());
        if (base < 0 || shown < 0) {
            state.SkipWithError("the results did not arrive");
            return;
        }
        baseline.push_back(base);
        screen.push_back(shown);
        state.SetIterationTime(shown / 1000.0);
    }
    const double b = bench::median(baseline);
    const double s = bench::median(screen);
    state.counters["fetch_parse_ms"] = b;
    state.counters["screen_ms"] = s;
    state.counters["added_ms"] = s - b;
    state.counters["ratio"] = bench::medianRatio(screen, baseline);
    state.counters["goal"] = 1.5;
}
BENCHMARK(BM_SearchToRows)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const bench::ScreenBenchApp app(argc, argv);

    FakeService fake;
    if (!bench::serveThroughFake(fake))
        return 1;
    // The hot list's own page, then a 50-result page for every search.
    FakeSampleSite(QStringLiteral(FAKE_SERVICE_SAMPLE_DIR)).install(fake);
    fake.route("GET", QStringLiteral("search.dravik.example"), QStringLiteral("/bbs"))
        ->handle([](const FakeRequest &request) {
            return FakeResponse::html(FakeSearchSite::resultPage(QStringLiteral("雨"), 0, 1, 3, kResults,
                                                                 request.url().toString(QUrl::FullyEncoded)),
                                      "gbk");
        });

    return bench::runBenchmarks(argc, argv);
}
