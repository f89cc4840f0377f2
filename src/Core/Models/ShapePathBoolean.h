#pragma once

#include "Core/Models/TimelineClip.h"
#include "Core/Utilities/EnumNames.h"

#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace velotrine {

// How shape outlines are combined; stored by case name.
enum class ShapeBooleanOp { union_, subtract, intersect, exclude, flatten };

template <> struct EnumNames<ShapeBooleanOp> {
    static constexpr std::string_view typeName = "ShapeBooleanOp";
    static constexpr EnumCase<ShapeBooleanOp> cases[] = {
        { ShapeBooleanOp::union_, "union" },
        { ShapeBooleanOp::subtract, "subtract" },
        { ShapeBooleanOp::intersect, "intersect" },
        { ShapeBooleanOp::exclude, "exclude" },
        { ShapeBooleanOp::flatten, "flatten" },
    };
};

// Shape clips as outlines on the canvas, for masking groups, picking layers and combining
// shapes.
namespace ShapePathBoolean {

// "Union", "Subtract", "Intersect", "Exclude", "Flatten".
QString displayWord(ShapeBooleanOp op);

// The outline of the clip's shape style in canvas points (non-zero winding): laid in the box
// of its transform (at least 0.01 of the canvas on each side) and turned about the box centre
// by its rotation when that exceeds 0.01°. None without a shape style. The transform is read
// as it is: pose the clip first.
// A path style's outline is closed when it has three points or more and its ends lie within
// 0.04 (box units) of each other, else when it is filled (fill opacity above 0.01).
std::optional<QPainterPath> canvasPath(const TimelineClip& clip, const QSizeF& canvasSize);

// The paths combined in order, each with the result so far (result first), as areas with
// non-zero winding; curves left in the result are flattened to 0.75 points. None for an
// empty list or a null path.
std::optional<QPainterPath> combine(const QList<QPainterPath>& paths, ShapeBooleanOp op);

// The path as one polyline (its sub-paths one after the other, each closed back to its own
// start), points closer than 0.75 to the last kept one dropped, normalised to the box (top
// left 0, 0); empty when fewer than two points remain.
QList<PathPoint> pathPoints(const QPainterPath& path, const QRectF& box);

} // namespace ShapePathBoolean

} // namespace velotrine
