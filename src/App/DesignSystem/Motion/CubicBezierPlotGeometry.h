#pragma once

#include "Core/Models/ZoomEasing.h"

#include <QPointF>
#include <QRectF>
#include <QString>

namespace velotrine {

// The curve editor's plot geometry, shared by its overlay, its handles and the tests. The box
// is the plot inset 16 on every side; curve x runs left to right over the box, curve y
// bottom to top (y = 1 on the box's top edge, 2 one box height above it, -1 one below).
namespace CubicBezierPlotGeometry {

inline constexpr qreal kInset = 16;

QRectF box(const QRectF& plot);
QPointF map(const QRectF& box, double x, double y);
// The curve point under the pointer, clamped to x 0...1 and y -1...2; a box smaller than
// 1 px divides by 1.
QPointF pointAt(const QRectF& box, QPointF pointer);

enum class Handle { p1, p2 };
// The shown (clamped) curve with one handle moved to the pointer.
CubicBezierEasing dragged(const CubicBezierEasing& shown, Handle handle, const QRectF& box, QPointF pointer);

// "cubic-bezier(x1, y1, x2, y2)" of the clamped curve, two decimals, locale-free, never "-0.00".
QString label(const CubicBezierEasing& curve);

} // namespace CubicBezierPlotGeometry

} // namespace velotrine
