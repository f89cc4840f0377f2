#include "Render/Layers/LayerMotion.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

QImage shadowOf(const QPainterPath& path, QPointF translation, const QColor& color)
{
    QImage image(200, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(translation);
    LayerMotion::fillDropShadow(path, painter, color, QPointF(0, 6), 12, QColor(0, 0, 0));
    return image;
}

// A shadow drawn again comes from the cache: it must land where the painter puts it now and
// differ whenever what shapes it differs.
TEST(LayerShadowCache, aCachedShadowFollowsThePainterAndItsInputs)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(40, 30, 80, 60), 10, 10);
    const QColor black(0, 0, 0, 120);
    const QImage first = shadowOf(path, QPointF(0, 0), black);
    EXPECT_EQ(shadowOf(path, QPointF(0, 0), black), first);
    const QImage moved = shadowOf(path, QPointF(20, 10), black);
    EXPECT_EQ(moved.copy(20, 10, 180, 150), first.copy(0, 0, 180, 150));
    EXPECT_GT(qAlpha(first.pixel(80, 100)), 0); // below the shape, offset downwards
    EXPECT_EQ(qAlpha(first.pixel(80, 60)), 0); // nothing inside the shape

    const QImage lighter = shadowOf(path, QPointF(0, 0), QColor(0, 0, 0, 40));
    EXPECT_LT(qAlpha(lighter.pixel(80, 100)), qAlpha(first.pixel(80, 100)));
    QPainterPath wider;
    wider.addRoundedRect(QRectF(40, 30, 100, 60), 10, 10);
    EXPECT_NE(shadowOf(wider, QPointF(0, 0), black), first);
}

} // namespace
} // namespace velotrine
