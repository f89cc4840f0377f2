#include "Features/Editor/Effects/VideoLookPreview.h"

#include "Core/Utilities/NumberText.h"
#include "Render/Layers/ClipLookFilters.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velotrine::VideoLookPreview {

bool isNeutral(const ClipLook& look) { return look.isIdentity(); }

QImage graded(const ClipLook& look, const QImage& sample)
{
    if (sample.isNull() || isNeutral(look))
        return sample;
    QImage result = ClipLookFilters::applying(look, sample, std::nullopt, EdgeMode::transparent);
    return result.isNull() ? sample : result;
}

QRectF coverRect(const QSizeF& picture, const QSizeF& canvas)
{
    const double w = picture.width();
    const double h = picture.height();
    if (w <= 1 || h <= 1)
        return {};
    const double scale = std::max(canvas.width() / w, canvas.height() / h);
    return { (canvas.width() - w * scale) / 2, (canvas.height() - h * scale) / 2, w * scale, h * scale };
}

QImage render(const ClipLook& look, const QImage& sample, const QSizeF& size, qreal devicePixelRatio)
{
    if (sample.isNull() || size.width() <= 1 || size.height() <= 1)
        return {};
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    QImage tile(std::max(1, int(std::ceil(size.width() * ratio))), std::max(1, int(std::ceil(size.height() * ratio))),
        QImage::Format_ARGB32_Premultiplied);
    if (tile.isNull())
        return {};
    tile.setDevicePixelRatio(ratio);
    tile.fill(Qt::transparent);
    const QImage picture = graded(look, sample);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(coverRect(picture.size(), size), picture);
    painter.end();
    return tile;
}

QString key(const ClipLook& look, const QSizeF& size, qreal devicePixelRatio)
{
    QStringList parts;
    for (const double value :
        { look.brightness, look.contrast, look.saturation, look.warmth, look.vignette, look.blur, look.fisheye })
        parts << shortestQText(value);
    parts << fixedQText(size.width(), 0) + u'x' + fixedQText(size.height(), 0) + u'@' + shortestQText(devicePixelRatio);
    return parts.join(u'|');
}

PictureCache& cache()
{
    static PictureCache pictures(kCacheCount, kCacheBytes);
    return pictures;
}

} // namespace velotrine::VideoLookPreview
