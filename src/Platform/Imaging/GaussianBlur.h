#pragma once

#include <QImage>

namespace velotrine {

// What a filter reads beyond the picture's edges.
enum class EdgeMode {
    clamp, // the edge pixels repeat outward without end (an image clamped to its extent)
    transparent, // transparent black (an image with nothing around it)
};

// Gaussian blur of a premultiplied ARGB32 picture.
//
// Radius rule: the radius is the standard deviation of the Gaussian in pixels,
//     sigma = radius,  G(x, y) = exp(-(x^2 + y^2) / (2 sigma^2)) / (2 pi sigma^2),
// the convention of the platform filter the callers were written against. The blur reaches
// about 3 x radius pixels; a caller that wants the blurred fringe grows its bitmap by
// ceil(3 x radius) on every side first. The result always has the input's size: the picture
// is blurred as if extended by `edges` and then cropped back to its own rectangle.
//
// Below sigma 2 the kernel is the sampled Gaussian itself (taps to 3 sigma); above, three
// extended box filters per axis (each of variance sigma^2 / 3, with fractional end taps, so
// the variance is exact). From sigma >= 3 the picture is first averaged down by
// f = max(2, floor(sigma / 2.5)) on each axis, blurred there by
//     sigma_s^2 = (sigma^2 - (f^2 - 1) / 12 - f^2 / 6) / f^2
// and expanded again with bilinear interpolation: the reduction, the small blur and the
// expansion add up to the same variance. Channels stay premultiplied (blurring
// premultiplied values is the correct way to blur transparency). Rows run in parallel
// (ParallelRows.h). Radii below 0.05 return the picture unchanged. Any thread.
QImage gaussianBlurred(const QImage& image, double radius, EdgeMode edges);

// The same in place; the image is converted to Format_ARGB32_Premultiplied first if needed.
void gaussianBlur(QImage& image, double radius, EdgeMode edges);

} // namespace velotrine
