#include "Platform/Media/AudioStreamCopy.h"

#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/FFmpeg.h"
#include "Platform/Media/MediaInput.h"

#include <QLoggingCategory>

#include <algorithm>
#include <deque>

Q_LOGGING_CATEGORY(lcAudioStreamCopy, "com.quillhaven.Velotrine.Media.AudioStreamCopy")

namespace velotrine {

std::optional<AudioStreamCopySpan> audioStreamCopySpan(
    const Composition& composition, const AudioMix& mix, CompositionTimeRange span)
{
    if (span.start < 0 || span.duration <= 0)
        return std::nullopt;
    const CompositionTrack* playing = nullptr;
    std::size_t index = 0;
    for (const CompositionTrack* track : composition.tracks(CompositionMediaType::audio)) {
        const auto& segments = track->segments();
        for (std::size_t i = 0; i < segments.size(); ++i) {
            const CompositionTicks start = track->segmentStarts()[i];
            const CompositionTicks end = start + segments[i].targetDuration;
            if (segments[i].isEmpty() || end <= span.start || start >= span.end())
                continue;
            if (playing)
                return std::nullopt; // a second sound: a mix
            playing = track;
            index = i;
        }
    }
    if (!playing)
        return std::nullopt;
    const CompositionSegment& segment = playing->segments()[index];
    const CompositionTicks segmentStart = playing->segmentStarts()[index];
    const CompositionTicks segmentEnd = segmentStart + segment.targetDuration;
    if (segment.source.duration != segment.targetDuration || segment.source.start < 0 || segmentStart > span.start)
        return std::nullopt;
    const CompositionTicks end = std::min(span.end(), segmentEnd);
    const AudioMixInputParameters* parameters = mix.parameters(playing->trackId());
    if (parameters && !parameters->isUnityOver({ span.start, end - span.start }))
        return std::nullopt;
    constexpr std::int64_t kSamplesPerTick = AudioStreamCopySpan::kSampleRate / kCompositionTimescale;
    AudioStreamCopySpan copy;
    copy.filePath = segment.filePath;
    copy.streamIndex = segment.streamIndex;
    copy.startSample = (segment.source.start + span.start - segmentStart) * kSamplesPerTick;
    copy.endSample = copy.startSample + (end - span.start) * kSamplesPerTick;
    copy.endsWithTheSpan = end == span.end();
    return copy;
}

// The source file and where in it the copy stands.
struct AudioStreamCopy::Source {
    QString path;
    ffmpeg::InputContext input;
    int streamIndex = -1;
    AVRational timeBase { 1, 1 };
    std::int64_t startPts = 0; // the span's start, in timeBase
    std::int64_t endPts = 0; // where the sound stops
    bool endIsExact = false; // endPts is exactly the end sample, not rounded
    std::deque<ffmpeg::Packet> queued; // read while finding the start, given first
    bool failed = false; // a read failed: the stream ends there
    bool done = false;

    // The file opened at the packet before the span's start, or null when the stream is not
    // what the export writes or no packet starts exactly there.
    static std::unique_ptr<Source> positioned(const AudioStreamCopySpan& span, const AudioEncoderSettings& target)
    {
        auto source = std::make_unique<Source>();
        source->path = span.filePath;
        source->input = ffmpeg::openMediaInput(span.filePath);
        AVFormatContext* input = source->input.get();
        if (span.streamIndex < 0 || unsigned(span.streamIndex) >= input->nb_streams)
            return nullptr;
        const AVStream* stream = input->streams[span.streamIndex];
        if (!writesAs(*stream->codecpar, target))
            return nullptr;
        for (unsigned other = 0; other < input->nb_streams; ++other) {
            if (int(other) != span.streamIndex)
                input->streams[other]->discard = AVDISCARD_ALL;
        }
        source->streamIndex = span.streamIndex;
        source->timeBase = stream->time_base;
        const std::optional<std::int64_t> start = exactStreamTime(span.startSample, stream->time_base);
        if (!start)
            return nullptr;
        source->startPts = *start;
        const std::optional<std::int64_t> end = exactStreamTime(span.endSample, stream->time_base);
        source->endIsExact = end.has_value();
        source->endPts = end
            ? *end
            : av_rescale_q(span.endSample, AVRational { 1, AudioStreamCopySpan::kSampleRate }, stream->time_base);
        return source->findStart(span.startSample) ? std::move(source) : nullptr;
    }

