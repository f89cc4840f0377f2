#pragma once

#include <QRectF>
#include <QSizeF>

namespace velotrine {

// The crop sheets' rectangle rules. Rectangles are normalised to the media picture (x and
// width fractions of its width, y and height of its height, origin top left); R is the
// display ratio (width over height of the cropped picture in pixels) and k = R over the
// media aspect the same ratio in normalised units. Any thread.
namespace CropAspectMath {

// R / max(W / max(H, 1), 0.0001).
double normalisedRatio(double displayAspect, const QSizeF& mediaSize);
// Each side within 0.05…1, pushed inside the unit square.
QRectF sanitizeFree(const QRectF& rect);
// The rectangle at ratio k inside the unit square: the shorter side grows, then the whole
// is fitted; width at least 0.05 unless k is so small that the full height is narrower.
QRectF sanitize(const QRectF& rect, double displayAspect, const QSizeF& mediaSize);
// A rectangle at ratio k with about the area of `around` (at least 0.04), centred on it.
QRectF fittedRect(double displayAspect, const QSizeF& mediaSize, const QRectF& around);
// The shorter side grown to ratio k (never shrinks); tiny rectangles start 0.15 wide.
QRectF growToRatio(const QRectF& rect, double k);

constexpr double kMinimumSide = 0.05;

} // namespace CropAspectMath

} // namespace velotrine
