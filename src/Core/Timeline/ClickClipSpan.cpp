#include "Core/Timeline/ClickClipSpan.h"

#include "Core/Models/TimelineDocument.h"

#include <algorithm>
#include <limits>

namespace velotrine::ClickClipSpan {

namespace {

// Ends closer than this are the same end (a tick of 1/600 s).
constexpr double kSameTime = 1.0 / 600.0;

} // namespace

bool fitToMainPicture(TimelineDocument& timeline)
{
    double first = std::numeric_limits<double>::infinity();
    double last = -std::numeric_limits<double>::infinity();
    for (const TimelineClip& clip : timeline.clips) {
        if (!clip.isPrimaryMainPicture() || clip.parentID || clip.duration.seconds <= 0)
            continue;
        first = std::min(first, clip.start.seconds);
        last = std::max(last, clip.endSeconds());
    }
    if (!(last > first))
        return false;

    bool changed = false;
    for (TimelineClip& clip : timeline.clips) {
        if (clip.track != TrackKind::interactionSounds || clip.parentID)
            continue;
        if (clip.endSeconds() <= first || clip.start.seconds >= last)
            continue;
        const double start = std::max(clip.start.seconds, first);
        const double end = std::min(clip.endSeconds(), last);
        if (start - clip.start.seconds < kSameTime && clip.endSeconds() - end < kSameTime)
            continue;
        clip.sourceIn = MediaTime(clip.sourceIn.seconds + (start - clip.start.seconds) * clip.speed);
        clip.start = MediaTime(start);
        clip.duration = MediaTime(end - start);
        changed = true;
    }
    return changed;
}

} // namespace velotrine::ClickClipSpan
