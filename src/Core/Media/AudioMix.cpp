#include "Core/Media/AudioMix.h"

#include <algorithm>

namespace velotrine {

void AudioMixInputParameters::insert(AudioVolumePoint point)
{
    const auto at = std::lower_bound(m_points.begin(), m_points.end(), point.start,
        [](const AudioVolumePoint& existing, CompositionTicks start) { return existing.start < start; });
    if (at != m_points.end() && at->start == point.start)
        *at = point;
    else
        m_points.insert(at, point);
}

void AudioMixInputParameters::setVolume(float volume, CompositionTicks at) { insert({ at, 0, volume, volume }); }

void AudioMixInputParameters::setVolumeRamp(float startVolume, float endVolume, CompositionTimeRange range)
{
    if (range.duration <= 0)
        insert({ range.start, 0, endVolume, endVolume });
    else
        insert({ range.start, range.duration, startVolume, endVolume });
}

float AudioMixInputParameters::volumeOf(const AudioVolumePoint& point, double tick)
{
    if (point.duration <= 0 || tick >= double(point.start + point.duration))
        return point.endVolume;
    const double fraction = (tick - double(point.start)) / double(point.duration);
    return float(point.startVolume + (point.endVolume - point.startVolume) * fraction);
}

float AudioMixInputParameters::volumeAt(double seconds) const
{
    const double tick = seconds * double(kCompositionTimescale);
    const auto after = std::upper_bound(m_points.begin(), m_points.end(), tick,
        [](double t, const AudioVolumePoint& point) { return t < double(point.start); });
    if (after == m_points.begin())
        return 1.0f;
    return volumeOf(*(after - 1), tick);
}

void AudioMixInputParameters::volumesAt(
    std::int64_t firstFrame, int framesPerSecond, float* volumes, std::ptrdiff_t count) const
{
    // The times only rise, so the point that counts only moves on.
    std::size_t after = 0; // the first point starting after the frame
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const double seconds = double(firstFrame + i) / double(framesPerSecond);
        const double tick = seconds * double(kCompositionTimescale);
        if (i == 0)
            after = std::size_t(std::upper_bound(m_points.begin(), m_points.end(), tick,
                                    [](double t, const AudioVolumePoint& point) { return t < double(point.start); })
                - m_points.begin());
        while (after < m_points.size() && !(tick < double(m_points[after].start)))
            ++after;
        volumes[i] = after == 0 ? 1.0f : volumeOf(m_points[after - 1], tick);
    }
}

bool AudioMixInputParameters::isUnityOver(CompositionTimeRange range) const
{
    if (range.duration <= 0)
        return true;
    const auto after = std::upper_bound(m_points.begin(), m_points.end(), range.start,
        [](CompositionTicks t, const AudioVolumePoint& point) { return t < point.start; });
    // The point in force at the start: a ramp still running there must be flat at 1.
    if (after != m_points.begin()) {
        const AudioVolumePoint& current = *(after - 1);
        const bool ramping = current.duration > 0 && range.start < current.start + current.duration;
        if (current.endVolume != 1.0f || (ramping && current.startVolume != 1.0f))
            return false;
    }
    for (auto point = after; point != m_points.end() && point->start < range.end(); ++point) {
        if (point->endVolume != 1.0f || (point->duration > 0 && point->startVolume != 1.0f))
            return false;
    }
    return true;
}

const AudioMixInputParameters* AudioMix::parameters(int trackId) const
{
    for (const AudioMixInputParameters& parameters : inputParameters) {
        if (parameters.trackId() == trackId)
            return &parameters;
    }
    return nullptr;
}

} // namespace velotrine
