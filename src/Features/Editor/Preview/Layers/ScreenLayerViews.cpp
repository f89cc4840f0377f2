#include "Features/Editor/Preview/Layers/ScreenLayerViews.h"

#include "Core/Timeline/LayerFrameStyle.h"
#include "Render/Plate/CanvasScreenPlate.h"

#include <algorithm>

namespace velotrine {

ScreenCanvasLayerView::ScreenCanvasLayerView(ScreenPlateGroupFields fields)
    : CanvasLayerRecord(CanvasLayerKind::screenPlate, kIdentity, std::move(fields))
{
}

void ScreenCanvasLayerView::appendFrameLayers(QList<FrameLayer>& layers) const
{
    // The renderer draws the backdrop and both transition sides with the plate, in this
    // group's order, from the same snapshot.
    FrameLayer layer;
    layer.kind = FrameLayerKind::screenPlate;
    layer.clipID = m_fields.main.clip.id;
    layer.seconds = m_fields.main.time;
    layer.showFootage = m_fields.main.showFootage;
    layer.pointerInPlate = m_fields.main.cursorTrack && m_fields.main.cursorSettings;
    layer.transition = m_fields.main.transition;
    layers.append(layer);
}

std::optional<CanvasChromeConfig> ScreenCanvasLayerView::chromeConfig() const
{
    const ScreenPlateFields& main = m_fields.main;
    const CanvasLayerSwitches& on = main.switches;
    const QRectF& frame = m_fields.plateFrame;
    if (!on.isSelected || !(on.chromeInteractive || on.rotateToolActive) || frame.isEmpty())
        return std::nullopt;
    const LayerTransform& posed = m_fields.displayPose;
    const bool roundable
        = posed.maskShape != LayerTransform::MaskShape::circle && posed.maskShape != LayerTransform::MaskShape::path;
    CanvasChromeConfig config;
    config.box = frame;
    config.canvasSize = main.canvasSize;
    config.clip = main.clip;
    config.clip.transform = posed;
    config.cornerRadius = std::max(CanvasScreenPlate::plateMaskRadius(posed, frame.size(), main.layout), 0.0);
    config.minWidth = kMinimumChromeSide;
    config.minHeight = kMinimumChromeSide;
    config.keepAspect = true;
    config.showsRadiusHandle = roundable;
    config.showsEdgeHandles = true;
    config.circularOutline = posed.maskShape == LayerTransform::MaskShape::circle;
    config.rotateToolActive = on.rotateToolActive;
    config.extraTransform = transitionMotion(main.transition, frame);
    config.onLive = main.callbacks.onLive;
    config.onCommit = main.callbacks.onCommit;
    return config;
}

QTransform ScreenCanvasLayerView::transitionMotion(const TransitionEffect::Sample& sample, const QRectF& frame)
{
    const QPointF centre = frame.center();
    QTransform motion;
    motion.translate(centre.x() + sample.offsetX * frame.width(), centre.y() + sample.offsetY * frame.height());
    motion.rotate(sample.rotation);
    motion.scale(sample.scale, sample.scale);
    motion.translate(-centre.x(), -centre.y());
    return motion;
}

FallbackPlateView::FallbackPlateView(FallbackPlateFields fields)
    : CanvasLayerRecord(CanvasLayerKind::fallbackPlate, kIdentity, std::move(fields))
{
}

LayerTransform FallbackPlateView::pose() const
{
    return LayerFrameStyle::transform(m_fields.plateRect, m_fields.canvasSize);
}

void FallbackPlateView::appendFrameLayers(QList<FrameLayer>& layers) const
{
    if (!m_fields.showFootage)
        return; // drawn at opacity 0
    FrameLayer layer;
    layer.kind = FrameLayerKind::fallbackPlate;
    layer.seconds = m_fields.time;
    layers.append(layer);
}

CursorOverlay::CursorOverlay(CursorOverlayFields fields)
    : CanvasLayerRecord(CanvasLayerKind::cursor, kIdentity, std::move(fields))
{
}

void CursorOverlay::appendFrameLayers(QList<FrameLayer>& layers) const
{
    FrameLayer layer;
    layer.kind = FrameLayerKind::pointer;
    layer.seconds = m_fields.time;
    layer.transition = m_fields.transition;
    layers.append(layer);
}

KeyDisplayOverlay::KeyDisplayOverlay(KeyDisplayFields fields)
    : CanvasLayerRecord(CanvasLayerKind::keyDisplay, kIdentity, std::move(fields))
{
}

CanvasLayerSwitches KeyDisplayOverlay::switches() const
{
    CanvasLayerSwitches switches;
    switches.isSelected = m_fields.isSelected;
    switches.isInteractive = m_fields.isInteractive;
    switches.selectInteractive = m_fields.isInteractive;
    return switches;
}

void KeyDisplayOverlay::appendFrameLayers(QList<FrameLayer>& layers) const
{
    FrameLayer layer;
    layer.kind = FrameLayerKind::keyDisplay;
    layer.seconds = m_fields.time;
    layers.append(layer);
}

ExportFrameRenderer::KeyDisplayRow KeyDisplayOverlay::row() const
{
    if (!m_fields.track || !m_fields.settings.visible)
        return {};
    return ExportFrameRenderer::keyDisplayRow(
        m_fields.track->keyDisplaySamples(m_fields.time, m_fields.settings, m_fields.screenClips), m_fields.settings,
        m_fields.canvasSize);
}

bool KeyDisplayOverlay::takesPressAt(QPointF canvasPoint) const
{
    if (!m_fields.isInteractive)
        return false;
    const QRectF bounds = row().bounds;
    return !bounds.isEmpty()
        && bounds.adjusted(-kPressReach, -kPressReach, kPressReach, kPressReach).contains(canvasPoint);
}

} // namespace velotrine
