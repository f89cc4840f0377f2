#pragma once

#include "Core/Models/LayerTransform.h"

#include <QPointF>
#include <QSizeF>

namespace velotrine {

// The arithmetic of the selection chrome's resize knobs: a pointer position on the stage
// (y down, stage points) turned into a new pose of the layer, from a corner or an edge, with
// Shift about the start centre, an optional aspect lock, and the size and centre limits.
// Pure functions on values; the chrome holds the state that feeds them.
struct CanvasResizeGeometry {
    enum class Corner { topLeading, topTrailing, bottomLeading, bottomTrailing };
    enum class Edge { top, bottom, leading, trailing };

    // What a drag keeps from its start.
    struct Start {
        LayerTransform pose;
        QPointF point; // the pointer at the press, stage points
        QSizeF canvasSize; // the canvas at view zoom 1, points
        double viewScale = 1;
        double minWidth = 0; // canvas fractions
        double minHeight = 0;
        bool keepAspect = false;
    };

    struct Delta {
        double dx = 0; // along the layer's own axes, canvas fractions
        double dy = 0;
        bool lockToWidth = true;
    };

    // While the pointer is still within a 6-point diamond of the start, which side drives an
    // aspect-locked resize follows the larger movement; outside it `lockToWidth` stays.
    static Delta windowDelta(const Start& start, QPointF point, bool lockToWidth);

    // `delta` comes from windowDelta() of the same step.
    static LayerTransform cornerResize(const Start& start, Corner corner, const Delta& delta, bool fromCentre);
    static LayerTransform edgeResize(const Start& start, Edge edge, const Delta& delta, bool fromCentre);

    static constexpr double kAspectDecisionPoints = 6;
    static constexpr double kAspectSideFloor = 0.05;
    static constexpr double kMaximumSide = 4;
    static constexpr double kMinimumCentre = -2;
    static constexpr double kMaximumCentre = 3;
};

} // namespace velotrine
