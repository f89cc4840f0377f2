#include "Features/Editor/Preview/Layers/ScreenLayerViews.h"

#include "Core/Timeline/LayerFrameStyle.h"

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

} // namespace velotrine
