#include "Features/Editor/Shell/FrameAspectThumb.h"

#include "Features/Editor/Shell/ThumbIconEngine.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace velotrine::FrameAspectThumb {

QSizeF boxSize(int width, int height, double slot)
{
    const double scale = slot / 26;
    const double aspect = double(std::max(width, 1)) / double(std::max(height, 1));
    if (aspect >= 1)
        return { 18 * scale, std::max(18 / aspect, 7.0) * scale };
    return { std::max(18 * aspect, 7.0) * scale, 18 * scale };
}

QIcon icon(int width, int height, bool selected, double slot, const QColor& accent, const QColor& label)
{
    const QSizeF box = boxSize(width, height, slot);
    return ThumbIconEngine::icon(QSizeF(slot, slot), [=](QPainter& painter, const QRectF& area) {
        const double scale = area.width() / slot;
        const QRectF rect(area.center().x() - box.width() * scale / 2, area.center().y() - box.height() * scale / 2,
            box.width() * scale, box.height() * scale);
        QColor fill = selected ? accent : label;
        fill.setAlphaF(selected ? 0.14 : 0.06);
        QColor stroke = selected ? accent : label;
        if (!selected)
            stroke.setAlphaF(0.4);
        QPainterPath path;
        path.addRoundedRect(rect, 2.5 * scale, 2.5 * scale);
        painter.fillPath(path, fill);
        painter.strokePath(path, QPen(stroke, (selected ? 1.6 : 1.1) * scale));
    });
}

} // namespace velotrine::FrameAspectThumb
