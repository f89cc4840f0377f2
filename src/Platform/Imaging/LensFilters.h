#pragma once

#include <QImage>
#include <QPointF>

#include <optional>

namespace velotrine {

// Lens filters over premultiplied ARGB32 pictures; pixel centres lie at (x + 0.5, y + 0.5).
// Rows run in parallel (ParallelRows.h); any thread.

// Vignette: darkens the colour (alpha kept) by the cos^4 law of a lens whose field reaches
// tan(theta) = 2 rho / radius, rho being the distance from the picture's centre over half
// its diagonal (0 at the centre, 1 at the corners):
//     t2     = (2 rho / radius)^2
//     factor = max(1 - intensity x (1 - 1 / (1 + t2)^2), 0)
//     c'     = min(c x factor, alpha)          (premultiplied)
// A larger radius keeps a wider bright centre; a larger intensity darkens more; a negative
// intensity brightens the edges. Radius <= 0 or intensity 0 leaves the picture as it is.
void applyVignette(QImage& image, double intensity, double radius);

// Bump (bulge) distortion inside a circle of `radius` pixels around `centre`: an output pixel
// at distance d < radius reads the picture at
//     centre + (p - centre) x (1 - scale x (1 - d / radius)^2),
// bilinearly, the edges clamped. Scale 0 is no change; positive scales magnify the middle
// (the magnification at the centre is 1 / (1 - scale)), negative ones pinch it. The mapping is
// continuous and smooth at the circle and monotonic for -3 < scale < 1; the scale is clamped
// to -2...0.99. Returns a new picture of the same size.
QImage bumpDistorted(const QImage& image, QPointF centre, double radius, double scale);

// The bump followed by applyVignette(intensity, radius) in the same pass over the result.
struct VignetteParameters {
    double intensity = 0;
    double radius = 0;
};
QImage bumpDistorted(const QImage& image, QPointF centre, double radius, double scale, VignetteParameters vignette);

// The same in place (the source is copied into reused working memory first, which is cheaper
// than a fresh picture for every frame).
void bumpDistort(QImage& image, QPointF centre, double radius, double scale,
    std::optional<VignetteParameters> vignette = std::nullopt);

} // namespace velotrine
