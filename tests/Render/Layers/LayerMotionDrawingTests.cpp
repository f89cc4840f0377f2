#include "Render/Layers/CanvasPrivacyBlur.h"
#include "Render/Layers/ExportShapeOverlayPainter.h"
#include "Render/Layers/FeatheredPictureCache.h"
#include "Render/Layers/LayerMotion.h"

#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace velotrine {
namespace {

const FilterContext kMotionContext;

QImage motionCanvas(int width = 200, int height = 200)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

LayerTransform centred(double width, double height)
{
    LayerTransform t = LayerTransform::identity;
    t.width = width;
    t.height = height;
    return t;
}

// Fills the box red and marks its top-left quarter green.
void markedContent(QPainter& p, const QRectF& box)
{
    p.fillRect(box, Qt::red);
    p.fillRect(QRectF(box.x(), box.y(), box.width() / 2, box.height() / 2), Qt::green);
}

TEST(LayerMotionDrawing, opacityIsClamped)
{
    for (const auto& [opacity, alpha] : { std::pair { 1.7, 255 }, std::pair { -0.2, 0 }, std::pair { 0.5, 128 } }) {
        QImage target = motionCanvas();
        QPainter painter(&target);
        LayerTransform t = centred(0.5, 0.5);
        t.opacity = opacity;
        LayerMotion::drawPosed(painter, target.size(), t, &kMotionContext, markedContent);
        painter.end();
        EXPECT_NEAR(qAlpha(target.pixel(100, 100)), alpha, 1) << opacity;
    }
}

TEST(LayerMotionDrawing, flatRoad_forTinyTilts_andForTiltsWithoutAContext)
{
    auto draw = [](double rotateX, const FilterContext* context, bool* offscreen) {
        QImage target = motionCanvas();
        QPainter painter(&target);
        LayerTransform t = centred(0.5, 0.5);
        t.rotateX = rotateX;
        LayerMotion::drawPosed(painter, target.size(), t, context, [&](QPainter& p, const QRectF& box) {
            *offscreen = p.device() != &target;
            markedContent(p, box);
        });
        return target;
    };
    bool offscreen = true;
    const QImage flat = draw(0, &kMotionContext, &offscreen);
    EXPECT_FALSE(offscreen);
    EXPECT_EQ(draw(0.04, &kMotionContext, &offscreen), flat);
    EXPECT_FALSE(offscreen);
    EXPECT_EQ(draw(20, nullptr, &offscreen), flat);
    EXPECT_FALSE(offscreen);
    const QImage tilted = draw(20, &kMotionContext, &offscreen);
    EXPECT_TRUE(offscreen);
    EXPECT_NE(tilted, flat);
}

TEST(LayerMotionDrawing, perspectiveRoad_drawsAtTwiceTheBoxSize_roundedAwayFromZero)
{
    QImage target(1000, 200, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    LayerTransform t = centred(100.25 / 1000, 0.5);
    t.rotateY = 25;
    QSize bitmap;
    LayerMotion::drawPosed(painter, target.size(), t, &kMotionContext, [&](QPainter& p, const QRectF& box) {
        bitmap = QSize(p.device()->width(), p.device()->height());
        markedContent(p, box);
    });
    EXPECT_EQ(bitmap, QSize(201, 200));
}

// One convention for mirrored layers: what the content draws at its top-left lands where the
// posed outline puts the mirrored top-left corner, on the flat and on the perspective road.
TEST(LayerMotionDrawing, flippedAndRotatedContent_landsWhereTheOutlinesPutIt)
{
    for (double rotateX : { 0.0, 15.0 }) {
        QImage target = motionCanvas();
        QPainter painter(&target);
        LayerTransform t = centred(0.5, 0.5);
        t.flipHorizontal = true;
        t.rotation = 30;
        t.rotateX = rotateX;
        LayerMotion::drawPosed(painter, target.size(), t, &kMotionContext, markedContent);
        painter.end();
        // The centre of the green quarter, posed as the outlines pose points.
        const QPointF green = LayerMotion::canvasPoints({ QPointF(25, 25) }, t, target.size()).first();
        const QPointF red = LayerMotion::canvasPoints({ QPointF(75, 75) }, t, target.size()).first();
        EXPECT_EQ(target.pixel(green.toPoint()), qRgb(0, 255, 0)) << rotateX;
        EXPECT_EQ(target.pixel(red.toPoint()), qRgb(255, 0, 0)) << rotateX;
    }
}

TEST(LayerMotionDrawing, privacyBlurShapes_drawNothingWithAContext_andAShapeWithout)
{
    ShapeClipStyle style = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
    style.fillHex = QStringLiteral("#0000FF");
    style.fillOpacity = 1;
    style.blurRadius = 0.6;
    const LayerTransform t = centred(0.5, 0.5);
    QImage withContext = motionCanvas();
    {
        QPainter painter(&withContext);
        LayerMotion::drawShapeLayer(painter, withContext.size(), style, t, 200, &kMotionContext);
    }
    EXPECT_EQ(qAlpha(withContext.pixel(100, 100)), 0);
    QImage without = motionCanvas();
    {
        QPainter painter(&without);
        LayerMotion::drawShapeLayer(painter, without.size(), style, t, 200, nullptr);
    }
    EXPECT_EQ(without.pixel(100, 100), qRgb(0, 0, 255));
}

TEST(LayerMotionDrawing, strokes_needAWidthAbove02Points_andOutsideStrokesOnInvertedMasksDoNotFill)
{
    ShapeClipStyle style = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
    style.fillHex = QStringLiteral("#0000FF");
    style.fillOpacity = 1;
    style.strokeHex = QStringLiteral("#FF0000");
    style.strokeOpacity = 1;
    style.strokeAlignment = ShapeClipStyle::StrokeAlignment::outside;
    auto draw = [&](double strokeWidth, bool invert) {
        QImage target = motionCanvas();
        QPainter painter(&target);
        LayerTransform t = centred(0.5, 0.5);
        t.invertMask = invert;
        ShapeClipStyle s = style;
        s.strokeWidth = strokeWidth;
        // Widths are in points of a canvas 1080 high: 0.2 x 200 / 1080 = 0.037, not drawn.
        LayerMotion::drawShapeLayer(painter, target.size(), s, t, 1080, nullptr);
        return target;
    };
    EXPECT_EQ(qAlpha(draw(1.0, false).pixel(49, 100)), 0) << "0.19 points: no stroke";
    const QImage stroked = draw(54, false); // 10 points
    EXPECT_EQ(stroked.pixel(45, 100), qRgb(255, 0, 0));
    EXPECT_EQ(stroked.pixel(52, 100), qRgb(0, 0, 255)) << "the refill covers the inner half";
    const QImage inverted = draw(54, true);
    EXPECT_EQ(inverted.pixel(45, 100), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(inverted.pixel(100, 100)), 0) << "no fill and no refill";
}

TEST(LayerMotionDrawing, fillDropShadow_thresholds_andOnlyOutsideThePath)
{
    QPainterPath square;
    square.addRect(60, 60, 80, 80);
    auto shadowed = [&](QColor colour, double blur, QPointF offset) {
        QImage target = motionCanvas();
        QPainter painter(&target);
        LayerMotion::fillDropShadow(square, painter, colour, offset, blur, Qt::black);
        painter.end();
        return target;
    };
    EXPECT_EQ(qAlpha(shadowed(QColor(0, 0, 0, 2), 8, { 0, 6 }).pixel(100, 145)), 0) << "alpha 0.01 draws nothing";
    EXPECT_EQ(qAlpha(shadowed(Qt::black, 0.25, { 0.25, 0.25 }).pixel(59, 100)), 0);
    // Under a half-covered edge pixel a shadow shows through the half-erased shape.
    QPainterPath offGrid;
    offGrid.addRect(60.5, 60.5, 80, 80);
    auto edgeAlpha = [&](double blur) {
        QImage target = motionCanvas();
        QPainter painter(&target);
        LayerMotion::fillDropShadow(offGrid, painter, Qt::black, { 0.2, 0.2 }, blur, Qt::black);
        painter.end();
        return qAlpha(target.pixel(60, 100));
    };
    EXPECT_EQ(edgeAlpha(0.25), 0);
    EXPECT_GT(edgeAlpha(0.3), 0) << "blur 0.3 draws a shadow";
    const QImage cast = shadowed(Qt::black, 4, { 0, 10 });
    EXPECT_GT(qAlpha(cast.pixel(100, 145)), 200) << "below the square";
    EXPECT_EQ(qAlpha(cast.pixel(100, 100)), 0) << "the square itself is left clear";
}

TEST(LayerMotionDrawing, invertMaskVeil_hardOrFeatheredHole)
{
    auto veiled = [](double feather) {
        QImage target = motionCanvas();
        target.fill(Qt::white);
        QPainter painter(&target);
        LayerTransform t = centred(1.0, 0.5); // 200 x 100 box
        t.invertMask = true;
        t.invertMaskOpacity = 1;
        t.maskShape = LayerTransform::MaskShape::rectangle;
        t.maskFeather = feather;
        LayerMotion::fillInvertMask(painter, target.size(), t);
        painter.end();
        return target;
    };
    const QImage hard = veiled(0.001);
    EXPECT_EQ(hard.pixel(100, 100), qRgb(255, 255, 255));
    EXPECT_EQ(hard.pixel(100, 20), qRgb(0, 0, 0));
    EXPECT_EQ(hard.pixel(100, 51), qRgb(255, 255, 255)) << "hard edge at the box";
    // maskFeather 0.5 on 200 x 100: featherPoints 25, the soft edge lies inside the box.
    EXPECT_DOUBLE_EQ(LayerMotion::featherPoints(centred(1.0, 0.5), 200, 100), 0);
    LayerTransform feathered = centred(1.0, 0.5);
    feathered.maskFeather = 0.5;
    EXPECT_DOUBLE_EQ(LayerMotion::featherPoints(feathered, 200, 100), 25);
    const QImage soft = veiled(0.5);
    EXPECT_LT(qRed(soft.pixel(100, 55)), 60) << "just inside the edge: still mostly veiled";
    EXPECT_EQ(soft.pixel(100, 100), qRgb(255, 255, 255));
}

// A feathered pen path drawn again from its kept picture, on the canvas or in a frame, is the
// path drawn afresh, and a style that differs in anything the drawing follows from draws its
// own pixels.
TEST(LayerMotionDrawing, featheredPenPath_keptOrFresh_drawsTheSamePixels)
{
    ShapeClipStyle base = ShapeClipStyle::solid(ShapeClipStyle::Kind::path);
    base.pathPoints = { PathPoint { 0.1, 0.2 }, PathPoint { 0.5, 0.9 }, PathPoint { 0.9, 0.3 }, PathPoint { 0.4, 0.1 },
        PathPoint { 0.1, 0.2 } };
    base.feather = 0.2;
    base.fillHex = QStringLiteral("#2040F0");
    base.fillOpacity = 0.8;
    base.strokeHex = QStringLiteral("#FF8000");
    base.strokeOpacity = 1;
    base.strokeWidth = 30;
    const LayerTransform t = centred(0.7, 0.6);
    using PenPathDrawer = std::function<void(QPainter&, const ShapeClipStyle&)>;
    const QList<std::pair<const char*, PenPathDrawer>> drawers {
        { "on the canvas",
            [&](QPainter& p, const ShapeClipStyle& s) {
                LayerMotion::drawShapeLayer(p, { 200, 200 }, s, t, 1080, nullptr);
            } },
        { "in a frame",
            [&](QPainter& p, const ShapeClipStyle& s) {
                ExportFrameRenderer::drawPathShape(p, s, t, { 200, 200 });
            } },
    };
    for (const auto& [drawerName, drawer] : drawers) {
        SCOPED_TRACE(drawerName);
        auto draw = [&](const ShapeClipStyle& style) {
            QImage target = motionCanvas();
            target.fill(QColor(30, 60, 90));
            QPainter painter(&target);
            drawer(painter, style);
            return target;
        };
        const QList<std::pair<const char*, std::function<void(ShapeClipStyle&)>>> variations {
            { "the same style", [](ShapeClipStyle&) {} },
            { "the fill colour", [](ShapeClipStyle& s) { s.fillHex = QStringLiteral("#2048F0"); } },
            { "no fill", [](ShapeClipStyle& s) { s.fillOpacity = 0; } },
            { "the stroke colour", [](ShapeClipStyle& s) { s.strokeHex = QStringLiteral("#FF8800"); } },
            { "the stroke width", [](ShapeClipStyle& s) { s.strokeWidth = 31; } },
            { "a sharp join", [](ShapeClipStyle& s) { s.strokeJoin = ShapeClipStyle::StrokeJoin::sharp; } },
            { "an outside stroke",
                [](ShapeClipStyle& s) { s.strokeAlignment = ShapeClipStyle::StrokeAlignment::outside; } },
            { "open", [](ShapeClipStyle& s) { s.pathPoints.removeLast(); } },
        };
        FeatheredPictureCache::clear();
        const QImage baseFresh = draw(base);
        for (const auto& [name, vary] : variations) {
            SCOPED_TRACE(name);
            ShapeClipStyle other = base;
            vary(other);
            FeatheredPictureCache::clear();
            const QImage fresh = draw(other);
            EXPECT_EQ(fresh == baseFresh, QByteArray(name) == "the same style") << "the variation shows";
            FeatheredPictureCache::clear();
            draw(base);
            draw(base); // kept now
            EXPECT_EQ(draw(other), fresh);
            EXPECT_EQ(draw(other), fresh);
        }
    }
    FeatheredPictureCache::clear();
}

TEST(LayerMotionDrawing, textLayer_drawsInItsBox_andTheMotionMovesIt)
{
    TextClipStyle style;
    style.text = QStringLiteral("HHHH");
    style.fontSize = 60;
    style.colorHex = QStringLiteral("#FF0000");
    style.fontName = test::testFontFamily();
    style.shadow = false;
    auto redCentreX = [&](bool motionDisabled, double time) {
        QImage target(400, 200, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::transparent);
        QPainter painter(&target);
        LayerMotion::drawTextLayer(
            painter, target.size(), style, centred(0.5, 0.5), time, 0, 10, &kMotionContext, motionDisabled);
        painter.end();
        double sum = 0;
        double count = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x)
                if (qRed(target.pixel(x, y)) > 128 && qAlpha(target.pixel(x, y)) > 200) {
                    sum += x;
                    ++count;
                }
        return count > 0 ? sum / count : -1.0;
    };
    EXPECT_NEAR(redCentreX(true, 5), 200, 20) << "centred text in a centred box";
    style.entrance = TextClipStyle::Motion::slideLeft;
    style.entranceDuration = 1;
    EXPECT_NEAR(redCentreX(true, 0.1), 200, 20) << "motion disabled";
    EXPECT_NE(redCentreX(false, 0.1), redCentreX(false, 5)) << "mid-entrance the text is elsewhere";
}

TEST(CanvasPrivacyBlur, radiusScalesWithTheCanvas_withAMinimumOfTwo)
{
    ShapeClipStyle style = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
    style.blurRadius = 10;
    EXPECT_DOUBLE_EQ(CanvasPrivacyBlur::blurRadius(style, 1080), 10);
    EXPECT_DOUBLE_EQ(CanvasPrivacyBlur::blurRadius(style, 540), 5);
    style.blurRadius = 1;
    EXPECT_DOUBLE_EQ(CanvasPrivacyBlur::blurRadius(style, 1080), 2);
}

TEST(CanvasPrivacyBlur, blursTheBackdropUnderATint_andFailsClosedWithoutOne)
{
    ShapeClipStyle style = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
    style.fillHex = QStringLiteral("#808080");
    style.fillOpacity = 0.2;
    style.blurRadius = 40;
    const LayerTransform t = centred(0.5, 0.5);
    QImage backdrop = motionCanvas();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            backdrop.setPixel(x, y, (x / 2) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    QImage target = backdrop.copy();
    {
        QPainter painter(&target);
        CanvasPrivacyBlur::drawPosed(painter, backdrop, style, t, target.size(), &kMotionContext);
    }
    // The stripes are gone inside the region: neighbours read alike.
    EXPECT_NEAR(qRed(target.pixel(100, 100)), qRed(target.pixel(102, 100)), 12);
    EXPECT_NEAR(qRed(target.pixel(100, 100)), 128, 30);
    EXPECT_NE(qRed(target.pixel(10, 10)), qRed(target.pixel(12, 10))) << "outside the region untouched";

    QImage closed = backdrop.copy();
    {
        QPainter painter(&closed);
        CanvasPrivacyBlur::drawPosed(painter, QImage(), style, t, closed.size(), &kMotionContext);
    }
    EXPECT_EQ(closed.pixel(100, 100), qRgb(128, 128, 128)) << "opaque tint, nothing sharp shows";
    EXPECT_EQ(closed.pixel(102, 100), qRgb(128, 128, 128));
}

} // namespace
} // namespace velotrine
