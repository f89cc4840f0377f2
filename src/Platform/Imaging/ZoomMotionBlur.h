#pragma once

#include <QImage>

namespace velotrine {

// The blur of a zooming camera's fast moves: a Gaussian of the frame's motion-blur radius
// (gaussianBlurred's radius, sigma = radius) when the radius exceeds 0.35, cropped to the
// frame, which is not clamped first, so the frame's edges soften towards transparent as the
// platform filter does; at 0.35 or less the frame itself. Any thread.
struct ZoomMotionBlur {
    static constexpr double kMinimumRadius = 0.35;
    static QImage apply(const QImage& image, double radius);
};

} // namespace velotrine
