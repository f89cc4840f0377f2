#include "Features/Export/ExportDeliveryOptimizer.h"

#include "Core/Export/ExportPixelSize.h"
#include "Core/Utilities/AtomicFileWrite.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/ComposedMovieEncoder.h"
#include "Platform/Media/FFmpegMediaProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <optional>

namespace velotrine::ExportDeliveryOptimizer {

namespace {

struct Attempt {
    ExportSettings::Codec codec;
    bool atDeliveryRate;
    bool mustBeSmaller;
};

// H.264 before HEVC: the browsers of Linux desktops do not play HEVC, so a web copy in it
// would not play on the web there.
constexpr Attempt kAttempts[] = {
    { ExportSettings::Codec::h264, true, false },
    { ExportSettings::Codec::hevc, true, false },
    { ExportSettings::Codec::h264, false, true },
    { ExportSettings::Codec::hevc, false, false },
};

std::int64_t fileBytes(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

double videoDuration(const MediaAsset& asset)
{
    const MediaTrack* video = asset.firstTrack(MediaTrackKind::video);
    return video && video->durationSeconds > 0 ? video->durationSeconds : asset.durationSeconds;
}

void throwIfCancelled(const std::stop_token& stop)
{
    if (stop.stop_requested())
        throw VelotrineError::cancelled();
}

} // namespace

QSize scaledDeliverySize(std::int64_t width, std::int64_t height, int maxLongEdge)
{
    width = std::max<std::int64_t>(width, 2);
    height = std::max<std::int64_t>(height, 2);
    const std::int64_t longEdge = std::max(width, height);
    if (longEdge <= maxLongEdge)
        return evenEncodedSize(width, height);
    const double scale = double(maxLongEdge) / double(longEdge);
    return evenEncodedSize(std::llround(double(width) * scale), std::llround(double(height) * scale));
}

std::int64_t deliveryBitRate(std::int64_t width, std::int64_t height)
{
    const std::int64_t pixels = std::max<std::int64_t>(width * height, 1);
    return std::clamp<std::int64_t>(std::int64_t(double(pixels) * 2.8), 2'000'000, 5'000'000);
}

Result transcode(const QString& source, const QString& destination, const std::function<void(double)>& progress,
    std::stop_token stop)
{
    auto report = [&](double p) {
        if (progress)
            progress(p);
    };
    Result result;
    result.destination = destination;
    result.originalBytes = fileBytes(source);
    // Every attempt writes beside the destination; only a complete, checked copy replaces an
    // earlier one, so a failure or a cancel leaves that one as it was.
    const QFileInfo target(destination);
    const QString staging = target.dir().filePath(
        QStringLiteral(".") + target.completeBaseName() + QStringLiteral(".optimizing.") + target.suffix());

    const FFmpegMediaProbe probe;
    MediaAsset asset;
    try {
        asset = probe.probe(source);
    } catch (const VelotrineError&) {
        throw VelotrineError::exportFailed(QStringLiteral("The exported video is not ready to optimize yet."));
    }
    const MediaTrack* video = asset.firstTrack(MediaTrackKind::video);
    if (!video)
        throw VelotrineError::exportFailed(QStringLiteral("The exported video has no video track to optimize."));
    const QSize display = video->displaySize();
    const QSize size = scaledDeliverySize(std::max(display.width(), 2), std::max(display.height(), 2), 1280);
    const double sourceSeconds = videoDuration(asset);
    const double frameRate = std::isfinite(video->frameRate) && video->frameRate >= 1 ? video->frameRate : 30.0;

    Composition composition;
    composition.addTrack(CompositionMediaType::video)
        .insertTimeRange(source, video->streamIndex, { 0, compositionTicks(sourceSeconds) }, 0);
    if (const MediaTrack* audio = asset.firstTrack(MediaTrackKind::audio))
        composition.addTrack(CompositionMediaType::audio)
            .insertTimeRange(source, audio->streamIndex, { 0, compositionTicks(sourceSeconds) }, 0);
    SourcePassthroughRenderer renderer(1);

    QString lastFailure;
    for (int index = 0; index < int(std::size(kAttempts)); ++index) {
        const Attempt& attempt = kAttempts[index];
        const double base = index * 0.25;
        report(std::min(base + 0.005, 0.99));
        ComposedMovieJob job;
        job.composition = composition;
        job.renderer = &renderer;
        job.settings.quality = ExportSettings::QualityProfile::balanced;
        job.settings.codec = attempt.codec;
        job.settings.container = ExportSettings::Container::mp4;
        job.settings.frameRate = frameRate;
        job.settings.bitrateMbps = 0;
        job.fastStart = true;
        if (attempt.atDeliveryRate)
            job.bitRate = deliveryBitRate(size.width(), size.height());
        job.size = size;
        job.destination = staging;
        job.durationSeconds = sourceSeconds;
        job.sourceMaximumSize = size;
        job.progress = [&](double p) { report(std::min(base + std::clamp(p, 0.02, 0.99) * 0.25, 0.99)); };
        job.stop = stop;
        try {
            ComposedMovieEncoder::write(job);
            report(std::min(base + 0.25, 0.99));
            const double copySeconds = videoDuration(probe.probe(staging));
            const double frame = 1.0 / frameRate;
            if (copySeconds + frame + 0.01 < sourceSeconds)
                throw VelotrineError::exportFailed(QStringLiteral("The web-optimized copy was cut short."));
            result.optimizedBytes = fileBytes(staging);
            if (attempt.mustBeSmaller && result.originalBytes > 0 && result.optimizedBytes >= result.originalBytes)
                throw VelotrineError::exportFailed(QStringLiteral("Optimized copy was not smaller than the original."));
            throwIfCancelled(stop);
            if (const std::error_code error = renameIntoPlace(staging, destination))
                throw VelotrineError::exportFailed(QStringLiteral("Cannot move the web-optimized copy into place: ")
                    + QString::fromStdString(error.message()));
            report(1.0);
            return result;
        } catch (const VelotrineError& error) {
            QFile::remove(staging);
            if (error.kind() == VelotrineError::Kind::cancelled)
                throw;
            lastFailure = error.payload().isEmpty() ? error.errorDescription() : error.payload();
        }
    }
    throw VelotrineError::exportFailed(
        lastFailure.isEmpty() ? QStringLiteral("This computer cannot create the web-optimized copy.") : lastFailure);
}

} // namespace velotrine::ExportDeliveryOptimizer
