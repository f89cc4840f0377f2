#include "Render/Layers/LayerMotion.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace velotrine {
namespace {

const FilterContext kContext;

// A 120 x 80 canvas with a layer of half its size drawn in the pose: red with a green
// top-left quarter, so mirroring and turning show.
QImage drawn(const LayerTransform& pose)
{
    QImage image(120, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    LayerMotion::drawPosed(painter, QSizeF(120, 80), pose, &kContext, [](QPainter& p, const QRectF& box) {
        p.fillRect(box, Qt::red);
        p.fillRect(QRectF(box.x(), box.y(), box.width() / 2, box.height() / 2), Qt::green);
    });
    return image;
}

LayerTransform half()
{
    LayerTransform t = LayerTransform::identity;
    t.width = 0.5;
    t.height = 0.5;
    return t;
}

// Every layer kind is mirrored and tilted by the one posed drawing, so these hold for all.
TEST(LayerContentAppearance, perspectiveIsClampedToTheExportsRange)
{
    struct Case {
        double perspective;
        double drawnAs;
    };
    for (const Case& c : { Case { 0, 0.05 }, Case { -1, 0.05 }, Case { 5, 1.0 } }) {
        LayerTransform asked = half();
        asked.rotateX = 30;
        asked.perspective = c.perspective;
        LayerTransform clamped = asked;
        clamped.perspective = c.drawnAs;
        EXPECT_EQ(drawn(asked), drawn(clamped)) << c.perspective;
    }
    LayerTransform weak = half();
    weak.rotateX = 30;
    weak.perspective = 0.05;
    LayerTransform strong = weak;
    strong.perspective = 1;
    EXPECT_NE(drawn(weak), drawn(strong)) << "the perspective shows";
}

TEST(LayerContentAppearance, bothFlipsTurnTheContentHalfWayAndTheDefaultPoseLeavesItAlone)
{
    const QImage plain = drawn(half());
    EXPECT_EQ(QColor(plain.pixel(35, 25)), QColor(Qt::green)) << "the top-left quarter";
    EXPECT_EQ(QColor(plain.pixel(85, 55)), QColor(Qt::red));

    LayerTransform flipped = half();
    flipped.flipHorizontal = true;
    flipped.flipVertical = true;
    LayerTransform turned = half();
    turned.rotation = 180;
    const QImage both = drawn(flipped);
    EXPECT_EQ(QColor(both.pixel(85, 55)), QColor(Qt::green));
    EXPECT_EQ(QColor(both.pixel(35, 25)), QColor(Qt::red));
    EXPECT_EQ(both.pixel(85, 55), drawn(turned).pixel(85, 55));

    LayerTransform zeroTilts = half();
    zeroTilts.rotateX = 0;
    zeroTilts.rotateY = 0;
    EXPECT_EQ(drawn(zeroTilts), plain);
}

} // namespace
} // namespace velotrine
