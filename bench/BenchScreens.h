#pragma once

// What the benchmarks of whole screens share: the event loop driven until
// a screen is done, the summaries of a run's turns (medians, the middle
// half's mean, turn-by-turn ratios), and the fake service every request
// goes to.

#include "FakeService.h"
#include "foundation/net/HttpRequest.h"
#include "platform/NetworkProxy.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace bench {

// Runs the event loop until `done` or `ms` pass; false on time-out.
// `done` turns true in what an event runs, so the loop sleeps between
// events as the application's own does: a loop that polls would take a
// core from the engine's processes and the pool, and its locks from
// the threads that post to it, while the screen it times is working.
inline bool spin(const std::function<bool()> &done, int ms = 20000)
{
    // The time-out's own event ends the wait.
    bool late = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, [&late] { late = true; });
    deadline.start(ms);
    while (!done()) {
        if (late)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The mean of the middle half of `values` (the quarter at each end left
// out). Where the times of one measure fall in two groups, as a web
// engine's process does on this kind of machine from one turn to the next,
// the median takes one group's time or the other's with the share of turns
// that landed in each; this mean moves only as far as that share does, and
// it keeps the median's indifference to a few far-off turns.
inline double middleMean(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t cut = values.size() / 4;
    double sum = 0;
    for (size_t i = cut; i < values.size() - cut; ++i)
        sum += values[i];
    return sum / double(values.size() - 2 * cut);
}

// The median of measured[i] / bare[i], for two measures timed one after the
// other in each turn. This machine's speed moves in phases of a few turns;
// a turn's two times share its phase, where the medians of each measure
// alone may come from different ones.
inline double medianRatio(const std::vector<double> &measured, const std::vector<double> &bare)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(measured.size(), bare.size()); ++i) {
        if (bare[i] > 0)
            ratios.push_back(measured[i] / bare[i]);
    }
    return median(std::move(ratios));
}

// A throw-away home and the offscreen platform (unless one is set), for a
// benchmark program; made before its application, kept while it runs.
class ScreenBenchHome
{
public:
    ScreenBenchHome()
    {
        qputenv("DRAVIK_HOME", mHome.path().toUtf8());
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

private:
    QTemporaryDir mHome;
};

// The web engine as the benchmarks run it (as root, without a GPU): set
// before the engine starts, that is before the first web view.
inline void webEngineWithoutSandbox()
{
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--no-sandbox"))
        flags += " --no-sandbox";
    if (!flags.contains("--disable-gpu"))
        flags += " --disable-gpu";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
}

// The application of a screen benchmark: its throw-away home, the web
// engine without a sandbox when the benchmark opens web views, and a
// QApplication under the benchmarks' own name.
class ScreenBenchApp
{
public:
    enum class Web { None, Engine };

    ScreenBenchApp(int &argc, char **argv, Web web = Web::None) : mWeb(web), mApp(argc, argv)
    {
        QApplication::setApplicationName(QStringLiteral("dravik-bench"));
    }

private:
    // Made before the application: the engine reads its flags as it starts.
    struct WebSetup
    {
        explicit WebSetup(Web web)
        {
            if (web == Web::Engine)
                webEngineWithoutSandbox();
        }
    };

    ScreenBenchHome mHome;
    WebSetup mWeb;
    QApplication mApp;
};

// Runs the benchmarks the command line names (all of them by default).
inline int runBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Whether `widget` is a row's cell of `table`, or a part of one.
inline bool isInCellOf(const platform::TableView *table, const QWidget *widget)
{
    for (const QWidget *w = widget; w && w != table; w = w->parentWidget()) {
        if (qobject_cast<const platform::TableViewCell *>(w))
            return table->isAncestorOf(w);
    }
    return false;
}

// Notes, on the clock it is armed with, when a row's cell of a table is
// first painted after that.
class CellPaintWatch : public QObject
{
public:
    explicit CellPaintWatch(platform::TableView *table, const QElapsedTimer *clock = nullptr)
        : mTable(table), mClock(clock)
    {
        qApp->installEventFilter(this);
    }
    ~CellPaintWatch() override { qApp->removeEventFilter(this); }

    void arm(const QElapsedTimer *clock)
    {
        mClock = clock;
        painted = -1;
    }
    double painted = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && painted < 0 && mClock && watched->isWidgetType()
            && isInCellOf(mTable, static_cast<QWidget *>(watched)))
            painted = double(mClock->nsecsElapsed()) / 1e6;
        return false;
    }

private:
    platform::TableView *mTable;
    const QElapsedTimer *mClock;
};

// The body of `url` fetched the plain way; empty when nothing came.
inline QByteArray fetch(const QUrl &url)
{
    HttpRequest request{url};
    bool ended = false;
    QObject::connect(&request, &HttpRequest::finished, [&](HttpRequest *) { ended = true; });
    QObject::connect(&request, &HttpRequest::failed, [&](HttpRequest *) { ended = true; });
    request.startAsynchronous();
    spin([&] { return ended; });
    return request.responseData();
}

// Starts `fake` and sends every request of the process through it; what it
// has no route for is answered 404 at once. False when it did not start.
inline bool serveThroughFake(FakeService &fake)
{
    if (!fake.start())
        return false;
    fake.route({}, QString(), QStringLiteral("/"), FakeRoute::Prefix)->respond(FakeResponse(404, "none"));
    qputenv("DRAVIK_PROXY", fake.proxyUrl().toUtf8());
    platform::NetworkProxy::applyFromEnvironment();
    return true;
}

} // namespace bench
