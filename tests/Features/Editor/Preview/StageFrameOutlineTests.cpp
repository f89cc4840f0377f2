#include "Features/Editor/Preview/StageFrameOutline.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

// A busy, partly translucent picture under the outline, so any difference in blending shows.
QImage stageUnder(QSize pixels, double ratio)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const int alpha = 128 + (x * 7 + y * 3) % 128;
            row[x] = qPremultiply(qRgba((x * 13) % 256, (y * 29) % 256, (x + y) % 256, alpha));
        }
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

// The outline as the stage stroked it before it was kept.
void strokeOutline(QPainter& painter, const QRectF& fitted, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(fitted.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    painter.restore();
}

TEST(StageFrameOutline, keptBandsGiveThePixelsOfTheStrokeAtAnyRatioZoomAndPlace)
{
    struct Case {
        double ratio; // the screen's
        double viewScale; // the stage's zoom
        QPointF pan; // points
        QRectF fitted; // the canvas frame, points
        QRect clip; // points; empty for none
    };
    QColor color(235, 235, 245);
    color.setAlphaF(0.22f);
    const QSize stage(500, 350);
    for (const Case& c : {
             Case { 2, 1, {}, QRectF(38, 94.9375, 424, 238.5), {} },
             Case { 1.5, 1, {}, QRectF(37.3, 60.6, 410.2, 230.7), {} },
             Case { 2, 1.37, QPointF(13.4, -7.8), QRectF(38, 94.9375, 424, 238.5), {} },
             // Zoomed past three of the stage's edges, and cut by the stage's clip; then past all.
             Case { 2, 1.6, QPointF(60, 20), QRectF(38, 94.9375, 424, 238.5), QRect(0, 0, 500, 340) },
             Case { 2, 3.1, QPointF(40, 25), QRectF(38, 94.9375, 424, 238.5), QRect(0, 0, 500, 340) },
             // Smaller than the bands: kept whole.
             Case { 2, 1, {}, QRectF(100.5, 100.25, 9, 7), {} },
         }) {
        const QSize pixels(int(std::ceil(stage.width() * c.ratio)), int(std::ceil(stage.height() * c.ratio)));
        const auto place = [&](QPainter& painter) {
            if (!c.clip.isEmpty())
                painter.setClipRect(c.clip);
            const QPointF centre(stage.width() / 2.0, stage.height() / 2.0);
            QTransform view;
            view.translate(c.pan.x(), c.pan.y());
            view.translate(centre.x(), centre.y());
            view.scale(c.viewScale, c.viewScale);
            view.translate(-centre.x(), -centre.y());
            painter.setTransform(view);
        };
        QImage expected = stageUnder(pixels, c.ratio);
        {
            QPainter painter(&expected);
            place(painter);
            strokeOutline(painter, c.fitted, color);
        }
        StageFrameOutline outline;
        QImage shown;
        for (int paint = 0; paint < 3; ++paint) {
            shown = stageUnder(pixels, c.ratio);
            QPainter painter(&shown);
            place(painter);
            outline.paint(painter, c.fitted, color);
        }
        EXPECT_TRUE(outline.drewKeptBands()) << c.ratio << " " << c.viewScale;
        EXPECT_EQ(shown, expected) << c.ratio << " " << c.viewScale;
    }
}

TEST(StageFrameOutline, aMovingOutlineIsStrokedAndAChangedColourIsKeptAfresh)
{
    const QSize pixels(800, 600);
    StageFrameOutline outline;
    for (int step = 0; step < 4; ++step) {
        QImage image = stageUnder(pixels, 2);
        QPainter painter(&image);
        outline.paint(painter, QRectF(20 + step * 0.7, 20, 300, 200), QColor(255, 255, 255, 56));
        EXPECT_FALSE(outline.drewKeptBands()) << step;
    }
    const QRectF still(20, 20, 300, 200);
    for (const QColor& color : { QColor(255, 255, 255, 56), QColor(0, 0, 0, 56) }) {
        QImage expected = stageUnder(pixels, 2);
        {
            QPainter painter(&expected);
            strokeOutline(painter, still, color);
        }
        QImage shown;
        for (int paint = 0; paint < 2; ++paint) {
            shown = stageUnder(pixels, 2);
            QPainter painter(&shown);
            outline.paint(painter, still, color);
        }
        EXPECT_TRUE(outline.drewKeptBands());
        EXPECT_EQ(shown, expected) << color.name().toStdString();
    }
}

TEST(StageFrameOutline, aHairlineOutlineIsAlwaysStroked)
{
    // At one device pixel a point the pen is a thin line, drawn directly every time.
    const QSize pixels(400, 300);
    const QRectF fitted(20.5, 20.25, 300, 200);
    QImage expected = stageUnder(pixels, 1);
    {
        QPainter painter(&expected);
        strokeOutline(painter, fitted, QColor(255, 255, 255, 56));
    }
    StageFrameOutline outline;
    for (int paint = 0; paint < 3; ++paint) {
        QImage shown = stageUnder(pixels, 1);
        QPainter painter(&shown);
        outline.paint(painter, fitted, QColor(255, 255, 255, 56));
        painter.end();
        EXPECT_FALSE(outline.drewKeptBands()) << paint;
        EXPECT_EQ(shown, expected) << paint;
    }
}

} // namespace
} // namespace velotrine
