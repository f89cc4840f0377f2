#pragma once

#include <QPointF>
#include <QRectF>

#include <array>

namespace velotrine {

// Treats a rotated layer as upright, so that the selection chrome's handles are drawn, hit
// and passed through at the same place everywhere. Boxes are in one y-down space; angles in
// degrees, clockwise on screen; corners in the order top leading, top trailing, bottom
// leading, bottom trailing. Pure arithmetic, called on every pointer move.
struct CanvasRotationMath {
    // `point` in the box's own unrotated frame, origin at its top-left corner; no clamping.
    static QPointF pointInLayerLocal(QPointF point, const QRectF& box, double rotationDegrees);

    // The four corner-radius handles in box-local points: on each corner's diagonal at the
    // radius, never nearer the corner than min(0.28 × short side, 22) nor deeper than
    // 0.42 × short side (unless that floor is deeper).
    static std::array<QPointF, 4> radiusHandlePoints(double cornerRadius, double boxW, double boxH);

    // Closer than 9 to a corner of `box`, or than 7.65 to the middle of one of its edges.
    static bool isOnResizeKnob(QPointF point, const QRectF& box);

    static constexpr double kCornerKnobReach = 9;
    static constexpr double kEdgeKnobReach = 0.85 * kCornerKnobReach;
};

} // namespace velotrine
