#include "App/DesignSystem/ContinuousRoundedRect.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

// The corner's reach along each edge and its control points' distance from the corner, in
// radii. With 3 × control + reach = 2.343 the curve's middle lies where a circular corner's
// does (1 − 1/√2 of the radius in from the corner on each axis).
constexpr qreal kContinuousCornerReach = 1.28;
constexpr qreal kContinuousCornerControl = 0.354;

} // namespace

QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    const qreal half = std::min(rect.width(), rect.height()) / 2;
    const qreal r = std::isfinite(radius) ? std::clamp(radius, qreal(0), half) : 0;
    if (r <= 0 || rect.isEmpty()) {
        path.addRect(rect);
        return path;
    }
    // Near a half-side radius the reach is cut to the half side, the controls in proportion.
    const qreal reach = std::min(r * kContinuousCornerReach, half);
    const qreal control = r * kContinuousCornerControl * reach / (r * kContinuousCornerReach);
    const qreal l = rect.left();
    const qreal t = rect.top();
    const qreal rt = rect.right();
    const qreal b = rect.bottom();
    path.moveTo(l + reach, t);
    path.lineTo(rt - reach, t);
    path.cubicTo(rt - control, t, rt, t + control, rt, t + reach);
    path.lineTo(rt, b - reach);
    path.cubicTo(rt, b - control, rt - control, b, rt - reach, b);
    path.lineTo(l + reach, b);
    path.cubicTo(l + control, b, l, b - control, l, b - reach);
    path.lineTo(l, t + reach);
    path.cubicTo(l, t + control, l + control, t, l + reach, t);
    path.closeSubpath();
    return path;
}

} // namespace velotrine
