// Timeline previews: look-ups while painting, waveform paints, filmstrip frame loads and
// disk-cache pruning.
#include "BenchOptions.h"
#include "Core/Media/MediaPreviewKeys.h"
#include "Core/Media/ProjectTimelineCacheStore.h"
#include "Features/MediaPreviews/WaveformCanvas.h"
#include "Features/Timeline/FilmstripCache.h"
#include "Features/Timeline/WaveformCache.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    const int passes = bench::fullOrSmoke(200, 1);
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

bool runUntil(const std::function<bool()>& done, double timeoutSeconds)
{
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > timeoutSeconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    return true;
}

void benchFilmstripEnsure()
{
    std::atomic<int> outsideCalls = 0;
    bool counting = false;
    FilmstripCache::Services services;
    services.loadFromDisk = [&](const QString&, const QString&) {
        outsideCalls += counting;
        return std::optional<QByteArray>();
    };
    services.saveToDisk = [&](const QByteArray&, const QString&, const QString&) { outsideCalls += counting; };
    services.modificationSeconds = [&](const QString&) {
        outsideCalls += counting;
        return 1700000000.0;
    };
    services.grabFrames = [&](const QString&, const QList<double>& times, double) {
        outsideCalls += counting;
        std::map<double, QImage> frames;
        for (double t : times)
            frames[t] = QImage(171, 96, QImage::Format_RGB32);
        return frames;
    };
    services.loadStillData = [&](const QString&, double) {
        outsideCalls += counting;
        return std::optional<QByteArray>();
    };
    services.now = [] { return 0.0; };
    FilmstripCache cache(services);
    std::vector<std::pair<QString, QList<double>>> blocks;
    for (int block = 0; block < 500; ++block)
        blocks.emplace_back(
            QStringLiteral("/media/clip-%1.mov").arg(block % 40), QList<double> { block * 2.0, block * 2.0 + 1.5 });
    for (const auto& [path, times] : blocks)
        cache.ensure(path, times, false, 96, QStringLiteral("/pkg"));
    runUntil([&] { return cache.activeLoads() == 0 && cache.pendingCount() == 0; }, 30);
    // The last saves follow the last stores on the workers.
    const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    runUntil([&] { return std::chrono::steady_clock::now() > settled; }, 1);
    counting = true;
    const int passes = bench::fullOrSmoke(200, 1);
    size_t shown = 0;
    const double seconds = secondsOf([&] {
        for (int pass = 0; pass < passes; ++pass)
            for (const auto& [path, times] : blocks) {
                cache.ensure(path, times, false, 96, QStringLiteral("/pkg"));
                shown += cache.image(MediaPreviewKeys::frameKey(path, times[0])).has_value();
                shown += cache.image(MediaPreviewKeys::frameKey(path, times[1])).has_value();
            }
    });
    std::printf("filmstrip ensure, 500 blocks x 2 times, all held: %.1f us per drawing pass\n", seconds / passes * 1e6);
    std::printf("filmstrip ensure file-system calls: %d\n", outsideCalls.load());
    if (shown != blocks.size() * 2 * passes)
        std::printf("filmstrip ensure: pictures missing\n");
}

// A 60 s 1920x1080 30-fps H.264 movie with a keyframe every 250 frames, kept between runs
// (4 s in a smoke run).
QString longMovie()
{
    const int seconds = bench::fullOrSmoke(60, 4);
    const QString path = QDir::temp().filePath(QStringLiteral("velotrine-bench-%1s-1080p-gop250.mp4").arg(seconds));
    if (!QFileInfo::exists(path)) {
        TestPatternOptions options;
        options.durationSeconds = seconds;
        options.size = QSize(1920, 1080);
        options.keyframeInterval = 250;
        writeTestPattern(path, options);
    }
    return path;
}

