#include "Core/Timeline/CanvasRotationMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velotrine {

QPointF CanvasRotationMath::pointInLayerLocal(QPointF point, const QRectF& box, double rotationDegrees)
{
    const double a = -rotationDegrees * std::numbers::pi / 180;
    const double dx = point.x() - box.center().x();
    const double dy = point.y() - box.center().y();
    const double c = std::cos(a);
    const double s = std::sin(a);
    return { dx * c - dy * s + box.width() / 2, dx * s + dy * c + box.height() / 2 };
}

std::array<QPointF, 4> CanvasRotationMath::radiusHandlePoints(double cornerRadius, double boxW, double boxH)
{
    const double s = std::max(std::min(boxW, boxH), 1.0);
    const double inset = std::max(std::min(s * 0.5 - 2, cornerRadius), 0.0);
    const double floor = std::min(0.28 * s, 22.0);
    const double g = inset < 0.5 ? floor : std::max(std::min(inset, 0.42 * s), floor);
    return { QPointF(g, g), QPointF(boxW - g, g), QPointF(g, boxH - g), QPointF(boxW - g, boxH - g) };
}

bool CanvasRotationMath::isOnResizeKnob(QPointF point, const QRectF& box)
{
    const auto within
        = [&](QPointF knob, double reach) { return std::hypot(point.x() - knob.x(), point.y() - knob.y()) < reach; };
    const QPointF corners[] = { box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight() };
    for (const QPointF& corner : corners) {
        if (within(corner, kCornerKnobReach))
            return true;
    }
    const QPointF c = box.center();
    const QPointF edges[] = { QPointF(c.x(), box.top()), QPointF(c.x(), box.bottom()), QPointF(box.left(), c.y()),
        QPointF(box.right(), c.y()) };
    for (const QPointF& edge : edges) {
        if (within(edge, kEdgeKnobReach))
            return true;
    }
    return false;
}

} // namespace velotrine
