#include "Platform/Media/AudioFileReader.h"

#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/FFmpeg.h"
#include "Platform/Media/MediaInput.h"

#include <algorithm>
#include <cstring>

namespace velotrine {

namespace {

// Decoding restarts this much before a seek target: AAC and MP3 frames need the previous
// frame to decode their first samples correctly.
constexpr double kSeekPrerollSeconds = 0.1;

[[noreturn]] void failAudioRead(const QString& path, const QString& reason, int code = 0)
{
    throw ffmpeg::mediaInputFailure(path, reason, code);
}

} // namespace

// The FFmpeg side, kept out of the header.
struct AudioFileReader::Codec {
    ffmpeg::InputContext input;
    ffmpeg::CodecContext decoder;
    ffmpeg::Swr resampler;
    ffmpeg::Packet packet;
    ffmpeg::Frame frame;
    AVChannelLayout resamplerLayout {};
};

AudioFileReader::AudioFileReader(const QString& path, AudioReaderChannels channels, int streamIndex)
    : m_path(path)
    , m_channels(channels)
    , m_codec(std::make_unique<Codec>())
{
    m_codec->input = ffmpeg::openMediaInput(path);
    m_codec->packet = ffmpeg::makePacket();
    m_codec->frame = ffmpeg::makeFrame();
    if (streamIndex < 0) {
        // The first audio stream, as the composition builder takes it, not FFmpeg's favourite.
        for (unsigned index = 0; index < m_codec->input->nb_streams; ++index) {
            if (m_codec->input->streams[index]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
                m_streamIndex = int(index);
                break;
            }
        }
    } else {
        m_streamIndex = streamIndex;
    }
    if (m_streamIndex < 0 || unsigned(m_streamIndex) >= m_codec->input->nb_streams
        || m_codec->input->streams[m_streamIndex]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
        failAudioRead(path, QStringLiteral("no audio stream"));

    const AVStream* stream = m_codec->input->streams[m_streamIndex];
    for (unsigned index = 0; index < m_codec->input->nb_streams; ++index) {
        if (int(index) != m_streamIndex)
            m_codec->input->streams[index]->discard = AVDISCARD_ALL;
    }
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        m_durationSeconds = ffmpeg::toSeconds(stream->duration, stream->time_base);
    else if (m_codec->input->duration != AV_NOPTS_VALUE && m_codec->input->duration > 0)
        m_durationSeconds = double(m_codec->input->duration) / AV_TIME_BASE;

    // Audio decoders run on the reader's thread alone.
    m_codec->decoder = ffmpeg::openStreamDecoder(path, stream, QStringLiteral("audio"), 1);
}

AudioFileReader::~AudioFileReader() { av_channel_layout_uninit(&m_codec->resamplerLayout); }

void AudioFileReader::configureResampler(const AVChannelLayout& layout, int sampleFormat, int sampleRate)
{
    AVChannelLayout input {};
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&layout) == 0)
        av_channel_layout_default(&input, std::max(1, layout.nb_channels));
    else
        av_channel_layout_copy(&input, &layout);
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout& output = m_channels == AudioReaderChannels::mono ? mono : stereo;
    SwrContext* raw = nullptr;
    int result = swr_alloc_set_opts2(
        &raw, &output, AV_SAMPLE_FMT_FLT, kSampleRate, &input, AVSampleFormat(sampleFormat), sampleRate, 0, nullptr);
    ffmpeg::Swr resampler(raw);
    const int inputChannels = input.nb_channels;
    av_channel_layout_uninit(&input);
    if (result < 0 || !resampler)
        failAudioRead(m_path, QStringLiteral("cannot resample the audio"), result);

