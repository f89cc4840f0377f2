#include "Core/Models/ShapePathBoolean.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace velotrine {

std::optional<QPainterPath> ShapePathBoolean::canvasPath(const TimelineClip& clip, const QSizeF& canvasSize)
{
    if (!clip.shapeStyle)
        return std::nullopt;
    const LayerTransform& t = clip.transform;
    const double width = canvasSize.width();
    const double height = canvasSize.height();
    const QRectF box((t.x - t.width / 2) * width, (t.y - t.height / 2) * height, std::max(t.width, 0.01) * width,
        std::max(t.height, 0.01) * height);
    QPainterPath outline = clip.shapeStyle->cgPath(box);
    outline.setFillRule(Qt::WindingFill);
    if (std::abs(t.rotation) > 0.01) {
        const QPointF centre = box.center();
        // y grows downward, so a positive angle turns clockwise on screen.
        outline = QTransform()
                      .translate(centre.x(), centre.y())
                      .rotate(t.rotation)
                      .translate(-centre.x(), -centre.y())
                      .map(outline);
        outline.setFillRule(Qt::WindingFill);
    }
    return outline;
}

} // namespace velotrine
