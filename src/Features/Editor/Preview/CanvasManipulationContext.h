#pragma once

#include "Core/Models/CanvasGuide.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"

#include <QList>
#include <QPointer>

#include <optional>

namespace velotrine {

class CanvasBridgeMoveSession;
class CanvasSnapSession;
struct CanvasSettings;

// How moves and resizes on the canvas snap, and where the lines they snap to are published.
// Thresholds are canvas fractions. Equal when the guides and the switch are equal and the
// thresholds lie within 0.0001; the session does not count.
struct CanvasSnapConfig {
    QList<CanvasGuide> guides;
    bool enabled = false;
    double threshold = kDefaultThreshold;
    QPointer<CanvasSnapSession> session; // none: nobody is told

    static CanvasSnapConfig disabled() { return {}; }
    static CanvasSnapConfig forCanvas(const CanvasSettings& canvas, CanvasSnapSession* session);
    bool operator==(const CanvasSnapConfig& other) const;

    // Publishes a snapped step's lines: vertical first, then horizontal, also when unchanged.
    void publish(std::optional<double> vertical, std::optional<double> horizontal) const;

    static constexpr double kDefaultThreshold = 0.018;
    static constexpr double kThresholdTolerance = 0.0001;
};

// What the stage hands every layer and the selection chrome on each refresh: the snapping,
// whether the canvas bridge is moving layers, the view zoom the pointer's movement is
// divided by, and the rotate auto-engage handlers. A value; main thread only.
struct CanvasManipulationContext {
    CanvasSnapConfig snap;
    bool bridgeMove = false;
    double viewScale = 1;
    std::optional<CanvasRotateAutoEngageHandlers> rotateAutoEngage;

    // `moveInteractive` is the stage's gate for moving layers on the canvas.
    static CanvasManipulationContext make(const PreviewPlayerInputs& inputs, double viewScale, bool moveInteractive,
        const CanvasBridgeMoveSession& moveSession, CanvasSnapSession* snapSession);
    bool operator==(const CanvasManipulationContext&) const = default;
};

} // namespace velotrine
