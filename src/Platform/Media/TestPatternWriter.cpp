#include "Platform/Media/TestPatternWriter.h"

#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/FFmpeg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTransform>

#include <cmath>
#include <numbers>

namespace velotrine {

namespace {

[[noreturn]] void failPatternWrite(const QString& what, int code = 0)
{
    QString message = QStringLiteral("Test pattern: ") + what;
    if (code < 0)
        message += QStringLiteral(" (") + ffmpeg::errorText(code) + u')';
    throw VelotrineError::exportFailed(message);
}

void check(int code, const char* what)
{
    if (code < 0)
        failPatternWrite(QString::fromLatin1(what), code);
}

QRect indexCellRect(QSize size, int bit)
{
    const int left = size.width() / 8;
    const int span = size.width() * 3 / 4;
    const int x0 = left + span * bit / kTestPatternIndexBits;
    const int x1 = left + span * (bit + 1) / kTestPatternIndexBits;
    return QRect(x0, size.height() * 3 / 8, x1 - x0, size.height() / 4);
}

// The display matrix of a clockwise rotation, with the translation that keeps the rotated
// picture at the origin (as camera files store it).
void rotationMatrix(int degrees, QSize size, int32_t matrix[9])
{
    int a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    switch (((degrees % 360) + 360) % 360) {
    case 90:
        a = 0, b = 1, c = -1, d = 0, tx = size.height();
        break;
    case 180:
        a = -1, d = -1, tx = size.width(), ty = size.height();
        break;
    case 270:
        a = 0, b = -1, c = 1, d = 0, ty = size.width();
        break;
    default:
        break;
    }
    const int32_t one = 1 << 16;
    const int32_t values[9] = { a * one, b * one, 0, c * one, d * one, 0, tx * one, ty * one, 1 << 30 };
    std::copy(values, values + 9, matrix);
}

class PatternWriter {
public:
    PatternWriter(const QString& path, const TestPatternOptions& options)
        : m_options(options)
    {
        const QByteArray name = path.toUtf8();
        const AVOutputFormat* format = av_guess_format(nullptr, name.constData(), nullptr);
        if (!format)
            failPatternWrite(QStringLiteral("no container for ") + path);
        AVFormatContext* raw = nullptr;
        check(avformat_alloc_output_context2(&raw, format, nullptr, nullptr), "cannot create the container");
        m_output.reset(raw);
        if (options.hasVideo)
            openVideo();
        if (options.audio != TestPatternAudio::none)
            openAudio();
        if (!m_video && !m_audio)
            failPatternWrite(QStringLiteral("nothing to write"));
    }

    void write(const QString& temporaryPath)
    {
        const QByteArray url = QByteArrayLiteral("file:") + temporaryPath.toUtf8();
        check(avio_open(&m_output->pb, url.constData(), AVIO_FLAG_WRITE), "cannot open the file");
        check(avformat_write_header(m_output.get(), nullptr), "cannot write the header");

        const int64_t frameCount
            = m_video ? std::max<int64_t>(1, std::llround(m_options.durationSeconds * framesPerSecond())) : 0;
        const int64_t sampleCount
            = m_audio ? std::max<int64_t>(1, std::llround(m_options.durationSeconds * m_options.sampleRate)) : 0;
        int64_t frame = 0;
        int64_t sample = 0;
        while (frame < frameCount || sample < sampleCount) {
            const double videoTime = frame < frameCount ? double(frame) / framesPerSecond() : 1e300;
            const double audioTime = sample < sampleCount ? double(sample) / m_options.sampleRate : 1e300;
            if (videoTime <= audioTime) {
                encodeVideoFrame(frame++);
            } else {
                const int count = int(std::min<int64_t>(m_audioFrameSize, sampleCount - sample));
                encodeAudioFrame(sample, count);
                sample += count;
            }
        }
        if (m_video)
            encode(m_video.get(), m_videoStream, nullptr);
        if (m_audio)
            encode(m_audio.get(), m_audioStream, nullptr);
        check(av_write_trailer(m_output.get()), "cannot finish the file");
        check(avio_closep(&m_output->pb), "cannot close the file");
    }

private:
    double framesPerSecond() const { return double(m_options.frameRate) / std::max(1, m_options.frameRateDenominator); }

