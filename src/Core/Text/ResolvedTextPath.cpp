#include "Core/Text/ResolvedTextPath.h"

#include "Core/Models/LayerKeyframeSampler.h"

namespace velotrine {

QList<QPointF> resolvedTextPath(
    const QList<TimelineClip>& clips, const TextClipStyle& style, double time, const QSizeF& canvasSize)
{
    if (!style.pathClipID)
        return {};
    const auto found = std::find_if(
        clips.cbegin(), clips.cend(), [&](const TimelineClip& clip) { return clip.id == *style.pathClipID; });
    if (found == clips.cend())
        return {};
    const TimelineClip& pathClip = *found;
    const double local = time - pathClip.start.seconds;
    std::optional<ShapeClipStyle> shape
        = LayerKeyframeSampler::shapeStyle(local, pathClip.shapeStyle, pathClip.keyframes, pathClip.autoAnimate);
    if (!shape)
        shape = pathClip.shapeStyle;
    if (!shape || shape->kind != ShapeClipStyle::Kind::path)
        return {};
    const LayerTransform pose
        = LayerKeyframeSampler::transform(local, pathClip.transform, pathClip.keyframes, pathClip.autoAnimate);
    return shape->canvasPolyline(pose, canvasSize);
}

QList<QPointF> resolvedTextPath(const TextClipStyle& style, double time, const QSizeF& canvasSize,
    const QList<TimelineClip>* clips, const TimelineDocument* timeline)
{
    if (clips)
        return resolvedTextPath(*clips, style, time, canvasSize);
    if (timeline)
        return resolvedTextPath(timeline->clips, style, time, canvasSize);
    return {};
}

} // namespace velotrine
