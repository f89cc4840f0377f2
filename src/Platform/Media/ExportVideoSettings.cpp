#include "Platform/Media/ExportVideoSettings.h"

#include "Core/Export/ExportPixelSize.h"

#include <algorithm>
#include <cmath>

namespace velotrine::ExportEncoder {

namespace {

using Quality = ExportSettings::QualityProfile;
using Codec = ExportSettings::Codec;

bool isProRes(Codec codec) { return codec == Codec::proRes422 || codec == Codec::proRes4444; }

int bitRateFactor(Quality quality)
{
    switch (quality) {
    case Quality::web:
        return 2;
    case Quality::balanced:
        return 5;
    case Quality::high:
        return 8;
    case Quality::lossless:
        return 12;
    }
    return 5;
}

} // namespace

double encoderFrameRate(const ExportSettings& settings)
{
    if (!std::isfinite(settings.frameRate))
        return 30;
    return std::clamp(settings.frameRate, 12.0, 120.0);
}

int compositionFrameRate(double frameRate)
{
    if (!std::isfinite(frameRate))
        return 30;
    return int(std::clamp<long long>(std::llround(frameRate), 1, 1000));
}

std::int64_t averageBitRate(const ExportSettings& settings, std::int64_t width, std::int64_t height)
{
    const double mbps = std::isfinite(settings.bitrateMbps) ? settings.bitrateMbps : 0.0;
    const std::int64_t floor = std::llround(std::max(mbps, 2.0) * 1'000'000.0);
    const std::int64_t pixels = std::max<std::int64_t>(width * height, 1);
    return std::max({ pixels * bitRateFactor(settings.quality), floor, std::int64_t(2'000'000) });
}

VideoEncoderSettings videoOutputSettings(const ExportSettings& settings, std::int64_t width, std::int64_t height)
{
    const double frameRate = encoderFrameRate(settings);
    VideoEncoderSettings video;
    video.width = int(evenEncodedSide(width));
    video.height = int(evenEncodedSide(height));
    video.frameRate = int(std::max<long long>(std::llround(frameRate), 1));
    video.keyFrameInterval = video.frameRate;
    video.bitRate = averageBitRate(settings, video.width, video.height);
    video.allowFrameReordering = false;
    if (settings.codec == Codec::proRes422) {
        video.codec = VideoCodec::proRes422;
    } else if (settings.codec == Codec::proRes4444) {
        video.codec = VideoCodec::proRes4444;
    } else if (settings.quality != Quality::web && settings.codec == Codec::hevc) {
        video.codec = VideoCodec::hevc;
        video.profile = QStringLiteral("main");
    } else {
        video.codec = VideoCodec::h264;
        video.profile = settings.quality == Quality::web ? QStringLiteral("main") : QStringLiteral("high");
    }
    // Quality above balanced buys a slower search; web and balanced stay real-time fast.
    video.preset = settings.quality == Quality::high || settings.quality == Quality::lossless
        ? QStringLiteral("faster")
        : QStringLiteral("veryfast");
    return video;
}

ExportSettings fallbackSettings(const ExportSettings& settings)
{
    ExportSettings fallback = settings;
    fallback.quality = Quality::web;
    if (fallback.codec == Codec::hevc)
        fallback.codec = Codec::h264;
    return fallback;
}

MovieContainer movieContainer(const ExportSettings& settings)
{
    return settings.container == ExportSettings::Container::mov || isProRes(settings.codec) ? MovieContainer::mov
                                                                                            : MovieContainer::mp4;
}

MovieWriterSettings movieWriterSettings(
    const ExportSettings& settings, std::int64_t width, std::int64_t height, bool withAudio)
{
    MovieWriterSettings writer;
    writer.container = movieContainer(settings);
    writer.video = videoOutputSettings(settings, width, height);
    if (withAudio)
        writer.audio = AudioEncoderSettings { 48000, 2, 192000 };
    writer.fastStart = settings.quality == Quality::web
        || (isProRes(settings.codec) && settings.container == ExportSettings::Container::mp4);
    writer.placement = OutputPlacement::temporaryThenRename;
    writer.failureKind = VelotrineError::Kind::exportFailed;
    return writer;
}

} // namespace velotrine::ExportEncoder
