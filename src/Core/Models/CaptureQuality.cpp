#include "Core/Models/CaptureQuality.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

int evenAtLeastTwo(int side) { return side < 3 ? 2 : (side & ~1); }

} // namespace

int captureQualityPosition(CaptureQuality quality)
{
    switch (quality) {
    case CaptureQuality::compact:
        return 0;
    case CaptureQuality::balanced:
        return 1;
    case CaptureQuality::max:
        return 2;
    }
    return 1;
}

int captureQualityLongEdge(CaptureQuality quality) { return quality == CaptureQuality::compact ? 1920 : 3840; }

QSize cappedSize(CaptureQuality quality, int width, int height)
{
    const int evenWidth = evenAtLeastTwo(width);
    const int evenHeight = evenAtLeastTwo(height);
    const int cap = captureQualityLongEdge(quality);
    const int longer = std::max(evenWidth, evenHeight);
    if (longer <= cap)
        return QSize(evenWidth, evenHeight);
    const double scale = double(cap) / double(longer);
    return QSize(
        evenAtLeastTwo(int(std::floor(evenWidth * scale))), evenAtLeastTwo(int(std::floor(scale * evenHeight))));
}

} // namespace velotrine
