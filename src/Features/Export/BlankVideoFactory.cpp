#include "Features/Export/BlankVideoFactory.h"

#include "Core/Export/ExportPixelSize.h"
#include "Core/Media/CompositionTime.h"
#include "Core/Models/ColorHex.h"
#include "Platform/Media/MovieWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cmath>

namespace velotrine::BlankVideoFactory {

namespace {

double plateFrameRate(double frameRate)
{
    if (std::isnan(frameRate) || frameRate >= 60)
        return 60;
    return std::max(frameRate, 12.0);
}

double plateDuration(double duration) { return std::isnan(duration) || duration < 0.25 ? 0.25 : duration; }

} // namespace

std::int64_t frameCount(double durationSeconds, double frameRate)
{
    const double rate = plateFrameRate(frameRate);
    const double product = (plateDuration(durationSeconds) + 2.0 / rate) * rate;
    const double nearest = std::round(product);
    return std::max<std::int64_t>(1, std::int64_t(std::abs(product - nearest) < 1e-6 ? nearest : std::ceil(product)));
}

void make(double durationSeconds, std::int64_t width, std::int64_t height, const QString& colorHex, double frameRate,
    const QString& path, std::stop_token stop)
{
    const double rate = plateFrameRate(frameRate);
    const std::int64_t frames = frameCount(durationSeconds, rate);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw VelotrineError::exportFailed(QStringLiteral("Could not create a canvas video plate"));

    const QSize size = evenEncodedSize(width, height);
    MovieWriterSettings settings;
    settings.container = MovieContainer::mp4;
    VideoEncoderSettings video;
    video.codec = VideoCodec::h264;
    video.width = size.width();
    video.height = size.height();
    video.frameRate = int(rate);
    video.keyFrameInterval = int(rate);
    video.bitRate = 1'000'000;
    video.profile = QStringLiteral("high");
    settings.video = video;
    settings.placement = OutputPlacement::temporaryThenRename;
    settings.failureKind = VelotrineError::Kind::exportFailed;

    QColor colour = ColorHex::nsColor(colorHex).value_or(QColor(Qt::black));
    colour.setAlphaF(1.0);
    QImage plate(size, QImage::Format_ARGB32_Premultiplied);
    plate.fill(colour);

    std::unique_ptr<MovieWriter> writer;
    try {
        writer = std::make_unique<MovieWriter>(path, settings);
    } catch (const VelotrineError&) {
        throw VelotrineError::exportFailed(QStringLiteral("Could not create a canvas video plate"));
    }
    // A time of 1 / rate at a time scale of 600, as every composition time is.
    const CompositionTicks frameTicks = std::max<CompositionTicks>(1, compositionTicks(1.0 / rate));
    for (std::int64_t n = 0; n < frames; ++n) {
        if (stop.stop_requested()) {
            writer->cancel();
            throw VelotrineError::cancelled();
        }
        writer->writeVideo(plate, compositionSeconds(frameTicks * n));
    }
    writer->finish();
}

} // namespace velotrine::BlankVideoFactory
