#include "Render/Layers/ExportShapeOverlayPainter.h"

#include "Core/Models/ColorHex.h"
#include "Core/Models/CompoundLayer.h"
#include "Core/Models/LayerKeyframeSampler.h"
#include "Render/Layers/CanvasPrivacyBlur.h"
#include "Render/Layers/ExportLayerSupport.h"
#include "Render/Layers/FeatheredPictureCache.h"
#include "Render/Layers/LayerMotion.h"
#include "Render/Layers/StrokePictureCache.h"
#include "Render/Masks/LayerMasks.h"

#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace velotrine::ExportFrameRenderer {

namespace {

const QColor kPenFallback(255, 149, 0); // the system orange

QColor penColour(const QString& hex, double alpha) { return ColorHex::drawingColor(hex, kPenFallback, alpha); }

// Everything drawn into the frame so far: the backdrop of a privacy blur. The painter may be
// on an offscreen group layer, so the frame is read before the group clip.
// The canvas's part of the frame drawn so far (an editor canvas has a band around it).
QImage frameBackdrop(QPainter& painter, const QSizeF& canvasSize)
{
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image)
        return {};
    // A deep copy: the painter keeps writing into the frame's pixels.
    const QRect canvas = painter.deviceTransform().mapRect(QRectF(QPointF(0, 0), canvasSize)).toAlignedRect();
    const QImage& frame = *static_cast<QImage*>(device);
    return canvas == frame.rect() ? frame.copy() : frame.copy(canvas);
}

void drawItem(QPainter& painter, const ShapeClipStyle& style, const LayerTransform& pose, const QSizeF& canvasSize,
    const ExportRenderSnapshot& snapshot, const QImage& backdrop, bool privacyMark)
{
    if (style.blurRadius > 0.5) {
        CanvasPrivacyBlur::drawPosed(painter, backdrop, style, pose, canvasSize, exportFilterContext());
        if (privacyMark)
            CanvasPrivacyBlur::drawMark(painter, pose, canvasSize, exportFilterContext());
        return;
    }
    if (style.kind == ShapeClipStyle::Kind::path && style.pathPoints.size() >= 2) {
        drawPathShape(painter, style, pose, canvasSize);
        return;
    }
    const double projectHeight = snapshot.canvas.height >= 2 ? double(snapshot.canvas.height) : 1.0;
    LayerMotion::drawShapeLayer(painter, canvasSize, style, pose, projectHeight, nullptr);
}

} // namespace

void drawPathShape(QPainter& painter, const ShapeClipStyle& style, const LayerTransform& pose, const QSizeF& canvasSize)
{
    const QRectF box = LayerMotion::box(pose, canvasSize);
    const bool closed = ShapeClipStyle::isClosed(style.pathPoints);
    QPainterPath outline = ShapeClipStyle::path(style.pathPoints, box, closed);
    if (std::abs(pose.rotation) > LayerMotion::kAngleThreshold) {
        QTransform turn;
        turn.translate(box.center().x(), box.center().y());
        turn.rotate(pose.rotation);
        turn.translate(-box.center().x(), -box.center().y());
        outline = turn.map(outline);
    }
    outline.setFillRule(Qt::OddEvenFill);
    const bool fills = closed && style.fillOpacity > 0.01;
    painter.save();
    painter.setOpacity(std::clamp(std::isnan(pose.opacity) ? 0.0 : pose.opacity, 0.0, 1.0));
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = penColour(style.fillHex, std::min(style.fillOpacity, 1.0));
    const double width = std::max(style.strokeWidth, 1.0) * canvasSize.height() / 1080;
    const bool strokes = style.strokeOpacity > 0.01 && style.strokeWidth > 0.2 && width > 0.2;
    const QColor penColor = penColour(style.strokeHex, std::min(style.strokeOpacity, 1.0));
    const bool round = style.strokeJoin == ShapeClipStyle::StrokeJoin::round;
    const auto draw = [&](QPainter& target) {
        if (fills)
            target.fillPath(outline, fill);
        if (!strokes)
            return;
        QPen pen(penColor);
        pen.setCapStyle(round ? Qt::RoundCap : Qt::FlatCap);
        pen.setJoinStyle(round ? Qt::RoundJoin : Qt::MiterJoin);
        switch (style.strokeAlignment) {
        case ShapeClipStyle::StrokeAlignment::center:
            pen.setWidthF(width);
            StrokePictureCache::strokePath(target, outline, pen);
            break;
        case ShapeClipStyle::StrokeAlignment::inside: {
            target.save();
            QPainterPath clip = outline;
            clip.setFillRule(Qt::WindingFill);
            target.setClipPath(clip, Qt::IntersectClip);
            pen.setWidthF(2 * width);
            StrokePictureCache::strokePath(target, outline, pen);
            target.restore();
            break;
        }
        case ShapeClipStyle::StrokeAlignment::outside:
            pen.setWidthF(2 * width);
            StrokePictureCache::strokePath(target, outline, pen);
            if (fills)
                target.fillPath(outline, fill);
            break;
        }
    };
    FeatheredPictureCache::drawOutline(painter, outline, LayerMotion::shapeFeatherPoints(style, box.size()),
        std::nullopt, { int(fills), int(strokes), int(round), int(style.strokeAlignment) }, fill, penColor, width,
        draw);
    painter.restore();
}

