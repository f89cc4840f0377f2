#include "Platform/Media/CompositionAudioReader.h"

#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/AudioFileReader.h"
#include "Platform/Media/FFmpeg.h"

#include <rubberband/RubberBandStretcher.h>

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcCompositionAudio, "com.quillhaven.Velotrine.Media.CompositionAudio")

namespace velotrine {

namespace {

// A tick of 1/600 s is exactly this many samples at 48 kHz.
constexpr std::int64_t kFramesPerTick = CompositionAudioReader::kSampleRate / kCompositionTimescale;
constexpr qsizetype kChunkFrames = 1024;
constexpr double kSameSpeed = 1e-6;

std::int64_t framesOf(CompositionTicks ticks) { return ticks * kFramesPerTick; }

} // namespace

// Plays one media segment from a point inside it: the file's samples, resampled or
// time-stretched by the segment's speed. Gives silence once the file ends or fails.
class CompositionAudioReader::SegmentPlayer {
public:
    SegmentPlayer(const CompositionSegment& segment, std::int64_t offsetFrames)
    {
        // Source frames per output frame.
        m_speed = segment.targetDuration > 0 ? double(segment.source.duration) / double(segment.targetDuration) : 1.0;
        const double startSeconds
            = compositionSeconds(segment.source.start) + double(offsetFrames) * m_speed / kSampleRate;
        try {
            m_reader
                = std::make_unique<AudioFileReader>(segment.filePath, AudioReaderChannels::stereo, segment.streamIndex);
            m_reader->seek(startSeconds);
        } catch (const VelotrineError& error) {
            qCWarning(lcCompositionAudio) << "Audio plays as silence:" << error.errorDescription();
            m_reader.reset();
            return;
        }
        if (std::abs(m_speed - 1.0) < kSameSpeed || segment.source.duration <= 0)
            return;
        if (segment.keepsPitch)
            openStretcher(1.0 / m_speed);
        else
            openResampler(segment);
    }

    ~SegmentPlayer() = default;

    // Exactly `frames` frames of stereo output.
    void fill(float* out, qsizetype frames)
    {
        qsizetype written = 0;
        while (written < frames) {
            if (m_pendingOffset < m_pending.size()) {
                const qsizetype take
                    = std::min<qsizetype>(frames - written, qsizetype(m_pending.size() - m_pendingOffset) / kChannels);
                std::copy_n(m_pending.data() + m_pendingOffset, take * kChannels, out + written * kChannels);
                m_pendingOffset += size_t(take * kChannels);
                written += take;
                continue;
            }
            if (!produce(frames - written)) {
                std::fill(out + written * kChannels, out + frames * kChannels, 0.0f);
                return;
            }
        }
    }

private:
    void openResampler(const CompositionSegment& segment)
    {
        SwrContext* raw = nullptr;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        // The rates' ratio is the speed; both in samples so the filter sees ordinary rates.
        const int inRate = int(std::clamp<std::int64_t>(framesOf(segment.source.duration), 1, INT32_MAX));
        const int outRate = int(std::clamp<std::int64_t>(framesOf(segment.targetDuration), 1, INT32_MAX));
        if (swr_alloc_set_opts2(
                &raw, &stereo, AV_SAMPLE_FMT_FLT, outRate, &stereo, AV_SAMPLE_FMT_FLT, inRate, 0, nullptr)
                < 0
            || swr_init(raw) < 0) {
            swr_free(&raw);
            qCWarning(lcCompositionAudio) << "Cannot resample a segment; it plays at its own speed";
            return;
        }
        m_resampler.reset(raw);
        m_outRate = outRate;
        m_inRate = inRate;
    }

    void openStretcher(double timeRatio)
    {
        using Stretcher = RubberBand::RubberBandStretcher;
        m_stretcher = std::make_unique<Stretcher>(kSampleRate, kChannels,
            Stretcher::OptionProcessRealTime | Stretcher::OptionThreadingNever | Stretcher::OptionEngineFiner,
            timeRatio, 1.0);
        // Padding at the start and dropping the delay makes output sample 0 the source's
        // sample 0.
        const size_t pad = m_stretcher->getPreferredStartPad();
        if (pad > 0) {
            std::vector<float> silence(pad, 0.0f);
            const float* planes[kChannels] = { silence.data(), silence.data() };
            m_stretcher->process(planes, pad, false);
        }
        m_dropStretched = m_stretcher->getStartDelay();
    }

