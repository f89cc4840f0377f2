// Media bin previews: a 200-item bin loaded through the real cache, per kind, and scrubbing a
// long 1080p video at 160 px, forward and in random jumps, with the memory its frames hold.
// The bin's files are copies of one generated file per kind (encoding 120 distinct 1080p
// movies would take longer than the measurement).
#include "BenchOptions.h"
#include "Features/MediaPreviews/MediaBinPreviewCache.h"
#include "Platform/Imaging/BoundedImageReader.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

using namespace velotrine;

namespace {

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

bool runUntil(const std::function<bool()>& done, double timeoutSeconds)
{
    const double start = now();
    while (!done()) {
        if (now() - start > timeoutSeconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

MediaReference reference(const QString& relativePath, std::optional<double> duration)
{
    MediaReference media;
    media.id = QUuid::createUuid();
    media.relativePath = relativePath;
    if (duration)
        media.duration = MediaTime { *duration };
    return media;
}

QList<MediaReference> copies(const QString& root, const QString& source, const QString& stem, const QString& suffix,
    int count, std::optional<double> duration)
{
    QList<MediaReference> media;
    for (int i = 0; i < count; ++i) {
        const QString relative = QStringLiteral("Media/%1-%2.%3").arg(stem).arg(i).arg(suffix);
        QFile::copy(source, QDir(root).filePath(relative));
        media.append(reference(relative, duration));
    }
    return media;
}

// Seconds from the first ensure to the last stored preview.
double loadAll(MediaBinPreviewCache& cache, const QList<MediaReference>& media, const QString& root)
{
    const double start = now();
    for (const MediaReference& m : media)
        cache.ensure(m, root);
    runUntil([&] { return cache.previews().size() >= media.size(); }, 900);
    return now() - start;
}

void benchBin(const QString& root)
{
    QDir(root).mkpath(QStringLiteral("Media"));
    const QString video = QDir(root).filePath(QStringLiteral("source.mp4"));
    TestPatternOptions movie;
    movie.durationSeconds = bench::fullOrSmoke(10.0, 1.0);
    movie.size = QSize(1920, 1080);
    movie.keyframeInterval = 60;
    movie.audio = TestPatternAudio::aac;
    writeTestPattern(video, movie);
    const QString sound = QDir(root).filePath(QStringLiteral("source.m4a"));
    TestPatternOptions tone;
    tone.durationSeconds = bench::fullOrSmoke(30.0, 1.0);
    tone.hasVideo = false;
    tone.audio = TestPatternAudio::aac;
    writeTestPattern(sound, tone);
    const QString photo = QDir(root).filePath(QStringLiteral("source.jpg"));
    {
        QImage picture(bench::fullOrSmoke(6000, 600), bench::fullOrSmoke(4000, 400), QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                row[x] = qRgb(x * 255 / picture.width(), y * 255 / picture.height(), (x ^ y) & 0xFF);
        }
        QImageWriter writer(photo, "jpeg");
        writer.setQuality(85);
        writer.write(picture);
    }

    const QList<MediaReference> videos = copies(
        root, video, QStringLiteral("clip"), QStringLiteral("mp4"), bench::fullOrSmoke(120, 3), movie.durationSeconds);
    const QList<MediaReference> sounds = copies(
        root, sound, QStringLiteral("tone"), QStringLiteral("m4a"), bench::fullOrSmoke(40, 1), tone.durationSeconds);
    const QList<MediaReference> photos
        = copies(root, photo, QStringLiteral("photo"), QStringLiteral("jpg"), bench::fullOrSmoke(40, 1), std::nullopt);

    // Each kind alone first, so its cost per item shows; then the whole bin mixed.
    for (const auto& [name, media, target] : { std::tuple { "video", videos, 150 }, std::tuple { "audio", sounds, 100 },
             std::tuple { "photo", photos, 60 } }) {
        MediaBinPreviewCache cache;
        const double seconds = loadAll(cache, media, root);
        std::printf("media bin %s previews: %.1f ms per item (%lld items, target < %d ms)\n", name,
            seconds * 1000 / double(media.size()), (long long)media.size(), target);
    }
    QList<MediaReference> bin;
    for (int i = 0; i < videos.size(); ++i) {
        bin.append(videos[i]);
        if (i % 3 == 0) {
            bin.append(sounds[i / 3]);
            bin.append(photos[i / 3]);
        }
    }
    MediaBinPreviewCache cache;
    const double seconds = loadAll(cache, bin, root);
    std::printf(
        "media bin of %lld items: %.2f s from the first ensure to the last preview\n", (long long)bin.size(), seconds);

    const double start = now();
    QImageReader full(photo);
    full.setAllocationLimit(0);
    const QImage decoded = full.read();
    std::printf("6000x4000 JPEG full decode for comparison: %.1f ms (%dx%d)\n", (now() - start) * 1000, decoded.width(),
        decoded.height());
}

void benchScrub(const QString& root)
{
    QDir(root).mkpath(QStringLiteral("Media"));
    TestPatternOptions movie;
    movie.durationSeconds = bench::fullOrSmoke(60.0, 2.0);
    movie.size = QSize(1920, 1080);
    movie.keyframeInterval = 60;
    writeTestPattern(QDir(root).filePath(QStringLiteral("Media/long.mp4")), movie);
    const MediaReference media = reference(QStringLiteral("Media/long.mp4"), movie.durationSeconds);

    const auto scrub = [&](MediaBinPreviewCache& cache, double t) {
        const double start = now();
        cache.ensureScrubFrame(media, root, t);
        runUntil([&] { return !cache.scrubFrame(media.id, t).isNull() || cache.scrubInflight().isEmpty(); }, 30);
        return (now() - start) * 1000;
    };
    {
        MediaBinPreviewCache cache;
        std::vector<double> forward;
        for (double t = 0; t < movie.durationSeconds; t += bench::fullOrSmoke(0.25, 1.0))
            forward.push_back(scrub(cache, t));
        std::printf("scrub forward in 0.25 s steps, 1080p at 160 px: median %.1f ms per frame (target < 60 ms)\n",
            median(forward));
        std::printf("scrub frames held after the whole file: %.1f MiB in %zu frames (bound %zu MiB, %zu frames)\n",
            double(cache.scrubFrameBytes()) / (1024 * 1024), cache.scrubFrameCount(),
            MediaBinPreviewCache::kScrubByteLimit / (1024 * 1024), MediaBinPreviewCache::kScrubFrameLimit);
    }
    {
        MediaBinPreviewCache cache;
        std::mt19937 random(7);
        std::uniform_real_distribution<double> anywhere(0, movie.durationSeconds - 0.25);
        std::vector<double> jumps;
        for (int i = 0, count = bench::fullOrSmoke(60, 1); i < count; ++i)
            jumps.push_back(scrub(cache, anywhere(random)));
        std::printf("scrub random jumps, 1080p at 160 px: median %.1f ms per frame\n", median(jumps));
    }
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir bin;
    benchBin(bin.path());
    QTemporaryDir scrubbing;
    benchScrub(scrubbing.path());
    return 0;
}
