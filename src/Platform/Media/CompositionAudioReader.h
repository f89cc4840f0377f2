#pragma once

#include "Core/Media/AudioMix.h"
#include "Core/Media/Composition.h"

#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

namespace velotrine {

// The sound of a composition with its mix, as 48 kHz interleaved stereo float, streamed a
// chunk at a time from a start time to an end time: every audio track plays its segments
// (silence in empty ones and past a stream's end), multiplied sample by sample by its mix
// volume (AudioMix.h), and the tracks are summed and held to -1...1.
//
// A segment whose source and target durations differ plays at that speed: resampled
// (libswresample, the pitch moves with the speed), or time-stretched with Rubber Band when the
// segment keeps its pitch. Segment boundaries are exact samples (a tick is 80 samples).
//
// Files open when their segment is reached and close after it, so memory stays a few chunks
// per track whatever the length. A file that cannot be read plays as silence (the movie is
// then written with what can be heard, as a missing track would be).
//
// Threads: one at a time (not thread-safe).
class CompositionAudioReader {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

    // Reads [range.start, range.end) of the composition, or all of it when no range is
    // given. The composition and the mix are copied.
    CompositionAudioReader(
        const Composition& composition, const AudioMix& mix, std::optional<CompositionTimeRange> range = std::nullopt);
    ~CompositionAudioReader();
    CompositionAudioReader(const CompositionAudioReader&) = delete;
    CompositionAudioReader& operator=(const CompositionAudioReader&) = delete;

    // Some audio track has a segment that plays a file.
    bool hasAudio() const { return !m_tracks.empty(); }
    // Frames from the start to the end of the span.
    std::int64_t totalFrames() const { return m_endFrame - m_startFrame; }
    // Frames already given.
    std::int64_t framesRead() const { return m_positionFrame - m_startFrame; }

    // Fills up to `maxFrames` frames (two floats each); fewer only at the end, 0 after it.
    qsizetype read(float* destination, qsizetype maxFrames);

private:
    class SegmentPlayer;
    struct TrackState;

    void fillTrack(TrackState& track, float* destination, qsizetype frames);

    std::vector<std::unique_ptr<TrackState>> m_tracks;
    std::int64_t m_startFrame = 0;
    std::int64_t m_endFrame = 0;
    std::int64_t m_positionFrame = 0;
    std::vector<float> m_trackBuffer;
    std::vector<float> m_gains; // a track's mix volume for each frame of the block
};

} // namespace velotrine
