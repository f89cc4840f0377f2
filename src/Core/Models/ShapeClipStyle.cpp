#include "Core/Models/ShapeClipStyle.h"

#include "Core/Models/ColorHex.h"
#include "Core/Models/LayerTransform.h"
#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr double kClosedDistance = 0.002;
constexpr double kHandleEpsilon = 0.00001;
// A curve of the longest sane canvas needs far fewer; values from a file may not.
constexpr int kMaxSamplesPerCurve = 4096;

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

bool handleCounts(const std::optional<PathTangent>& handle)
{
    return handle && (std::abs(handle->dx) >= kHandleEpsilon || std::abs(handle->dy) >= kHandleEpsilon);
}

// One segment from A to B: straight unless a handle on either side counts.
void addSegment(QPainterPath& path, const PathPoint& from, const QPointF& a, const PathPoint& to, const QPointF& b,
    double width, double height)
{
    const bool outCounts = handleCounts(from.handleOut);
    const bool inCounts = handleCounts(to.handleIn);
    if (!outCounts && !inCounts) {
        path.lineTo(b);
        return;
    }
    const QPointF c1 = outCounts ? a + QPointF(from.handleOut->dx * width, from.handleOut->dy * height) : a;
    const QPointF c2 = inCounts ? b + QPointF(to.handleIn->dx * width, to.handleIn->dy * height) : b;
    path.cubicTo(c1, c2, b);
}

QPainterPath perCornerRoundedRect(const QRectF& r, const ShapeClipStyle& style)
{
    const double shorter = std::min(r.width(), r.height());
    auto radius = [&](const std::optional<double>& own) {
        return std::max(finiteOr(own.value_or(style.cornerRadius), 0) * shorter, 0.0);
    };
    const double tl = radius(style.cornerRadiusTL);
    const double tr = radius(style.cornerRadiusTR);
    const double bl = radius(style.cornerRadiusBL);
    const double br = radius(style.cornerRadiusBR);
    QPainterPath path;
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    addTangentArc(path, r.topRight(), QPointF(r.right(), r.bottom()), tr);
    path.lineTo(r.right(), r.bottom() - br);
    addTangentArc(path, r.bottomRight(), QPointF(r.left(), r.bottom()), br);
    path.lineTo(r.left() + bl, r.bottom());
    addTangentArc(path, r.bottomLeft(), QPointF(r.left(), r.top()), bl);
    path.lineTo(r.left(), r.top() + tl);
    addTangentArc(path, r.topLeft(), QPointF(r.right(), r.top()), tl);
    path.closeSubpath();
    return path;
}

QPainterPath arcRoundedRect(const QRectF& r, double radius)
{
    ShapeClipStyle uniform;
    uniform.cornerRadius = 0;
    const double shorter = std::min(r.width(), r.height());
    const double fraction = shorter > 0 ? radius / shorter : 0;
    uniform.cornerRadiusTL = uniform.cornerRadiusTR = uniform.cornerRadiusBL = uniform.cornerRadiusBR = fraction;
    return perCornerRoundedRect(r, uniform);
}

QPainterPath arrowPath(const QRectF& r)
{
    const double width = std::max(r.width(), 1.0);
    const double height = std::max(r.height(), 1.0);
    const double head = std::min(std::max(0.22 * width, 0.55 * height), 0.42 * width);
    const double shaft = 0.42 * height;
    const double base = r.right() - head;
    const double mid = r.center().y();
    QPainterPath path;
    path.moveTo(r.left(), mid - shaft / 2);
    path.lineTo(base, mid - shaft / 2);
    path.lineTo(base, r.top());
    path.lineTo(r.right(), mid);
    path.lineTo(base, r.bottom());
    path.lineTo(base, mid + shaft / 2);
    path.lineTo(r.left(), mid + shaft / 2);
    path.closeSubpath();
    return path;
}

