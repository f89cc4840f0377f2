#include "Platform/Media/FFmpegMediaProbe.h"

#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/AudioFileReader.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/Media/VideoFrameDecoder.h"

#include <QImageReader>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace velotrine {

namespace {
Q_LOGGING_CATEGORY(lcMediaProbe, "com.quillhaven.Velotrine.Media.Probe")
} // namespace

namespace ffmpeg {

QTransform preferredTransform(const AVStream* stream)
{
    const int32_t* matrix = displayMatrix(stream);
    if (!matrix)
        return QTransform();
    // The same layout as the QuickTime track header: a b u / c d v / x y w, with
    // x' = a·x + c·y + tx and y' = b·x + d·y + ty, the convention of QTransform too.
    constexpr double fixed16 = 65536.0;
    const double a = matrix[0] / fixed16, b = matrix[1] / fixed16;
    const double c = matrix[3] / fixed16, d = matrix[4] / fixed16;
    const auto unit = [](double value) { return std::abs(std::abs(value) - 1.0) < 0.01; };
    const auto zero = [](double value) { return std::abs(value) < 0.01; };
    const bool flipsOnly = unit(a) && zero(b) && zero(c) && unit(d);
    const bool quarterTurn = zero(a) && unit(b) && unit(c) && zero(d);
    // Only the eight turns and flips a matrix can mean; a shear, a scale or a projection would
    // enlarge the picture without bound, so it counts as no matrix at all.
    if ((!flipsOnly && !quarterTurn) || matrix[2] != 0 || matrix[5] != 0) {
        static std::once_flag logged;
        std::call_once(logged, [&] {
            qCWarning(lcMediaProbe) << "a display matrix that is not a rotation or flip is treated as the identity:"
                                    << a << b << c << d;
        });
        return QTransform();
    }
    return QTransform(
        std::round(a), std::round(b), std::round(c), std::round(d), matrix[6] / fixed16, matrix[7] / fixed16);
}

} // namespace ffmpeg

namespace {

double streamSeconds(int64_t value, AVRational timeBase)
{
    return value == AV_NOPTS_VALUE ? 0.0 : ffmpeg::toSeconds(value, timeBase);
}

MediaTrack describeStream(const AVFormatContext& context, const AVStream& stream)
{
    const AVCodecParameters& parameters = *stream.codecpar;
    MediaTrack track;
    track.streamIndex = stream.index;
    switch (parameters.codec_type) {
    case AVMEDIA_TYPE_VIDEO:
        // Cover art in a music file is a one-picture stream, not a video track.
        track.kind = (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) ? MediaTrackKind::other : MediaTrackKind::video;
        break;
    case AVMEDIA_TYPE_AUDIO:
        track.kind = MediaTrackKind::audio;
        break;
    default:
        track.kind = MediaTrackKind::other;
        break;
    }
    if (const AVCodecDescriptor* descriptor = avcodec_descriptor_get(parameters.codec_id))
        track.codecName = QString::fromLatin1(descriptor->name);
    track.codecTag = parameters.codec_tag;

    track.startSeconds = streamSeconds(stream.start_time, stream.time_base);
    if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0)
        track.durationSeconds = ffmpeg::toSeconds(stream.duration, stream.time_base);
    else if (context.duration != AV_NOPTS_VALUE && context.duration > 0)
        track.durationSeconds = std::max(0.0, double(context.duration) / AV_TIME_BASE - track.startSeconds);

    if (track.kind == MediaTrackKind::video) {
        track.naturalSize = QSize(parameters.width, parameters.height);
        AVRational rate = stream.avg_frame_rate;
        if (rate.num <= 0 || rate.den <= 0)
            rate = stream.r_frame_rate;
        track.frameRate = (rate.num > 0 && rate.den > 0) ? av_q2d(rate) : 0.0;
        track.preferredTransform = ffmpeg::preferredTransform(&stream);
    } else if (track.kind == MediaTrackKind::audio) {
        track.sampleRate = parameters.sample_rate;
        track.channelCount = parameters.ch_layout.nb_channels;
    }
    return track;
}

} // namespace

MediaAsset FFmpegMediaProbe::probe(const QString& path) const
{
    const ffmpeg::InputContext context = ffmpeg::openMediaInput(path);
    MediaAsset asset;
    asset.path = path;
    for (unsigned index = 0; index < context->nb_streams; ++index)
        asset.tracks.push_back(describeStream(*context, *context->streams[index]));
    if (context->duration != AV_NOPTS_VALUE && context->duration > 0) {
        asset.durationSeconds = double(context->duration) / AV_TIME_BASE;
    } else {
        for (const MediaTrack& track : asset.tracks)
            asset.durationSeconds = std::max(asset.durationSeconds, track.endSeconds());
    }
    return asset;
}

std::optional<QSize> FFmpegMediaProbe::firstFrameSize(const QString& path) const
{
    try {
        VideoFrameDecoder decoder(path, -1, 1);
        decoder.setMaximumSize(QSize(4096, 4096));
        const std::optional<DecodedVideoFrame> frame = decoder.frameAt(0);
        if (!frame || frame->image.isNull())
            return std::nullopt;
        return frame->image.size();
    } catch (const VelotrineError&) {
        return std::nullopt;
    }
}

bool FFmpegMediaProbe::decodes(const QString& path) const
{
    QImageReader picture(path);
    picture.setDecideFormatFromContent(true);
    if (picture.canRead())
        return !picture.read().isNull();
    try {
        const MediaAsset asset = probe(path);
        if (asset.firstTrack(MediaTrackKind::video))
            return firstFrameSize(path).has_value();
        if (!asset.firstTrack(MediaTrackKind::audio))
            return false;
        AudioFileReader sound(path, AudioReaderChannels::mono);
        float samples[256];
        return sound.read(samples, 256) > 0;
    } catch (const VelotrineError&) {
        return false;
    }
}

} // namespace velotrine
