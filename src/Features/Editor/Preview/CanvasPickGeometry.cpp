#include "Features/Editor/Preview/CanvasPickGeometry.h"

#include "Core/Timeline/CanvasRotationMath.h"
#include "Render/Layers/LayerMotion.h"

#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>

namespace velotrine {

namespace {

// Half-open: a point on the low edges is inside, on the high edges outside.
bool pickRectContains(const QRectF& rect, QPointF point)
{
    return rect.left() <= point.x() && point.x() < rect.right() && rect.top() <= point.y() && point.y() < rect.bottom();
}

bool bandContains(const QPainterPath& path, QPointF local, double width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setMiterLimit(8);
    QPainterPath band = stroker.createStroke(path);
    band.setFillRule(Qt::WindingFill);
    return band.contains(local);
}

} // namespace

QRectF CanvasPickGeometry::box(const LayerTransform& pose, const QSizeF& canvas)
{
    return LayerMotion::box(pose, canvas);
}

bool CanvasPickGeometry::rotatedBoxHit(QPointF point, const LayerTransform& pose, const QSizeF& canvas)
{
    const QRectF b = box(pose, canvas);
    const QPointF local = CanvasRotationMath::pointInLayerLocal(point, b, pose.rotation);
    const double g = kBoxGrowth;
    return pickRectContains(QRectF(-g, -g, b.width() + 2 * g, b.height() + 2 * g), local);
}

bool CanvasPickGeometry::shapeHit(
    QPointF point, const LayerTransform& pose, const ShapeClipStyle& style, const QSizeF& canvas)
{
    using Kind = ShapeClipStyle::Kind;
    const QRectF b = box(pose, canvas);
    const QPointF local = CanvasRotationMath::pointInLayerLocal(point, b, pose.rotation);
    const QRectF r(0, 0, b.width(), b.height());
    const double stroke = std::max(style.strokeWidth, 0.0);
    // Only shapes whose box (grown by the widest band) lies under the point build a path.
    const double reach = std::max({ kLineBand, stroke + kLineBandExtra, kFillBand, stroke + kFillBandExtra }) / 2;
    if (!pickRectContains(r.adjusted(-reach, -reach, reach, reach), local))
        return false;

    QPainterPath path;
    bool lineOnly = false;
    if (style.kind == Kind::path && style.pathPoints.size() >= 2) {
        const bool closed = style.pathPoints.size() >= 3 && ShapeClipStyle::isClosed(style.pathPoints);
        path = ShapeClipStyle::path(style.pathPoints, r, closed);
        lineOnly = !closed;
    } else {
        path = style.cgPath(r);
        lineOnly = style.kind == Kind::line;
    }
    if (!lineOnly) {
        path.setFillRule(Qt::WindingFill);
        if (path.contains(local))
            return true;
        return bandContains(path, local, std::max(kFillBand, stroke + kFillBandExtra));
    }
    return bandContains(path, local, std::max(kLineBand, stroke + kLineBandExtra));
}

bool CanvasPickGeometry::groupRectHit(QPointF point, const LayerTransform& groupPose, const QSizeF& canvas)
{
    const double w = std::max(groupPose.width, 0.02) * canvas.width();
    const double h = std::max(groupPose.height, 0.02) * canvas.height();
    const double g = kGroupGrowth;
    const QRectF area(
        groupPose.x * canvas.width() - w / 2 - g, groupPose.y * canvas.height() - h / 2 - g, w + 2 * g, h + 2 * g);
    return pickRectContains(area, point);
}

QString CanvasPickGeometry::title(const std::optional<QString>& label, const QString& fallback)
{
    if (label) {
        const QString trimmed = label->trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return fallback;
}

} // namespace velotrine
