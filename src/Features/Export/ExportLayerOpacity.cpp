#include "Features/Export/ExportLayerOpacity.h"

#include "Core/Models/CompoundLayer.h"

#include <algorithm>
#include <cmath>

namespace velotrine::ExportFrameRenderer {

namespace {
constexpr int kMaximumAncestors = 32;
}

const TimelineClip* findClip(const QUuid& id, const QList<TimelineClip>& clips)
{
    for (const TimelineClip& clip : clips) {
        if (clip.id == id)
            return &clip;
    }
    return nullptr;
}

double effectiveOpacity(const LayerTransform& pose, const QUuid& clipID, double time, const QList<TimelineClip>& clips)
{
    const TimelineClip* clip = findClip(clipID, clips);
    if (!clip)
        return pose.opacity;
    double opacity = pose.opacity;
    std::optional<QUuid> parent = clip->parentID;
    for (int taken = 0; parent && taken < kMaximumAncestors; ++taken) {
        const TimelineClip* group = findClip(*parent, clips);
        if (!group)
            break;
        opacity *= CompoundLayer::pose(*group, time).opacity;
        parent = group->parentID;
    }
    return std::isnan(opacity) ? 0.0 : std::clamp(opacity, 0.0, 1.0);
}

const FilterContext* exportFilterContext()
{
    static const FilterContext context;
    return &context;
}

} // namespace velotrine::ExportFrameRenderer
