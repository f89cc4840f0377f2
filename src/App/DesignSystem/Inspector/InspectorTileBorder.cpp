#include "App/DesignSystem/Inspector/InspectorTileBorder.h"

#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace velotrine {

InspectorTileBorder InspectorTileBorder::forTile(bool selected, qreal unselectedOpacity)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    if (selected)
        return { palette.brandAccent, 2 };
    const QColor primary = palette.primaryLabel;
    return { withOpacity(primary, primary.alphaF() * unselectedOpacity), 1 };
}

void InspectorTileBorder::paint(QPainter& painter, const QRectF& tile, qreal radius) const
{
    const qreal inset = width / 2;
    const QRectF inner = tile.adjusted(inset, inset, -inset, -inset);
    const qreal innerRadius = std::max<qreal>(0, radius - inset);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inner, innerRadius, innerRadius);
    painter.restore();
}

} // namespace velotrine
