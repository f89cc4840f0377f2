#include "Features/Editor/Preview/Layers/ClipLayerViews.h"

#include "Core/Models/LayerKeyframeSampler.h"
#include "Features/Editor/Preview/Chrome/CanvasChromeGeometry.h"
#include "Render/Layers/LayerMotion.h"

#include <QPainterPathStroker>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace velotrine {

ShapeOverlayView::ShapeOverlayView(ShapeOverlayFields fields)
    : ClipLayerView(CanvasLayerKind::shape, clipLayerIdentity(fields.clip.id), std::move(fields))
{
}

void ShapeOverlayView::adopt(CanvasLayerView&& fresh)
{
    ClipLayerView::adopt(std::move(fresh));
    m_hitShape.reset();
}

void ShapeOverlayView::appendFrameLayers(QList<FrameLayer>& layers) const
{
    if (m_fields.drawsNothing)
        return;
    FrameLayer layer = frameLayer(FrameLayerKind::shape);
    layer.opacity = m_fields.viewOpacity;
    layer.maskSourceShown = m_fields.isMaskSource;
    // The renderer's own privacy-blur rule decides whether the look is on.
    layer.privacyMark = resolvedStyle().blurRadius > 0.5;
    layers.append(layer);
}

ShapeClipStyle ShapeOverlayView::resolvedStyle() const
{
    const TimelineClip& clip = m_fields.clip;
    if (std::optional<ShapeClipStyle> sampled = LayerKeyframeSampler::shapeStyle(
            m_fields.time - clip.start.seconds, clip.shapeStyle, clip.keyframes, clip.autoAnimate))
        return *sampled;
    return clip.shapeStyle.value_or(ShapeClipStyle::solid(ShapeClipStyle::Kind::roundedRectangle));
}

TimelineClip ShapeOverlayView::displayClip() const
{
    TimelineClip shown = m_fields.clip;
    const ShapeClipStyle style = resolvedStyle();
    shown.transform = pose();
    shown.transform.cornerRadius = style.cornerRadius;
    shown.shapeStyle = style;
    return shown;
}

bool ShapeOverlayView::isPathShape() const
{
    const ShapeClipStyle style = resolvedStyle();
    return style.kind == ShapeClipStyle::Kind::path && style.pathPoints.size() >= 2;
}

bool ShapeOverlayView::pathIsClosed() const { return ShapeClipStyle::isClosed(resolvedStyle().pathPoints); }

QRectF ShapeOverlayView::chromeFrame() const
{
    const QRectF box = contentRect();
    const double pad = CanvasChromeGeometry::kPad;
    QRectF frame(0, 0, std::max(box.width() + 2 * pad, kMinimumFrame.width()),
        std::max(box.height() + 2 * pad, kMinimumFrame.height()));
    frame.moveCenter(box.center());
    return frame;
}

TimelineClip ShapeOverlayView::syncShapeCorner(const TimelineClip& edited, double baselineRadius)
{
    // Only a gesture that moved the radius writes it: a resize of a shape whose radius is
    // keyframed keeps the style it showed.
    const double radius = edited.transform.cornerRadius;
    if (!edited.shapeStyle || !(std::abs(radius - baselineRadius) > kCornerTolerance))
        return edited;
    TimelineClip synced = edited;
    ShapeClipStyle& style = *synced.shapeStyle;
    style.cornerRadius = radius;
    style.cornerRadiusTL.reset();
    style.cornerRadiusTR.reset();
    style.cornerRadiusBL.reset();
    style.cornerRadiusBR.reset();
    if (style.kind == ShapeClipStyle::Kind::roundedRectangle)
        style.kind = ShapeClipStyle::Kind::rectangle;
    return synced;
}

std::optional<CanvasChromeConfig> ShapeOverlayView::chromeConfig() const
{
    const CanvasLayerSwitches& on = m_fields.switches;
    if (!on.isSelected || !(on.chromeInteractive || on.rotateToolActive || on.isInteractive))
        return std::nullopt;
    const QRectF box = contentRect();
    if (box.isEmpty())
        return std::nullopt;
    const ShapeClipStyle style = resolvedStyle();
    const bool path = isPathShape();
    const bool closed = path && ShapeClipStyle::isClosed(style.pathPoints);
    CanvasChromeConfig config;
    config.box = box;
    config.canvasSize = m_fields.canvasSize;
    config.clip = displayClip();
    const bool rounds = !path && ShapeClipStyle::supportsCornerRadius(style.kind);
    config.cornerRadius = rounds ? std::max(style.cornerRadius * std::min(box.width(), box.height()), 0.0) : 0.0;
    config.minWidth = kMinimumChromeWidth;
    config.minHeight = kMinimumChromeHeight;
    config.keepAspect = !path && (style.kind == ShapeClipStyle::Kind::circle || config.clip.transform.aspectLocked);
    config.showsRadiusHandle = rounds;
    config.showsEdgeHandles = !config.keepAspect && (!path || closed);
    config.circularOutline
        = !path && (style.kind == ShapeClipStyle::Kind::ellipse || style.kind == ShapeClipStyle::Kind::circle);
    config.pathChrome = path;
    config.hidePathBounds = path && !closed;
    if (path) {
        config.pathPoints = style.pathPoints;
        config.selectedPathPoint = m_fields.selectedPathPointIndex;
        config.pathPointEditing = on.isInteractive || on.chromeInteractive;
    }
    config.rotateToolActive = on.rotateToolActive;
    config.syncEdited = [baseline = config.clip.transform.cornerRadius](
                            const TimelineClip& edited) { return syncShapeCorner(edited, baseline); };
    config.onLive = m_fields.callbacks.onLive;
    config.onCommit = m_fields.callbacks.onCommit;
    config.onSelectPathPoint = m_fields.onSelectPathPoint;
    return config;
}

QPainterPath ShapeOverlayView::hitShape() const
{
    if (m_hitShape)
        return *m_hitShape;
    const QRectF box = contentRect();
    if (box.isEmpty())
        return {};
    const ShapeClipStyle style = resolvedStyle();
    const QRectF local(0, 0, box.width(), box.height());
    // The stroke as the renderer draws it, in the stage's points.
    const double stroke = std::max(style.strokeWidth, 0.0) * m_fields.canvasSize.height() / 1080;
    const bool path = isPathShape();
    const CanvasLayerSwitches& on = m_fields.switches;
    QPainterPath hit;
    if (!path && on.isSelected && on.isInteractive) {
        hit.addRect(local);
    } else {
        QPainterPath outline
            = path ? ShapeClipStyle::path(style.pathPoints, local, pathIsClosed()) : style.cgPath(local);
        outline.setFillRule(Qt::WindingFill);
        QPainterPathStroker stroker;
        stroker.setWidth(path ? std::max(stroke + kPathHitExtra, kPathHitMinimum)
                              : std::max(stroke + kShapeHitExtra, kShapeHitMinimum));
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        stroker.setMiterLimit(8);
        hit = outline.united(stroker.createStroke(outline));
    }
    hit.setFillRule(Qt::WindingFill);
    QTransform place;
    place.translate(box.center().x(), box.center().y());
    const double rotation = pose().rotation;
    if (std::abs(rotation) > LayerMotion::kAngleThreshold)
        place.rotate(rotation);
    place.translate(-box.width() / 2, -box.height() / 2);
    m_hitShape = place.map(hit);
    return *m_hitShape;
}

} // namespace velotrine
