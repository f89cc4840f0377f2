#pragma once

#include "Core/Models/LayerTransform.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Timeline/CanvasResizeGeometry.h"
#include "Features/Editor/Preview/CanvasManipulationContext.h"
#include "Features/Editor/Preview/Chrome/CanvasChromeConfig.h"

#include <QObject>
#include <QPointF>
#include <QUuid>

#include <optional>
#include <variant>

namespace velotrine {

// The gestures of a selected layer's chrome: resizing from a corner or an edge, rotating and
// rounding the corners. It never changes the project: each step reports the live clip
// through the layer's onLive, and the end reports the clip before the gesture and the final
// one through its onCommit (even when nothing changed; the receiver compares).
//
// States: idle -> resizeCorner | resizeEdge | rotate | radius (a press on that control; a
// begin while a gesture runs is ignored) -> idle (end(): the release, a lost grab, the
// window's deactivation, the stage hiding or the layer leaving the stack; revert(): the
// layer's clip changed under the gesture, nothing is reported). Only one gesture runs.
//
// Rotation steps are coalesced: the newest angle waits for one queued flush per turn of the
// event loop. Main thread only.
class CanvasLayerResizeChrome final : public QObject {
public:
    using Corner = CanvasResizeGeometry::Corner;
    using Edge = CanvasResizeGeometry::Edge;
    enum class DragKind { none, resizeCorner, resizeEdge, rotate, radius };

    using QObject::QObject;

    DragKind dragKind() const { return m_kind; }
    bool isRunning() const { return m_kind != DragKind::none; }
    // The clip of the running gesture.
    std::optional<QUuid> clipID() const;
    // The last clip reported live, else the baseline.
    std::optional<TimelineClip> liveClip() const { return m_lastLive ? m_lastLive : m_baseline; }

    // `point` is the pointer in widget points; each returns false when a gesture runs.
    bool beginResize(const CanvasChromeConfig& config, Corner corner, QPointF point, double viewScale);
    bool beginEdgeResize(const CanvasChromeConfig& config, Edge edge, QPointF point, double viewScale);
    // `centre` is the box centre in widget points.
    bool beginRotate(const CanvasChromeConfig& config, QPointF centre, QPointF point);
    bool beginRadius(const CanvasChromeConfig& config, int corner, QPointF point, double viewScale);

    // A resize step: Alt held skips the snapping (and leaves the session's lines); Shift
    // resizes about the start centre.
    void resizeStep(QPointF point, const CanvasSnapConfig& snap, Qt::KeyboardModifiers modifiers);
    // A pointer step of a rotation: the angle accumulates across turns; with Shift the
    // reported angle is a multiple of 15 degrees, the tracked one stays unsnapped.
    void rotatePointerStep(QPointF point, bool shift);
    // The rotation's live step at an absolute angle; a non-finite one is ignored.
    void applyRotateDegrees(double degrees);
    void radiusStep(QPointF point);

    // Reports a rotation step still waiting for its flush.
    void flushPendingRotation() { flushRotation(); }
    // Flushes a pending rotation, then commits. Does nothing while idle.
    void end();
    // Drops the gesture without reporting: its clip, for the stage to drop its live pose.
    std::optional<QUuid> revert();

    // fmod to -180...180; a non-finite angle becomes the baseline's, or 0.
    static double normalisedRotation(double degrees, double baselineDegrees);

    static constexpr double kRotateStepDegrees = 15;
    static constexpr double kResizeThresholdShare = 0.35;
    static constexpr double kMinimumResizeThreshold = 0.003;

private:
    bool begin(const CanvasChromeConfig& config, DragKind kind);
    void report(const LayerTransform& transform, std::optional<double> shapeRadius = std::nullopt);
    void flushRotation();
    void reset();

    DragKind m_kind = DragKind::none;
    std::variant<Corner, Edge> m_handle = Corner::topLeading;
    CanvasChromeConfig m_config;
    std::optional<TimelineClip> m_baseline;
    std::optional<TimelineClip> m_lastLive;
    CanvasResizeGeometry::Start m_start;
    bool m_lockToWidth = true;
    int m_radiusCorner = 0;
    double m_radiusStart = 0;
    double m_viewScale = 1;
    QPointF m_centre;
    double m_liveDegrees = 0;
    double m_lastPointerAngle = 0;
    std::optional<double> m_pendingDegrees;
    bool m_flushScheduled = false;
};

} // namespace velotrine
