#include "App/DesignSystem/Motion/EasingCurveShape.h"

namespace velotrine::EasingCurveShape {

QPainterPath path(const CubicBezierEasing& bezier, const QRectF& rect)
{
    const CubicBezierEasing curve = bezier.clamped();
    QPainterPath shape;
    for (int i = 0; i < kSamples; ++i) {
        const double t = double(i) / (kSamples - 1);
        const QPointF point(rect.left() + rect.width() * t, rect.bottom() - rect.height() * curve.evaluate(t));
        if (i == 0)
            shape.moveTo(point);
        else
            shape.lineTo(point);
    }
    return shape;
}

} // namespace velotrine::EasingCurveShape
