#pragma once

#include "Core/Media/CompositionTime.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velotrine {

// Volume automation of one composition audio track, our stand-in for a platform audio mix.
//
// Semantics every audio reader must honour:
// - Before the first point the volume is 1.
// - Points are ordered by start; setting a point at the start of an existing one replaces it.
// - At time t the point that counts is the last one starting at or before t. A step
//   (duration 0) gives its volume from its start on. A ramp goes linearly from startVolume
//   at its start to endVolume at its end, and holds endVolume after it until the next point.
// - Volumes are linear gains (1 = unchanged); the builder keeps them within 0...2 except the
//   whole-file lane volume, which it passes through unchanged.
struct AudioVolumePoint {
    CompositionTicks start = 0;
    CompositionTicks duration = 0; // 0 for a step
    float startVolume = 1;
    float endVolume = 1;

    bool operator==(const AudioVolumePoint&) const = default;
};

class AudioMixInputParameters {
public:
    explicit AudioMixInputParameters(int trackId)
        : m_trackId(trackId)
    {
    }

    int trackId() const { return m_trackId; }
    const std::vector<AudioVolumePoint>& points() const { return m_points; }

    void setVolume(float volume, CompositionTicks at);
    // A range of duration 0 or less sets a step of endVolume at its start.
    void setVolumeRamp(float startVolume, float endVolume, CompositionTimeRange range);

    // The gain at a composition time.
    float volumeAt(double seconds) const;
    // The gains of `count` consecutive sample frames from `firstFrame` at `framesPerSecond`:
    // exactly volumeAt(frame / framesPerSecond) of each, found in one pass over the points
    // (the mix of a block of sound, without a search per sample).
    void volumesAt(std::int64_t firstFrame, int framesPerSecond, float* volumes, std::ptrdiff_t count) const;
    // The gain is exactly 1 at every time of the range (an empty range is true).
    bool isUnityOver(CompositionTimeRange range) const;

    bool operator==(const AudioMixInputParameters&) const = default;

private:
    void insert(AudioVolumePoint point);
    static float volumeOf(const AudioVolumePoint& point, double tick);

    int m_trackId;
    std::vector<AudioVolumePoint> m_points;
};

// The mix of a composition: the parameters of each track that has any. A track without
// parameters plays at volume 1.
struct AudioMix {
    std::vector<AudioMixInputParameters> inputParameters;

    const AudioMixInputParameters* parameters(int trackId) const;
    bool operator==(const AudioMix&) const = default;
};

} // namespace velotrine
