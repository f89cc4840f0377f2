#include "Render/Layers/LayerMotion.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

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

QImage gradientBackdrop()
{
    QImage image(360, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 360, 300);
    gradient.setColorAt(0, QColor(30, 90, 200));
    gradient.setColorAt(1, QColor(240, 120, 40));
    painter.fillRect(image.rect(), gradient);
    return image;
}

// Whatever part of a kept shadow is blended, the frame is the one a blend of the whole shadow
// picture gives: over a gradient, under a rounded clip, through opacity, at whole and split
// pixels, for a rounded plate and one of translucent corners.
TEST(LayerShadowCache, aCachedShadowBlendsExactlyAsTheWholePicture)
{
    struct Case {
        const char* name;
        QPointF translation;
        bool clipped;
        double opacity;
        double radius;
    };
    const Case cases[] = {
        { "plain", { 0, 0 }, false, 1.0, 14 },
        { "moved", { 7, -3 }, false, 1.0, 14 },
        { "clipped", { 0, 0 }, true, 1.0, 14 },
        { "faded", { 0, 0 }, false, 0.55, 14 },
        { "split pixels", { 0.5, 0.25 }, true, 1.0, 14 },
        { "wide corners", { 0, 0 }, true, 1.0, 70 },
    };
    for (const Case& c : cases) {
        QPainterPath plate;
        plate.addRoundedRect(QRectF(60.5, 50, 240, 180), c.radius, c.radius);
        const QColor colour(0, 0, 0, 150);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(20, 20, 320, 260), 40, 40);
        const auto prepare = [&](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(c.translation);
            if (c.clipped)
                painter.setClipPath(clip);
            painter.setOpacity(c.opacity);
        };
        // The shadow's own picture, copied whole (a source copy is never drawn in parts).
        QImage picture(360, 300, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            QPainter painter(&picture);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            LayerMotion::fillDropShadow(plate, painter, colour, QPointF(0, 8), 10, QColor(0, 0, 0));
        }
        ASSERT_EQ(qAlpha(picture.pixel(180, 140)), 0) << c.name;
        ASSERT_GT(qAlpha(picture.pixel(180, 236)), 0) << c.name;

        QImage expected = gradientBackdrop();
        {
            QPainter painter(&expected);
            prepare(painter);
            painter.drawImage(QPointF(0, 0), picture);
        }
        QImage drawn = gradientBackdrop();
        for (int pass = 0; pass < 2; ++pass) { // made, then from the cache
            drawn = gradientBackdrop();
            QPainter painter(&drawn);
            prepare(painter);
            LayerMotion::fillDropShadow(plate, painter, colour, QPointF(0, 8), 10, QColor(0, 0, 0));
        }
        EXPECT_EQ(drawn, expected) << c.name;
    }
}

// The canvas's road: a shadow not made yet draws nothing and is made on the pool, then it is
// the very shadow the waiting road draws.
TEST(LayerShadowCache, aShadowForTheCanvasIsMadeOffThePaintAndIsTheSame)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(30, 40, 90, 50), 8, 8);
    const QColor colour(0, 0, 0, 100);
    std::atomic<int> arrived { 0 };
    const std::function<void()> told = [&arrived] { ++arrived; };
    const auto later = [&] {
        QImage image(200, 160, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        LayerMotion::fillDropShadowLater(path, painter, colour, QPointF(0, 6), 12, QColor(0, 0, 0), told);
        return image;
    };
    QImage empty(200, 160, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    EXPECT_EQ(later(), empty) << "the paint does not make the shadow";
    QThreadPool::globalInstance()->waitForDone(20000);
    EXPECT_EQ(arrived.load(), 1);
    const QImage shown = later();
    EXPECT_GT(qAlpha(shown.pixel(75, 100)), 0);
    EXPECT_EQ(shown, shadowOf(path, QPointF(0, 0), colour));
    EXPECT_EQ(arrived.load(), 1) << "a kept shadow is not made again";
}

} // namespace
} // namespace velotrine