    void openVideo()
    {
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        if (!codec)
            failPatternWrite(QStringLiteral("libx264 is not available"));
        m_video.reset(avcodec_alloc_context3(codec));
        AVCodecContext& context = *m_video;
        context.width = m_options.size.width() & ~1;
        context.height = m_options.size.height() & ~1;
        context.pix_fmt = AV_PIX_FMT_YUV420P;
        const int denominator = std::max(1, m_options.frameRateDenominator);
        context.time_base = AVRational { denominator, m_options.frameRate };
        context.framerate = AVRational { m_options.frameRate, denominator };
        context.gop_size = std::max(1, m_options.keyframeInterval);
        context.keyint_min = context.gop_size;
        context.max_b_frames = std::max(0, m_options.bFrames);
        context.color_range = m_options.range == TestPatternRange::full ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
        context.colorspace = AVCOL_SPC_BT709;
        context.color_primaries = AVCOL_PRI_BT709;
        context.color_trc = AVCOL_TRC_BT709;
        if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
            context.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        av_opt_set(context.priv_data, "preset", "veryfast", 0);
        av_opt_set(context.priv_data, "crf", "16", 0);
        // Keyframes exactly every keyframeInterval frames, so seeking tests know where they are.
        av_opt_set(
            context.priv_data, "x264-params", m_options.placesEveryBFrame ? "scenecut=0:b-adapt=0" : "scenecut=0", 0);
        check(avcodec_open2(&context, codec, nullptr), "cannot open the H.264 encoder");

        m_videoStream = avformat_new_stream(m_output.get(), nullptr);
        if (!m_videoStream)
            failPatternWrite(QStringLiteral("cannot add the video stream"));
        check(avcodec_parameters_from_context(m_videoStream->codecpar, &context), "cannot describe the video stream");
        m_videoStream->time_base = context.time_base;
        if (m_options.rotationDegrees % 360 != 0) {
            int32_t matrix[9];
            rotationMatrix(m_options.rotationDegrees, QSize(context.width, context.height), matrix);
            if (!ffmpeg::setDisplayMatrix(m_videoStream, matrix))
                failPatternWrite(QStringLiteral("cannot store the display matrix"));
        }

        m_sws.reset(sws_getContext(context.width, context.height, AV_PIX_FMT_BGRA, context.width, context.height,
            context.pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr));
        if (!m_sws)
            failPatternWrite(QStringLiteral("cannot convert pictures"));
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(
            m_sws.get(), bt709, 1, bt709, m_options.range == TestPatternRange::full ? 1 : 0, 0, 1 << 16, 1 << 16);
    }

    void openAudio()
    {
        const bool pcm = m_options.audio == TestPatternAudio::pcm;
        const AVCodec* codec = avcodec_find_encoder(pcm ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_AAC);
        if (!codec)
            failPatternWrite(QStringLiteral("no audio encoder"));
        m_audio.reset(avcodec_alloc_context3(codec));
        AVCodecContext& context = *m_audio;
        context.sample_rate = m_options.sampleRate;
        context.sample_fmt = pcm ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
        av_channel_layout_default(&context.ch_layout, std::max(1, m_options.channelCount));
        context.time_base = AVRational { 1, m_options.sampleRate };
        if (!pcm)
            context.bit_rate = m_options.audioBitRate;
        if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
            context.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        check(avcodec_open2(&context, codec, nullptr), "cannot open the audio encoder");
        m_audioFrameSize = context.frame_size > 0 ? context.frame_size : 1024;

        m_audioStream = avformat_new_stream(m_output.get(), nullptr);
        if (!m_audioStream)
            failPatternWrite(QStringLiteral("cannot add the audio stream"));
        check(avcodec_parameters_from_context(m_audioStream->codecpar, &context), "cannot describe the audio stream");
        m_audioStream->time_base = context.time_base;
    }

    void encodeVideoFrame(int64_t index)
    {
        AVCodecContext& context = *m_video;
        const QImage picture = testPatternFrame(QSize(context.width, context.height), int(index));
        ffmpeg::Frame frame = ffmpeg::makeFrame();
        frame->format = context.pix_fmt;
        frame->width = context.width;
        frame->height = context.height;
        frame->color_range = context.color_range;
        frame->colorspace = context.colorspace;
        frame->color_primaries = context.color_primaries;
        frame->color_trc = context.color_trc;
        check(av_frame_get_buffer(frame.get(), 0), "cannot allocate a picture");
        const uint8_t* source[1] = { picture.constBits() };
        const int sourceStride[1] = { int(picture.bytesPerLine()) };
        sws_scale(m_sws.get(), source, sourceStride, 0, context.height, frame->data, frame->linesize);
        frame->pts = index;
        encode(&context, m_videoStream, frame.get());
    }

