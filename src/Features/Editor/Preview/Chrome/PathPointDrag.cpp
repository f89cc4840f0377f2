#include "Features/Editor/Preview/Chrome/PathPointDrag.h"

#include "Core/Models/ShapeClipStyle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velotrine {

std::optional<QUuid> PathPointDrag::clipID() const
{
    if (!m_baseline)
        return std::nullopt;
    return m_baseline->id;
}

bool PathPointDrag::begin(const CanvasChromeConfig& config, const PathPointKnobs::Knob& knob, QPointF canvasPoint)
{
    if (m_baseline || !config.clip.shapeStyle)
        return false;
    const QList<PathPoint>& points = config.clip.shapeStyle->pathPoints;
    if (knob.index < 0 || knob.index >= points.size())
        return false;
    m_config = config;
    m_baseline = config.clip;
    m_live = config.clip;
    m_index = knob.index;
    m_kind = knob.kind;
    m_startCanvas = canvasPoint;
    m_startPoint = points[knob.index];
    const double w = config.box.width();
    switch (knob.kind) {
    case PathPointKnobs::KnobKind::anchor:
        m_startHandle = {};
        break;
    case PathPointKnobs::KnobKind::handleOut:
        m_startHandle = PathPointKnobs::isUsable(m_startPoint.handleOut) ? *m_startPoint.handleOut
                                                                         : PathPointKnobs::defaultHandle(knob.kind, w);
        break;
    case PathPointKnobs::KnobKind::handleIn:
        m_startHandle = PathPointKnobs::isUsable(m_startPoint.handleIn) ? *m_startPoint.handleIn
                                                                        : PathPointKnobs::defaultHandle(knob.kind, w);
        break;
    }
    return true;
}

QList<PathPoint> PathPointDrag::edited(QList<PathPoint> points, int index, PathPointKnobs::KnobKind kind,
    const PathPoint& startPoint, const PathTangent& startHandle, QPointF delta, double rotationDegrees, QSizeF box,
    bool breakSymmetry)
{
    if (index < 0 || index >= points.size())
        return points;
    const bool wasClosed = ShapeClipStyle::isClosed(points);
    const double theta = -rotationDegrees * std::numbers::pi / 180;
    const double lx = delta.x() * std::cos(theta) - delta.y() * std::sin(theta);
    const double ly = delta.x() * std::sin(theta) + delta.y() * std::cos(theta);
    const double w = std::max(box.width(), 1.0);
    const double h = std::max(box.height(), 1.0);
    PathPoint& point = points[index];
    switch (kind) {
    case PathPointKnobs::KnobKind::anchor:
        point.x = std::clamp(startPoint.x + lx / w, kAnchorMinimum, kAnchorMaximum);
        point.y = std::clamp(startPoint.y + ly / h, kAnchorMinimum, kAnchorMaximum);
        break;
    case PathPointKnobs::KnobKind::handleOut:
    case PathPointKnobs::KnobKind::handleIn: {
        const PathTangent dragged { startHandle.dx + lx / w, startHandle.dy + ly / h };
        const PathTangent mirrored { -dragged.dx, -dragged.dy };
        const bool out = kind == PathPointKnobs::KnobKind::handleOut;
        (out ? point.handleOut : point.handleIn) = dragged;
        if (!breakSymmetry)
            (out ? point.handleIn : point.handleOut) = mirrored;
        break;
    }
    }
    if (wasClosed && points.size() >= 2)
        points.last() = points.first();
    return points;
}

void PathPointDrag::step(QPointF canvasPoint, bool breakSymmetry)
{
    if (!m_baseline || !m_live || !m_live->shapeStyle)
        return;
    if (!std::isfinite(canvasPoint.x()) || !std::isfinite(canvasPoint.y()))
        return;
    TimelineClip live = *m_live;
    live.shapeStyle->pathPoints = edited(live.shapeStyle->pathPoints, m_index, m_kind, m_startPoint, m_startHandle,
        canvasPoint - m_startCanvas, m_baseline->transform.rotation, m_config.box.size(), breakSymmetry);
    m_live = live;
    if (m_config.onLive)
        m_config.onLive(live);
}

void PathPointDrag::end()
{
    if (!m_baseline)
        return;
    const TimelineClip before = *m_baseline;
    const TimelineClip after = m_live.value_or(before);
    const auto commit = m_config.onCommit;
    m_baseline.reset();
    m_live.reset();
    m_config = {};
    if (commit)
        commit(before, after);
}

std::optional<QUuid> PathPointDrag::revert()
{
    const std::optional<QUuid> id = clipID();
    m_baseline.reset();
    m_live.reset();
    m_config = {};
    return id;
}

} // namespace velotrine