QPainterPath regularPolygon(const QRectF& r, qint64 sides)
{
    const qint64 n = std::max<qint64>(sides, 3);
    QPainterPath path;
    for (qint64 k = 0; k < n; ++k) {
        const double angle = double(k) / double(n) * 2 * M_PI - M_PI / 2;
        const QPointF vertex(
            r.center().x() + std::cos(angle) * r.width() / 2, r.center().y() + std::sin(angle) * r.height() / 2);
        if (k == 0)
            path.moveTo(vertex);
        else
            path.lineTo(vertex);
    }
    path.closeSubpath();
    return path;
}

QPainterPath starPath(const QRectF& r, qint64 points, double inner)
{
    const qint64 p = std::max<qint64>(points, 3);
    QPainterPath path;
    for (qint64 k = 0; k < 2 * p; ++k) {
        const double angle = double(k) / double(2 * p) * 2 * M_PI - M_PI / 2;
        const double factor = k % 2 == 0 ? 1.0 : inner;
        const QPointF vertex(r.center().x() + factor * std::cos(angle) * r.width() / 2,
            r.center().y() + factor * std::sin(angle) * r.height() / 2);
        if (k == 0)
            path.moveTo(vertex);
        else
            path.lineTo(vertex);
    }
    path.closeSubpath();
    return path;
}

bool finitePoint(const QPointF& point) { return std::isfinite(point.x()) && std::isfinite(point.y()); }

} // namespace

void addTangentArc(QPainterPath& path, const QPointF& corner, const QPointF& next, double radius)
{
    const QPointF start = path.currentPosition();
    const QPointF toStart = start - corner;
    const QPointF toNext = next - corner;
    const double lengthStart = std::hypot(toStart.x(), toStart.y());
    const double lengthNext = std::hypot(toNext.x(), toNext.y());
    if (radius <= 0 || lengthStart <= 0 || lengthNext <= 0) {
        path.lineTo(corner);
        return;
    }
    const QPointF u1 = toStart / lengthStart;
    const QPointF u2 = toNext / lengthNext;
    const double cosine = std::clamp(u1.x() * u2.x() + u1.y() * u2.y(), -1.0, 1.0);
    const double angle = std::acos(cosine);
    if (angle < 1e-9 || M_PI - angle < 1e-9) { // collinear: no arc fits
        path.lineTo(corner);
        return;
    }
    const double tangentDistance = radius / std::tan(angle / 2);
    const QPointF t1 = corner + u1 * tangentDistance;
    const QPointF t2 = corner + u2 * tangentDistance;
    QPointF bisector = u1 + u2;
    bisector /= std::hypot(bisector.x(), bisector.y());
    const QPointF centre = corner + bisector * (radius / std::sin(angle / 2));
    path.lineTo(t1);
    // Qt angles are degrees, counter-clockwise as seen on a y-down screen.
    const double startAngle = std::atan2(-(t1.y() - centre.y()), t1.x() - centre.x()) * 180 / M_PI;
    const double endAngle = std::atan2(-(t2.y() - centre.y()), t2.x() - centre.x()) * 180 / M_PI;
    double sweep = endAngle - startAngle;
    while (sweep > 180)
        sweep -= 360;
    while (sweep <= -180)
        sweep += 360;
    path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), startAngle, sweep);
}

