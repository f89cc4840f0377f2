#pragma once

#include <QImage>
#include <QSize>

namespace velotrine {

// Lanczos resampling (libswscale's SWS_LANCZOS, a three-lobed windowed sinc) of a
// premultiplied ARGB32 picture to `size`. Every channel is filtered alike as its own plane
// (no colour-space round trip), the four planes in parallel; the ringing of the filter is
// clamped so that no colour exceeds its alpha. Returns a null picture for a null input or an
// empty size, and the picture itself when the size is unchanged. Any thread.
QImage lanczosScaled(const QImage& image, QSize size);

// The platform filter's form: scale for the height, aspect ratio for the width relative to
// it. The output is round(width x scale x aspectRatio) by round(height x scale) pixels, at
// least 1 x 1.
QImage lanczosScaled(const QImage& image, double scale, double aspectRatio);

} // namespace velotrine