void benchFrameLoads()
{
    const QString movie = longMovie();
    QTemporaryDir package;
    const QList<QList<double>> pairs = bench::smokeRun()
        ? QList<QList<double>> { { 1, 3 } }
        : QList<QList<double>> { { 3, 17 }, { 21, 33.4 }, { 40, 58.9 }, { 9.5, 50 } };
    const auto loadAll = [&](FilmstripCache& cache) {
        double total = 0;
        for (const QList<double>& times : pairs) {
            total += secondsOf([&] {
                cache.ensure(movie, times, false, 96, package.path());
                runUntil(
                    [&] {
                        return cache.image(MediaPreviewKeys::frameKey(movie, times[0]))
                            && cache.image(MediaPreviewKeys::frameKey(movie, times[1]));
                    },
                    60);
            });
        }
        return total / pairs.size();
    };
    FilmstripCache cache;
    const double cold = loadAll(cache);
    // The saves run after the stores.
    const QString filmstrips
        = ProjectTimelineCacheStore::timelineFolder(package.path()) + QStringLiteral("/Filmstrips");
    runUntil([&] { return QDir(filmstrips).entryList(QDir::Files).size() >= pairs.size() * 2; }, 30);
    cache.removeAll();
    const double warm = loadAll(cache);
    std::printf("two-frame load from the media (cold): %.1f ms\n", cold * 1e3);
    std::printf("two-frame load from the disk cache (warm): %.2f ms\n", warm * 1e3);

    // 200 blocks over 10 files, every picture already in the disk cache.
    QTemporaryDir media;
    QImage frame(171, 96, QImage::Format_RGB32);
    frame.fill(QColor(90, 120, 200));
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        frame.save(&buffer, "JPEG", 72);
    }
    std::vector<std::pair<QString, QList<double>>> blocks;
    for (int file = 0, files = bench::fullOrSmoke(10, 1); file < files; ++file) {
        const QString path = media.filePath(QStringLiteral("clip-%1.mp4").arg(file));
        QFile::copy(movie, path);
        const double modified = MediaPreviewKeys::modificationSeconds(path);
        for (int block = 0, perFile = bench::fullOrSmoke(20, 1); block < perFile; ++block) {
            const QList<double> times { block * 2.5, block * 2.5 + 2.25 };
            for (double t : times)
                ProjectTimelineCacheStore::saveFilmstrip(
                    jpeg, package.path(), MediaPreviewKeys::filmstripDiskKey(path, modified, t, 96));
            blocks.emplace_back(path, times);
        }
    }
    FilmstripCache fresh;
    const double all = secondsOf([&] {
        runUntil(
            [&] {
                bool every = true;
                for (const auto& [path, times] : blocks) {
                    fresh.ensure(path, times, false, 96, package.path());
                    every = every && fresh.image(MediaPreviewKeys::frameKey(path, times[0]))
                        && fresh.image(MediaPreviewKeys::frameKey(path, times[1]));
                }
                return every;
            },
            60);
    });
    std::printf("200 blocks over 10 files from a warm disk cache, all shown: %.1f ms\n", all * 1e3);
}

void benchPaints()
{
    std::vector<float> levels(1536);
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = float(std::abs(std::sin(double(i) * 0.05)));
    QImage image(300, 40 * 200, QImage::Format_ARGB32_Premultiplied);
    const WaveformCanvas canvas { levels, QColor(255, 255, 255, 115), 1.0, QStringLiteral("r"), 120 };
    const int passes = bench::fullOrSmoke(50, 1);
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
    const int files = bench::fullOrSmoke(20000, 20);
    for (int i = 0; i < files; ++i) {
        QFile file(root + QStringLiteral("/Filmstrips/%1.jpg").arg(i));
        file.open(QIODevice::WriteOnly);
        file.write("x", 1);
    }
    double best = 1e30;
    for (int run = 0, runs = bench::fullOrSmoke(3, 1); run < runs; ++run)
        best = std::min(best, secondsOf([&] {
            ProjectTimelineCacheStore::prune(package.path(), ProjectTimelineCacheStore::kPruneLimitBytes);
        }));
    std::printf("prune, 20000 files within the limit: %.1f ms\n", best * 1e3);

    // 600 MiB of sparse files over the 512 MiB limit.
    const qint64 each = 600ll * 1024 * 1024 / files;
    for (int i = 0; i < files; ++i)
        QFile(root + QStringLiteral("/Filmstrips/%1.jpg").arg(i)).resize(each);
    const double over = secondsOf(
        [&] { ProjectTimelineCacheStore::prune(package.path(), ProjectTimelineCacheStore::kPruneLimitBytes); });
    std::printf("prune, 600 MiB in 20000 files to 512 MiB: %.1f ms\n", over * 1e3);
    std::printf("prune left: %lld bytes\n", (long long)ProjectTimelineCacheStore::directorySize(root));
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchEnsure();
    benchFilmstripEnsure();
    benchPaints();
    benchFrameLoads();
    benchPrune();
    return 0;
}
