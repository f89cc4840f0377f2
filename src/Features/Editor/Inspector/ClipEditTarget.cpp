#include "Features/Editor/Inspector/ClipEditTarget.h"

#include "Core/Models/LayerKeyframeSampler.h"

#include <algorithm>

namespace velotrine::ClipEditTarget {

QList<LayerKeyframe> selectedKeys(const TimelineClip& clip, const QSet<QUuid>& selectedIDs)
{
    QList<LayerKeyframe> keys;
    if (selectedIDs.isEmpty())
        return keys;
    for (const LayerKeyframe& keyframe : clip.keyframes)
        if (selectedIDs.contains(keyframe.id))
            keys.append(keyframe);
    std::stable_sort(
        keys.begin(), keys.end(), [](const LayerKeyframe& a, const LayerKeyframe& b) { return a.time < b.time; });
    return keys;
}

LayerTransform editTransform(const TimelineClip& clip, const QSet<QUuid>& selectedIDs, double playheadSeconds)
{
    const QList<LayerKeyframe> keys = selectedKeys(clip, selectedIDs);
    if (!keys.isEmpty())
        return keys.first().transform;
    return LayerKeyframeSampler::transform(
        playheadSeconds - clip.start.seconds, clip.transform, clip.keyframes, clip.autoAnimate);
}

} // namespace velotrine::ClipEditTarget
