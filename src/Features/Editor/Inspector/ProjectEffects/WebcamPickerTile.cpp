#include "Features/Editor/Inspector/ProjectEffects/WebcamPickerTile.h"

#include "App/DesignSystem/Inspector/InspectorTileBorder.h"
#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QPainter>

namespace velotrine::WebcamPickerTile {

void paintBackground(QPainter& painter, const QRectF& tile, bool selected)
{
    const QColor primary = VelotrineChromeContext::primaryLabel();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(primary, primary.alphaF() * (selected ? 0.1 : 0.04)));
    painter.drawRoundedRect(tile, kCornerRadius, kCornerRadius);
    painter.restore();
}

void paintBorder(QPainter& painter, const QRectF& tile, bool selected)
{
    InspectorTileBorder::forTile(selected, kIdleBorderOpacity).paint(painter, tile, kCornerRadius);
}

} // namespace velotrine::WebcamPickerTile
