#include "Features/Editor/Preview/Chrome/CanvasLayerResizeChrome.h"

#include "Core/Timeline/CanvasSnapEngine.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velotrine {

std::optional<QUuid> CanvasLayerResizeChrome::clipID() const
{
    if (!m_baseline)
        return std::nullopt;
    return m_baseline->id;
}

bool CanvasLayerResizeChrome::begin(const CanvasChromeConfig& config, DragKind kind)
{
    if (m_kind != DragKind::none)
        return false;
    m_kind = kind;
    m_config = config;
    m_baseline = config.clip;
    m_lastLive = config.clip;
    m_start = {};
    m_start.pose = config.clip.transform;
    m_start.canvasSize = config.canvasSize;
    m_start.minWidth = config.minWidth;
    m_start.minHeight = config.minHeight;
    m_start.keepAspect = config.keepAspect;
    m_pendingDegrees.reset();
    return true;
}

bool CanvasLayerResizeChrome::beginResize(
    const CanvasChromeConfig& config, Corner corner, QPointF point, double viewScale)
{
    if (!begin(config, DragKind::resizeCorner))
        return false;
    m_handle = corner;
    m_start.point = point;
    m_start.viewScale = viewScale;
    m_lockToWidth = true;
    return true;
}

bool CanvasLayerResizeChrome::beginEdgeResize(
    const CanvasChromeConfig& config, Edge edge, QPointF point, double viewScale)
{
    if (!begin(config, DragKind::resizeEdge))
        return false;
    m_handle = edge;
    m_start.point = point;
    m_start.viewScale = viewScale;
    m_lockToWidth = true;
    return true;
}

bool CanvasLayerResizeChrome::beginRotate(const CanvasChromeConfig& config, QPointF centre, QPointF point)
{
    if (!begin(config, DragKind::rotate))
        return false;
    m_centre = centre;
    m_liveDegrees = config.clip.transform.rotation;
    m_lastPointerAngle = std::atan2(point.y() - centre.y(), point.x() - centre.x());
    return true;
}

bool CanvasLayerResizeChrome::beginRadius(const CanvasChromeConfig& config, int corner, QPointF point, double viewScale)
{
    if (!begin(config, DragKind::radius))
        return false;
    m_radiusCorner = std::clamp(corner, 0, 3);
    m_start.point = point;
    m_viewScale = viewScale;
    const double r = std::max(config.cornerRadius, 0.0);
    const double shortSide = std::min(config.box.width(), config.box.height());
    const double fraction = shortSide >= 1 ? r / shortSide : r;
    m_radiusStart = std::max(fraction, config.clip.transform.cornerRadius);
    return true;
}

void CanvasLayerResizeChrome::report(const LayerTransform& transform, std::optional<double> shapeRadius)
{
    TimelineClip live = *m_baseline;
    live.transform = transform;
    if (m_config.syncEdited)
        live = m_config.syncEdited(live);
    else if (shapeRadius && live.shapeStyle && ShapeClipStyle::supportsCornerRadius(live.shapeStyle->kind))
        live.shapeStyle->cornerRadius = *shapeRadius;
    m_lastLive = live;
    if (m_config.onLive)
        m_config.onLive(live);
}

void CanvasLayerResizeChrome::resizeStep(QPointF point, const CanvasSnapConfig& snap, Qt::KeyboardModifiers modifiers)
{
    if ((m_kind != DragKind::resizeCorner && m_kind != DragKind::resizeEdge) || !m_baseline)
        return;
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
        return;
    const bool fromCentre = modifiers & Qt::ShiftModifier;
    const CanvasResizeGeometry::Delta delta = CanvasResizeGeometry::windowDelta(m_start, point, m_lockToWidth);
    m_lockToWidth = delta.lockToWidth;
    LayerTransform transform = m_kind == DragKind::resizeCorner
        ? CanvasResizeGeometry::cornerResize(m_start, std::get<Corner>(m_handle), delta, fromCentre)
        : CanvasResizeGeometry::edgeResize(m_start, std::get<Edge>(m_handle), delta, fromCentre);
    if (modifiers & Qt::AltModifier) {
        transform = CanvasSnapEngine::clamped(transform);
    } else {
        const double threshold = std::max(kResizeThresholdShare * snap.threshold, kMinimumResizeThreshold);
        const CanvasSnapEngine::Result snapped
            = CanvasSnapEngine::snapResize(transform, snap.guides, snap.enabled, threshold);
        snap.publish(snapped.snappedVertical, snapped.snappedHorizontal);
        transform = snapped.transform;
    }
    report(transform);
}

