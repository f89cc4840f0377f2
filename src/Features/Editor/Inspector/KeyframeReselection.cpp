#include "Features/Editor/Inspector/KeyframeReselection.h"

#include <cmath>
#include <optional>

namespace velotrine::KeyframeReselection {

QSet<QUuid> reselected(const TimelineClip& clip, const QSet<QUuid>& selected, double playheadSeconds, Fallback fallback)
{
    QSet<QUuid> kept;
    for (const LayerKeyframe& keyframe : clip.keyframes)
        if (selected.contains(keyframe.id))
            kept.insert(keyframe.id);
    if (!kept.isEmpty() || clip.keyframes.isEmpty())
        return kept;
    const double local = playheadSeconds - clip.start.seconds;
    const LayerKeyframe* nearest = nullptr;
    double nearestDistance = 0;
    for (const LayerKeyframe& keyframe : clip.keyframes) {
        const double distance = std::abs(keyframe.time - local);
        if (!nearest || distance < nearestDistance) {
            nearest = &keyframe;
            nearestDistance = distance;
        }
    }
    if (nearestDistance < kNearbySeconds || fallback == Fallback::nearestKeyframe)
        return { nearest->id };
    return {};
}

} // namespace velotrine::KeyframeReselection