ShapeClipStyle ShapeClipStyle::fromJson(const JsonReader& reader)
{
    ShapeClipStyle style;
    style.kind = reader.enumOr("kind", style.kind);
    style.fillHex = reader.stringOr("fillHex", style.fillHex);
    style.fillOpacity = reader.doubleOr("fillOpacity", style.fillOpacity);
    style.blurRadius = reader.doubleOr("blurRadius", style.blurRadius);
    style.strokeHex = reader.stringOr("strokeHex", style.strokeHex);
    style.strokeOpacity = reader.doubleOr("strokeOpacity", style.strokeOpacity);
    style.strokeWidth = reader.doubleOr("strokeWidth", style.strokeWidth);
    style.strokeAlignment = reader.enumOr("strokeAlignment", style.strokeAlignment);
    style.feather = reader.doubleOr("feather", style.feather);
    style.strokeJoin = reader.enumOr("strokeJoin", style.strokeJoin);
    style.cornerRadius = reader.doubleOr("cornerRadius", style.cornerRadius);
    style.cornerRadiusTL = reader.optionalDouble("cornerRadiusTL");
    style.cornerRadiusTR = reader.optionalDouble("cornerRadiusTR");
    style.cornerRadiusBL = reader.optionalDouble("cornerRadiusBL");
    style.cornerRadiusBR = reader.optionalDouble("cornerRadiusBR");
    style.polygonSides = reader.intOr<qint64>("polygonSides", style.polygonSides);
    style.starPoints = reader.intOr<qint64>("starPoints", style.starPoints);
    style.starInnerRadius = reader.doubleOr("starInnerRadius", style.starInnerRadius);
    style.pathPoints = reader.listOr<PathPoint>("pathPoints");
    return style;
}

void ShapeClipStyle::writeJson(JsonWriter& writer) const
{
    writer.set("blurRadius", blurRadius);
    writer.set("cornerRadius", cornerRadius);
    writer.setOptional("cornerRadiusBL", cornerRadiusBL);
    writer.setOptional("cornerRadiusBR", cornerRadiusBR);
    writer.setOptional("cornerRadiusTL", cornerRadiusTL);
    writer.setOptional("cornerRadiusTR", cornerRadiusTR);
    if (feather > 0.001)
        writer.set("feather", feather);
    writer.set("fillHex", fillHex);
    writer.set("fillOpacity", fillOpacity);
    writer.set("kind", kind);
    writer.set("pathPoints", pathPoints);
    writer.set("polygonSides", polygonSides);
    writer.set("starInnerRadius", starInnerRadius);
    writer.set("starPoints", starPoints);
    if (strokeAlignment != StrokeAlignment::center)
        writer.set("strokeAlignment", strokeAlignment);
    writer.set("strokeHex", strokeHex);
    writer.set("strokeJoin", strokeJoin);
    writer.set("strokeOpacity", strokeOpacity);
    writer.set("strokeWidth", strokeWidth);
}

QJsonObject ShapeClipStyle::toJson() const { return jsonObjectOf(*this); }

QString ShapeClipStyle::kindDisplayName(Kind kind)
{
    switch (kind) {
    case Kind::rectangle:
    case Kind::roundedRectangle:
        return QStringLiteral("Rectangle");
    case Kind::ellipse:
        return QStringLiteral("Ellipse");
    case Kind::circle:
        return QStringLiteral("Circle");
    case Kind::line:
        return QStringLiteral("Line");
    case Kind::arrow:
        return QStringLiteral("Arrow");
    case Kind::polygon:
        return QStringLiteral("Polygon");
    case Kind::star:
        return QStringLiteral("Star");
    case Kind::path:
        return QStringLiteral("Pen");
    }
    return QStringLiteral("Shape");
}

ShapeClipStyle ShapeClipStyle::solid(Kind kind)
{
    ShapeClipStyle style;
    const bool line = kind == Kind::line;
    style.kind = kind;
    style.fillHex = QStringLiteral("#5AC8FA");
    style.fillOpacity = line ? 0 : 0.55;
    style.strokeHex = line ? QStringLiteral("#1A7AED") : QStringLiteral("#FFFFFF");
    style.strokeOpacity = line ? 1 : 0;
    style.strokeWidth = line ? 4 : 0;
    return style;
}

void ShapeClipStyle::applyKind(Kind newKind)
{
    kind = newKind == Kind::roundedRectangle ? Kind::rectangle : newKind;
    if (newKind == Kind::line) {
        fillOpacity = 0;
        if (strokeWidth < 0.5)
            strokeWidth = 4;
        if (strokeOpacity < 0.05)
            strokeOpacity = 1;
    } else if (fillOpacity < 0.02) {
        fillOpacity = 0.55;
    }
}