void drawShapeItem(QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize,
    const ShapeExportItem& item, const LayerDrawOptions& options)
{
    const TimelineClip* clip = snapshot.findClip(item.clipID);
    if (!clip || !CompoundLayer::isLayerVisible(*clip, time, snapshot.clipLookups()))
        return;
    const bool maskSource = CompoundLayer::isMaskSource(*clip, snapshot.clipLookups());
    if (maskSource && !options.maskSourceShown)
        return;
    const double local = time - item.start;
    LayerTransform pose = LayerKeyframeSampler::transform(local, item.transform, item.keyframes, item.autoAnimate);
    const ShapeClipStyle style
        = LayerKeyframeSampler::shapeStyle(local, item.style, item.keyframes, item.autoAnimate).value_or(item.style);
    pose.opacity = effectiveOpacity(pose, *clip, time, snapshot.clipLookups()) * options.opacity;
    // A mask source shown for editing has no veil of its own.
    if (pose.invertMask && options.backdrop && !maskSource) {
        LayerTransform veil = pose;
        veil.maskFeather = std::max(pose.maskFeather, style.feather);
        LayerMotion::fillInvertMask(painter, canvasSize, veil);
    }
    const QImage backdrop = style.blurRadius > 0.5 ? frameBackdrop(painter, canvasSize) : QImage();
    CompoundLayer::applyGroupClipMask(
        painter, *clip, time, snapshot.clipLookups(), canvasSize,
        [&](QPainter& target) { drawItem(target, style, pose, canvasSize, snapshot, backdrop, options.privacyMark); },
        options.compoundEditGroupID);
}

std::optional<QRectF> shapeItemReach(
    double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize, const ShapeExportItem& item)
{
    const double local = time - item.start;
    const LayerTransform pose
        = LayerKeyframeSampler::transform(local, item.transform, item.keyframes, item.autoAnimate);
    const ShapeClipStyle style
        = LayerKeyframeSampler::shapeStyle(local, item.style, item.keyframes, item.autoAnimate).value_or(item.style);
    if (pose.invertMask || style.blurRadius > 0.5 || LayerMotion::isTilted(pose))
        return std::nullopt;
    const QRectF box = LayerMotion::box(pose, canvasSize);
    QRectF reach;
    const bool turned = std::abs(pose.rotation) > LayerMotion::kAngleThreshold;
    if (style.kind == ShapeClipStyle::Kind::path && style.pathPoints.size() >= 2) {
        // Turned about the box centre (export) or the pose's point (preview): either.
        const QPainterPath outline = ShapeClipStyle::path(style.pathPoints, box, false);
        reach = outline.controlPointRect();
        if (turned) {
            for (const QPointF pivot :
                { box.center(), QPointF(canvasSize.width() * pose.x, canvasSize.height() * pose.y) }) {
                QTransform turn;
                turn.translate(pivot.x(), pivot.y());
                turn.rotate(pose.rotation);
                turn.translate(-pivot.x(), -pivot.y());
                reach |= turn.map(outline).controlPointRect();
            }
        }
    } else {
        QTransform place;
        place.translate(box.center().x(), box.center().y());
        if (turned)
            place.rotate(pose.rotation);
        place.scale(pose.flipHorizontal ? -1 : 1, pose.flipVertical ? -1 : 1);
        place.translate(-box.width() / 2, -box.height() / 2);
        reach = place.map(style.cgPath(QRectF(0, 0, box.width(), box.height()))).controlPointRect();
    }
    // The widest pen either painter strokes with (twice the width for an outside or inside
    // stroke), its miters (up to twice the pen from the join, Qt's limit) and antialiasing.
    const double projectHeight = std::clamp(double(snapshot.canvas.height), 1.0, 1080.0);
    const double pen = 2 * std::max(style.strokeWidth, 1.0) * canvasSize.height() / projectHeight;
    const double pad = 2 * pen + 4;
    return reach.adjusted(-pad, -pad, pad, pad);
}

void drawShapeOverlays(
    QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize, TrackKind track)
{
    for (const ShapeExportItem& item : snapshot.shapeOverlays) {
        if (item.track == track && item.isActive(time))
            drawShapeItem(painter, time, snapshot, canvasSize, item, {});
    }
}

} // namespace velotrine::ExportFrameRenderer
