#include "Features/Editor/Preview/Chrome/KeyDisplayRowDrag.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrinePalette.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <utility>

namespace velotrine {

void KeyDisplayRowDrag::begin(
    const KeyDisplaySettings& settings, const QRectF& row, const QSizeF& canvasSize, QPointF point, Callbacks callbacks)
{
    m_baseline = settings;
    m_live = settings;
    m_sentLive = false;
    m_start = point;
    m_rowSize = row.size();
    m_canvasSize = canvasSize;
    m_callbacks = std::move(callbacks);
    if (m_callbacks.onSelect)
        m_callbacks.onSelect();
}

CanvasSnapEngine::Result KeyDisplayRowDrag::snappedPosition(const KeyDisplaySettings& baseline, QSizeF travel,
    const QSizeF& rowSize, const QSizeF& canvasSize, const CanvasSnapConfig& snap)
{
    const double W = std::max(canvasSize.width(), 1.0);
    const double H = std::max(canvasSize.height(), 1.0);
    LayerTransform box = LayerTransform::identity;
    box.x = std::clamp(baseline.x + travel.width() / W, kLowestPosition, kHighestPosition);
    box.y = std::clamp(baseline.y + travel.height() / H, kLowestPosition, kHighestPosition);
    // The row's own box, so its edges and centre meet the lines as any layer's do.
    box.width = rowSize.width() / W;
    box.height = rowSize.height() / H;
    return CanvasSnapEngine::snapMove(box, snap.guides, snap.enabled, snap.threshold);
}

void KeyDisplayRowDrag::step(QPointF point, const CanvasSnapConfig& snap)
{
    if (!m_baseline)
        return;
    const QPointF travel = point - m_start;
    const CanvasSnapEngine::Result snapped
        = snappedPosition(*m_baseline, QSizeF(travel.x(), travel.y()), m_rowSize, m_canvasSize, snap);
    snap.publish(snapped.snappedVertical, snapped.snappedHorizontal);
    KeyDisplaySettings next = m_live;
    next.x = snapped.transform.x;
    next.y = snapped.transform.y;
    if (next.x == m_live.x && next.y == m_live.y)
        return;
    m_live = next;
    m_sentLive = true;
    if (m_callbacks.onLive)
        m_callbacks.onLive(m_live);
}

void KeyDisplayRowDrag::end()
{
    if (!m_baseline)
        return;
    const KeyDisplaySettings before = *std::exchange(m_baseline, std::nullopt);
    const bool sent = std::exchange(m_sentLive, false);
    const Callbacks callbacks = std::exchange(m_callbacks, {});
    if (sent && callbacks.onCommit)
        callbacks.onCommit(before, m_live);
}

void KeyDisplayRowDrag::paintOutline(QPainter& painter, const QRectF& row, double chipRadius)
{
    if (row.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(VelotrineChromeContext::palette().controlAccent, kOutlineWidth));
    painter.setBrush(Qt::NoBrush);
    const double inset = kOutlineWidth / 2;
    const QRectF outer = row.adjusted(-kOutlineGrowth, -kOutlineGrowth, kOutlineGrowth, kOutlineGrowth);
    const QRectF inner = outer.adjusted(inset, inset, -inset, -inset);
    const double r
        = std::clamp(chipRadius + kOutlineExtraRadius - inset, 0.0, std::min(inner.width(), inner.height()) / 2);
    painter.drawRoundedRect(inner, r, r);
    painter.restore();
}

} // namespace velotrine
