// Launch with ads: from the start of the launch to the hot list's first
// rows painted, with the ad network and the promotion list served by the
// fake service, beside the same launch with no ad network, in alternating
// turns of one run.
//
// BM_LaunchToHotRows reports the medians:
//   plain_ms   the launch without an ad network,
//   ads_ms     the launch with the sample ad network and promotion list,
//   ratio      ads_ms / plain_ms (goal: at most 1.05).

#include "BenchScreens.h"
#include "FakeSampleSite.h"
#include "FakeService.h"
#include "app/MainInterface.h"
#include "forum/model/Settings.h"
#include "platform/ui/AdMediationClient.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "screens/browse/HotViewController.h"
#include "shell/AppDelegate.h"
#include "shell/ApplicationLifecycle.h"
#include "shell/EditionConfig.h"
#include "shell/ads/AdCenter.h"
#include "shell/ads/AppPromptCenter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

EditionConfig edition(bool ads)
{
    EditionConfig config;
    config.setValue(EditionConfig::kAppID, QStringLiteral("100000001"));
    if (ads) {
        config.setValue(EditionConfig::kAdCenterID, QStringLiteral("sample-ad-key"));
        config.setValue(EditionConfig::kNativeAdCellID, QStringLiteral("sample-cells"));
        config.setValue(EditionConfig::kNativeAdWebID, QStringLiteral("sample-pages"));
        config.setValue(EditionConfig::kAdHost, QStringLiteral("ads.dravik.example"));
    }
    return config;
}

// Notes the first paint of a row's cell of a table.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(const QElapsedTimer &clock) : mClock(clock) { qApp->installEventFilter(this); }
    ~FirstPaint() override { qApp->removeEventFilter(this); }
    double painted = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (painted >= 0 || event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        for (auto *w = static_cast<QWidget *>(watched); w; w = w->parentWidget()) {
            // A thread's row: an item of the hot list, not the ad row.
            if (auto *cell = qobject_cast<platform::TableViewCell *>(w)) {
                if (QString::fromLatin1(cell->metaObject()->className()) != QLatin1String("VTAdsCell")
                    && cell->parentWidget())
                    painted = double(mClock.nsecsElapsed()) / 1e6;
                break;
            }
        }
        return false;
    }

private:
    const QElapsedTimer &mClock;
};

// One launch to the hot list's first rows painted; -1 when they did not
// come.
double launchToHotRows(bool ads)
{
    QElapsedTimer clock;
    clock.start();
    FirstPaint watch(clock);
    double painted = -1;
    {
        MainInterface interface{edition(ads)};
        ApplicationLifecycle lifecycle(interface.delegate());
        lifecycle.launch();
        if (bench::spin([&] { return watch.painted >= 0; }))
            painted = watch.painted;
        lifecycle.terminate();
    }
    AdCenter::releaseCenter();
    AppPromptCenter::sharedAppPromptCenter()->end();
    platform::AdMediationClient::setShared(nullptr);
    QApplication::processEvents();
    return painted;
}

void BM_LaunchToHotRows(benchmark::State &state)
{
    std::vector<double> plain;
    std::vector<double> ads;
    launchToHotRows(false);
    launchToHotRows(true);
    for (auto _ : state) {
        const double p = launchToHotRows(false);
        const double a = launchToHotRows(true);
        if (p < 0 || a < 0) {
            state.SkipWithError("the hot list did not show");
            return;
        }
        plain.push_back(p);
        ads.push_back(a);
        state.SetIterationTime(a / 1000.0);
    }
    const double p = bench::median(plain);
    const double a = bench::median(ads);
    state.counters["plain_ms"] = p;
    state.counters["ads_ms"] = a;
    state.counters["ratio"] = p > 0 ? a / p : 0;
}
BENCHMARK(BM_LaunchToHotRows)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const bench::ScreenBenchApp app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral("0.1.0"));

    FakeService fake;
    if (!bench::serveThroughFake(fake))
        return 1;
    FakeSampleSite(QStringLiteral(FAKE_SERVICE_SAMPLE_DIR)).install(fake);
    Settings::defaultSetting()->setFilterOption(0);

    return bench::runBenchmarks(argc, argv);
}
