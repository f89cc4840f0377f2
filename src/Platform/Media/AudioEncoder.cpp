#include "Platform/Media/AudioEncoder.h"

#include "Platform/Media/FFmpeg.h"

#include "Platform/Media/FFmpegLog.h"
#include "Platform/Media/MediaFailure.h"

#include <algorithm>
#include <vector>

namespace velotrine {

namespace {

constexpr int kFifoFrameSize = 1024;

} // namespace

// The FFmpeg side, kept out of the header.
struct AudioEncoder::Codec {
    ffmpeg::CodecContext context;
    ffmpeg::AudioFifo fifo;
    ffmpeg::Frame frame;
    ffmpeg::Packet packet;
};

AudioEncoder::AudioEncoder(const AudioEncoderSettings& settings, VelotrineError::Kind failureKind)
    : m_settings(settings)
    , m_failureKind(failureKind)
    , m_codec(std::make_unique<Codec>())
{
    ffmpeg::quietLogging();
    if (settings.sampleRate <= 0 || settings.channels <= 0 || settings.channels > 8)
        throw mediaFailure(failureKind, QStringLiteral("Unsupported audio format"));
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        throw mediaFailure(failureKind, QStringLiteral("AAC encoder unavailable"));
    m_codec->context.reset(avcodec_alloc_context3(codec));
    AVCodecContext* context = m_codec->context.get();
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    context->sample_rate = settings.sampleRate;
    av_channel_layout_default(&context->ch_layout, settings.channels);
    context->bit_rate = settings.bitRate;
    context->time_base = AVRational { 1, settings.sampleRate };
    // Every writer fed by this encoder needs the codec configuration out of band.
    context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int opened = avcodec_open2(context, codec, nullptr); opened < 0)
        throw mediaFailure(failureKind, QStringLiteral("Cannot open the AAC encoder"), opened);

    m_codec->fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, settings.channels, kFifoFrameSize * 4));
    m_codec->frame = ffmpeg::makeFrame();
    m_codec->packet = ffmpeg::makePacket();
    if (!m_codec->fifo || !m_codec->frame || !m_codec->packet)
        throw mediaFailure(failureKind, QStringLiteral("Out of memory"));
}

AudioEncoder::~AudioEncoder() = default;

const AVCodecContext* AudioEncoder::codecContext() const { return m_codec->context.get(); }

AVRational AudioEncoder::timeBase() const { return m_codec->context->time_base; }

void AudioEncoder::write(const float* interleaved, qsizetype frames, const PacketSink& sink)
{
    if (frames <= 0 || m_flushed)
        return;
    const int channels = m_settings.channels;
    thread_local std::vector<float> planar;
    planar.resize(size_t(frames) * size_t(channels));
    std::vector<void*> planes(static_cast<size_t>(channels));
    for (int channel = 0; channel < channels; ++channel) {
        float* plane = planar.data() + size_t(channel) * size_t(frames);
        planes[size_t(channel)] = plane;
        const float* source = interleaved + channel;
        for (qsizetype i = 0; i < frames; ++i, source += channels)
            plane[i] = *source;
    }
    if (av_audio_fifo_write(m_codec->fifo.get(), planes.data(), int(frames)) < frames)
        throw mediaFailure(m_failureKind, QStringLiteral("Out of memory"));
    m_samplesWritten += frames;
    encodeFrames(false, sink);
}

void AudioEncoder::flush(const PacketSink& sink)
{
    if (m_flushed)
        return;
    encodeFrames(true, sink);
    m_flushed = true;
    if (const int sent = avcodec_send_frame(m_codec->context.get(), nullptr); sent < 0 && sent != AVERROR_EOF)
        throw mediaFailure(m_failureKind, QStringLiteral("Audio encoding failed"), sent);
    drain(sink);
}

void AudioEncoder::encodeFrames(bool final, const PacketSink& sink)
{
    const int frameSize = m_codec->context->frame_size > 0 ? m_codec->context->frame_size : kFifoFrameSize;
    while (av_audio_fifo_size(m_codec->fifo.get()) >= frameSize
        || (final && av_audio_fifo_size(m_codec->fifo.get()) > 0)) {
        const int count = std::min(frameSize, av_audio_fifo_size(m_codec->fifo.get()));
        av_frame_unref(m_codec->frame.get());
        m_codec->frame->nb_samples = count;
        m_codec->frame->format = AV_SAMPLE_FMT_FLTP;
        m_codec->frame->sample_rate = m_settings.sampleRate;
        av_channel_layout_copy(&m_codec->frame->ch_layout, &m_codec->context->ch_layout);
        if (const int allocated = av_frame_get_buffer(m_codec->frame.get(), 0); allocated < 0)
            throw mediaFailure(m_failureKind, QStringLiteral("Out of memory"), allocated);
        av_audio_fifo_read(m_codec->fifo.get(), reinterpret_cast<void**>(m_codec->frame->data), count);
        m_codec->frame->pts = m_nextPts;
        m_nextPts += count;
        if (const int sent = avcodec_send_frame(m_codec->context.get(), m_codec->frame.get()); sent < 0)
            throw mediaFailure(m_failureKind, QStringLiteral("Audio encoding failed"), sent);
        drain(sink);
    }
}

void AudioEncoder::drain(const PacketSink& sink)
{
    for (;;) {
        const int received = avcodec_receive_packet(m_codec->context.get(), m_codec->packet.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return;
        if (received < 0)
            throw mediaFailure(m_failureKind, QStringLiteral("Audio encoding failed"), received);
        sink(*m_codec->packet);
        av_packet_unref(m_codec->packet.get());
    }
}

} // namespace velotrine
