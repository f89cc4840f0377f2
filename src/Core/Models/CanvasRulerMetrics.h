#pragma once

#include <cstdint>

namespace velotrine {

// The arithmetic of the canvas rulers.
namespace CanvasRulerMetrics {

// The pixel shown in a guide's badge: the position (clamped to 0...1, NaN as 0) times the
// span (at least 1), rounded half away from zero.
std::int64_t pixel(double normalized, std::int64_t span);

// The tick step in canvas pixels: the first of 1, 2, 5, 10, 20, 25, 50, 100, ... 5000 that
// keeps ticks at least `minSpacing` points apart on a ruler `lengthPoints` long, or the
// needed distance rounded up beyond the table. A needed distance that is NaN or not
// below 2^53 gives a step of at least the span (only the zero tick), so a caller's
// tick loop never overflows.
std::int64_t step(std::int64_t spanPixels, double lengthPoints, double minSpacing);

} // namespace CanvasRulerMetrics

} // namespace velotrine
