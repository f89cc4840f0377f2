#pragma once

#include "Core/Models/ShapePathBoolean.h"
#include "Core/UI/Lucide.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

namespace velotrine {

// The glyph of a shape boolean operation: two 9 × 9 rounded squares, back up-left and front
// down-right, at the operation's opacities; an outline on subtract's and intersect's front
// square, intersect's small centre square, and exclude's front square in the difference
// blend against what lies beneath. It is drawn into the caller's own painting, so the blend
// meets the tile or chip under it. Union and flatten are drawn alike.
namespace CombineOpIcon {

inline constexpr qreal kSize = 14;

// Draws the glyph centred in `rect` (14 × 14 at its design size).
void paint(QPainter& painter, ShapeBooleanOp op, const QRectF& rect, const QColor& color);

// The five operations in the order they are offered.
const QList<ShapeBooleanOp>& allOps();
QString title(ShapeBooleanOp op);
// The menu icon standing for the operation.
Lucide::Icon menuIcon(ShapeBooleanOp op);

} // namespace CombineOpIcon

} // namespace velotrine
