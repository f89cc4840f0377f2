#pragma once

#include "Core/Models/LayerTransform.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace velotrine {

// Conversions between the three normalised spaces of the screen recording: capture fractions
// (the whole recorded screen), crop-window fractions (the part the plate transform's
// sanitizedCrop leaves visible) and the plate. All fractions are 0...1, top-left origin, y
// down. The zoom camera maps followed points back to the capture with the first; the zoom
// placement preview and the filmstrip crop overlay use the others. Pure and total; any thread.
//
// The screen plate's drawing reopens this namespace in the editor layer.
namespace CanvasScreenPlate {

// A crop-window point in the whole capture: l + cropX x max(1 - l - r, 0.05) (likewise y),
// clamped to 0...1.
QPointF capturePointFromCanvasCrop(double cropX, double cropY, const LayerTransform& transform);

// The size of the cropped capture, each side at least 1.
QSizeF contentCroppedAspect(const QSizeF& captureAspect, const LayerTransform& transform);

// The part of the crop window that a plate of plateSize shows, in crop-window fractions and
// with the plate's shape (its aspect over cropAspect): centred on the plate's edges as
// LayerFrameStyle::contentLayout places the media, never a side above 1, inside 0...1.
QRectF plateOverlayInCanvasCrop(
    const QSizeF& plateSize, const LayerTransform& transform, double mediaAspect, double cropAspect);

} // namespace CanvasScreenPlate

} // namespace velotrine
