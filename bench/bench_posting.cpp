// Replying to a floor: from the reply link's action (the quote made, the
// service's mobile reply page presented over the thread screen) to the
// quote set in the page's text area, beside the bare load of the same
// mobile reply page in a web view, in the same run.
//
// BM_ReplyToQuote reports the medians:
//   bare_ms   a web view loads the reply page and answers its text area,
//   reply_ms  the reply action to the quote in the text area,
//   ratio     reply_ms / bare_ms (goal: at most 1.3).
// The reader's 0.3 s pause between the tap and the action is a fixed delay
// of the thread screen and is not part of the measure. The first round,
// which starts the engine, is not measured.

#include "BenchScreens.h"
#include "FakePostingSite.h"
#include "FakeSampleSite.h"
#include "FakeService.h"
#include "forum/model/BBSItem.h"
#include "forum/model/BBSPost.h"
#include "forum/model/Settings.h"
#include "forum/session/BBSLoginCenter.h"
#include "forum/session/dravikEndpoints.h"
#include "platform/Animations.h"
#include "platform/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "screens/posting/ReplyWebViewController.h"
#include "screens/posting/ThreadPosting.h"
#include "screens/thread/ReaderPagePool.h"
#include "screens/thread/ThreadViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

const QString kThread = QStringLiteral("http://bbs.dravik.example/post-free-1001-1.shtml");
const QString kReplyPage = QStringLiteral("http://bbs.dravik.example/m/reply.jsp?item=free&id=1001");
// The mobile reply page is opened from the thread's own page: the reply
// screen sends this Referer, and the service refuses the page without it.
const QByteArray kReplyReferer = "http://bbs.dravik.example/m/post-free-1001-1.shtml";
const QString kValue = QStringLiteral("document.getElementById('textAreaContainer').value");

class RefererInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            info.setHttpHeader("Referer", kReplyReferer);
    }
};

// The text area's value once the page answers; null on time-out.
QString textAreaValue(QWebEnginePage *page, bool wantText)
{
    QString value;
    for (int tries = 0; tries < 400; ++tries) {
        bool answered = false;
        page->runJavaScript(kValue, [&](const QVariant &v) {
            value = v.toString();
            answered = true;
        });
        if (!bench::spin([&] { return answered; }, 5000))
            return QString();
        if (!wantText || !value.isEmpty())
            return value;
    }
    return QString();
}

double bareLoad()
{
    QElapsedTimer clock;
    clock.start();
    RefererInterceptor referer; // outlives the page
    QWebEngineView view;
    QWebEnginePage *page = new QWebEnginePage(ReplyWebViewController::composeProfile(), &view);
    page->setUrlRequestInterceptor(&referer);
    view.setPage(page);
    view.resize(375, 623);
    view.show();
    bool loaded = false;
    QObject::connect(page, &QWebEnginePage::loadFinished, [&](bool) { loaded = true; });
    view.load(QUrl(kReplyPage));
    if (!bench::spin([&] { return loaded; }) || textAreaValue(page, false).isNull())
        return -1;
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    view.setPage(nullptr);
    delete page;
    return ms;
}

double replyToQuote(ThreadViewController *screen, const BBSPostPtr &floor)
{
    QElapsedTimer clock;
    clock.start();
    ThreadPosting *posting = ThreadPosting::of(screen);
    posting->private_gotoReplyViewController(ThreadPosting::doCustomReply(floor));
    QPointer<ReplyWebViewController> page = qobject_cast<ReplyWebViewController *>(screen->presentedViewController());
    if (!page || !bench::spin([&] { return page && page->finishedLoads() > 0; }))
        return -1;
    if (textAreaValue(page->webView()->page(), true).isNull())
        return -1;
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    screen->dismissViewController(false);
    bench::spin([&] { return page.isNull(); }, 5000);
    return ms;
}

void BM_ReplyToQuote(benchmark::State &state)
{
    Settings *settings = Settings::defaultSetting();
    settings->setUsername(QString::fromLatin1(FakePostingSite::kAccount));
    settings->setPassword(QString::fromLatin1(FakePostingSite::kPassword));
    if (!BBSLoginCenter::loginCenter()->synRunLogin()) {
        state.SkipWithError("the sample account did not log in");
        return;
    }
    platform::Window window;
    window.resize(375, 667);
    auto *navigation = new platform::NavigationController(new platform::ViewController());
    window.setRootViewController(navigation);
    window.show();
    auto item = BBSItemPtr::create();
    item->setUrlString(kThread);
    ThreadViewController *screen = ThreadViewController::create(item);
    navigation->pushViewController(screen, false);
    if (!bench::spin([&] { return screen->loadStatus() == ThreadViewController::LoadShown; })) {
        state.SkipWithError("the thread did not load");
        return;
    }
    auto floor = BBSPostPtr::create();
    floor->setRpUserName(QStringLiteral("听雨人"));
    floor->setRpDateString(QStringLiteral("2024-05-01 08:30:00"));
    floor->setMContentString(QStringLiteral("雨后的山色最好看，<br>也有人更喜欢夜里的雨声。"));

    std::vector<double> bare;
    std::vector<double> reply;
    bareLoad();
    replyToQuote(screen, floor);
    bool bareFirst = true;
    for (auto _ : state) {
        double b = 0;
        double r = 0;
        if (bareFirst) {
            b = bareLoad();
            r = replyToQuote(screen, floor);
        } else {
            r = replyToQuote(screen, floor);
            b = bareLoad();
        }
        bareFirst = !bareFirst;
        if (b < 0 || r < 0) {
            state.SkipWithError("the reply page did not arrive");
            return;
        }
        bare.push_back(b);
        reply.push_back(r);
        state.SetIterationTime(r / 1000.0);
    }
    const double b = bench::median(bare);
    const double r = bench::median(reply);
    state.counters["bare_ms"] = b;
    state.counters["reply_ms"] = r;
    state.counters["ratio"] = b > 0 ? r / b : 0;
    state.counters["goal"] = 1.3;
}
BENCHMARK(BM_ReplyToQuote)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const bench::ScreenBenchApp app(argc, argv, bench::ScreenBenchApp::Web::Engine);
    const platform::ScopedInstantAnimations instant;

    FakeService fake;
    if (!bench::serveThroughFake(fake))
        return 1;
    FakeSampleSite(QStringLiteral(DRAVIK_SOURCE_DIR "/tools/fake-service/sample")).install(fake);
    platform::UserDefaults::standardUserDefaults().setValue(QString::fromLatin1(dravikEndpoints::kPassportRootKey),
                                                            QStringLiteral("http://passport.dravik.example"));

    bench::runBenchmarks(argc, argv);
    BBSLoginCenter::loginCenter()->shutdown();
    ReaderPagePool::shared()->clear();
    return 0;
}
