// Opening the picture viewer on a thread's 20 pictures served by the fake
// service: from the tap (the viewer is made and shown) to the first picture
// painted, beside the bare fetch and decode of that picture.
//
// BM_TapToFirstPicture reports the medians:
//   fetch_decode_ms  the request through the fake service and the decode,
//   tap_ms           tap to the first picture painted,
//   ratio            tap_ms / fetch_decode_ms (goal: at most 1.5).
// BM_NextPicture pages to the next picture once its neighbour has been
// preloaded and reports next_ms, the median from the page turn to the
// picture painted (goal: within one frame, 16 ms), and the process's peak
// memory after paging through all 20 pictures (peak_rss_mb, beside
// start_rss_mb before the viewer opened).

#include "BenchScreens.h"
#include "FakeReaderPages.h"
#include "FakeService.h"
#include "screens/thread/ZeltPhoto.h"
#include "screens/thread/ZeltPhotoBrowser.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kPictures = 20;
const QString kThread = QStringLiteral("http://bbs.dravik.example/post-free-8101-1.shtml");

QByteArray picture(int n)
{
    QImage image(1200, 900, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((n * 37) % 360, 150, 210));
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(300);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(n));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

QString pictureName(int n)
{
    return QStringLiteral("pic-%1.jpg").arg(n);
}

QList<ZeltPhotoPtr> photos()
{
    QList<ZeltPhotoPtr> list;
    for (int n = 1; n <= kPictures; ++n) {
        ZeltPhotoPtr photo = ZeltPhoto::photoWithURL(QUrl(FakeReaderPages::pictureURL(pictureName(n))));
        photo->setReferURL(kThread);
        list.append(photo);
    }
    return list;
}

double residentMegabytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The bare way: the picture fetched with the Referer and decoded as soon as
// it is in. Both ways stop the clock where their work ends, not when the
// event loop next looks. Both fetch through the viewer's own network manager:
// each manager talks on a thread and a connection of its own, and with two
// the sides were timed on different threads, wherever the scheduler had put
// each.
double fetchAndDecode()
{
    QElapsedTimer clock;
    clock.start();
    HttpRequest request{QUrl(FakeReaderPages::pictureURL(pictureName(1)))};
    request.addRequestHeader("Referer", kThread.toLatin1());
    request.setNetworkAccessManager(ZeltPhoto::network());
    bool ended = false;
    double ms = -1;
    QObject::connect(&request, &HttpRequest::finished, [&](HttpRequest *) {
        QByteArray bytes = request.responseData();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        if (!QImageReader(&buffer).read().isNull())
            ms = double(clock.nsecsElapsed()) / 1e6;
        ended = true;
    });
    QObject::connect(&request, &HttpRequest::failed, [&](HttpRequest *) { ended = true; });
    request.startAsynchronous();
    bench::spin([&] { return ended; });
    return ms;
}

// The tap: the viewer is made, shown and paints its first picture.
double tapToFirstPicture(std::unique_ptr<ZeltPhotoBrowser> *keep = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    auto viewer = std::make_unique<ZeltPhotoBrowser>(photos());
    viewer->setInitialPageIndex(0);
    double ms = -1;
    QObject::connect(viewer.get(), &ZeltPhotoBrowser::pagePainted, [&](int index) {
        if (index == 0 && ms < 0)
            ms = double(clock.nsecsElapsed()) / 1e6;
    });
    QWidget *view = viewer->view();
    view->resize(375, 667);
    view->show();
    if (!bench::spin([&] { return ms >= 0; }))
        return -1;
    // The clock has stopped; the whole picture is still decoded, and the
    // neighbours loaded, on the pool. The turn ends once they are, so the
    // next is not timed beside them.
    bench::spin(
        [&] {
            const QList<ZeltPhotoPtr> &shown = viewer->photos();
            return std::none_of(shown.begin(), shown.end(),
                                [](const ZeltPhotoPtr &p) { return p->workingInBackground(); });
        },
        5000);
    if (keep)
        *keep = std::move(viewer);
    return ms;
}

void BM_TapToFirstPicture(benchmark::State &state)
{
    std::vector<double> baseline;
    std::vector<double> tap;
    fetchAndDecode();
    tapToFirstPicture();
    for (auto _ : state) {
        const double base = fetchAndDecode();
        const double shown = tapToFirstPicture();
        if (base < 0 || shown < 0) {
            state.SkipWithError("the picture did not arrive");
            return;
        }
        baseline.push_back(base);
        tap.push_back(shown);
        state.SetIterationTime(shown / 1000.0);
    }
    const double b = bench::median(baseline);
    const double t = bench::median(tap);
    state.counters["fetch_decode_ms"] = b;
    state.counters["tap_ms"] = t;
    state.counters["ratio"] = b > 0 ? t / b : 0;
    state.counters["goal"] = 1.5;
}
BENCHMARK(BM_TapToFirstPicture)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_NextPicture(benchmark::State &state)
{
    const double startRss = residentMegabytes("VmRSS:");
    std::unique_ptr<ZeltPhotoBrowser> viewer;
    if (tapToFirstPicture(&viewer) < 0) {
        state.SkipWithError("the first picture did not arrive");
        return;
    }
    std::vector<double> turns;
    QElapsedTimer clock;
    int turnedTo = -1;
    double ms = -1;
    QObject::connect(viewer.get(), &ZeltPhotoBrowser::pagePainted, [&](int index) {
        if (index == turnedTo && ms < 0)
            ms = double(clock.nsecsElapsed()) / 1e6;
    });
    for (auto _ : state) {
        const int next = viewer->currentPageIndex() + 1;
        if (next >= kPictures) {
            state.SkipWithError("ran out of pictures");
            return;
        }
        // The neighbour is preloaded before the turn.
        bench::spin([&] { return viewer->photos()[next]->isImageAvailable(); });
        turnedTo = next;
        ms = -1;
        clock.start();
        viewer->gotoNextPage();
        if (!bench::spin([&] { return ms >= 0; }, 5000)) {
            state.SkipWithError("the next picture was not painted");
            return;
        }
        turns.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["next_ms"] = bench::median(turns);
    state.counters["goal_ms"] = 16;
    state.counters["held_pictures"] = viewer->heldPictureCount();
    state.counters["start_rss_mb"] = startRss;
    state.counters["peak_rss_mb"] = residentMegabytes("VmHWM:");
}
BENCHMARK(BM_NextPicture)->UseManualTime()->Iterations(kPictures - 1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const bench::ScreenBenchApp app(argc, argv);

    FakeService fake;
    if (!bench::serveThroughFake(fake))
        return 1;
    QHash<QString, QByteArray> pictures;
    for (int n = 1; n <= kPictures; ++n)
        pictures.insert(pictureName(n), picture(n));
    FakeReaderPages::install(fake, pictures);

    return bench::runBenchmarks(argc, argv);
}
