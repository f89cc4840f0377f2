#include "Features/Timeline/Blocks/ClipBlockPainter.h"

#include "Features/Timeline/Blocks/ClipBlockLayout.h"
#include "Render/Frame/FrameImageDifference.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

TEST(ClipBlockPainter, aStampedBodyLandsWhereThePolygonWouldAtAnyOffset)
{
    // Stub bodies of one size and colour at fractional places and under fractional
    // translations, drawn twice each so the second comes from the kept image.
    struct Case {
        double x;
        double y;
        QPointF translation;
    };
    const Case cases[] = {
        { 10, 4, {} },
        { 10.25, 4.5, {} },
        { 10.9, 4, {} },
        { 3, 2, QPointF(7.6, 0.3) },
        { 20.5, 3, QPointF(-0.95, 1.1) },
    };
    for (const Case& c : cases) {
        ClipBlockLayout block;
        block.compact = true;
        block.startX = c.x;
        block.top = c.y;
        block.visualW = 14;
        block.blockH = 30;
        block.fill = QColor(200, 60, 120);
        QImage expected(64, 48, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::black);
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(c.translation);
            painter.setPen(Qt::NoPen);
            QColor fill = block.fill;
            fill.setAlphaF(0.7);
            painter.setBrush(fill);
            painter.drawPolygon(ClipBlockPainter::bodyPolygon(block.visualRect(), 4, 4), Qt::WindingFill);
        }
        for (int round = 0; round < 2; ++round) {
            QImage stamped(64, 48, QImage::Format_ARGB32_Premultiplied);
            stamped.fill(Qt::black);
            {
                QPainter painter(&stamped);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.translate(c.translation);
                ClipBlockPainter::paint(painter, block);
            }
            // A quarter pixel of placement changes an edge pixel by at most a quarter.
            EXPECT_LE(test::largestChannelDifference(expected, stamped), 64) << c.x << "," << c.y << " round " << round;
        }
    }
}

TEST(ClipBlockPainter, aStampedLabelLandsWhereItsGlyphsWouldAtAnyOffset)
{
    // Labels (with their shadow) come from kept images under a plain translation; a transform
    // that is not one draws the glyphs themselves. A hair of shear keeps the picture while
    // taking the direct road, so the two must agree but for antialiasing.
    const QPointF translations[] = { {}, QPointF(0.25, 0.5), QPointF(7.7, 0.3), QPointF(-0.95, 1.1) };
    for (const QPointF& translation : translations) {
        ClipBlockLayout block;
        block.startX = 6.4;
        block.top = 3.2;
        block.drawnW = 150;
        block.blockH = 30;
        block.fill = QColor(40, 90, 160);
        block.fillOpacity = 1;
        block.label = QStringLiteral("System Audio");
        auto draw = [&](bool direct) {
            QImage image(180, 40, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(translation);
            if (direct)
                painter.setTransform(QTransform(1, 1e-7, 0, 1, 0, 0), true);
            ClipBlockPainter::paint(painter, block);
            return image;
        };
        // The label's ink: how much brighter than the body each pixel is, and where it sits.
        struct Ink {
            double weight = 0;
            QPointF centre;
        };
        auto inkOf = [&](const QImage& image) {
            Ink ink;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const double w = std::max(0, qRed(image.pixel(x, y)) - block.fill.red());
                    ink.weight += w;
                    ink.centre += QPointF(x, y) * w;
                }
            if (ink.weight > 0)
                ink.centre /= ink.weight;
            return ink;
        };
        const Ink glyphs = inkOf(draw(true));
        ASSERT_GT(glyphs.weight, 1000) << "the label is drawn";
        for (int round = 0; round < 2; ++round) {
            const Ink stamped = inkOf(draw(false));
            // The direct road fills the glyphs' outlines; the stamp comes from Qt's hinted glyph
            // cache, whose vertical hinting may move the baseline by up to a pixel (with DejaVu Sans
            // Bold at this size it does). A stamp put at the wrong place is off by its pad, 2 px.
            EXPECT_NEAR(stamped.centre.x(), glyphs.centre.x(), 0.35) << translation.x() << " round " << round;
            EXPECT_NEAR(stamped.centre.y(), glyphs.centre.y(), 1.2) << translation.y() << " round " << round;
            EXPECT_NEAR(stamped.weight / glyphs.weight, 1.0, 0.15) << "the same text, shadow and colour";
        }
    }
}

} // namespace
} // namespace velotrine
