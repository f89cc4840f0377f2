#include "Platform/Capture/VoiceoverPlacement.h"

#include <algorithm>
#include <cmath>

namespace velotrine::VoiceoverPlacement {

double sanitizedDuration(std::initializer_list<double> candidates)
{
    double best = 0;
    bool found = false;
    for (double candidate : candidates) {
        if (std::isfinite(candidate) && candidate > 0.05) {
            best = found ? std::max(best, candidate) : candidate;
            found = true;
        }
    }
    return found ? std::max(best, 0.2) : 0.2;
}

std::int64_t layerIndex(const QList<TimelineClip>& clips, double start, double duration)
{
    QList<const TimelineClip*> microphone;
    for (const TimelineClip& clip : clips)
        if (clip.track == TrackKind::microphone)
            microphone.append(&clip);
    if (microphone.isEmpty())
        return 0;
    const double end = start + duration - 0.001;
    for (const TimelineClip* clip : microphone) {
        const double length
            = std::isfinite(clip->duration.seconds) && clip->duration.seconds > 0 ? clip->duration.seconds : 0;
        if (end > clip->start.seconds && clip->start.seconds + length - 0.001 > start) {
            std::int64_t highest = 0;
            for (const TimelineClip* other : microphone)
                highest = std::max(highest, other->layerIndex);
            return highest + 1;
        }
    }
    return 0;
}

} // namespace velotrine::VoiceoverPlacement
