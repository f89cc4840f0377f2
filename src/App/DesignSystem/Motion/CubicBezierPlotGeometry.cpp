#include "App/DesignSystem/Motion/CubicBezierPlotGeometry.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace velotrine::CubicBezierPlotGeometry {

namespace {

double clampedCoordinate(double value, double low, double high)
{
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

QString plotNumber(double value)
{
    const QString text = QString::number(value, 'f', 2);
    return text == QLatin1String("-0.00") ? QStringLiteral("0.00") : text;
}

} // namespace

QRectF box(const QRectF& plot) { return plot.adjusted(kInset, kInset, -kInset, -kInset); }

QPointF map(const QRectF& box, double x, double y)
{
    return { box.left() + box.width() * x, box.bottom() - box.height() * y };
}

QPointF pointAt(const QRectF& box, QPointF pointer)
{
    const double x = (pointer.x() - box.left()) / std::max(box.width(), 1.0);
    const double y = 1 - (pointer.y() - box.top()) / std::max(box.height(), 1.0);
    return { clampedCoordinate(x, 0, 1), clampedCoordinate(y, -1, 2) };
}

CubicBezierEasing dragged(const CubicBezierEasing& shown, Handle handle, const QRectF& box, QPointF pointer)
{
    CubicBezierEasing curve = shown.clamped();
    const QPointF point = pointAt(box, pointer);
    if (handle == Handle::p1) {
        curve.x1 = point.x();
        curve.y1 = point.y();
    } else {
        curve.x2 = point.x();
        curve.y2 = point.y();
    }
    return curve;
}

QString label(const CubicBezierEasing& curve)
{
    const CubicBezierEasing shown = curve.clamped();
    return QStringLiteral("cubic-bezier(%1)")
        .arg(
            QStringList { plotNumber(shown.x1), plotNumber(shown.y1), plotNumber(shown.x2), plotNumber(shown.y2) }.join(
                QStringLiteral(", ")));
}

} // namespace velotrine::CubicBezierPlotGeometry
