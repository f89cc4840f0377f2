#pragma once

#include "Core/Models/CanvasSettings.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Timeline/CanvasPresentationLayout.h"
#include "Core/Timeline/ZoomLayout.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace velotrine {

// The overlay that places a zoom target while the editor is adding a zoom: the screen
// plate at the zoom's sample time is outlined, a click anywhere on the canvas gives the
// point on the plate as fractions, clamped into the part of the plate the (cropped)
// recording covers, so the target always lies on the visible recording. Canvas-local stage
// points (the canvas is fw x fh at the origin). Pure rules and painting; main thread.
class PreviewZoomTargetPicker {
public:
    PreviewZoomTargetPicker() = default;
    // The plate of the active screen clip at `time` (the default plate without one) and the
    // visible content's range. `canvasSize` is the fitted canvas (fw, fh).
    PreviewZoomTargetPicker(const std::optional<TimelineClip>& activeScreenClip, double time, const QSizeF& canvasSize,
        const CanvasPresentationLayout::Result& layout, const CanvasSettings& canvas, const QSizeF& captureSize);

    const QRectF& plate() const { return m_plate; }
    const ZoomLayout::ContentBounds& allowed() const { return m_allowed; }

    // The zoom target of a release at a canvas-local point.
    QPointF targetAt(QPointF canvasLocal) const;

    // The plate outline (2 points inside, brandAccent at 85 %) and the hint capsule at the top
    // centre of the canvas.
    void paint(QPainter& painter, const QSizeF& canvasSize) const;

    // The time the picker samples the plate: a freeze frame's start, the clock's time while
    // playing, else the sample time.
    static double zoomSampleTime(
        const std::optional<TimelineClip>& activeScreenClip, bool playing, double clockSeconds, double sampleTime);

private:
    QRectF m_plate;
    double m_cornerRadius = 2;
    ZoomLayout::ContentBounds m_allowed;
};

} // namespace velotrine
