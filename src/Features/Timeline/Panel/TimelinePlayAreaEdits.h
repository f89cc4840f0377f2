#pragma once

#include <utility>

namespace velotrine {

// How the play area's bounds change under the ruler's drags. Every result keeps the 0.25 s
// minimum of a trim and lies inside the scale [origin, origin + duration], also for areas
// shorter than the minimum or longer than the scale. Pure.
namespace TimelinePlayAreaEdits {

using Bounds = std::pair<double, double>;

inline constexpr double kMinimumTrim = 0.25;

// The area dragged by `dt` seconds, its length kept when it fits the scale.
Bounds moved(Bounds origin, double dt, double scaleStart, double scaleEnd);
// Its start moved by `dt`, at least the minimum before the end.
Bounds leadingTrimmed(Bounds origin, double dt, double scaleStart, double scaleEnd);
// Its end moved by `dt`, at least the minimum after the start.
Bounds trailingTrimmed(Bounds origin, double dt, double scaleStart, double scaleEnd);
// The area a click in setting mode makes, centred on `t`: 8 % of the scale's length, at
// least 0.5 s below that and at most 3 s, pushed inside the scale.
Bounds defaultArea(double t, double scaleStart, double duration);

} // namespace TimelinePlayAreaEdits

} // namespace velotrine
