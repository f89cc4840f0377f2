#include "Features/Editor/StillPainting.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace velotrine {

void paintStill(QPainter& painter, const QRectF& frame, const QImage& image, std::optional<ContentMode> mode)
{
    if (image.isNull() || frame.isEmpty())
        return;
    QRectF target = frame;
    if (mode) {
        const double sx = frame.width() / image.width();
        const double sy = frame.height() / image.height();
        const double s = *mode == ContentMode::fit ? std::min(sx, sy) : std::max(sx, sy);
        target.setSize(QSizeF(image.width() * s, image.height() * s));
        target.moveCenter(frame.center());
    }
    painter.save();
    painter.setClipRect(frame, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

void paintThroughBuffer(QWidget& widget, const std::function<void(QPainter&)>& draw)
{
    const double ratio = widget.devicePixelRatioF();
    const QSize pixels(
        std::max(1, int(std::ceil(widget.width() * ratio))), std::max(1, int(std::ceil(widget.height() * ratio))));
    QImage buffer(pixels, QImage::Format_ARGB32_Premultiplied);
    if (buffer.isNull())
        return;
    buffer.fill(Qt::transparent);
    {
        QPainter painter(&buffer);
        painter.scale(ratio, ratio);
        draw(painter);
    }
    buffer.setDevicePixelRatio(ratio);
    QPainter painter(&widget);
    painter.drawImage(QPointF(0, 0), buffer);
}

} // namespace velotrine
