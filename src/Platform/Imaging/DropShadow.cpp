#include "Platform/Imaging/DropShadow.h"

#include "Platform/Imaging/GaussianBlur.h"

#include <QPainter>

#include <cmath>

namespace velotrine {

QImage dropShadowOf(const QImage& image, const QColor& color, double blur, QPointF offset)
{
    if (image.isNull())
        return {};
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage shadow(source.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb tint = qPremultiply(color.rgba());
    const int tintChannels[4] = { qBlue(tint), qGreen(tint), qRed(tint), qAlpha(tint) };
    for (int y = 0; y < source.height(); ++y) {
        const uchar* from = source.constScanLine(y);
        uchar* to = shadow.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            const int alpha = from[x * 4 + 3];
            for (int c = 0; c < 4; ++c)
                to[x * 4 + c] = uchar((tintChannels[c] * alpha + 127) / 255);
        }
    }
    if (std::isfinite(blur) && blur > 0)
        gaussianBlur(shadow, shadowSigma(blur), EdgeMode::transparent);
    if (!std::isfinite(offset.x()) || !std::isfinite(offset.y()) || offset.isNull())
        return shadow;
    QImage moved(shadow.size(), QImage::Format_ARGB32_Premultiplied);
    moved.fill(Qt::transparent);
    QPainter painter(&moved);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(offset, shadow);
    painter.end();
    return moved;
}

} // namespace velotrine
