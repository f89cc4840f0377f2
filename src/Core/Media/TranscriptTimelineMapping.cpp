#include "Core/Media/TranscriptTimelineMapping.h"

#include "Core/Models/TextClipStyle.h"
#include "Core/Timeline/TimelineTimeMapper.h"

#include <algorithm>
#include <cmath>

namespace velotrine::TranscriptTimelineMapping {

namespace {

constexpr double kMinimumDuration = 0.05;
constexpr double kRescaleTolerance = 0.001;

QList<TranscriptCue> remapCues(const QList<TranscriptCue>& cues, const TimelineTimeMapper::MainSpine& spine)
{
    QList<TranscriptCue> mapped;
    mapped.reserve(cues.size());
    for (const TranscriptCue& cue : cues) {
        const auto start = spine.timelineTime(cue.start);
        if (!start)
            continue;
        const double length = std::max(cue.end - cue.start, kMinimumDuration);
        const auto mappedEnd = spine.timelineTime(std::max(cue.end, cue.start + kMinimumDuration));
        const double end = std::max(mappedEnd.value_or(*start + length), *start + kMinimumDuration);
        TranscriptCue result = cue;
        result.start = *start;
        result.end = end;
        if (!cue.wordTimings.isEmpty()) {
            const double newLength = std::max(end - *start, kMinimumDuration);
            if (std::fabs(newLength - length) > kRescaleTolerance) {
                const double k = newLength / length;
                for (CaptionWordTiming& timing : result.wordTimings) {
                    timing.start *= k;
                    timing.end = std::max(timing.end * k, timing.start + kMinimumDuration);
                }
            }
            result.wordTimings = TextClipStyle::bridgeWordTimings(result.wordTimings, newLength);
        }
        mapped.append(std::move(result));
    }
    return mapped;
}

} // namespace

QList<TranscriptCue> mapCuesOntoTimeline(
    const QList<TranscriptCue>& cues, TranscriptSource source, const VelotrineProject& project)
{
    TimelineTimeMapper::MainSpine spine;
    switch (source) {
    case TranscriptSource::timeline:
        return cues;
    case TranscriptSource::microphone:
    case TranscriptSource::system:
    case TranscriptSource::screen:
        spine = TimelineTimeMapper::MainSpine(project.timeline.clips);
        break;
    case TranscriptSource::voiceover: {
        QList<TimelineClip> microphone;
        for (const TimelineClip& clip : project.timeline.clips) {
            if (clip.track == TrackKind::microphone)
                microphone.append(clip);
        }
        spine = TimelineTimeMapper::MainSpine::ofClips(std::move(microphone));
        break;
    }
    }
    if (spine.isEmpty())
        return cues;
    return remapCues(cues, spine);
}

} // namespace velotrine::TranscriptTimelineMapping
