#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>

namespace velotrine {

// LayerMotion::fillDropShadow kept in a small thread-safe LRU (8 shadows, 128 MiB) by
// everything that shapes it (the path's elements, colours, offset, blur): a plate or layer
// that stands still casts its shadow from memory instead of blurring it again every frame.
// The shadow is drawn in the painter's user space, as fillDropShadow draws it. Any thread.
void drawCachedDropShadow(
    QPainter& painter, const QPainterPath& path, const QColor& color, QPointF offset, double blur, const QColor& fill);

} // namespace velotrine