    // Reads a chunk of the file into `m_source`; false at its end.
    bool readSource(qsizetype frames)
    {
        if (!m_reader || m_sourceDone)
            return false;
        m_source.resize(size_t(frames * kChannels));
        qsizetype got = 0;
        try {
            got = m_reader->read(m_source.data(), frames);
        } catch (const VelotrineError& error) {
            qCWarning(lcCompositionAudio) << "Audio ends early:" << error.errorDescription();
            got = 0;
        }
        m_source.resize(size_t(got * kChannels));
        if (got == 0)
            m_sourceDone = true;
        return got > 0;
    }

    // Refills m_pending with at least some output; false when nothing more will come.
    bool produce(qsizetype wanted)
    {
        m_pending.clear();
        m_pendingOffset = 0;
        if (m_stretcher)
            return produceStretched();
        if (m_resampler)
            return produceResampled(wanted);
        if (!readSource(std::min(wanted, kChunkFrames)))
            return false;
        m_pending.swap(m_source);
        return true;
    }

    bool produceResampled(qsizetype wanted)
    {
        const qsizetype sourceFrames
            = std::clamp<qsizetype>(qsizetype(std::ceil(double(wanted) * m_inRate / m_outRate)), 64, kChunkFrames * 4);
        const bool more = readSource(sourceFrames);
        const qsizetype inFrames = qsizetype(m_source.size()) / kChannels;
        const int capacity = swr_get_out_samples(m_resampler.get(), int(inFrames)) + 16;
        m_pending.resize(size_t(capacity) * kChannels);
        uint8_t* outPlanes[1] = { reinterpret_cast<uint8_t*>(m_pending.data()) };
        const uint8_t* inPlanes[1] = { reinterpret_cast<const uint8_t*>(m_source.data()) };
        const int converted
            = swr_convert(m_resampler.get(), outPlanes, capacity, more ? inPlanes : nullptr, more ? int(inFrames) : 0);
        m_pending.resize(size_t(std::max(converted, 0)) * kChannels);
        return !m_pending.empty();
    }

    bool produceStretched()
    {
        for (;;) {
            const int available = m_stretcher->available();
            if (available > 0) {
                retrieveStretched(size_t(available));
                if (!m_pending.empty())
                    return true;
                continue;
            }
            if (available < 0 || m_stretchDone)
                return false;
            const size_t required = std::max<size_t>(m_stretcher->getSamplesRequired(), 256);
            const bool more = readSource(qsizetype(required));
            const size_t frames = m_source.size() / kChannels;
            m_planes[0].resize(frames);
            m_planes[1].resize(frames);
            for (size_t i = 0; i < frames; ++i) {
                m_planes[0][i] = m_source[i * 2];
                m_planes[1][i] = m_source[i * 2 + 1];
            }
            const float* planes[kChannels] = { m_planes[0].data(), m_planes[1].data() };
            m_stretcher->process(planes, frames, !more);
            if (!more)
                m_stretchDone = true;
        }
    }

    void retrieveStretched(size_t frames)
    {
        m_planes[0].resize(frames);
        m_planes[1].resize(frames);
        float* planes[kChannels] = { m_planes[0].data(), m_planes[1].data() };
        const size_t got = m_stretcher->retrieve(planes, frames);
        const size_t dropped = std::min(got, m_dropStretched);
        m_dropStretched -= dropped;
        m_pending.resize((got - dropped) * kChannels);
        for (size_t i = dropped; i < got; ++i) {
            m_pending[(i - dropped) * 2] = m_planes[0][i];
            m_pending[(i - dropped) * 2 + 1] = m_planes[1][i];
        }
    }

    double m_speed = 1;
    std::unique_ptr<AudioFileReader> m_reader;
    bool m_sourceDone = false;
    std::vector<float> m_source;
    std::vector<float> m_pending;
    size_t m_pendingOffset = 0;

    ffmpeg::Swr m_resampler;
    int m_inRate = kSampleRate;
    int m_outRate = kSampleRate;

