#pragma once

namespace velotrine {

// How long the pointer rests on a screenshot toolbar control before its tooltip shows.
inline constexpr double kScreenshotTooltipDelaySeconds = 0.08;

} // namespace velotrine