    // AAC-LC as the export encodes it; a bit rate the header leaves unknown is measured later.
    static bool writesAs(const AVCodecParameters& parameters, const AudioEncoderSettings& target)
    {
        if (parameters.codec_type != AVMEDIA_TYPE_AUDIO || parameters.codec_id != AV_CODEC_ID_AAC
            || parameters.profile != ffmpeg::kAacLowProfile || parameters.extradata_size <= 0
            || parameters.sample_rate != target.sampleRate || parameters.sample_rate != AudioStreamCopySpan::kSampleRate
            || parameters.ch_layout.nb_channels != target.channels || parameters.bit_rate > target.bitRate)
            return false;
        // An unnamed layout of that many channels is read as the default one, as the export
        // writes.
        AVChannelLayout expected {};
        av_channel_layout_default(&expected, target.channels);
        const bool sameLayout = parameters.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC
            || av_channel_layout_compare(&parameters.ch_layout, &expected) == 0;
        av_channel_layout_uninit(&expected);
        return sameLayout;
    }

    // A sample time in the stream's time base, when it falls exactly on a tick of it.
    static std::optional<std::int64_t> exactStreamTime(std::int64_t sample, AVRational timeBase)
    {
        if (timeBase.num <= 0 || timeBase.den <= 0)
            return std::nullopt;
        const std::int64_t per = std::int64_t(AudioStreamCopySpan::kSampleRate) * timeBase.num;
        const std::int64_t down = av_rescale_rnd(sample, timeBase.den, per, AV_ROUND_DOWN);
        if (av_rescale_rnd(sample, timeBase.den, per, AV_ROUND_UP) != down)
            return std::nullopt;
        return down;
    }

    // The next packet of the stream, null at its end; a read error ends it too (as the encode
    // road's reader ends the sound there).
    ffmpeg::Packet read()
    {
        if (!queued.empty()) {
            ffmpeg::Packet packet = std::move(queued.front());
            queued.pop_front();
            return packet;
        }
        if (failed)
            return nullptr;
        for (;;) {
            ffmpeg::Packet packet = ffmpeg::makePacket();
            const int got = packet ? av_read_frame(input.get(), packet.get()) : AVERROR(ENOMEM);
            if (got == AVERROR_EOF)
                return nullptr;
            if (got < 0) {
                failed = true;
                qCWarning(lcAudioStreamCopy) << "Copied sound ends early:" << path << ffmpeg::errorText(got);
                return nullptr;
            }
            if (packet->stream_index == streamIndex)
                return packet;
        }
    }

    // Reads up to the packet starting at the span's start and queues it, after the packet
    // before it when that runs into it: decoding needs one packet before the first kept
    // sample. False when no packet starts there.
    bool findStart(std::int64_t startSample)
    {
        // A long way in, seeking back a few packets first instead of reading up to it.
        const bool seeked = startSample >= AudioStreamCopySpan::kSampleRate;
        if (seeked) {
            const std::int64_t lead = av_rescale_q(4096, AVRational { 1, AudioStreamCopySpan::kSampleRate }, timeBase);
            if (av_seek_frame(input.get(), streamIndex, startPts - lead, AVSEEK_FLAG_BACKWARD) < 0)
                return false;
        }
        ffmpeg::Packet previous;
        for (;;) {
            ffmpeg::Packet packet = read();
            if (!packet || packet->pts == AV_NOPTS_VALUE || packet->pts > startPts)
                return false; // the start falls inside a packet, or the seek went past it
            if (packet->pts == startPts) {
                if (previous && previous->pts + previous->duration != startPts)
                    return false; // a gap before the start
                if (previous)
                    queued.push_back(std::move(previous));
                else if (seeked)
                    return false; // the seek came too close to give the priming
                queued.push_back(std::move(packet));
                return true;
            }
            previous = std::move(packet);
        }
    }

