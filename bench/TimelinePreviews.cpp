// Timeline previews: look-ups while painting, waveform paints and disk-cache pruning.
#include "Core/Media/MediaPreviewKeys.h"
#include "Core/Media/ProjectTimelineCacheStore.h"
#include "Features/Timeline/WaveformCache.h"
#include "Features/Timeline/WaveformCanvas.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>

using namespace velotrine;

namespace {

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void benchEnsure()
{
    std::atomic<int> outsideCalls = 0;
    WaveformCache::Services services;
    services.loadFromDisk = [&](const QString&, const QString&) {
        ++outsideCalls;
        return std::optional<ProjectTimelineCacheStore::WaveformArtifact>();
    };
    services.saveToDisk
        = [&](const ProjectTimelineCacheStore::WaveformArtifact&, const QString&, const QString&) { ++outsideCalls; };
    services.generate = [&](const QString&, int) {
        ++outsideCalls;
        return QFuture<WaveformGenerator::Waveform>();
    };
    WaveformCache cache(services);
    std::vector<QString> keys;
    for (int block = 0; block < 500; ++block)
        for (int time = 0; time < 2; ++time) {
            const QString path = QStringLiteral("/media/clip-%1.mov").arg(block);
            keys.push_back(MediaPreviewKeys::mediaWaveformKey(path, 1700000000.0 + time));
            cache.storeOwnWaveform(keys.back(), { std::vector<float>(1536, 0.5f), 60 });
        }
    outsideCalls = 0;
    const int passes = 200;
    size_t found = 0;
    const double seconds = secondsOf([&] {
        for (int pass = 0; pass < passes; ++pass)
            for (const QString& key : keys) {
                cache.ensureMediaWaveform(key, QString(), QStringLiteral("/pkg"), 1536);
                found += cache.waveform(key) != nullptr;
            }
    });
    std::printf("waveform ensure, 500 blocks x 2, all held: %.1f us per drawing pass\n", seconds / passes * 1e6);
    std::printf("waveform ensure outside calls: %d\n", outsideCalls.load());
    if (found != keys.size() * passes)
        std::printf("waveform ensure: entries missing\n");
}

void benchPaints()
{
    std::vector<float> levels(1536);
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = float(std::abs(std::sin(double(i) * 0.05)));
    QImage image(300, 40 * 200, QImage::Format_ARGB32_Premultiplied);
    const WaveformCanvas canvas { levels, QColor(255, 255, 255, 115), 1.0, QStringLiteral("r"), 120 };
    const int passes = 50;
    const double seconds = secondsOf([&] {
        for (int pass = 0; pass < passes; ++pass) {
            image.fill(Qt::transparent);
            QPainter painter(&image);
            for (int i = 0; i < 200; ++i)
                canvas.paint(painter, QRectF(0, 40.0 * i, 300, 40));
        }
    });
    std::printf("waveform paints, 200 of 300x40 from 1536 levels: %.2f ms per pass\n", seconds / passes * 1e3);
}

void benchPrune()
{
    QTemporaryDir package;
    const QString root = ProjectTimelineCacheStore::timelineFolder(package.path());
    QDir().mkpath(root + QStringLiteral("/Filmstrips"));
    for (int i = 0; i < 20000; ++i) {
        QFile file(root + QStringLiteral("/Filmstrips/%1.jpg").arg(i));
        file.open(QIODevice::WriteOnly);
        file.write("x", 1);
    }
    double best = 1e30;
    for (int run = 0; run < 3; ++run)
        best = std::min(best, secondsOf([&] {
            ProjectTimelineCacheStore::prune(package.path(), ProjectTimelineCacheStore::kPruneLimitBytes);
        }));
    std::printf("prune, 20000 files within the limit: %.1f ms\n", best * 1e3);

    // 600 MiB of sparse files over the 512 MiB limit.
    const qint64 each = 600ll * 1024 * 1024 / 20000;
    for (int i = 0; i < 20000; ++i)
        QFile(root + QStringLiteral("/Filmstrips/%1.jpg").arg(i)).resize(each);
    const double over = secondsOf(
        [&] { ProjectTimelineCacheStore::prune(package.path(), ProjectTimelineCacheStore::kPruneLimitBytes); });
    std::printf("prune, 600 MiB in 20000 files to 512 MiB: %.1f ms\n", over * 1e3);
    std::printf("prune left: %lld bytes\n", (long long)ProjectTimelineCacheStore::directorySize(root));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchEnsure();
    benchPaints();
    benchPrune();
    return 0;
}
