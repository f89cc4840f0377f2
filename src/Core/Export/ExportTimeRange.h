#pragma once

#include "Core/Media/CompositionTime.h"
#include "Core/Models/ExportSettings.h"

#include <optional>

namespace velotrine {

// Which part of the composition an export covers. Pure; any thread.
namespace ExportTimeRange {

// The shortest part an export writes, in seconds.
inline constexpr double kShortestSeconds = 0.05;

// No range in the settings, or a composition of 0.05 s or less (or not finite): nothing, the
// whole composition is exported. Otherwise the range held inside the composition: the start
// at least 0 and at most 0.05 s before the end, the end at least 0.05 s after the start and
// no later than the end of the composition. A range of 0.05 s or less gives 0.05 s from its
// start, the length the export run measures for it, never the whole composition (which would
// let a tiny range export everything and pass the animation limit). In ticks of 1/600 s.
std::optional<CompositionTimeRange> resolved(const ExportSettings& settings, double compositionDurationSeconds);

} // namespace ExportTimeRange

namespace ExportDurationPolicy {

// The 15-second limit applies: gif, webp (unless a still), lottie and svg.
bool isAnimation(const ExportSettings& settings);

// The longest animation, with its tolerance, and the message of a longer one.
inline constexpr double kAnimationLimitSeconds = 15.001;
QString animationLimitMessage();

} // namespace ExportDurationPolicy

} // namespace velotrine
