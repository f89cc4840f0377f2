#include "Core/Models/CanvasRulerMetrics.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace velotrine::CanvasRulerMetrics {

namespace {

constexpr std::int64_t kSteps[] = { 1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000, 2000, 2500, 5000 };
constexpr double kLargestExactInteger = 9007199254740992.0; // 2^53

} // namespace

std::int64_t pixel(double normalized, std::int64_t span)
{
    const double position = std::isnan(normalized) ? 0.0 : std::clamp(normalized, 0.0, 1.0);
    const std::int64_t usedSpan = span >= 2 ? span : 1;
    return std::int64_t(std::round(double(usedSpan) * position));
}

std::int64_t step(std::int64_t spanPixels, double lengthPoints, double minSpacing)
{
    const std::int64_t span = std::max<std::int64_t>(spanPixels, 1);
    const double length = lengthPoints >= 1 ? lengthPoints : 1.0; // NaN fails the test too
    const double needed = minSpacing / length * double(span);
    if (std::isnan(needed) || needed >= kLargestExactInteger)
        return std::max<std::int64_t>(span, kSteps[std::size(kSteps) - 1]);
    for (const std::int64_t candidate : kSteps) {
        if (double(candidate) >= needed)
            return candidate;
    }
    const std::int64_t roundedUp = std::int64_t(std::ceil(needed));
    return roundedUp < 2 ? 1 : roundedUp;
}

} // namespace velotrine::CanvasRulerMetrics