    if (m_channels == AudioReaderChannels::mono) {
        const std::vector<double> average(std::size_t(inputChannels), 1.0 / inputChannels);
        result = swr_set_matrix(resampler.get(), average.data(), inputChannels);
    } else if (inputChannels == 1) {
        const double both[2] = { 1.0, 1.0 };
        result = swr_set_matrix(resampler.get(), both, 1);
    }
    if (result >= 0)
        result = swr_init(resampler.get());
    if (result < 0)
        failAudioRead(m_path, QStringLiteral("cannot resample the audio"), result);

    m_codec->resampler = std::move(resampler);
    av_channel_layout_uninit(&m_codec->resamplerLayout);
    av_channel_layout_copy(&m_codec->resamplerLayout, &layout);
    m_resamplerFormat = sampleFormat;
    m_resamplerRate = sampleRate;
}

void AudioFileReader::convert(const AVFrame* frame)
{
    if (!m_codec->resampler || frame->format != m_resamplerFormat || frame->sample_rate != m_resamplerRate
        || av_channel_layout_compare(&frame->ch_layout, &m_codec->resamplerLayout) != 0) {
        if (m_codec->resampler)
            drainResampler();
        configureResampler(frame->ch_layout, frame->format, frame->sample_rate);
    }
    if (m_aligning) {
        m_aligning = false;
        const int64_t timestamp = frame->best_effort_timestamp;
        if (timestamp != AV_NOPTS_VALUE) {
            const AVRational timeBase = m_codec->input->streams[m_streamIndex]->time_base;
            const int64_t startFrame = std::llround(ffmpeg::toSeconds(timestamp, timeBase) * kSampleRate);
            if (startFrame > m_positionFrames)
                m_silenceFrames = startFrame - m_positionFrames;
            else
                m_dropFrames = m_positionFrames - startFrame;
        }
    }

    const int capacity = swr_get_out_samples(m_codec->resampler.get(), frame->nb_samples);
    if (capacity <= 0)
        return;
    // Converted straight onto the end of what is pending, which keeps its memory from frame to
    // frame: no buffer of its own for every decoded frame, and no copy.
    const std::size_t channels = std::size_t(channelCount());
    const std::size_t start = m_pending.size();
    m_pending.resize(start + std::size_t(capacity) * channels);
    uint8_t* output[1] = { reinterpret_cast<uint8_t*>(m_pending.data() + start) };
    const int produced = swr_convert(m_codec->resampler.get(), output, capacity,
        const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (produced <= 0) {
        m_pending.resize(start);
        return;
    }
    const int64_t skipped = std::min<int64_t>(m_dropFrames, produced);
    m_dropFrames -= skipped;
    const auto first = m_pending.begin() + std::ptrdiff_t(start);
    m_pending.erase(first, first + std::ptrdiff_t(std::size_t(skipped) * channels));
    m_pending.resize(start + std::size_t(produced - skipped) * channels);
}

void AudioFileReader::drainResampler()
{
    if (!m_codec->resampler)
        return;
    const int channels = channelCount();
    std::vector<float> converted(4096 * std::size_t(channels));
    for (;;) {
        uint8_t* output[1] = { reinterpret_cast<uint8_t*>(converted.data()) };
        const int produced = swr_convert(m_codec->resampler.get(), output, 4096, nullptr, 0);
        if (produced <= 0)
            return;
        const int64_t skipped = std::min<int64_t>(m_dropFrames, produced);
        m_dropFrames -= skipped;
        m_pending.insert(
            m_pending.end(), converted.begin() + skipped * channels, converted.begin() + produced * channels);
    }
}

void AudioFileReader::refill()
{
    if (m_pendingOffset >= m_pending.size()) {
        m_pending.clear();
        m_pendingOffset = 0;
    }
    while (m_pending.empty() && m_silenceFrames == 0 && !m_finished) {
        if (!m_demuxerDone) {
            const int read = av_read_frame(m_codec->input.get(), m_codec->packet.get());
            if (read < 0) {
                // The end, or a damaged tail: give what was decoded.
                m_demuxerDone = true;
                avcodec_send_packet(m_codec->decoder.get(), nullptr);
            } else if (m_codec->packet->stream_index == m_streamIndex) {
                int sent = avcodec_send_packet(m_codec->decoder.get(), m_codec->packet.get());
                while (sent == AVERROR(EAGAIN)) {
                    while (avcodec_receive_frame(m_codec->decoder.get(), m_codec->frame.get()) == 0) {
                        convert(m_codec->frame.get());
                        av_frame_unref(m_codec->frame.get());
                    }
                    sent = avcodec_send_packet(m_codec->decoder.get(), m_codec->packet.get());
                }
                av_packet_unref(m_codec->packet.get());
            } else {
                av_packet_unref(m_codec->packet.get());
                continue;
            }
        }
        int received = 0;
        while ((received = avcodec_receive_frame(m_codec->decoder.get(), m_codec->frame.get())) == 0) {
            convert(m_codec->frame.get());
            av_frame_unref(m_codec->frame.get());
        }
        if (received == AVERROR_EOF || m_demuxerDone) {
            drainResampler();
            m_finished = true;
        }
    }
}

qsizetype AudioFileReader::read(float* destination, qsizetype maxFrames)
{
    const int channels = channelCount();
    qsizetype written = 0;
    while (written < maxFrames) {
        if (m_silenceFrames > 0) {
            const qsizetype count = qsizetype(std::min<int64_t>(m_silenceFrames, maxFrames - written));
            std::fill_n(destination + written * channels, count * channels, 0.0f);
            m_silenceFrames -= count;
            written += count;
            continue;
        }
        const qsizetype available = qsizetype((m_pending.size() - m_pendingOffset) / std::size_t(channels));
        if (available > 0) {
            const qsizetype count = std::min(available, maxFrames - written);
            std::memcpy(destination + written * channels, m_pending.data() + m_pendingOffset,
                std::size_t(count * channels) * sizeof(float));
            m_pendingOffset += std::size_t(count * channels);
            written += count;
            continue;
        }
        if (m_finished)
            break;
        refill();
    }
    m_positionFrames += written;
    return written;
}

std::vector<float> AudioFileReader::read(qsizetype maxFrames)
{
    std::vector<float> buffer(std::size_t(std::max<qsizetype>(maxFrames, 0) * channelCount()));
    const qsizetype frames = read(buffer.data(), maxFrames);
    buffer.resize(std::size_t(frames * channelCount()));
    return buffer;
}

void AudioFileReader::seek(double seconds)
{
    seconds = std::max(seconds, 0.0);
    AVStream* stream = m_codec->input->streams[m_streamIndex];
    int64_t timestamp = ffmpeg::fromSeconds(std::max(seconds - kSeekPrerollSeconds, 0.0), stream->time_base);
    // Near the start, the stream's first packet: after a seek to 0 or before, the MP4 demuxer
    // drops the encoder's priming samples from wherever it lands, so landing on the first
    // kept packet (at 0) would lose that many of the sound's own samples.
    if (timestamp <= 0) {
        if (const AVIndexEntry* first = avformat_index_get_entry(stream, 0))
            timestamp = std::min(timestamp, first->timestamp);
    }
    int result = av_seek_frame(m_codec->input.get(), m_streamIndex, timestamp, AVSEEK_FLAG_BACKWARD);
    if (result < 0)
        result = av_seek_frame(m_codec->input.get(), m_streamIndex, timestamp, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
    if (result < 0)
        failAudioRead(m_path, QStringLiteral("cannot seek"), result);
    avcodec_flush_buffers(m_codec->decoder.get());
    m_codec->resampler.reset();
    m_resamplerFormat = -1;
    m_pending.clear();
    m_pendingOffset = 0;
    m_positionFrames = std::llround(seconds * kSampleRate);
    m_aligning = true;
    m_silenceFrames = 0;
    m_dropFrames = 0;
    m_demuxerDone = false;
    m_finished = false;
}

} // namespace velotrine
