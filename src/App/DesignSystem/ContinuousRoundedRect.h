#pragma once

#include <QPainterPath>
#include <QRectF>

namespace velotrine {

// A rounded rectangle with continuous corners: each corner eases out of its edges (it
// starts 1.28 × the radius from the corner, where a circular corner starts at the radius)
// and passes where a circular corner of `radius` would, so it reads the same size without
// the kink where a circular arc meets a straight edge. The radius is limited to half the
// shorter side; 0 or less gives the plain rectangle. Pure.
QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius);

} // namespace velotrine
