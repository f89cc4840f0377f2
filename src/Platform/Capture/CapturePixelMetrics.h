#pragma once

#include "Platform/Capture/CaptureScreen.h"

#include <QSize>

#include <cstdint>
#include <optional>

namespace velotrine {

// The pixel size at which captured content is recorded. Cannot fail. The forms without a
// screen list read currentCaptureScreens() and belong to the main thread; the others are pure.
namespace CapturePixelMetrics {

// A pixel count as captures use it: floored, made even, and 2 when that is below 3.
int evenPixels(double pixels);

// The display's first screen's scale (at least 1); else the main screen's; 2 without screens.
double backingScale(std::optional<std::uint32_t> displayID, const QList<CaptureScreen>& screens);
double backingScale(std::optional<std::uint32_t> displayID);

// Recorded size of a capture's content rectangle: content already counted in pixels (its
// width within 8 of the display's reported pixel width, or wider than 1.35 screens) keeps its
// size; other content is scaled by the largest of the backing scale, the point-to-pixel scale
// and 1. Both sides are floored, made even and at least 2. Only the display's width takes part.
QSize pixelSize(double contentWidth, double contentHeight, double pointPixelScale,
    std::optional<std::uint32_t> displayID, int displayPixelWidth, int displayPixelHeight,
    const QList<CaptureScreen>& screens);
QSize pixelSize(double contentWidth, double contentHeight, double pointPixelScale,
    std::optional<std::uint32_t> displayID, int displayPixelWidth, int displayPixelHeight);

} // namespace CapturePixelMetrics

} // namespace velotrine
