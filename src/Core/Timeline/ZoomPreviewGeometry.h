#pragma once

#include "Core/Models/LayerTransform.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Timeline/CanvasPresentationLayout.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace velotrine {

struct VelotrineProject;
struct ZoomBlock;

// The zoom placement preview's geometry at one preview time: where the screen plate lies on
// the canvas, the recording's total crop, the viewfinder of a magnification, the pointer's
// target and the point a following zoom looks at. It lays the plate out through the canvas's
// own rules, so the preview shows the recording as the canvas does. Coordinates: canvas
// points (y down), capture fractions 0…1 of the full recording, crop fractions 0…1 of what
// the total crop keeps. Pure; any thread.
class ZoomPreviewGeometry {
public:
    // `captureAspect` is the recording's size (ZoomPreviewSource::captureAspect); without a
    // project: a 1920 × 1080 canvas, no layout, the identity transform.
    static ZoomPreviewGeometry make(const VelotrineProject* project, double seconds, const QSizeF& captureAspect);

    const QSizeF& canvasSize() const { return m_canvasSize; }
    const std::optional<CanvasPresentationLayout::Result>& canvasLayout() const { return m_layout; }
    const std::optional<TimelineClip>& activeClip() const { return m_activeClip; }
    // The plate in canvas points.
    const QRectF& visualPlate() const { return m_plate; }
    // The plate's pose with the canvas crop merged into its own.
    const LayerTransform& mergedPlateTransform() const { return m_mergedTransform; }
    // The recording's size after the total crop.
    const QSizeF& contentAspect() const { return m_contentAspect; }
    // The plate's corner radius as a fraction of its shorter side.
    double plateCornerRadiusUnit() const { return m_cornerRadiusUnit; }

    // 1 + 1.35 × max(strength, 0.05) without a zoom; with one, eased from 1 over its entry
    // and back over its exit.
    static double magnification(double seconds, const ZoomBlock* zoom, double strength);

    // The part of the cropped recording the plate shows at `magnification`, placed on the
    // focus point (capture fractions) and kept inside the recording. Crop fractions.
    struct Viewfinder {
        QSizeF size;
        QPointF origin;
    };
    Viewfinder viewfinder(double magnification, const QPointF& focus) const;

    // The capture point under a view location over the plate drawn at `plateInView`; a
    // location off the plate gives the nearest point of its edge.
    QPointF captureFromViewPoint(const QPointF& location, const QRectF& plateInView) const;

    // The point the preview shows as the target: the live target while the pointer places
    // one, else the target for a zoom that does not follow the cursor, else the followed
    // pointer at `seconds`, blended in from the base point over the entry.
    QPointF focusCapturePoint(const VelotrineProject* project, double seconds, const ZoomBlock* zoom,
        const QPointF& target, double strength, const std::optional<QPointF>& liveTarget) const;

private:
    QSizeF m_canvasSize { 1920, 1080 };
    std::optional<CanvasPresentationLayout::Result> m_layout;
    std::optional<TimelineClip> m_activeClip;
    QRectF m_plate { 0, 0, 1920, 1080 };
    LayerTransform m_mergedTransform = LayerTransform::identity;
    QSizeF m_captureAspect { 16, 9 };
    QSizeF m_contentAspect { 16, 9 };
    double m_cornerRadiusUnit = 0.012;
};

} // namespace velotrine