bool ShapeClipStyle::shouldFill() const
{
    if (!(fillOpacity > 0.01) || kind == Kind::line || ColorHex::isTransparent(fillHex))
        return false;
    return kind != Kind::path || isClosed(pathPoints);
}

bool ShapeClipStyle::isClosed(const QList<PathPoint>& points)
{
    if (points.size() < 3)
        return false;
    const PathPoint& first = points.first();
    const PathPoint& last = points.last();
    return std::hypot(first.x - last.x, first.y - last.y) < kClosedDistance;
}

const QList<ShapeClipStyle::Kind>& ShapeClipStyle::creationCases()
{
    static const QList<Kind> cases { Kind::rectangle, Kind::ellipse, Kind::circle, Kind::line, Kind::arrow,
        Kind::polygon, Kind::star };
    return cases;
}

QPainterPath ShapeClipStyle::cgPath(const QRectF& rect) const
{
    QPainterPath result;
    switch (kind) {
    case Kind::rectangle:
    case Kind::roundedRectangle: {
        if (cornerRadiusTL || cornerRadiusTR || cornerRadiusBL || cornerRadiusBR) {
            result = perCornerRoundedRect(rect, *this);
            break;
        }
        const double radius = std::max(std::min(rect.width(), rect.height()) * finiteOr(cornerRadius, 0), 0.0);
        if (radius >= 0.5)
            result = arcRoundedRect(rect, radius);
        else
            result.addRect(rect);
        break;
    }
    case Kind::ellipse:
    case Kind::circle:
        result.addEllipse(rect);
        break;
    case Kind::line:
        result.moveTo(rect.left(), rect.center().y());
        result.lineTo(rect.right(), rect.center().y());
        break;
    case Kind::arrow:
        result = arrowPath(rect);
        break;
    case Kind::polygon:
        result = regularPolygon(rect, std::clamp<qint64>(polygonSides, 3, 12));
        break;
    case Kind::star: {
        const double inner = std::isfinite(starInnerRadius) ? std::clamp(starInnerRadius, 0.18, 0.85) : 0.18;
        result = starPath(rect, std::clamp<qint64>(starPoints, 3, 12), inner);
        break;
    }
    case Kind::path:
        result = path(pathPoints, rect, pathPoints.size() >= 3 && isClosed(pathPoints));
        break;
    }
    result.setFillRule(Qt::WindingFill);
    return result;
}

QPainterPath ShapeClipStyle::path(const QList<PathPoint>& points, const QRectF& rect, bool close)
{
    QPainterPath result;
    result.setFillRule(Qt::WindingFill);
    if (points.size() < 2)
        return result;
    const bool boxUnits = std::all_of(points.cbegin(), points.cend(), [](const PathPoint& point) {
        return point.x >= -0.05 && point.x <= 1.05 && point.y >= -0.05 && point.y <= 1.05;
    });
    auto mapped = [&](const PathPoint& point) {
        return boxUnits ? QPointF(rect.left() + point.x * rect.width(), rect.top() + point.y * rect.height())
                        : QPointF(point.x, point.y);
    };
    QPointF previous = mapped(points.first());
    result.moveTo(previous);
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF current = mapped(points[i]);
        addSegment(result, points[i - 1], previous, points[i], current, rect.width(), rect.height());
        previous = current;
    }
    if (!close || points.size() == 2)
        return result;
    const PathPoint& first = points.first();
    const PathPoint& last = points.last();
    if (std::hypot(first.x - last.x, first.y - last.y) >= kClosedDistance)
        addSegment(result, last, previous, first, mapped(first), rect.width(), rect.height());
    result.closeSubpath();
    return result;
}

