#include "Features/Editor/Inspector/LayerPoseEdits.h"

#include <algorithm>
#include <cmath>

namespace velotrine::LayerPoseEdits {

LayerTransform resetPose(LayerTransform pose)
{
    pose.rotation = 0;
    pose.rotateX = 0;
    pose.rotateY = 0;
    pose.perspective = kResetPerspective;
    pose.opacity = 1;
    pose.flipHorizontal = false;
    pose.flipVertical = false;
    return pose;
}

LayerTransform withPerspective(LayerTransform pose, double perspective)
{
    pose.perspective = std::isnan(perspective) ? kPerspectiveLower
                                               : std::min(std::max(perspective, kPerspectiveLower), kPerspectiveUpper);
    if (std::abs(pose.rotateX) <= kFlatTiltDegrees && std::abs(pose.rotateY) <= kFlatTiltDegrees)
        pose.rotateY = kPerspectiveNudgeDegrees;
    return pose;
}

double clampedOpacity(double opacity)
{
    if (std::isnan(opacity))
        return kOpacityLower;
    return std::max(std::min(opacity, 1.0), kOpacityLower);
}

} // namespace velotrine::LayerPoseEdits
