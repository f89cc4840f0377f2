#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>

namespace velotrine {

// The drop shadow a picture casts:
//     shadow(p) = colour x blurred(alpha)(p - offset),   blurred with sigma = blur / 2,
// the colour premultiplied by its own alpha, edges transparent. The blur is the platform's
// shadow blur, twice the Gaussian's standard deviation (gaussianBlurred's radius is sigma).
// The result has the picture's size: a caller that wants the whole shadow leaves a margin of
// ceil(|offset.x| + |offset.y| + 3 x blur) around what casts it. Fractional offsets are
// resampled bilinearly. Any thread.
QImage dropShadowOf(const QImage& image, const QColor& color, double blur, QPointF offset);

// The shadow's sigma for a platform shadow blur.
inline double shadowSigma(double blur) { return blur / 2.0; }

} // namespace velotrine
