#pragma once

#include "Core/Models/LayerTransform.h"
#include "Core/Models/ShapeClipStyle.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace velotrine {

// The hit tests of canvas picking, in stage points at view zoom 1 (the canvas as fitted on
// the stage): a layer is hit by its posed box grown by a few points, a shape by its outline
// or a stroked band around it. No flips or crop are applied. Pure functions; main thread.
struct CanvasPickGeometry {
    // The unrotated box of a pose, as the renderer lays it (at least 8 x 6 points).
    static QRectF box(const LayerTransform& pose, const QSizeF& canvas);
    // The box turned by the pose's rotation, grown by kBoxGrowth; the low edges count, the
    // high edges do not.
    static bool rotatedBoxHit(QPointF point, const LayerTransform& pose, const QSizeF& canvas);
    // The style's outline in the pose's box: closed outlines by their fill (non-zero) or a
    // band of max(10, stroke + 6) points, lines and open paths by a band of max(18, stroke +
    // 14) points. The band is built only when the rotated box (grown by the band) is hit.
    static bool shapeHit(QPointF point, const LayerTransform& pose, const ShapeClipStyle& style, const QSizeF& canvas);
    // A group's clip area: its size (at least 0.02 of the canvas) centred on its position,
    // unrotated, grown by kGroupGrowth.
    static bool groupRectHit(QPointF point, const LayerTransform& groupPose, const QSizeF& canvas);
    // The label trimmed of white space and line breaks, else the fallback.
    static QString title(const std::optional<QString>& label, const QString& fallback);

    static constexpr double kBoxGrowth = 4;
    static constexpr double kGroupGrowth = 2;
    static constexpr double kFillBand = 10;
    static constexpr double kFillBandExtra = 6;
    static constexpr double kLineBand = 18;
    static constexpr double kLineBandExtra = 14;
    static constexpr double kClosedEnds = 0.002; // box units
};

} // namespace velotrine
