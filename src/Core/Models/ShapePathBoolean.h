#pragma once

#include "Core/Models/TimelineClip.h"

#include <QPainterPath>
#include <QSizeF>

#include <optional>

namespace velotrine {

// Shape clips as outlines on the canvas, for masking groups, picking layers and combining
// shapes.
namespace ShapePathBoolean {

// The outline of the clip's shape style in canvas points (non-zero winding): laid in the box
// of its transform (at least 0.01 of the canvas on each side) and turned about the box centre
// by its rotation when that exceeds 0.01°. None without a shape style. The transform is read
// as it is: pose the clip first.
std::optional<QPainterPath> canvasPath(const TimelineClip& clip, const QSizeF& canvasSize);

} // namespace ShapePathBoolean

} // namespace velotrine
