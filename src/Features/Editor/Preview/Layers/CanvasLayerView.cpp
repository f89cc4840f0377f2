#include "Features/Editor/Preview/Layers/CanvasLayerView.h"

#include "Core/Timeline/LayerFrameStyle.h"
#include "Render/Layers/LayerMotion.h"

#include <QTransform>

namespace velotrine {

QRectF CanvasLayerView::contentRect() const
{
    const QSizeF size = canvasSize();
    if (size.isEmpty())
        return {};
    return LayerMotion::box(pose(), size);
}

QPainterPath CanvasLayerView::outline() const
{
    const QRectF box = contentRect();
    if (box.isEmpty())
        return {};
    const LayerTransform posed = pose();
    QPainterPath path = LayerFrameStyle::maskPath(posed, box);
    path.setFillRule(Qt::WindingFill);
    if (std::abs(posed.rotation) <= LayerMotion::kAngleThreshold)
        return path;
    QTransform turn;
    turn.translate(box.center().x(), box.center().y());
    turn.rotate(posed.rotation);
    turn.translate(-box.center().x(), -box.center().y());
    return turn.map(path);
}

} // namespace velotrine
