// Opening a board: from the board page's creation to its 100 rows shown in
// the table, for a 100-row GBK board page served by the fake service,
// beside the fetch and the parse of the same page without widgets.
//
// BM_BoardToRows times both in each iteration and reports the medians:
//   fetch_parse_ms  the request through the fake service and the parse,
//   screen_ms       the board page made and shown, to the last of its rows'
//                   cells shown in the table (as the reader's benchmark
//                   counts the floors in the page's document),
//   added_ms        screen_ms - fetch_parse_ms,
//   ratio           screen_ms / fetch_parse_ms (goal: at most 1.5),
//   painted_ms      to the first paint of those rows, and
//   ratio_painted   painted_ms / fetch_parse_ms, for the whole picture.

#include "BenchScreens.h"
#include "FakeService.h"
#include "forum/model/BBSTopic.h"
#include "forum/parsers/dravikTopicParser.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "screens/browse/CategoryViewController_iPhone.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr int kRows = 100;
const QString kAddress = QStringLiteral("http://bbs.dravik.example/list-bench-1.shtml");

QString boardPage()
{
    QString html = QStringLiteral(
        "<!DOCTYPE html><html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
        "<title>自由闲谈_岫原论坛</title></head><body><div id=\"main\"><div class=\"bbs-type\"><h2>自由闲谈</h2>"
        "<div class=\"tab-list tab-list-sub\"><ul><li class=\"curr\"><a href=\"/list-bench-1.shtml\">全部</a></li>"
        "<li><a href=\"/list-benchchat-1.shtml\">闲聊灌水</a></li><li><a href=\"/list-benchstory-1.shtml\">故事会</a>"
        "</li></ul></div></div><table class=\"tab-bbs-list tab-bbs-list-2\"><thead><tr><th>标题</th><th>作者</th>"
        "<th>点击</th><th>回复</th><th>回复时间</th></tr></thead><tbody>\n");
    for (int i = 1; i <= kRows; ++i) {
        html += QStringLiteral("<tr><td class=\"td-title\"><a href=\"/post-free-%1-1.shtml\">第%1帖：雨后的山色和街角"
                               "的面馆</a></td><td><a class=\"author\" href=\"http://www.dravik.example/u/%2\">回复者%2"
                               "</a></td><td>%3</td><td>%4</td><td title=\"2024-05-01 08:%5\">05-01 08:%5</td></tr>\n")
                    .arg(9000 + i)
                    .arg(500 + i % 17)
                    .arg(1000 + i * 7)
                    .arg(i * 3)
                    .arg(i % 60, 2, 10, QLatin1Char('0'));
    }
    html += QStringLiteral("</tbody></table><div class=\"links\"><strong>1</strong>"
                           "<a href=\"/list-bench-2.shtml\">2</a><a href=\"/list-bench-2.shtml\">下一页</a></div>"
                           "</div></body></html>");
    return html;
}

double fetchAndParse()
{
    QElapsedTimer clock;
    clock.start();
    auto parser = BBSHtmlParser::initWithGBKData<dravikTopicParser>(bench::fetch(QUrl(kAddress)), kAddress);
    if (!parser)
        return -1;
    const auto items = parser->getAllItems();
    benchmark::DoNotOptimize(parser->getLinkInfo());
    benchmark::DoNotOptimize(parser->getTopicSubItem());
    if (!items || items->size() != kRows)
        return -1;
    return double(clock.nsecsElapsed()) / 1e6;
}

// Tells when the rows of a table were shown (their cells placed in it) and
// when the first of them was painted.
class RowWatch : public QObject
{
public:
    RowWatch(platform::TableView *table, const QElapsedTimer &clock) : mTable(table), mClock(clock)
    {
        qApp->installEventFilter(this);
    }
    ~RowWatch() override { qApp->removeEventFilter(this); }
    double lastShown = -1;
    double painted = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool show = event->type() == QEvent::Show;
        if ((!show && event->type() != QEvent::Paint) || painted >= 0 || !watched->isWidgetType())
            return false;
        if (bench::isInCellOf(mTable, static_cast<QWidget *>(watched)))
            (show ? lastShown : painted) = double(mClock.nsecsElapsed()) / 1e6;
        return false;
    }

private:
    platform::TableView *mTable;
    const QElapsedTimer &mClock;
};

struct Shown
{
    double placed = -1;  // the rows' cells in the table
    double painted = -1; // and the first of them painted
};

// The board page made and shown, to its rows in the table and painted.
Shown boardToRows()
{
    QElapsedTimer clock;
    clock.start();
    auto board = BBSTopic::initWithValue(QStringLiteral("自由闲谈"), kAddress);
    auto screen = std::make_unique<CategoryViewController_iPhone>();
    screen->setTopic(board);
    QWidget *view = screen->view();
    view->resize(375, 667);
    view->show();
    platform::TableView *table = screen->tableView();
    const RowWatch watch(table, clock);
    const bool shown = bench::spin([&] {
        return !screen->isLoading() && screen->items() && screen->items()->size() == kRows
            && table->numberOfRows(0) == kRows + 1 && !table->visibleCells().isEmpty() && watch.painted >= 0;
    });
    return shown ? Shown{watch.lastShown, watch.painted} : Shown{};
}

void BM_BoardToRows(benchmark::State &state)
{
    std::vector<double> baseline;
    std::vector<double> placed;
    std::vector<double> painted;
    // The first page of each is not part of the measure.
    boardToRows();
    fetchAndParse();
    for (auto _ : state) {
        const double base = fetchAndParse();
        const Shown shown = boardToRows();
        if (base < 0 || shown.painted < 0) {
            state.SkipWithError("the board did not arrive");
            return;
        }
        baseline.push_back(base);
        placed.push_back(shown.placed);
        painted.push_back(shown.painted);
        state.SetIterationTime(shown.placed / 1000.0);
    }
    const double b = bench::median(baseline);
    const double s = bench::median(placed);
    const double p = bench::median(painted);
    state.counters["fetch_parse_ms"] = b;
    state.counters["screen_ms"] = s;
    state.counters["added_ms"] = s - b;
    state.counters["ratio"] = b > 0 ? s / b : 0;
    state.counters["painted_ms"] = p;
    state.counters["ratio_painted"] = b > 0 ? p / b : 0;
}
BENCHMARK(BM_BoardToRows)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const bench::ScreenBenchApp app(argc, argv);

    FakeService fake;
    if (!bench::serveThroughFake(fake))
        return 1;
    fake.route("GET", QStringLiteral("bbs.dravik.example"), QStringLiteral("/list-bench-1.shtml"))
        ->respond(FakeResponse::html(boardPage(), "gbk"));

    return bench::runBenchmarks(argc, argv);
}
