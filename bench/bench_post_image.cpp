// Attaching a picture: from the pick of a 4000×3000 JPEG to its scaled,
// encoded upload body ready, beside a bare QImageReader decode and scale of
// the same file, in alternating turns of one run.
//
// BM_AttachPicture reports the medians:
//   bare_ms      QImageReader::read() and a smooth scale to 2048 points,
//   attach_ms    the form's preparation (read scaled, encode, save),
//   ratio        attach_ms / bare_ms (goal: at most 1.3),
// and, from the first preparation in a fresh process,
//   peak_growth_mb   the growth of the process's peak resident memory,
//   peak_vs_decoded  that growth over the decoded picture's size (goal: at
//                    most 3).

#include "screens/posting/BBSPostImage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr QSize kPhoto(4000, 3000);
QString gPath;
double gPeakGrowthMb = -1;

// Resident-memory peak of this process, in kB.
qint64 peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// A photo-like picture: gradients and noise, so the encoder has work.
bool writePhoto(const QString &path)
{
    QImage image(kPhoto, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, kPhoto.height());
    sky.setColorAt(0, QColor(0x5a, 0x8f, 0xd0));
    sky.setColorAt(1, QColor(0x3c, 0x6b, 0x2e));
    painter.fillRect(image.rect(), sky);
    painter.end();
    QRandomGenerator random(7);
    for (int y = 0; y < kPhoto.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < kPhoto.width(); ++x) {
            const int n = int(random.bounded(24)) - 12;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255), qBound(0, qBlue(c) + n, 255));
        }
    }
    return image.save(path, "JPEG", 90);
}

double bare()
{
    QElapsedTimer clock;
    clock.start();
    QImageReader reader(gPath);
    const QImage image = reader.read();
    const QImage scaled = image.scaled(BBSPostImage::kMaxSide, BBSPostImage::kMaxSide, Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation);
    benchmark::DoNotOptimize(scaled.constBits());
    return scaled.isNull() ? -1 : double(clock.nsecsElapsed()) / 1e6;
}

double attach()
{
    QElapsedTimer clock;
    clock.start();
    const PreparedPicture prepared = PostImagePreparer::prepare(gPath);
    BBSPostImage picture;
    if (!prepared.error.isEmpty() || !picture.saveJPEGDataToLocalTemp(prepared.jpeg))
        return -1;
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    QFile::remove(picture.mImageLocalPath);
    return ms;
}

void BM_AttachPicture(benchmark::State &state)
{
    std::vector<double> bases;
    std::vector<double> attaches;
    for (auto _ : state) {
        const double b = bare();
        const double a = attach();
        if (b < 0 || a < 0) {
            state.SkipWithError("the picture did not load");
            return;
        }
        bases.push_back(b);
        attaches.push_back(a);
        state.SetIterationTime(a / 1000.0);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    const double b = median(bases);
    const double a = median(attaches);
    const double decodedMb = double(kPhoto.width()) * kPhoto.height() * 4 / (1024.0 * 1024.0);
    state.counters["bare_ms"] = b;
    state.counters["attach_ms"] = a;
    state.counters["ratio"] = b > 0 ? a / b : 0;
    state.counters["peak_growth_mb"] = gPeakGrowthMb;
    state.counters["peak_vs_decoded"] = gPeakGrowthMb / decodedMb;
}
BENCHMARK(BM_AttachPicture)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The photo is made by a child process, so that its making does not
    // raise this process's peak memory.
    if (argc == 3 && qstrcmp(argv[1], "--make-photo") == 0)
        return writePhoto(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    QTemporaryDir home;
    qputenv("DRAVIK_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    gPath = home.filePath(QStringLiteral("photo.jpg"));
    if (QProcess::execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--make-photo"), gPath}) != 0)
        return 1;
    // The peak is read around the first preparation, before any baseline
    // decode raises it.
    const qint64 before = peakKb();
    if (attach() < 0)
        return 1;
    gPeakGrowthMb = double(peakKb() - before) / 1024.0;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
