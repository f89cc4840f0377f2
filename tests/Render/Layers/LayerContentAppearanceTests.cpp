#include "Render/Layers/LayerMotion.h"

#include <gtest/gtest.h>

#include <QLineF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace velotrine {
namespace {

const FilterContext kContext;

// A 120 x 80 canvas with a layer of half its size drawn in the pose: red with a green
// top-left quarter, so mirroring and turning show.
QImage drawnLayer(const LayerTransform& pose)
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
        EXPECT_EQ(drawnLayer(asked), drawnLayer(clamped)) << c.perspective;
    }
    LayerTransform weak = half();
    weak.rotateX = 30;
    weak.perspective = 0.05;
    LayerTransform strong = weak;
    strong.perspective = 1;
    EXPECT_NE(drawnLayer(weak), drawnLayer(strong)) << "the perspective shows";
}

TEST(LayerContentAppearance, bothFlipsTurnTheContentHalfWayAndTheDefaultPoseLeavesItAlone)
{
    const QImage plain = drawnLayer(half());
    EXPECT_EQ(QColor(plain.pixel(35, 25)), QColor(Qt::green)) << "the top-left quarter";
    EXPECT_EQ(QColor(plain.pixel(85, 55)), QColor(Qt::red));

    LayerTransform flipped = half();
    flipped.flipHorizontal = true;
    flipped.flipVertical = true;
    LayerTransform turned = half();
    turned.rotation = 180;
    const QImage both = drawnLayer(flipped);
    EXPECT_EQ(QColor(both.pixel(85, 55)), QColor(Qt::green));
    EXPECT_EQ(QColor(both.pixel(35, 25)), QColor(Qt::red));
    EXPECT_EQ(both.pixel(85, 55), drawnLayer(turned).pixel(85, 55));

    LayerTransform zeroTilts = half();
    zeroTilts.rotateX = 0;
    zeroTilts.rotateY = 0;
    EXPECT_EQ(drawnLayer(zeroTilts), plain);
}

// The outline of a centred box tilted by two rotations in the given order, projected with
// the distance the posed drawing uses for perspective 1 (the longer side, at least 64).
QPolygonF tiltedOutline(const QRectF& box, double firstX, double firstY, bool xFirst)
{
    const double distance = std::max({ box.width(), box.height(), 64.0 });
    const double ax = firstX * M_PI / 180;
    const double ay = firstY * M_PI / 180;
    const auto aboutX = [&](double& y, double& z) {
        const double y0 = y;
        y = y0 * std::cos(ax) - z * std::sin(ax);
        z = y0 * std::sin(ax) + z * std::cos(ax);
    };
    const auto aboutY = [&](double& x, double& z) {
        const double x0 = x;
        x = x0 * std::cos(ay) + z * std::sin(ay);
        z = -x0 * std::sin(ay) + z * std::cos(ay);
    };
    QPolygonF outline;
    for (const QPointF corner : { QPointF(-1, -1), QPointF(1, -1), QPointF(1, 1), QPointF(-1, 1) }) {
        double x = corner.x() * box.width() / 2;
        double y = corner.y() * box.height() / 2;
        double z = 0;
        if (xFirst) {
            aboutX(y, z);
            aboutY(x, z);
        } else {
            aboutY(x, z);
            aboutX(y, z);
        }
        const double w = 1 - z / distance;
        outline << QPointF(x / w, y / w) + box.center();
    }
    return outline;
}

// How many pixels of the picture disagree with the outline about being covered (alpha above
// half), away from its antialiased edge.
int disagreements(const QImage& image, const QPolygonF& outline)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QPointF centre(x + 0.5, y + 0.5);
            const bool inside = outline.containsPoint(centre, Qt::OddEvenFill);
            bool nearEdge = false;
            for (int i = 0; i < outline.size() && !nearEdge; ++i) {
                const QLineF edge(outline[i], outline[(i + 1) % outline.size()]);
                const QPointF d = edge.p2() - edge.p1();
                const double t
                    = std::clamp(QPointF::dotProduct(centre - edge.p1(), d) / QPointF::dotProduct(d, d), 0.0, 1.0);
                nearEdge = QLineF(centre, edge.p1() + t * d).length() < 1.5;
            }
            if (!nearEdge && inside != (qAlpha(image.pixel(x, y)) > 127))
                ++count;
        }
    }
    return count;
}

TEST(LayerContentAppearance, tiltsAboutXBeforeY)
{
    LayerTransform tilted = half();
    tilted.rotateX = 30;
    tilted.rotateY = 30;
    tilted.perspective = 1;
    const QImage image = drawnLayer(tilted);
    const QRectF box(30, 20, 60, 40);
    const QPolygonF xThenY = tiltedOutline(box, 30, 30, true);
    const QPolygonF yThenX = tiltedOutline(box, 30, 30, false);
    ASSERT_GT(disagreements(image, yThenX), 40) << "the two orders must differ visibly for the test to mean anything";
    EXPECT_LE(disagreements(image, xThenY), 4);
}

} // namespace
} // namespace velotrine
