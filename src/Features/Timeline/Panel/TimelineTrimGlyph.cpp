#include "Features/Timeline/Panel/TimelineTrimGlyph.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace velotrine::TimelineToolIcons {

TrimGlyphShapes trimGlyphShapes(TrimSide side, QSizeF size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal b = std::max(0.08 * w, 1.2);
    const qreal y0 = 0.12 * h;
    const qreal barX = side == TrimSide::before ? 0.12 * w : 0.88 * w - b;
    const qreal outline = 0.42 * (h - 3 * y0);
    const qreal upperWidth = 0.42 * w;
    const qreal lowerWidth = 0.62 * w;
    const qreal upperY = 1.1 * y0;
    const qreal lowerY = upperY + outline + y0;
    const auto outlineX = [&](qreal width) { return side == TrimSide::before ? barX + b + 2 : barX - width - 2; };
    TrimGlyphShapes shapes;
    shapes.bar = QRectF(barX, y0, b, 0.76 * h);
    shapes.barRadius = 0.35 * b;
    shapes.upper = QRectF(outlineX(upperWidth), upperY, upperWidth, outline);
    shapes.lower = QRectF(outlineX(lowerWidth), lowerY, lowerWidth, outline);
    shapes.outlineRadius = 0.45 * outline;
    return shapes;
}

void paintTrimGlyph(QPainter& painter, TrimSide side, const QRectF& frame, const QColor& color)
{
    const TrimGlyphShapes shapes = trimGlyphShapes(side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(
        frame.center().x() - kTrimGlyphSize.width() / 2, frame.center().y() - kTrimGlyphSize.height() / 2);
    QPainterPath bar;
    bar.addRoundedRect(shapes.bar, shapes.barRadius, shapes.barRadius);
    painter.fillPath(bar, color);
    painter.setPen(QPen(color, kTrimOutlineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(shapes.upper, shapes.outlineRadius, shapes.outlineRadius);
    painter.drawRoundedRect(shapes.lower, shapes.outlineRadius, shapes.outlineRadius);
    painter.restore();
}

} // namespace velotrine::TimelineToolIcons
