#include "Core/Timeline/TimelineTimeMapper.h"

#include <algorithm>

namespace velotrine::TimelineTimeMapper {

namespace {

constexpr double kMapperEdgeTolerance = 0.0005; // at both ends of a source window or timeline span
constexpr double kMinimumSpeed = 0.05;
constexpr double kMinimumSourceLength = 0.001;

void sortByStart(QList<TimelineClip>& clips)
{
    std::stable_sort(clips.begin(), clips.end(),
        [](const TimelineClip& a, const TimelineClip& b) { return a.start.seconds < b.start.seconds; });
}

} // namespace

QList<TimelineClip> mainScreenClips(const QList<TimelineClip>& clips)
{
    QList<TimelineClip> main;
    for (const TimelineClip& clip : clips) {
        if (clip.isPrimaryMainPicture())
            main.append(clip);
    }
    sortByStart(main);
    return main;
}

MainSpine MainSpine::ofClips(QList<TimelineClip> clips)
{
    sortByStart(clips);
    MainSpine spine;
    spine.m_clips = std::move(clips);
    return spine;
}

std::optional<double> timelineTime(double sourceSeconds, const QList<TimelineClip>& screenClips)
{
    return MainSpine(screenClips).timelineTime(sourceSeconds);
}

std::optional<double> sourceTime(double timelineSeconds, const QList<TimelineClip>& screenClips)
{
    return MainSpine(screenClips).sourceTime(timelineSeconds);
}

std::optional<double> MainSpine::timelineTime(double sourceSeconds) const
{
    for (const TimelineClip& clip : m_clips) {
        const double speed = std::max(clip.speed, kMinimumSpeed);
        const double sourceStart = clip.sourceIn.seconds;
        const double sourceEnd = sourceStart + std::max(speed * clip.duration.seconds, kMinimumSourceLength);
        if (sourceSeconds < sourceStart - kMapperEdgeTolerance || sourceSeconds > sourceEnd + kMapperEdgeTolerance)
            continue;
        const double offset = clip.isReversed ? sourceEnd - sourceSeconds : sourceSeconds - sourceStart;
        const double local = std::max(offset / speed, 0.0);
        return clip.start.seconds + std::min(clip.duration.seconds, local);
    }
    return std::nullopt;
}

std::optional<double> MainSpine::sourceTime(double timelineSeconds) const
{
    for (const TimelineClip& clip : m_clips) {
        if (clip.start.seconds - kMapperEdgeTolerance > timelineSeconds)
            break; // in start order: no later clip covers it either
        if (timelineSeconds <= clip.endSeconds() + kMapperEdgeTolerance)
            return clip.sourceSeconds(timelineSeconds);
    }
    return std::nullopt;
}

} // namespace velotrine::TimelineTimeMapper
