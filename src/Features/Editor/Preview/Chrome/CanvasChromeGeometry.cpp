#include "Features/Editor/Preview/Chrome/CanvasChromeGeometry.h"

#include "Core/Timeline/CanvasRotationMath.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

double chromeDistance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

bool withinSquare(QPointF point, QPointF centre, double side)
{
    return std::abs(point.x() - centre.x()) <= side / 2 && std::abs(point.y() - centre.y()) <= side / 2;
}

// A path's ends 0.002 or more apart (box units) leave it open.
bool isClosedChromePath(const QList<PathPoint>& points)
{
    if (points.size() < 2)
        return false;
    return std::hypot(points.first().x - points.last().x, points.first().y - points.last().y) < 0.002;
}

} // namespace

CanvasChromeGeometry::CanvasChromeGeometry(const CanvasChromeConfig& config, const QTransform& canvasToWidget)
    : m_config(config)
{
    const QRectF& box = config.box;
    QTransform pose;
    pose.translate(box.center().x(), box.center().y());
    pose.rotate(config.clip.transform.rotation);
    pose.translate(-box.width() / 2, -box.height() / 2);
    m_localToWidget = pose * config.extraTransform * canvasToWidget;
    m_widgetToLocal = m_localToWidget.inverted();
    if (inPathMode())
        m_pathKnobs = PathPointKnobs(config.pathPoints, config.selectedPathPoint, box.size());
}

bool CanvasChromeGeometry::inPathMode() const { return m_config.pathChrome && m_config.pathPoints.size() > 1; }

bool CanvasChromeGeometry::showsRadiusHandles() const
{
    return m_config.showsRadiusHandle && !inPathMode() && boxWidth() > kRadiusHandleMinimumBox
        && boxHeight() > kRadiusHandleMinimumBox;
}

bool CanvasChromeGeometry::showsEdgeKnobs() const
{
    return showsResizeKnobs() && m_config.showsEdgeHandles && !m_config.keepAspect;
}

bool CanvasChromeGeometry::showsResizeKnobs() const { return !(m_config.pathChrome && m_config.hidePathBounds); }

bool CanvasChromeGeometry::showsOutline() const { return showsResizeKnobs(); }

std::array<QPointF, 4> CanvasChromeGeometry::radiusHandles() const
{
    return CanvasRotationMath::radiusHandlePoints(m_config.cornerRadius, boxWidth(), boxHeight());
}

std::array<QPointF, 4> CanvasChromeGeometry::corners() const
{
    const double w = boxWidth();
    const double h = boxHeight();
    return { QPointF(0, 0), QPointF(w, 0), QPointF(0, h), QPointF(w, h) };
}

std::array<QPointF, 4> CanvasChromeGeometry::edgeMiddles() const
{
    const double w = boxWidth();
    const double h = boxHeight();
    return { QPointF(w / 2, 0), QPointF(w / 2, h), QPointF(0, h / 2), QPointF(w, h / 2) };
}

QPointF CanvasChromeGeometry::rotateKnob() const { return { boxWidth() / 2, -std::min(kPad - 8, kStalkLength) }; }

QPointF CanvasChromeGeometry::stalkFoot() const { return { boxWidth() / 2, 0 }; }

std::optional<int> CanvasChromeGeometry::nearestRadiusHandle(QPointF local, double reach) const
{
    std::optional<int> nearest;
    double best = 0;
    const std::array<QPointF, 4> handles = radiusHandles();
    for (int i = 0; i < 4; ++i) {
        const double d = chromeDistance(local, handles[i]);
        if (d <= reach && (!nearest || d < best)) {
            nearest = i;
            best = d;
        }
    }
    return nearest;
}

CanvasChromeGeometry::Hit CanvasChromeGeometry::hitTest(QPointF local, Enabled enabled) const
{
    const bool radius = showsRadiusHandles();
    if (enabled.radius && radius)
        if (const std::optional<int> handle = nearestRadiusHandle(local, kRadiusHitReach))
            return { Region::radius, *handle };
    if (enabled.knobs && showsResizeKnobs()) {
        // The bridge passes a press within its own reach on; the knob takes that too.
        const double reach = std::min(std::min(boxWidth(), boxHeight()) * 0.4, kPassKnobReach);
        const std::array<QPointF, 4> cornerPoints = corners();
        for (int i = 0; i < 4; ++i) {
            if (withinSquare(local, cornerPoints[i], kCornerHitSquare)
                || chromeDistance(local, cornerPoints[i]) <= reach)
                return { Region::corner, i };
        }
        if (showsEdgeKnobs()) {
            const std::array<QPointF, 4> edges = edgeMiddles();
            for (int i = 0; i < 4; ++i) {
                if (withinSquare(local, edges[i], kEdgeHitSquare) || chromeDistance(local, edges[i]) <= 0.72 * reach)
                    return { Region::edge, i };
            }
        }
    }
    if (enabled.rotate) {
        if (radius && nearestRadiusHandle(local, kRadiusHitReach))
            return {}; // the radius handles stay reachable
        if (m_config.rotateToolActive) {
            const QRectF padded(-kPad, -kPad, boxWidth() + 2 * kPad, boxHeight() + 2 * kPad);
            if (padded.contains(local)
                && !CanvasRotationMath::isOnResizeKnob(local, QRectF(0, 0, boxWidth(), boxHeight())))
                return { Region::rotate, 0 };
        } else if (chromeDistance(local, rotateKnob()) <= kRotateHitReach) {
            return { Region::rotate, 0 };
        }
    }
    return {};
}

bool CanvasChromeGeometry::passesOnPathPoints(QPointF local) const { return m_pathKnobs.hitTest(local).has_value(); }

bool CanvasChromeGeometry::passesThrough(QPointF local) const
{
    const double w = boxWidth();
    const double h = boxHeight();
    if (w <= 1 || h <= 1)
        return false;
    const QRectF box(0, 0, w, h);
    if (m_config.rotateToolActive) {
        const QRectF padded(-kPad, -kPad, w + 2 * kPad, h + 2 * kPad);
        if (padded.contains(local) && !CanvasRotationMath::isOnResizeKnob(local, box))
            return true;
    }
    if (chromeDistance(local, rotateKnob()) <= kPassKnobReach)
        return true;
    if (showsRadiusHandles() && nearestRadiusHandle(local, kPassRadiusReach))
        return true;
    const bool path = inPathMode();
    const bool knobs
        = showsResizeKnobs() && (!path || (m_config.pathPoints.size() >= 3 && isClosedChromePath(m_config.pathPoints)));
    if (knobs) {
        const double reach = std::min(std::min(w, h) * 0.4, kPassKnobReach);
        if (reach > 1) {
            for (const QPointF& corner : corners()) {
                if (chromeDistance(local, corner) <= reach)
                    return true;
            }
            if (showsEdgeKnobs()) {
                for (const QPointF& edge : edgeMiddles()) {
                    if (chromeDistance(local, edge) <= 0.72 * reach)
                        return true;
                }
            }
        }
    }
    return path && passesOnPathPoints(local);
}

} // namespace velotrine
