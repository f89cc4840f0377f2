#include "Platform/Imaging/SampledColumns.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velotrine {

namespace {

constexpr double kFixedScale = 65536;
constexpr int kSparePixels = 2;

} // namespace

void SampledColumns::fetched(int x, std::int64_t fixedX, int fetchStep)
{
    const std::int64_t atZero = fixedX - std::int64_t(x) * fetchStep;
    if (step == 0) {
        low = high = atZero;
        step = fetchStep;
        return;
    }
    low = std::min(low, atZero);
    high = std::max(high, atZero);
    if (fetchStep != step)
        step = 0; // one row drawn at two scales: unknown
}

std::pair<int, int> canvasPixelsReading(
    const SampledColumns& columns, int from, int to, int pictureWidth, int canvasWidth)
{
    if (from >= to || canvasWidth <= 0)
        return { 0, 0 };
    if (columns.step == 0)
        return { 0, canvasWidth };
    // A pixel at fixed-point column p reads columns p >> 16 and the next: it touches [from, to)
    // where (from - 1) * 65536 <= p < to * 65536; past a side, the clamp reads the side's column.
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const double least = from <= 0 ? -infinity : (double(from) - 1) * kFixedScale;
    const double most = to >= pictureWidth ? infinity : double(to) * kFixedScale;
    double first = infinity;
    double last = -infinity;
    for (const double bound : { least, most }) {
        for (const std::int64_t atZero : { columns.low, columns.high }) {
            const double x = (bound - double(atZero)) / columns.step;
            first = std::min(first, x);
            last = std::max(last, x);
        }
    }
    const double begin = std::clamp(std::floor(first) - kSparePixels, 0.0, double(canvasWidth));
    const double end = std::clamp(std::ceil(last) + kSparePixels + 1, 0.0, double(canvasWidth));
    return begin < end ? std::pair { int(begin), int(end) } : std::pair { 0, 0 };
}

} // namespace velotrine
