#include "Render/Layers/LayerMotion.h"

#include "Core/Timeline/LayerFrameStyle.h"
#include "Render/Masks/LayerMasks.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDistanceBase = 64;
constexpr double kWFloor = 0.00001;

double radians(double degrees) { return degrees * kPi / 180.0; }

// M = R . M for a rotation R whose non-identity entries are given.
void leftMultiply(PoseMatrix& matrix, const double (&r)[4][4])
{
    PoseMatrix result;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += r[i][k] * matrix.m[k][j];
            result.m[i][j] = sum;
        }
    matrix = result;
}

QPointF cubicPoint(QPointF a, QPointF c1, QPointF c2, QPointF b, double t)
{
    const double u = 1 - t;
    return u * u * u * a + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * b;
}

} // namespace

void PoseMatrix::rotateZ(double degrees)
{
    const double c = std::cos(radians(degrees));
    const double s = std::sin(radians(degrees));
    const double r[4][4] = { { c, s, 0, 0 }, { -s, c, 0, 0 }, { 0, 0, 1, 0 }, { 0, 0, 0, 1 } };
    leftMultiply(*this, r);
}

void PoseMatrix::rotateY(double degrees)
{
    const double c = std::cos(radians(degrees));
    const double s = std::sin(radians(degrees));
    const double r[4][4] = { { c, 0, -s, 0 }, { 0, 1, 0, 0 }, { s, 0, c, 0 }, { 0, 0, 0, 1 } };
    leftMultiply(*this, r);
}

void PoseMatrix::rotateX(double degrees)
{
    const double c = std::cos(radians(degrees));
    const double s = std::sin(radians(degrees));
    const double r[4][4] = { { 1, 0, 0, 0 }, { 0, c, s, 0 }, { 0, -s, c, 0 }, { 0, 0, 0, 1 } };
    leftMultiply(*this, r);
}

QTransform PoseMatrix::planeTransform() const
{
    return QTransform(m[0][0], m[0][1], m[0][3], m[1][0], m[1][1], m[1][3], m[3][0], m[3][1], m[3][3]);
}

bool LayerMotion::isTilted(const LayerTransform& t)
{
    return std::abs(t.rotateX) > kTiltThreshold || std::abs(t.rotateY) > kTiltThreshold;
}

QRectF LayerMotion::box(const LayerTransform& t, const QSizeF& canvasSize)
{
    const double W = canvasSize.width();
    const double H = canvasSize.height();
    double w = W * std::max(std::isnan(t.width) ? 0.02 : t.width, 0.02);
    if (!(w >= 8))
        w = 8;
    double h = H * std::max(std::isnan(t.height) ? 0.015 : t.height, 0.015);
    if (!(h >= 6))
        h = 6;
    return QRectF(W * t.x - w / 2, H * t.y - h / 2, w, h);
}

PoseMatrix LayerMotion::poseMatrix(const LayerTransform& t, const QSizeF& boxSize)
{
    PoseMatrix matrix;
    if (isTilted(t)) {
        const double longest = std::max(boxSize.width(), boxSize.height());
        const double strength = std::isnan(t.perspective) ? 0.05 : std::clamp(t.perspective, 0.05, 1.0);
        const double distance = std::max(longest, kDistanceBase) / strength;
        matrix.m[2][3] = -1 / distance;
    }
    if (std::abs(t.rotation) > kAngleThreshold)
        matrix.rotateZ(t.rotation);
    if (std::abs(t.rotateY) > kAngleThreshold)
        matrix.rotateY(t.rotateY);
    if (std::abs(t.rotateX) > kAngleThreshold)
        matrix.rotateX(t.rotateX);
    return matrix;
}

QPointF LayerMotion::project(const PoseMatrix& matrix, QPointF p, QPointF centre)
{
    const auto& m = matrix.m;
    const double X = p.x() * m[0][0] + p.y() * m[1][0] + m[3][0];
    const double Y = p.x() * m[0][1] + p.y() * m[1][1] + m[3][1];
    double W = p.x() * m[0][3] + p.y() * m[1][3] + m[3][3];
    if (std::abs(W) < kWFloor)
        W = 1;
    return QPointF(X / W + centre.x(), Y / W + centre.y());
}

LayerMotion::Corners LayerMotion::projectedCorners(const QRectF& rect, const LayerTransform& t)
{
    const PoseMatrix m = poseMatrix(t, rect.size());
    const double hw = rect.width() / 2;
    const double hh = rect.height() / 2;
    const QPointF c = rect.center();
    return { project(m, { -hw, -hh }, c), project(m, { hw, -hh }, c), project(m, { hw, hh }, c),
        project(m, { -hw, hh }, c) };
}