    void encodeAudioFrame(int64_t firstSample, int count)
    {
        AVCodecContext& context = *m_audio;
        ffmpeg::Frame frame = ffmpeg::makeFrame();
        frame->format = context.sample_fmt;
        frame->sample_rate = context.sample_rate;
        frame->nb_samples = count;
        check(av_channel_layout_copy(&frame->ch_layout, &context.ch_layout), "cannot set the channel layout");
        check(av_frame_get_buffer(frame.get(), 0), "cannot allocate samples");
        const int channels = context.ch_layout.nb_channels;
        for (int i = 0; i < count; ++i) {
            const double t = double(firstSample + i) / m_options.sampleRate;
            const double envelope = m_options.toneEnvelope ? m_options.toneEnvelope(t) : 1.0;
            const double value
                = m_options.toneAmplitude * envelope * std::sin(2 * std::numbers::pi * m_options.toneHz * t);
            for (int channel = 0; channel < channels; ++channel) {
                if (context.sample_fmt == AV_SAMPLE_FMT_FLTP) {
                    reinterpret_cast<float*>(frame->data[channel])[i] = float(value);
                } else {
                    const double clamped = std::clamp(value, -1.0, 1.0);
                    reinterpret_cast<int16_t*>(frame->data[0])[i * channels + channel]
                        = int16_t(std::lround(clamped * 32767.0));
                }
            }
        }
        frame->pts = firstSample;
        encode(&context, m_audioStream, frame.get());
    }

    void encode(AVCodecContext* context, AVStream* stream, AVFrame* frame)
    {
        check(avcodec_send_frame(context, frame), "cannot encode");
        ffmpeg::Packet packet = ffmpeg::makePacket();
        for (;;) {
            const int received = avcodec_receive_packet(context, packet.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            check(received, "cannot encode");
            // The muxer takes the last frame's length from its packet; one frame for video.
            if (packet->duration <= 0 && context->codec_type == AVMEDIA_TYPE_VIDEO)
                packet->duration = 1;
            av_packet_rescale_ts(packet.get(), context->time_base, stream->time_base);
            packet->stream_index = stream->index;
            check(av_interleaved_write_frame(m_output.get(), packet.get()), "cannot write a packet");
        }
    }

    const TestPatternOptions& m_options;
    ffmpeg::OutputContext m_output;
    ffmpeg::CodecContext m_video;
    ffmpeg::CodecContext m_audio;
    AVStream* m_videoStream = nullptr; // owned by m_output
    AVStream* m_audioStream = nullptr; // owned by m_output
    ffmpeg::Sws m_sws;
    int m_audioFrameSize = 1024;
};

} // namespace

QRect testPatternMarkerRect(QSize size)
{
    const int side = std::min(size.width(), size.height()) / 4;
    return QRect(0, 0, side, side);
}

QRect testPatternBarRect(QSize size, int bar)
{
    const int x0 = size.width() * bar / 4;
    const int x1 = size.width() * (bar + 1) / 4;
    const int top = size.height() * 3 / 4;
    return QRect(x0, top, x1 - x0, size.height() - top);
}

QImage testPatternFrame(QSize size, int frameIndex)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(kTestPatternBackground);
    QPainter painter(&image);
    painter.fillRect(testPatternMarkerRect(size), kTestPatternMarker);
    for (int bar = 0; bar < 4; ++bar)
        painter.fillRect(testPatternBarRect(size, bar), kTestPatternBars[std::size_t(bar)]);
    for (int bit = 0; bit < kTestPatternIndexBits; ++bit) {
        const bool set = (frameIndex >> (kTestPatternIndexBits - 1 - bit)) & 1;
        painter.fillRect(indexCellRect(size, bit), set ? Qt::white : Qt::black);
    }
    return image;
}

int testPatternFrameIndex(const QImage& frame, int rotationDegrees)
{
    if (frame.isNull())
        return -1;
    QImage image = frame;
    if (rotationDegrees % 360 != 0)
        image = frame.transformed(QTransform().rotate(-rotationDegrees));
    image = image.convertToFormat(QImage::Format_RGB32);
    int value = 0;
    for (int bit = 0; bit < kTestPatternIndexBits; ++bit) {
        const QRect cell = indexCellRect(image.size(), bit);
        const QColor colour = image.pixelColor(cell.center());
        const int level = (colour.red() + colour.green() + colour.blue()) / 3;
        if (level > 80 && level < 176)
            return -1;
        value = (value << 1) | (level >= 176 ? 1 : 0);
    }
    return value;
}

void writeTestPattern(const QString& path, const TestPatternOptions& options)
{
    // x264 prints its statistics at the info level; fixtures should not flood test logs.
    if (av_log_get_level() > AV_LOG_WARNING)
        av_log_set_level(AV_LOG_WARNING);
    const QFileInfo target(path);
    // Same folder, same suffix (the muxer is chosen by it), renamed into place when complete.
    const QString temporary = target.dir().filePath(QStringLiteral(".partial-") + target.fileName());
    QFile::remove(temporary);
    try {
        PatternWriter writer(path, options);
        writer.write(temporary);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    QFile::remove(path);
    if (!QFile::rename(temporary, path)) {
        QFile::remove(temporary);
        failPatternWrite(QStringLiteral("cannot move the file into place: ") + path);
    }
}

} // namespace velotrine
