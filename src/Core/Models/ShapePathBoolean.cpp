#include "Core/Models/ShapePathBoolean.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

// Points this close count as one.
constexpr double kThinning = 0.75;
constexpr double kClosedEnds = 0.04;

bool closesPath(const ShapeClipStyle& style)
{
    const QList<PathPoint>& points = style.pathPoints;
    if (points.size() >= 3
        && std::hypot(points.first().x - points.last().x, points.first().y - points.last().y) < kClosedEnds)
        return true;
    return style.fillOpacity > 0.01;
}

} // namespace

QString ShapePathBoolean::displayWord(ShapeBooleanOp op)
{
    switch (op) {
    case ShapeBooleanOp::union_:
        return QStringLiteral("Union");
    case ShapeBooleanOp::subtract:
        return QStringLiteral("Subtract");
    case ShapeBooleanOp::intersect:
        return QStringLiteral("Intersect");
    case ShapeBooleanOp::exclude:
        return QStringLiteral("Exclude");
    case ShapeBooleanOp::flatten:
        return QStringLiteral("Flatten");
    }
    return {};
}

std::optional<QPainterPath> ShapePathBoolean::combine(const QList<QPainterPath>& paths, ShapeBooleanOp op)
{
    if (paths.isEmpty())
        return std::nullopt;
    QPainterPath result = paths.first();
    result.setFillRule(Qt::WindingFill);
    for (qsizetype i = 1; i < paths.size(); ++i) {
        QPainterPath next = paths[i];
        next.setFillRule(Qt::WindingFill);
        switch (op) {
        case ShapeBooleanOp::union_:
        case ShapeBooleanOp::flatten:
            result = result.united(next);
            break;
        case ShapeBooleanOp::subtract:
            result = result.subtracted(next);
            break;
        case ShapeBooleanOp::intersect:
            result = result.intersected(next);
            break;
        case ShapeBooleanOp::exclude:
            result = result.subtracted(next).united(next.subtracted(result));
            break;
        }
        result.setFillRule(Qt::WindingFill);
    }
    // Qt may keep curves; the stored path is a polyline.
    QPainterPath flat;
    flat.setFillRule(Qt::WindingFill);
    for (const QPolygonF& polygon : result.toSubpathPolygons()) {
        if (polygon.isEmpty())
            continue;
        flat.moveTo(polygon.first());
        for (qsizetype i = 1; i < polygon.size(); ++i)
            flat.lineTo(polygon[i]);
    }
    return flat;
}

QList<PathPoint> ShapePathBoolean::pathPoints(const QPainterPath& path, const QRectF& box)
{
    QList<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        points.append(QPointF(element.x, element.y));
    }
    QList<QPointF> kept;
    for (const QPointF& point : std::as_const(points)) {
        if (kept.isEmpty() || std::hypot(point.x() - kept.last().x(), point.y() - kept.last().y()) >= kThinning)
            kept.append(point);
    }
    if (kept.size() < 2)
        return {};
    QList<PathPoint> result;
    result.reserve(kept.size());
    for (const QPointF& point : std::as_const(kept)) {
        PathPoint p;
        p.x = (point.x() - box.left()) / std::max(box.width(), 1.0);
        p.y = (point.y() - box.top()) / std::max(box.height(), 1.0);
        result.append(p);
    }
    return result;
}

std::optional<QPainterPath> ShapePathBoolean::canvasPath(const TimelineClip& clip, const QSizeF& canvasSize)
{
    if (!clip.shapeStyle)
        return std::nullopt;
    const LayerTransform& t = clip.transform;
    const double width = canvasSize.width();
    const double height = canvasSize.height();
    const QRectF box((t.x - t.width / 2) * width, (t.y - t.height / 2) * height, std::max(t.width, 0.01) * width,
        std::max(t.height, 0.01) * height);
    const ShapeClipStyle& style = *clip.shapeStyle;
    QPainterPath outline = style.kind == ShapeClipStyle::Kind::path
        ? ShapeClipStyle::path(style.pathPoints, box, closesPath(style))
        : style.cgPath(box);
    outline.setFillRule(Qt::WindingFill);
    if (std::abs(t.rotation) > 0.01) {
        const QPointF centre = box.center();
        // y grows downward, so a positive angle turns clockwise on screen.
        outline = QTransform()
                      .translate(centre.x(), centre.y())
                      .rotate(t.rotation)
                      .translate(-centre.x(), -centre.y())
                      .map(outline);
        outline.setFillRule(Qt::WindingFill);
    }
    return outline;
}

} // namespace velotrine
