#include "Render/Layers/StrokePictureCache.h"

#include "Render/Frame/FrameImageDifference.h"
#include "Render/Layers/PictureCacheTestShapes.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace velotrine::test {
namespace {

QPen strokePen(QColor colour, double width, bool round)
{
    QPen pen(colour);
    pen.setWidthF(width);
    pen.setCapStyle(round ? Qt::RoundCap : Qt::FlatCap);
    pen.setJoinStyle(round ? Qt::RoundJoin : Qt::MiterJoin);
    return pen;
}

struct StrokeDrawing {
    QPainterPath path;
    QPen pen;
    QTransform transform;
    double opacity = 1;
    bool antialiased = true;
    std::function<void(QPainter&)> clip; // a clip set before the stroke
};

QImage drawn(const StrokeDrawing& d, bool kept)
{
    QImage frame = pictureCacheBackdrop();
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing, d.antialiased);
    painter.setTransform(d.transform);
    painter.setOpacity(d.opacity);
    if (d.clip)
        d.clip(painter);
    if (kept)
        StrokePictureCache::strokePath(painter, d.path, d.pen);
    else
        painter.strokePath(d.path, d.pen);
    return frame;
}

// A stroke drawn from its kept picture is pixel for pixel the stroke Qt draws: opaque and
// translucent pens, round and sharp joins, painter opacity, turned, scaled and fractionally
// placed transforms, and a stroke running off the frame.
TEST(StrokePictureCache, aKeptStrokeDrawsExactlyAsStrokingThePath)
{
    const QList<std::pair<const char*, StrokeDrawing>> cases {
        { "star, sharp", { pictureCacheStar({ 80, 70 }, 50), strokePen(QColor(250, 200, 0), 6, false), {} } },
        { "ellipse, translucent, round",
            { [] {
                 QPainterPath p;
                 p.addEllipse(QRectF(40.4, 30.6, 110, 70));
                 return p;
             }(),
                strokePen(QColor(20, 220, 120, 140), 9.5, true), {} } },
        { "rounded box, faded painter",
            { [] {
                 QPainterPath p;
                 p.addRoundedRect(QRectF(30, 20, 140, 100), 18, 12);
                 return p;
             }(),
                strokePen(QColor(255, 255, 255), 4, false), {}, 0.55 } },
        { "open pen path, round", { pictureCachePenPath(), strokePen(QColor(230, 60, 130), 7, true), {} } },
        { "fractionally placed",
            { pictureCachePenPath(), strokePen(QColor(230, 60, 130), 3, true),
                QTransform::fromTranslate(0.37, 0.81) } },
        { "turned",
            { pictureCacheStar({ 100, 75 }, 45), strokePen(QColor(90, 160, 255, 220), 5, false),
                pictureCacheTurn(23.5) } },
        { "scaled",
            { pictureCacheStar({ 60, 50 }, 30), strokePen(QColor(255, 120, 0), 3, true),
                QTransform::fromScale(1.7, 1.7) } },
        { "off the frame", { pictureCacheStar({ 185, 20 }, 60), strokePen(QColor(255, 255, 0), 8, false), {} } },
    };
    for (const auto& [name, drawing] : cases) {
        SCOPED_TRACE(name);
        StrokePictureCache::clear();
        const QImage stroked = drawn(drawing, false);
        const std::uint64_t reused = StrokePictureCache::picturesReused();
        for (int pass = 0; pass < 3; ++pass)
            EXPECT_EQ(largestChannelDifference(drawn(drawing, true), stroked), 0) << "drawing " << pass + 1;
        EXPECT_EQ(StrokePictureCache::picturesReused(), reused + 1) << "the third drawing is the kept picture";
    }
}

// The kept picture of a stroke never stands in for another: a path, pen, opacity, hint or
// device placement that differs in any way draws its own stroke.
TEST(StrokePictureCache, aStrokeDifferingInAnythingDrawsItsOwnPixels)
{
    const StrokeDrawing base { pictureCacheStar({ 80, 70 }, 50), strokePen(QColor(250, 200, 0), 6, false), {} };
    const QList<std::pair<const char*, std::function<void(StrokeDrawing&)>>> variations {
        { "the path a quarter pixel over", [](StrokeDrawing& d) { d.path.translate(0.25, 0); } },
        { "the device a half pixel over", [](StrokeDrawing& d) { d.transform = QTransform::fromTranslate(0.5, 0); } },
        { "the colour", [](StrokeDrawing& d) { d.pen.setColor(QColor(250, 200, 1)); } },
        { "the width", [](StrokeDrawing& d) { d.pen.setWidthF(6.01); } },
        { "the join", [](StrokeDrawing& d) { d.pen.setJoinStyle(Qt::BevelJoin); } },
        { "the miter limit", [](StrokeDrawing& d) { d.pen.setMiterLimit(1); } },
        { "the painter's opacity", [](StrokeDrawing& d) { d.opacity = 0.99; } },
        { "no antialiasing", [](StrokeDrawing& d) { d.antialiased = false; } },
    };
    for (const auto& [name, vary] : variations) {
        SCOPED_TRACE(name);
        StrokePictureCache::clear();
        drawn(base, true);
        drawn(base, true); // kept now
        StrokeDrawing other = base;
        vary(other);
        const QImage own = drawn(other, false);
        ASSERT_GT(largestChannelDifference(own, drawn(base, false)), 0) << "the variation shows";
        for (int pass = 0; pass < 3; ++pass)
            EXPECT_EQ(largestChannelDifference(drawn(other, true), own), 0) << "drawing " << pass + 1;
    }
}

// Where a picture would composite otherwise (a clip scales the coverage again) or Qt strokes by
// another road (a pen of a device pixel or less, a lone segment), the path is stroked.
TEST(StrokePictureCache, aStrokeAPictureCannotMatchIsStrokedEveryTime)
{
    QPainterPath segment;
    segment.moveTo(20.5, 20.5);
    segment.lineTo(170.2, 120.7);
    const QList<std::pair<const char*, StrokeDrawing>> cases {
        { "clipped",
            { pictureCacheStar({ 80, 70 }, 50), strokePen(QColor(250, 200, 0), 6, false), {}, 1, true,
                [](QPainter& p) {
                    QPainterPath clip;
                    clip.addEllipse(QRectF(40, 30, 90, 80));
                    p.setClipPath(clip);
                } } },
        { "a hairline pen", { pictureCacheStar({ 80, 70 }, 50), strokePen(QColor(250, 200, 0), 0.8, false), {} } },
        { "a lone segment", { segment, strokePen(QColor(250, 200, 0), 5, false), {} } },
    };
    for (const auto& [name, drawing] : cases) {
        SCOPED_TRACE(name);
        StrokePictureCache::clear();
        const QImage stroked = drawn(drawing, false);
        const std::uint64_t reused = StrokePictureCache::picturesReused();
        for (int pass = 0; pass < 3; ++pass)
            EXPECT_EQ(largestChannelDifference(drawn(drawing, true), stroked), 0) << "drawing " << pass + 1;
        EXPECT_EQ(StrokePictureCache::picturesReused(), reused);
    }
    StrokePictureCache::clear();
}

} // namespace
} // namespace velotrine::test
