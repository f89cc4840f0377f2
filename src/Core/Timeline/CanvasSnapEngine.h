#pragma once

#include "Core/Models/CanvasGuide.h"
#include "Core/Models/LayerTransform.h"

#include <QList>

#include <optional>

namespace velotrine {

// Snapping of a layer moved or resized on the canvas to the canvas edges, its centre lines
// and the user's guides, in canvas fractions. The drag views call it on every update, on the
// main thread; pure functions.
struct CanvasSnapEngine {
    struct Result {
        LayerTransform transform; // snapped and clamped
        std::optional<double> snappedVertical; // x of the vertical line hit
        std::optional<double> snappedHorizontal; // y of the horizontal line hit
        bool operator==(const Result&) const = default;
    };

    struct Lines {
        QList<double> vertical; // x positions
        QList<double> horizontal; // y positions
    };

    // 0, 0.5 and 1 on each axis, followed by the guides of that orientation in guide order.
    static Lines builtInPositions(const QList<CanvasGuide>& guides);

    // Moves the layer so that its nearest edge or centre meets a line closer than
    // max(threshold, 0.002), each axis on its own; centre to canvas centre is favoured by
    // 0.004 over a nearly equal edge snap.
    static Result snapMove(
        const LayerTransform& transform, const QList<CanvasGuide>& guides, bool enabled, double threshold);

    // Moves the leading edge (left, else right; top, else bottom) of a resized layer onto the
    // nearest centre line or guide; never onto the canvas edges. Sizes stay at least 0.05.
    static Result snapResize(
        const LayerTransform& transform, const QList<CanvasGuide>& guides, bool enabled, double threshold);

    // x and y within -2...3, width and height within 0.02...4; other fields unchanged.
    static LayerTransform clamped(const LayerTransform& transform);
};

} // namespace velotrine
