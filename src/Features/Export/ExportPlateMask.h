#pragma once

#include "Core/Models/CanvasSettings.h"
#include "Core/Models/LayerTransform.h"
#include "Core/Timeline/CanvasPresentationLayout.h"
#include "Core/Timeline/ZoomLayout.h"
#include "Features/Editor/LayerFeatherMask.h"
#include "Features/Export/ExportRenderSnapshot.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace velotrine::ExportFrameRenderer {

// Drawing helpers of the screen plate. Any thread; each draws only into its painter.

// The pose with each crop edge raised to at least the layout's canvas crop on that side.
LayerTransform mergedPlateCrop(const LayerTransform& pose, const CanvasPresentationLayout::Result& layout);

// Runs `draw` clipped to the plate's mask path (painter coordinates) over `plate`: a feather
// above 0.35 through the feathered mask (LayerMaskClip); a rectangle through a rectangle
// clip; an upright rounded rectangle by drawing clipped to its rectangle and then putting
// back, antialiased, what lay under the four corners (exact, and far cheaper than a path
// clip); anything else through LayerMaskClip's path clip.
void drawThroughMask(QPainter& painter, const QPainterPath& path, const QRectF& plate, double feather,
    const SoftMaskShape& kind, const std::function<void(QPainter&)>& draw);

// LayerMotion::fillDropShadow of the path, kept in a small LRU by everything that shapes it,
// so a plate that stands still casts its shadow from memory.
void drawPlateShadow(
    QPainter& painter, const QPainterPath& path, const QColor& color, QPointF offset, double blur, const QColor& fill);

// Removes, antialiased, what lies outside the rounded rectangle (0, 0, size) of `radius`:
// the frame-wide clip of rounded background corners applied to everything drawn.
void cutFrameCorners(QPainter& painter, const QSizeF& size, double radius);

// A plate tilted in 3-D, with its own mask, feather, matte and shadow; `pose` carries the
// alpha to draw with. Drawn through the screen plate's posed drawing.
void drawTiltedPlate(QPainter& painter, const QSizeF& canvasSize, const QRectF& plate, const LayerTransform& pose,
    const QImage& picture, const QRectF& drawRect, const CanvasPresentationLayout::Result& layout,
    const CanvasSettings& canvas, const ZoomLayout::Frame& zoom, bool clipToFrame,
    const ExportRenderSnapshot& snapshot);

} // namespace velotrine::ExportFrameRenderer