QPainterPath LayerMotion::projectedLocalPath(
    const QPainterPath& path, const QRectF& box, const LayerTransform& t, int samplesPerCurve)
{
    const PoseMatrix m = poseMatrix(t, box.size());
    const QPointF half(box.width() / 2, box.height() / 2);
    const QPointF centre = box.center();
    auto proj = [&](QPointF p) { return project(m, p - half, centre); };
    const int n = std::max(samplesPerCurve, 1);
    QPainterPath result;
    result.setFillRule(path.fillRule());
    QPointF current(0, 0);
    QPointF subpathStart(0, 0);
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            // Qt closes a subpath by a line back to its start followed by a move; a close
            // leaves the current point where it was.
            result.moveTo(proj(element));
            current = subpathStart = element;
            break;
        case QPainterPath::LineToElement:
            result.lineTo(proj(element));
            current = element;
            break;
        case QPainterPath::CurveToElement: {
            const QPointF c1 = element;
            const QPointF c2 = path.elementAt(i + 1);
            const QPointF end = path.elementAt(i + 2);
            for (int k = 1; k <= n; ++k)
                result.lineTo(proj(cubicPoint(current, c1, c2, end, double(k) / n)));
            current = end;
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    (void)subpathStart;
    return result;
}

QPainterPath LayerMotion::holePath(const LayerTransform& t, const QSizeF& canvasSize)
{
    const QRectF b = box(t, canvasSize);
    const QPainterPath local = LayerFrameStyle::maskPath(t, QRectF(0, 0, b.width(), b.height()));
    if (isTilted(t))
        return projectedLocalPath(local, b, t, 10);
    QPainterPath placed = local.translated(b.topLeft());
    if (!(std::abs(t.rotation) < kAngleThreshold)) {
        QTransform turn;
        turn.translate(b.center().x(), b.center().y());
        turn.rotate(t.rotation);
        turn.translate(-b.center().x(), -b.center().y());
        placed = turn.map(placed);
    }
    return placed;
}

QList<QPointF> LayerMotion::resample(const QPainterPath& path, int count)
{
    QList<QPointF> polyline;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
        case QPainterPath::LineToElement:
            polyline.append(element);
            break;
        case QPainterPath::CurveToElement: {
            const QPointF c1 = element;
            const QPointF c2 = path.elementAt(i + 1);
            const QPointF end = path.elementAt(i + 2);
            if (polyline.isEmpty()) {
                polyline.append(end);
            } else {
                const QPointF start = polyline.last();
                for (int k = 1; k <= 24; ++k)
                    polyline.append(cubicPoint(start, c1, c2, end, k / 24.0));
            }
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    if (polyline.size() < 2)
        return polyline;
    // Close: Qt writes the closing line as a line element back to the start already; a
    // loop whose last point is within 0.5 of its first gets no extra point either way.
    std::vector<double> lengths(size_t(polyline.size()), 0.0);
    for (qsizetype i = 1; i < polyline.size(); ++i)
        lengths[size_t(i)] = lengths[size_t(i - 1)]
            + std::hypot(polyline[i].x() - polyline[i - 1].x(), polyline[i].y() - polyline[i - 1].y());
    const double total = std::max(lengths.back(), 0.001);
    const int n = count >= 5 ? count : 4;
    const int last = int(polyline.size()) - 1;
    QList<QPointF> samples;
    samples.reserve(n);
    for (int j = 0; j < n; ++j) {
        const double s = double(j) / n * total;
        int k = last;
        for (int i = 1; i <= last; ++i)
            if (s <= lengths[size_t(i)]) {
                k = i;
                break;
            }
        k = std::clamp(k, 1, last);
        const double span = lengths[size_t(k)] - lengths[size_t(k - 1)];
        const double u = span > 0 ? (s - lengths[size_t(k - 1)]) / span : 0.0;
        samples.append(polyline[k - 1] + u * (polyline[k] - polyline[k - 1]));
    }
    return samples;
}

QList<QPointF> LayerMotion::sampleLocalPoints(const ShapeClipStyle& style, const QSizeF& boxSize, int samples)
{
    const int n = std::max(samples, 16);
    const double w = boxSize.width();
    const double h = boxSize.height();
    if (style.kind == ShapeClipStyle::Kind::ellipse || style.kind == ShapeClipStyle::Kind::circle) {
        QList<QPointF> points;
        points.reserve(n);
        for (int i = 0; i < n; ++i) {
            const double theta = 2 * kPi * i / n;
            points.append(QPointF(w / 2 + w / 2 * std::cos(theta), h / 2 + h / 2 * std::sin(theta)));
        }
        return points;
    }
    return resample(style.cgPath(QRectF(0, 0, w, h)), n);
}

QList<QPointF> LayerMotion::canvasPoints(
    const QList<QPointF>& localPoints, const LayerTransform& t, const QSizeF& canvasSize)
{
    const QRectF b = box(t, canvasSize);
    const PoseMatrix m = poseMatrix(t, b.size());
    const QPointF half(b.width() / 2, b.height() / 2);
    QList<QPointF> points;
    points.reserve(localPoints.size());
    for (const QPointF& p : localPoints) {
        QPointF c = p - half;
        if (t.flipHorizontal)
            c.setX(-c.x());
        if (t.flipVertical)
            c.setY(-c.y());
        points.append(project(m, c, b.center()));
    }
    return points;
}

QPainterPath LayerMotion::tessellatedPosedPath(
    const ShapeClipStyle& style, const LayerTransform& t, const QSizeF& canvasSize, int samples)
{
    const QRectF b = box(t, canvasSize);
    const QList<QPointF> points = canvasPoints(sampleLocalPoints(style, b.size(), samples), t, canvasSize);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    bool closed = true;
    if (style.kind == ShapeClipStyle::Kind::line)
        closed = false;
    else if (style.kind == ShapeClipStyle::Kind::path)
        closed = ShapeClipStyle::isClosed(style.pathPoints);
    if (closed)
        path.closeSubpath();
    return path;
}

double LayerMotion::featherPoints(const LayerTransform& t, double boxW, double boxH)
{
    return MaskFeather::radius(t.maskFeather, boxW, boxH);
}

} // namespace velotrine