void CanvasLayerResizeChrome::rotatePointerStep(QPointF point, bool shift)
{
    if (m_kind != DragKind::rotate)
        return;
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()) || !std::isfinite(m_centre.x())
        || !std::isfinite(m_centre.y()))
        return;
    const double angle = std::atan2(point.y() - m_centre.y(), point.x() - m_centre.x());
    double d = angle - m_lastPointerAngle;
    while (d > std::numbers::pi)
        d -= 2 * std::numbers::pi;
    while (d < -std::numbers::pi)
        d += 2 * std::numbers::pi;
    m_lastPointerAngle = angle;
    m_liveDegrees += d * 180 / std::numbers::pi;
    double value = m_liveDegrees;
    if (!std::isfinite(value))
        value = 0;
    else if (shift)
        value = std::round(value / kRotateStepDegrees) * kRotateStepDegrees; // halves away from zero
    m_pendingDegrees = value;
    if (m_flushScheduled)
        return;
    m_flushScheduled = true;
    QPointer<CanvasLayerResizeChrome> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->flushRotation();
        },
        Qt::QueuedConnection);
}

void CanvasLayerResizeChrome::flushRotation()
{
    m_flushScheduled = false;
    if (m_kind != DragKind::rotate || !m_pendingDegrees)
        return;
    const double degrees = *m_pendingDegrees;
    m_pendingDegrees.reset();
    applyRotateDegrees(degrees);
}

void CanvasLayerResizeChrome::applyRotateDegrees(double degrees)
{
    if (m_kind != DragKind::rotate || !m_baseline || !std::isfinite(degrees))
        return;
    LayerTransform transform = m_start.pose;
    transform.rotation = degrees;
    report(transform);
}

void CanvasLayerResizeChrome::radiusStep(QPointF point)
{
    if (m_kind != DragKind::radius || !m_baseline)
        return;
    const double s = std::max(std::min(m_config.box.width(), m_config.box.height()), 1.0);
    const double k = std::max(m_viewScale, 0.001);
    const double dx = (point.x() - m_start.point.x()) / k;
    const double dy = (point.y() - m_start.point.y()) / k;
    const double a = -m_start.pose.rotation * std::numbers::pi / 180;
    const double along = dx * std::cos(a) - dy * std::sin(a);
    const double across = dy * std::cos(a) + dx * std::sin(a);
    double inward = 0;
    switch (Corner(m_radiusCorner)) {
    case Corner::topLeading:
        inward = along + across;
        break;
    case Corner::topTrailing:
        inward = across - along;
        break;
    case Corner::bottomLeading:
        inward = along - across;
        break;
    case Corner::bottomTrailing:
        inward = -along - across;
        break;
    }
    if (!std::isfinite(inward))
        return;
    const double radius = std::clamp(m_radiusStart + inward / s, 0.0, 0.5);
    LayerTransform transform = m_start.pose;
    transform.cornerRadius = radius;
    if (transform.maskShape != LayerTransform::MaskShape::circle)
        transform.maskShape = LayerTransform::MaskShape::rounded;
    report(transform, radius);
}

double CanvasLayerResizeChrome::normalisedRotation(double degrees, double baselineDegrees)
{
    if (!std::isfinite(degrees))
        return std::isfinite(baselineDegrees) ? baselineDegrees : 0.0;
    double r = std::fmod(degrees, 360.0);
    if (r > 180)
        r -= 360;
    else if (r < -180)
        r += 360;
    return r == 0 ? 0.0 : r; // no negative zero
}

void CanvasLayerResizeChrome::end()
{
    if (m_kind == DragKind::none)
        return;
    if (m_kind == DragKind::rotate && m_pendingDegrees) {
        const double degrees = *m_pendingDegrees;
        m_pendingDegrees.reset();
        applyRotateDegrees(degrees);
    }
    if (m_baseline) {
        TimelineClip final = m_lastLive.value_or(*m_baseline);
        if (m_kind == DragKind::rotate)
            final.transform.rotation = normalisedRotation(final.transform.rotation, m_baseline->transform.rotation);
        if (m_config.syncEdited)
            final = m_config.syncEdited(final);
        const TimelineClip before = *m_baseline;
        const auto commit = m_config.onCommit;
        reset();
        if (commit)
            commit(before, final);
        return;
    }
    reset();
}

std::optional<QUuid> CanvasLayerResizeChrome::revert()
{
    const std::optional<QUuid> id = clipID();
    reset();
    return id;
}

void CanvasLayerResizeChrome::reset()
{
    m_kind = DragKind::none;
    m_baseline.reset();
    m_lastLive.reset();
    m_pendingDegrees.reset();
    m_config = {};
}

} // namespace velotrine
