#include "Features/Editor/CachedDropShadow.h"

#include "Core/Utilities/Fnv1a.h"
#include "Core/Utilities/LruCache.h"
#include "Features/Editor/LayerMotion.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

std::uint64_t shadowKey(const QPainterPath& path, const QColor& color, QPointF offset, double blur, const QColor& fill)
{
    std::uint64_t hash = kFnv1aOffsetBasis;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        hash = fnv1aMixWord(hash, std::uint64_t(element.type));
        hash = fnv1aMixDouble(hash, element.x);
        hash = fnv1aMixDouble(hash, element.y);
    }
    hash = fnv1aMixWord(hash, color.rgba64());
    hash = fnv1aMixWord(hash, fill.rgba64());
    hash = fnv1aMixDouble(hash, offset.x());
    hash = fnv1aMixDouble(hash, offset.y());
    return fnv1aMixDouble(hash, blur);
}

LruCache<std::uint64_t, QImage>& shadowCache()
{
    static LruCache<std::uint64_t, QImage> cache(8, 128 * 1024 * 1024);
    return cache;
}

} // namespace

void drawCachedDropShadow(
    QPainter& painter, const QPainterPath& path, const QColor& color, QPointF offset, double blur, const QColor& fill)
{
    if (color.alphaF() <= 0.01 || !std::isfinite(blur)
        || (blur <= 0.25 && std::abs(offset.x()) <= 0.25 && std::abs(offset.y()) <= 0.25))
        return;
    // The area fillDropShadow renders into.
    const double grow = std::ceil(std::abs(offset.x()) + 3 * blur + std::abs(offset.y()) + 4);
    const QRect area = path.boundingRect().adjusted(-grow, -grow, grow, grow).toAlignedRect();
    const std::uint64_t key = shadowKey(path, color, offset, blur, fill);
    std::optional<QImage> shadow = shadowCache().get(key);
    if (!shadow) {
        QImage picture(std::max(area.width(), 2), std::max(area.height(), 2), QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull())
            return;
        picture.fill(Qt::transparent);
        {
            QPainter shadowPainter(&picture);
            shadowPainter.translate(-area.topLeft());
            LayerMotion::fillDropShadow(path, shadowPainter, color, offset, blur, fill);
        }
        shadow = picture;
        shadowCache().insert(key, picture, std::size_t(picture.sizeInBytes()));
    }
    painter.drawImage(QPointF(area.topLeft()), *shadow);
}

} // namespace velotrine
