#include "Features/Timeline/Blocks/ClipBlockPainter.h"

#include "Features/Timeline/Blocks/ClipBlockLayout.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

// The largest channel difference between two images of one size.
int clipPainterLargestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({ largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) });
        }
    return largest;
}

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
            EXPECT_LE(clipPainterLargestDifference(expected, stamped), 64) << c.x << "," << c.y << " round " << round;
        }
    }
}

} // namespace
} // namespace velotrine
