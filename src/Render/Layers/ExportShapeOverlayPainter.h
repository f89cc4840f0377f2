#pragma once

#include "Core/Models/LayerTransform.h"
#include "Core/Models/ShapeClipStyle.h"
#include "Core/Models/TrackKind.h"
#include "Render/Frame/ExportRenderSnapshot.h"
#include "Render/Layers/ExportLayerSupport.h"

#include <QPainter>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace velotrine::ExportFrameRenderer {

// Shapes, pen paths and privacy blurs of one lane, each active item in its sampled pose and
// style with the opacity and clip of its groups and its inverted mask (feather: the larger
// of the pose's and the style's). A mask source, a clip that is gone or one its groups hide
// draws nothing. A privacy blur blurs what the frame holds so far under it (the painter must
// be on the frame's QImage) and draws no fill or stroke. Strokes are points of the project
// canvas's height. Any thread; the painter's state is restored.
void drawShapeOverlays(
    QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize, TrackKind track);
// One shape as drawShapeOverlays draws it, posed at `time` whether or not it is active; a mask
// source only with options.maskSourceShown, and then without its veil.
void drawShapeItem(QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize,
    const ShapeExportItem& item, const LayerDrawOptions& options);

// The canvas rectangle outside of which drawShapeItem draws nothing for the item at `time`:
// its outline as posed then, grown for the widest stroke, miter and antialiasing. None when it
// may reach further: an inverted mask's veil, a privacy blur, a tilted pose. Any thread.
std::optional<QRectF> shapeItemReach(
    double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize, const ShapeExportItem& item);

// A pen path flat on the canvas (rotation about the box centre only): closed when it has 3
// or more points and its ends lie within 0.02, filled (even-odd) only then; stroked at
// max(strokeWidth, 1) points of a 1080-high canvas when strokeOpacity > 0.01 and
// strokeWidth > 0.2. `pose` carries the effective opacity.
void drawPathShape(
    QPainter& painter, const ShapeClipStyle& style, const LayerTransform& pose, const QSizeF& canvasSize);

} // namespace velotrine::ExportFrameRenderer