    // Reads the whole copy once: packets back to back, the silence after the sound starting
    // between two of them, and no more bits a second than the export would spend.
    bool copies(const AudioEncoderSettings& target, bool endsWithTheSpan)
    {
        std::int64_t expected = AV_NOPTS_VALUE;
        std::int64_t bytes = 0;
        std::int64_t covered = startPts;
        for (;;) {
            const ffmpeg::Packet packet = read();
            if (!packet)
                break;
            if (packet->pts == AV_NOPTS_VALUE || packet->pts != packet->dts || packet->duration <= 0
                || (expected != AV_NOPTS_VALUE && packet->pts != expected))
                return false;
            if (packet->pts >= endPts)
                break;
            expected = packet->pts + packet->duration;
            if (!endsWithTheSpan && (expected > endPts || (expected == endPts && !endIsExact)))
                return false;
            if (packet->pts >= startPts) {
                // A packet the demuxer drops, or trims, in the middle: its edit list shapes
                // the sound.
                if ((packet->flags & AV_PKT_FLAG_DISCARD)
                    || av_packet_get_side_data(packet.get(), AV_PKT_DATA_SKIP_SAMPLES, nullptr))
                    return false;
                bytes += packet->size;
                covered = std::min(expected, endPts);
            }
        }
        if (failed || covered <= startPts)
            return false;
        const double seconds = double(covered - startPts) * av_q2d(timeBase);
        return double(bytes) * 8.0 / seconds <= double(target.bitRate);
    }
};

AudioStreamCopy::AudioStreamCopy(std::unique_ptr<Source> source)
    : m_source(std::move(source))
{
}

AudioStreamCopy::~AudioStreamCopy() = default;

std::unique_ptr<AudioStreamCopy> AudioStreamCopy::open(
    const AudioStreamCopySpan& span, const AudioEncoderSettings& target)
{
    try {
        // The first reading only checks; the copy reads the file again from the start.
        const std::unique_ptr<Source> checked = Source::positioned(span, target);
        if (!checked || !checked->copies(target, span.endsWithTheSpan))
            return nullptr;
        std::unique_ptr<Source> copying = Source::positioned(span, target);
        if (!copying)
            return nullptr;
        return std::unique_ptr<AudioStreamCopy>(new AudioStreamCopy(std::move(copying)));
    } catch (const VelotrineError& error) {
        qCDebug(lcAudioStreamCopy) << "The sound is encoded:" << error.errorDescription();
        return nullptr;
    }
}

const AVCodecParameters* AudioStreamCopy::codecParameters() const
{
    return m_source->input->streams[m_source->streamIndex]->codecpar;
}

AVRational AudioStreamCopy::timeBase() const { return m_source->timeBase; }

ffmpeg::Packet AudioStreamCopy::next()
{
    Source& source = *m_source;
    if (source.done)
        return nullptr;
    ffmpeg::Packet packet = source.read();
    if (!packet || packet->pts >= source.endPts) {
        source.done = true;
        return nullptr;
    }
    // Timed from the span's start, the priming before 0; the last packet is cut to the end.
    packet->pts -= source.startPts;
    packet->dts = packet->pts;
    const std::int64_t end = source.endPts - source.startPts;
    packet->duration = std::min(packet->duration, end - packet->pts);
    packet->flags &= ~AV_PKT_FLAG_DISCARD;
    av_packet_free_side_data(packet.get());
    packet->pos = -1;
    return packet;
}

} // namespace velotrine
