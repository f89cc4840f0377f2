#pragma once

#include "Platform/Capture/CaptureScreen.h"
#include "Platform/Capture/ShareableContent.h"

#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>

namespace velotrine {

// What a region screenshot grabs. Global top-left points; on X11 a point is a root pixel.
struct ScreenshotRegionPlan {
    std::uint32_t displayID = 0;
    QRectF displayFrame;
    QRectF crop; // the request clipped to the display
    QRectF sourceRect; // the crop within the display, unrounded
    QSize pixelSize; // even, at least 2 × 2
    double scale = 1; // the display's backing scale

    bool operator==(const ScreenshotRegionPlan&) const = default;
};

// The pure rules of the screenshot captures, over a screen list. Any thread.
namespace ScreenshotCaptureGeometry {

// A plan, or the status text of the failure ("That display isn’t available", "Crop area
// is too small").
struct RegionOutcome {
    std::optional<ScreenshotRegionPlan> plan;
    QString failure;
};

// The display holding the request's centre (else the main screen's) clips the request; a
// crop narrower or lower than 2 points fails. Pixels: evenPixels(⌊side × scale⌋).
RegionOutcome regionPlan(
    const QRectF& requested, const ShareableContentSnapshot& content, const QList<CaptureScreen>& screens);

// evenPixels(round(side × scale)), halves away from zero.
QSize windowPixelSize(const QSizeF& frameSize, double scale);

// The scale of the first screen the frame touches, else the main screen's, else 2.
double windowBackingScale(const QRectF& frame, const QList<CaptureScreen>& screens);

} // namespace ScreenshotCaptureGeometry

} // namespace velotrine
