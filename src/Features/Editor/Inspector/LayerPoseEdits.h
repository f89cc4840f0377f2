#pragma once

#include "Core/Models/LayerTransform.h"

namespace velotrine {

// The pose rules the text, shape and media layer inspectors share. Pure functions; any
// thread.
namespace LayerPoseEdits {

inline constexpr double kOpacityLower = 0.05;
inline constexpr double kPerspectiveLower = 0.08;
inline constexpr double kPerspectiveUpper = 1.0;
// Tilts this close to 0 (inclusive) count as a flat pose, which a perspective edit tilts.
inline constexpr double kFlatTiltDegrees = 0.05;
inline constexpr double kPerspectiveNudgeDegrees = 12;
inline constexpr double kResetPerspective = 0.35;

// "Reset": no rotation or tilt, perspective 0.35, full opacity, no flips; position, size and
// everything else stay.
LayerTransform resetPose(LayerTransform pose);
// The perspective held in 0.08 ... 1; a flat pose also gets a Tilt Y of 12°, so the change
// shows.
LayerTransform withPerspective(LayerTransform pose, double perspective);
// The opacity limited to at most 1, then to at least 0.05 (a NaN gives the lower end).
double clampedOpacity(double opacity);

} // namespace LayerPoseEdits

} // namespace velotrine
