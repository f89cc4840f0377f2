#pragma once

#include "Core/Models/ZoomEasing.h"

#include <QPainterPath>
#include <QRectF>

namespace velotrine {

// An easing curve as an open path through 29 samples inside `rect`: progress left to right,
// eased value bottom to top, so 0 lies on the bottom edge and 1 on the top edge, and an
// overshoot lies outside the rectangle. The curve is clamped first (x 0...1, y -1...2).
namespace EasingCurveShape {

inline constexpr int kSamples = 29;

QPainterPath path(const CubicBezierEasing& bezier, const QRectF& rect);

} // namespace EasingCurveShape

} // namespace velotrine
