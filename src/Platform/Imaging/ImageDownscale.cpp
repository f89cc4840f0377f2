#include "Platform/Imaging/ImageDownscale.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velotrine {

QImage downscale(const QImage& image, double maxPixel)
{
    const double longest = std::max({ double(image.width()), double(image.height()), 1.0 });
    if (maxPixel >= longest)
        return image;
    const double scale = maxPixel / longest;
    const double width = image.width() * scale;
    const double height = image.height() * scale;
    QImage result(std::max(1, int(std::lround(width))), std::max(1, int(std::lround(height))),
        QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return image;
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, width, height), image);
    return result;
}

} // namespace velotrine