std::optional<ShapeClipStyle::ContentBounds> ShapeClipStyle::sampledContentBounds(const QList<PathPoint>& points)
{
    if (points.size() < 2)
        return std::nullopt;
    ContentBounds bounds { points.first().x, points.first().y, points.first().x, points.first().y };
    auto add = [&](double x, double y) {
        bounds.minX = std::min(bounds.minX, x);
        bounds.minY = std::min(bounds.minY, y);
        bounds.maxX = std::max(bounds.maxX, x);
        bounds.maxY = std::max(bounds.maxY, y);
    };
    for (qsizetype i = 1; i < points.size(); ++i) {
        const PathPoint& a = points[i - 1];
        const PathPoint& b = points[i];
        const bool outCounts = handleCounts(a.handleOut);
        const bool inCounts = handleCounts(b.handleIn);
        if (!outCounts && !inCounts) {
            add(b.x, b.y);
            continue;
        }
        const QPointF p0(a.x, a.y);
        const QPointF p3(b.x, b.y);
        const QPointF p1 = outCounts ? p0 + QPointF(a.handleOut->dx, a.handleOut->dy) : p0;
        const QPointF p2 = inCounts ? p3 + QPointF(b.handleIn->dx, b.handleIn->dy) : p3;
        for (int j = 1; j <= 24; ++j) {
            const double t = j / 24.0;
            const double u = 1 - t;
            const QPointF point = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
            add(point.x(), point.y());
        }
    }
    if (std::isfinite(bounds.minX) && bounds.maxX > bounds.minX - 0.0000001)
        return bounds;
    return std::nullopt;
}

QList<QPointF> ShapeClipStyle::canvasPolyline(const LayerTransform& transform, const QSizeF& canvasSize) const
{
    if (kind != Kind::path || pathPoints.size() < 2)
        return {};
    const double w = std::max(transform.width, 0.0001) * canvasSize.width();
    const double h = std::max(transform.height, 0.0001) * canvasSize.height();
    const QPointF centre(transform.x * canvasSize.width(), transform.y * canvasSize.height());
    const QRectF box(centre.x() - w / 2, centre.y() - h / 2, w, h);
    const double step = std::max(std::min(w, h) * 0.025, 2.0);
    QList<QPointF> polyline = flattenPath(path(pathPoints, box, isClosed(pathPoints)), step);
    if (std::abs(transform.rotation) > 0.01) {
        const double angle = transform.rotation * M_PI / 180;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        for (QPointF& point : polyline) {
            const QPointF d = point - centre;
            point = centre + QPointF(d.x() * c - d.y() * s, d.x() * s + d.y() * c);
        }
    }
    return polyline;
}

QList<QPointF> flattenPath(const QPainterPath& path, double step)
{
    const double s = std::max(step, 1.0);
    QList<QPointF> points;
    QPointF current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        const QPointF point(element.x, element.y);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            if (!finitePoint(point))
                break;
            current = point;
            if (points.isEmpty() || std::hypot(points.last().x() - point.x(), points.last().y() - point.y()) > 0.5)
                points.append(point);
            break;
        case QPainterPath::LineToElement:
            if (!finitePoint(point))
                break;
            points.append(point);
            current = point;
            break;
        case QPainterPath::CurveToElement: {
            if (i + 2 >= path.elementCount())
                return points;
            const QPointF c1 = point;
            const QPointF c2(path.elementAt(i + 1).x, path.elementAt(i + 1).y);
            const QPointF end(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
            i += 2;
            if (!finitePoint(c1) || !finitePoint(c2) || !finitePoint(end) || !finitePoint(current))
                break;
            const double distance = std::hypot(end.x() - current.x(), end.y() - current.y());
            const double wanted = std::ceil(distance / s);
            const int n = std::clamp(
                std::isfinite(wanted) ? int(std::min(wanted, double(kMaxSamplesPerCurve))) : 2, 2, kMaxSamplesPerCurve);
            for (int k = 1; k <= n; ++k) {
                const double t = double(k) / n;
                const double u = 1 - t;
                points.append(u * u * u * current + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * end);
            }
            current = end;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return points;
}

} // namespace velotrine
