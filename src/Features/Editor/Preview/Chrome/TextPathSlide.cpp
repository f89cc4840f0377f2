#include "Features/Editor/Preview/Chrome/TextPathSlide.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrinePalette.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velotrine {

std::optional<QUuid> TextPathSlide::clipID() const { return m_baseline ? std::optional(m_baseline->id) : std::nullopt; }

void TextPathSlide::begin(const TimelineClip& shown, QPointF point, double canvasWidth, Callbacks callbacks)
{
    m_baseline = shown;
    m_live.reset();
    m_start = point;
    m_canvasWidth = canvasWidth;
    m_callbacks = std::move(callbacks);
}

double TextPathSlide::slidOffset(double baselineOffset, double travel, double canvasWidth)
{
    const double offset = baselineOffset + travel / std::max(canvasWidth, kMinimumWidth);
    return std::isfinite(offset) ? std::clamp(offset, 0.0, 1.0) : std::clamp(baselineOffset, 0.0, 1.0);
}

void TextPathSlide::step(QPointF point)
{
    if (!m_baseline || !m_baseline->textStyle)
        return;
    TimelineClip next = *m_baseline;
    next.textStyle->pathOffset = slidOffset(m_baseline->textStyle->pathOffset, point.x() - m_start.x(), m_canvasWidth);
    const TimelineClip& shown = m_live ? *m_live : *m_baseline;
    if (shown.textStyle->pathOffset == next.textStyle->pathOffset)
        return;
    m_live = next;
    if (m_callbacks.onLive)
        m_callbacks.onLive(next);
}

void TextPathSlide::end()
{
    if (!m_baseline)
        return;
    const TimelineClip before = *std::exchange(m_baseline, std::nullopt);
    const std::optional<TimelineClip> after = std::exchange(m_live, std::nullopt);
    const Callbacks callbacks = std::exchange(m_callbacks, {});
    if (after && callbacks.onCommit)
        callbacks.onCommit(before, *after);
}

void TextPathSlide::cancel()
{
    m_baseline.reset();
    m_live.reset();
    m_callbacks = {};
}

void TextPathSlide::paintGuide(QPainter& painter, const QList<QPointF>& points)
{
    if (points.size() < 2)
        return;
    QPainterPath path;
    path.moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    QColor accent = VelotrineChromeContext::palette().controlAccent;
    accent.setAlphaF(float(kGuideOpacity));
    QPen pen(accent, 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    pen.setDashPattern({ 4, 3 }); // in line widths: 4 and 3 points at width 1
    pen.setDashOffset(0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

} // namespace velotrine
