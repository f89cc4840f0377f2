#pragma once

#include "Core/Models/WebcamLayout.h"

#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace velotrine {

struct CameraPiPFields;

// The selection outline of the webcam bubble, painted by the stage over the canvas (canvas
// points, zoom 1): the bubble's rounded rectangle at its full size and place, so it stays
// while the zoom sync or the entrance shrinks the picture. The bubble takes no resize or
// rotate chrome. Main thread.
struct CanvasCameraOutline {
    QRectF rect;
    double cornerRadius = 0; // points

    // None unless the bubble is selected and may be moved or selected.
    static std::optional<CanvasCameraOutline> make(const CameraPiPFields& fields);
    // 0 for a rectangle or portrait, half the shorter side for a circle, and for a rounded
    // bubble max(cornerRadius, 4) in 1080ths of the canvas height.
    static double radiusFor(const WebcamLayout& layout, const QRectF& rect, double canvasHeight);
    void paint(QPainter& painter) const;

    static constexpr double kLineWidth = 1.5;
    static constexpr double kMinimumRoundedRadius = 4;
};

} // namespace velotrine
