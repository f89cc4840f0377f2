#include "Platform/Capture/CapturePixelMetrics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velotrine::CapturePixelMetrics {

int evenPixels(double pixels)
{
    // Content sizes are finite; the clamp only keeps the conversion defined.
    const double floored = std::floor(std::clamp(pixels, 0.0, double(std::numeric_limits<int>::max())));
    const auto even = std::int64_t(floored) & ~std::int64_t(1);
    return even < 3 ? 2 : int(even);
}

double backingScale(std::optional<std::uint32_t> displayID, const QList<CaptureScreen>& screens)
{
    if (displayID) {
        if (const CaptureScreen* screen = screenOfDisplay(screens, *displayID))
            return std::max(screen->backingScale, 1.0);
    }
    const CaptureScreen* main = mainScreen(screens);
    return main ? main->backingScale : 2.0;
}

double backingScale(std::optional<std::uint32_t> displayID) { return backingScale(displayID, currentCaptureScreens()); }

QSize pixelSize(double contentWidth, double contentHeight, double pointPixelScale,
    std::optional<std::uint32_t> displayID, int displayPixelWidth, int /*displayPixelHeight*/,
    const QList<CaptureScreen>& screens)
{
    const double backing = backingScale(displayID, screens);
    const CaptureScreen* screen = displayID ? screenOfDisplay(screens, *displayID) : nullptr;
    const double screenWidth = screen ? screen->frame.width() : 0;

    const bool alreadyPixels = displayPixelWidth > 1
        && (std::abs(contentWidth - displayPixelWidth) < 8 || (screenWidth > 1 && contentWidth > 1.35 * screenWidth));
    const double factor = alreadyPixels ? 1.0 : std::max({ backing, pointPixelScale, 1.0 });
    return { evenPixels(contentWidth * factor), evenPixels(contentHeight * factor) };
}

QSize pixelSize(double contentWidth, double contentHeight, double pointPixelScale,
    std::optional<std::uint32_t> displayID, int displayPixelWidth, int displayPixelHeight)
{
    return pixelSize(contentWidth, contentHeight, pointPixelScale, displayID, displayPixelWidth, displayPixelHeight,
        currentCaptureScreens());
}

} // namespace velotrine::CapturePixelMetrics