    std::unique_ptr<RubberBand::RubberBandStretcher> m_stretcher;
    std::vector<float> m_planes[kChannels];
    size_t m_dropStretched = 0;
    bool m_stretchDone = false;
};

struct CompositionAudioReader::TrackState {
    CompositionTrack track;
    std::optional<AudioMixInputParameters> mix;
    std::size_t segment = 0; // the segment m_player plays
    std::unique_ptr<SegmentPlayer> player;
};

CompositionAudioReader::CompositionAudioReader(
    const Composition& composition, const AudioMix& mix, std::optional<CompositionTimeRange> range)
{
    const CompositionTimeRange span = range ? *range : CompositionTimeRange { 0, composition.duration() };
    m_startFrame = framesOf(std::max<CompositionTicks>(span.start, 0));
    m_endFrame = std::max(m_startFrame, framesOf(span.end()));
    m_positionFrame = m_startFrame;
    for (const CompositionTrack* track : composition.tracks(CompositionMediaType::audio)) {
        const auto& segments = track->segments();
        if (std::none_of(segments.begin(), segments.end(), [](const auto& s) { return !s.isEmpty(); }))
            continue;
        auto state = std::make_unique<TrackState>(TrackState { *track, std::nullopt, segments.size(), nullptr });
        if (const AudioMixInputParameters* parameters = mix.parameters(track->trackId()))
            state->mix = *parameters;
        m_tracks.push_back(std::move(state));
    }
}

CompositionAudioReader::~CompositionAudioReader() = default;

qsizetype CompositionAudioReader::read(float* destination, qsizetype maxFrames)
{
    const qsizetype frames = qsizetype(std::min<std::int64_t>(maxFrames, m_endFrame - m_positionFrame));
    if (frames <= 0)
        return 0;
    std::fill(destination, destination + frames * kChannels, 0.0f);
    m_trackBuffer.resize(size_t(frames * kChannels));
    m_gains.resize(size_t(frames));
    for (auto& track : m_tracks) {
        fillTrack(*track, m_trackBuffer.data(), frames);
        const float* samples = m_trackBuffer.data();
        if (!track->mix) {
            for (qsizetype i = 0; i < frames * kChannels; ++i)
                destination[i] += samples[i];
            continue;
        }
        // The mix's gains for the whole block, then one pass of multiply and add.
        track->mix->volumesAt(m_positionFrame, kSampleRate, m_gains.data(), frames);
        const float* gains = m_gains.data();
        for (qsizetype i = 0; i < frames; ++i) {
            destination[i * 2] += samples[i * 2] * gains[i];
            destination[i * 2 + 1] += samples[i * 2 + 1] * gains[i];
        }
    }
    for (qsizetype i = 0; i < frames * kChannels; ++i)
        destination[i] = std::clamp(destination[i], -1.0f, 1.0f);
    m_positionFrame += frames;
    return frames;
}

void CompositionAudioReader::fillTrack(TrackState& state, float* destination, qsizetype frames)
{
    const auto& segments = state.track.segments();
    const auto& starts = state.track.segmentStarts();
    std::int64_t position = m_positionFrame;
    qsizetype written = 0;
    while (written < frames) {
        const auto index = state.track.segmentIndexAt(CompositionTicks(position / kFramesPerTick));
        if (!index) { // past the track's end
            std::fill(destination + written * kChannels, destination + frames * kChannels, 0.0f);
            return;
        }
        const CompositionSegment& segment = segments[*index];
        const std::int64_t segmentStart = framesOf(starts[*index]);
        const std::int64_t segmentEnd = segmentStart + framesOf(segment.targetDuration);
        const qsizetype take = qsizetype(std::min<std::int64_t>(frames - written, segmentEnd - position));
        float* out = destination + written * kChannels;
        if (segment.isEmpty()) {
            std::fill(out, out + take * kChannels, 0.0f);
            state.player.reset();
        } else {
            if (!state.player || state.segment != *index) {
                state.player = std::make_unique<SegmentPlayer>(segment, position - segmentStart);
                state.segment = *index;
            }
            state.player->fill(out, take);
        }
        written += take;
        position += take;
        if (position >= segmentEnd)
            state.player.reset();
    }
}

} // namespace velotrine
