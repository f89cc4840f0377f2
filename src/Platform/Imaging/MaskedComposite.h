#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <functional>

namespace velotrine {

// Masks are applied the way a context is clipped to a mask image: the mask's alpha scales
// what is drawn (QPainter::CompositionMode_DestinationIn on an offscreen layer), the mask is
// stretched smoothly over its rectangle, and nothing survives outside that rectangle.

// layer(p) = layer(p) x mask.alpha(p) inside maskRect (layer pixels), transparent outside.
void applyMask(QImage& layer, const QImage& mask, const QRectF& maskRect);

// How much of a masked layer its drawing is expected to cover. A sparse one (a group's member
// inside the group's frame) is masked and laid on only over the pixels it touched: the rest of
// the layer is clear and stays clear under the mask, and under source-over a clear pixel
// leaves the backdrop as it is, so the picture is the same (under another composition mode
// the layer is laid on whole).
enum class MaskedContent { dense, sparse };

// A transparency layer: runs `draw` on an offscreen layer that has the painter's transform and
// covers `rect` (the painter's user space) within the device, then composites the layer onto
// the painter at once, with its opacity, clip and composition mode. Caller's thread.
void drawLayer(QPainter& painter, const QRectF& rect, const std::function<void(QPainter&)>& draw);

// The layer drawLayer composites, at the device's pixels, its offset the device pixel its top
// left goes to; null when nothing would be drawn. Kept, it composites again exactly
// (drawLayerPicture).
QImage drawnLayer(const QPainter& painter, const QRectF& rect, const std::function<void(QPainter&)>& draw);

// drawnLayer going on from `base`, a drawnLayer of the same painter and rect whose drawing was
// the first part of this one: the very pixels drawnLayer gives when its drawing runs base's and
// then `draw`, without drawing base's part again. Null when nothing would be drawn, or for a
// base of other bounds.
QImage drawnLayerOver(
    const QPainter& painter, const QRectF& rect, const QImage& base, const std::function<void(QPainter&)>& draw);

// Runs `draw` on an offscreen layer that has the painter's transform, masks the layer with
// `mask` placed at maskRect (the painter's user space) and composites it onto the painter,
// whose opacity, clip and composition mode apply. The layer covers the transformed maskRect
// within the device, so content outside it is dropped. A null mask draws nothing. The
// painter's device must be a QImage (or any device of pixel ratio 1). Caller's thread.
void drawMasked(QPainter& painter, const QImage& mask, const QRectF& maskRect,
    const std::function<void(QPainter&)>& draw, MaskedContent content = MaskedContent::dense);

// The layer drawMasked composites, at the device's pixels, its offset the device pixel its
// top left goes to; null when nothing would be drawn. Kept, it composites again exactly.
QImage maskedLayer(
    const QPainter& painter, const QImage& mask, const QRectF& maskRect, const std::function<void(QPainter&)>& draw);

// Composites a layer of maskedLayer onto the painter as drawMasked does: at its offset,
// untransformed, with the painter's opacity, clip and composition mode.
void drawLayerPicture(QPainter& painter, const QImage& layer);

// drawMasked with a mask made at the device's own pixels: `deviceRect` (device pixels, the
// mask's size) places it, so it is laid on the layer as it is, without resampling. The
// painter's transform must keep device rectangles upright (a scale and a translation).
void drawMaskedAtDevicePixels(QPainter& painter, const QImage& mask, const QRect& deviceRect,
    const std::function<void(QPainter&)>& draw, MaskedContent content = MaskedContent::dense);

// The smallest rectangle holding every pixel of `image` that is not fully transparent
// (premultiplied ARGB32); empty when there is none.
QRect touchedPixels(const QImage& image);

} // namespace velotrine
