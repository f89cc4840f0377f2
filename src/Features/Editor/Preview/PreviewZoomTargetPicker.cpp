#include "Features/Editor/Preview/PreviewZoomTargetPicker.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Timeline/CanvasScreenPlateGeometry.h"
#include "Core/Timeline/LayerFrameStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace velotrine {

PreviewZoomTargetPicker::PreviewZoomTargetPicker(const std::optional<TimelineClip>& activeScreenClip, double time,
    const QSizeF& canvasSize, const CanvasPresentationLayout::Result& layout, const CanvasSettings& canvas,
    const QSizeF& captureSize)
{
    m_plate = CanvasScreenPlate::plateRect(activeScreenClip, time, canvasSize, layout, canvas);
    m_cornerRadius = std::max(layout.cornerRadius, 2.0);
    const double aspect = std::max(captureSize.width() / std::max(captureSize.height(), 1.0), 0.05);
    const TimelineClip* clip = activeScreenClip ? &*activeScreenClip : nullptr;
    m_allowed = CanvasScreenPlate::zoomContentBounds(
        clip, time, layout, m_plate.size(), aspect, layout.screenRect, canvasSize, &canvas);
}

QPointF PreviewZoomTargetPicker::targetAt(QPointF local) const
{
    const double x = (local.x() - m_plate.left()) / std::max(m_plate.width(), 1.0);
    const double y = (local.y() - m_plate.top()) / std::max(m_plate.height(), 1.0);
    // The lower bound first, then the upper, as a degenerate range resolves to its top.
    return { std::min(std::max(x, m_allowed.minX), m_allowed.maxX),
        std::min(std::max(y, m_allowed.minY), m_allowed.maxY) };
}

void PreviewZoomTargetPicker::paint(QPainter& painter, const QSizeF& canvasSize) const
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = palette.brandAccent;
    border.setAlphaF(0.85f);
    painter.setPen(QPen(border, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(roundedRectPath(m_plate.adjusted(1, 1, -1, -1), std::max(m_cornerRadius - 1, 0.0)));

    QFont font = painter.font();
    font.setPointSizeF(10); // the caption size
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    const QString hint = QStringLiteral("Click to place zoom target");
    const QSizeF text = QFontMetricsF(font).size(Qt::TextSingleLine, hint);
    const QRectF capsule((canvasSize.width() - text.width()) / 2 - 6, 8, text.width() + 12, text.height() + 12);
    // The material becomes a translucent fill of the window colour: nothing blurs behind.
    QColor material = palette.elevated;
    material.setAlphaF(0.92f);
    painter.setPen(QPen(palette.hairline, 1));
    painter.setBrush(material);
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.setPen(palette.primaryLabel);
    painter.drawText(capsule, Qt::AlignCenter | Qt::TextSingleLine, hint);
    painter.restore();
}

double PreviewZoomTargetPicker::zoomSampleTime(
    const std::optional<TimelineClip>& activeScreenClip, bool playing, double clockSeconds, double sampleTime)
{
    if (activeScreenClip && activeScreenClip->kind == ClipKind::freezeFrame)
        return activeScreenClip->start.seconds;
    return playing ? clockSeconds : sampleTime;
}

} // namespace velotrine
