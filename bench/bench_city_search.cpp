// The city search screen: each keystroke of "changsha", typed one letter at
// a time, from the key to the window's paint that shows the matching rows,
// beside the bare SQLite query of the same text on the same database in the
// same run.
// Goal: at most 2x the bare query at the median, and every keystroke under
// one frame (16 ms) at the 95th percentile.

#include "BenchScreens.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "weather/AddSearchViewController.h"
#include "weather/WDUtility.h"
#include "weather/WeatherCityListDB.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPaintEvent>
#include <QTest>

#include <benchmark/benchmark.h>
#include <numeric>
#include <sqlite3.h>

namespace {

const QString kTyped = QStringLiteral("changsha");

// Notes the paints of a window's widgets (those added later too): the paint
// that follows a keystroke ends it, whichever widgets it reaches. A table
// row whose content did not change need not be painted again, so the
// table's own paints are counted apart.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget *window, QWidget *table) : mTable(table) { watch(window); }
    bool painted = false;
    int tablePaints = 0;

    void reset()
    {
        painted = false;
        tablePaints = 0;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            if (auto *widget = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                watch(widget);
        } else if (event->type() == QEvent::Paint) {
            painted = true;
            auto *widget = static_cast<QWidget *>(watched);
            if (widget == mTable || mTable->isAncestorOf(widget))
                ++tablePaints;
        }
        return false;
    }

private:
    void watch(QWidget *widget)
    {
        widget->installEventFilter(this);
        for (QWidget *child : widget->findChildren<QWidget *>())
            child->installEventFilter(this);
    }

    QWidget *mTable;
};

// Whether the rows in view show the first of `rows`, in order.
bool showsRows(platform::TableView *table, const QList<QVariantMap> &rows)
{
    const QList<platform::IndexPath> shown = table->indexPathsForVisibleRows();
    if (shown.isEmpty() != rows.isEmpty())
        return false;
    for (const platform::IndexPath &path : shown) {
        platform::TableViewCell *cell = table->cellForRow(path);
        if (path.row >= rows.size() || !cell || !cell->isVisible()
            || cell->accessibleName() != rows.at(path.row).value(QStringLiteral("city_name")).toString())
            return false;
    }
    return true;
}

// The same query the screen runs, straight on SQLite: open, prepare, bind,
// step every row, close.
int bareQuery(const QByteArray &path, const QString &text)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT * FROM china_city_list WHERE city_name LIKE ? ESCAPE '\\' OR city_e_name LIKE ? "
                       "ESCAPE '\\' OR tel_code LIKE ? ESCAPE '\\' ORDER BY tel_code ASC",
                       -1, &statement, nullptr);
    const QByteArray pattern = WeatherCityListDB::escapeLike(text).toUtf8() + '%';
    for (int i = 1; i <= 3; ++i)
        sqlite3_bind_text(statement, i, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
            benchmark::DoNotOptimize(sqlite3_column_blob(statement, c));
        ++rows;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

void BM_CitySearchKeystroke(benchmark::State &state)
{
    platform::Window window;
    auto *screen = new AddSearchViewController;
    window.setRootViewController(screen);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window did not show");
        return;
    }
    QLineEdit *bar = screen->pSearchBar();
    platform::TableView *table = screen->listTable();
    PaintWatch watch(&window, table);
    const QByteArray path = WeatherCityListDB::defaultDB()->dbPath().toUtf8();

    std::vector<double> bare;
    std::vector<double> typed;
    std::vector<double> rows; // the screen's query alone, rows made
    int latePaints = 0;
    int wrongRows = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        bar->clear();
        bench::spin([] { return true; }, 0);
        QApplication::processEvents();
        for (int i = 0; i < kTyped.size(); ++i) {
            clock.start();
            benchmark::DoNotOptimize(bareQuery(path, kTyped.left(i + 1)));
            bare.push_back(double(clock.nsecsElapsed()) / 1e6);
            clock.start();
            const QList<QVariantMap> expected = WeatherCityListDB::defaultDB()->searchCities(kTyped.left(i + 1));
            rows.push_back(double(clock.nsecsElapsed()) / 1e6);

            watch.reset();
            clock.start();
            QTest::keyClick(bar, kTyped.at(i).toLatin1());
            // The queued events only, without waiting for more: the window's
            // paint after the key paints whatever changed in it at once.
            while (!(watch.painted && table->numberOfRows(0) > 0) && clock.elapsed() < 2000)
                QCoreApplication::processEvents();
            typed.push_back(double(clock.nsecsElapsed()) / 1e6);

            // Untimed: the rows in view are the query's, and nothing of the
            // table was left for a later paint.
            watch.reset();
            QCoreApplication::processEvents();
            latePaints += watch.tablePaints;
            wrongRows += showsRows(table, expected) ? 0 : 1;
        }
        state.SetIterationTime(std::accumulate(typed.end() - kTyped.size(), typed.end(), 0.0) / 1000.0);
    }
    if (latePaints > 0 || wrongRows > 0)
        state.SkipWithError("the table showed other rows or painted after the keystroke's paint");
    const double b = bench::median(bare);
    const double t = bench::median(typed);
    state.counters["bare_query_ms"] = b;
    state.counters["keystroke_ms"] = t;
    state.counters["screen_query_ms"] = bench::median(rows);
    state.counters["ratio"] = b > 0 ? t / b : 0;
    state.counters["goal_ratio"] = 2;
    state.counters["keystroke_p95_ms"] = percentile(typed, 0.95);
    state.counters["goal_p95_ms"] = 16;
}
BENCHMARK(BM_CitySearchKeystroke)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const bench::ScreenBenchApp app(argc, argv);
    if (!WDUtility::updateSYSDatabase())
        return 1;
    return bench::runBenchmarks(argc, argv);
}
