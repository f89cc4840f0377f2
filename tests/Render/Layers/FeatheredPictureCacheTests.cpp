#include "Render/Layers/FeatheredPictureCache.h"

#include "Render/Frame/FrameImageDifference.h"
#include "Render/Layers/PictureCacheTestShapes.h"
#include "Render/Masks/LayerMasks.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace velotrine::test {
namespace {

struct FeatheredDrawing {
    QPainterPath outline;
    QColor fill;
    double feather = 8;
    QTransform transform;
    double opacity = 1;
    bool antialiased = true;
    int frameWidth = 200;
    std::function<void(QPainter&)> clip; // set before the drawing
    std::optional<SoftMaskShape> kind; // a box's distance field, the box at the painter's origin
};

// A box of `kind`'s shape at the painter's origin, placed by the transform.
FeatheredDrawing boxDrawing(const SoftMaskShape& kind, QSizeF size, const QTransform& place)
{
    FeatheredDrawing d { kind.shapePath(size), QColor(120, 90, 250, 230), 10, place };
    d.kind = kind;
    return d;
}

QImage drawnFeathered(const FeatheredDrawing& d, bool kept)
{
    QImage frame = pictureCacheBackdrop(d.frameWidth);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing, d.antialiased);
    painter.setTransform(d.transform);
    painter.setOpacity(d.opacity);
    if (d.clip)
        d.clip(painter);
    const auto draw = [&](QPainter& target) {
        target.fillPath(d.outline, d.fill);
        QPen pen(d.fill.darker(), 3);
        target.strokePath(d.outline, pen);
    };
    if (kept) {
        QByteArray drawingKey;
        const QRgba64 fill = d.fill.rgba64();
        drawingKey.append(reinterpret_cast<const char*>(&fill), sizeof fill);
        FeatheredPictureCache::draw(painter, d.outline, d.feather, d.kind, drawingKey, draw);
    } else {
        QPainterPath mask = d.outline;
        mask.setFillRule(Qt::WindingFill);
        const QRectF rect = d.kind ? QRectF(QPointF(0, 0), mask.boundingRect().bottomRight()) : mask.boundingRect();
        LayerMaskClip::drawClipped(painter, mask, rect, d.feather, d.kind, draw);
    }
    return frame;
}

// A feathered drawing made from its kept picture is pixel for pixel the drawing masked afresh:
// closed and open outlines, translucent fills, painter opacity and clip, turned, scaled and
// fractionally placed transforms, no antialiasing, a shape running off the frame, and boxes
// faded by their kind's distance field.
TEST(FeatheredPictureCache, aKeptDrawingEqualsOneMaskedAfresh)
{
    const QList<std::pair<const char*, FeatheredDrawing>> cases {
        { "star", { pictureCacheStar({ 80, 70 }, 50), QColor(250, 200, 0) } },
        { "open pen path, translucent", { pictureCachePenPath(), QColor(20, 220, 120, 140), 12 } },
        { "faded painter", { pictureCacheStar({ 90, 75 }, 55), QColor(255, 255, 255), 5, {}, 0.55 } },
        { "fractionally placed",
            { pictureCachePenPath(), QColor(230, 60, 130), 6.5, QTransform::fromTranslate(0.37, 0.81) } },
        { "turned", { pictureCacheStar({ 100, 75 }, 45), QColor(90, 160, 255, 220), 9, pictureCacheTurn(23.5) } },
        { "scaled", { pictureCacheStar({ 60, 50 }, 30), QColor(255, 120, 0), 4, QTransform::fromScale(1.7, 1.7) } },
        { "not antialiased", { pictureCacheStar({ 80, 70 }, 50), QColor(250, 200, 0), 8, {}, 1, false } },
        { "off the frame", { pictureCacheStar({ 185, 20 }, 60), QColor(255, 255, 0), 10 } },
        { "clipped",
            { pictureCacheStar({ 80, 70 }, 50), QColor(250, 200, 0), 8, {}, 1, true, 200,
                [](QPainter& p) {
                    QPainterPath clip;
                    clip.addEllipse(QRectF(40, 30, 90, 80));
                    p.setClipPath(clip);
                } } },
        { "rounded box", boxDrawing(SoftMaskShape::rounded(14), { 110, 70 }, QTransform::fromTranslate(30.4, 40.7)) },
        { "turned circle",
            boxDrawing(SoftMaskShape::circle(), { 90, 90 }, pictureCacheTurn(17) * QTransform::fromTranslate(20, 10)) },
        { "box running off the frame",
            boxDrawing(SoftMaskShape::rectangle(), { 120, 60 }, QTransform::fromTranslate(140.25, 100)) },
    };
    for (const auto& [name, drawing] : cases) {
        SCOPED_TRACE(name);
        FeatheredPictureCache::clear();
        const QImage fresh = drawnFeathered(drawing, false);
        const std::uint64_t reused = FeatheredPictureCache::picturesReused();
        for (int pass = 0; pass < 3; ++pass)
            EXPECT_EQ(largestChannelDifference(drawnFeathered(drawing, true), fresh), 0) << "drawing " << pass + 1;
        EXPECT_EQ(FeatheredPictureCache::picturesReused(), reused + 1) << "the third drawing is the kept picture";
    }
}

// A kept picture never stands in for another drawing: an outline, feather, drawing, opacity,
// hint, placement or frame that differs in any way is masked anew.
TEST(FeatheredPictureCache, aDrawingDifferingInAnyKeyPartIsMaskedAnew)
{
    const FeatheredDrawing base { pictureCacheStar({ 170, 70 }, 50), QColor(250, 200, 0) };
    const QList<std::pair<const char*, std::function<void(FeatheredDrawing&)>>> variations {
        { "the outline a quarter pixel over", [](FeatheredDrawing& d) { d.outline.translate(0.25, 0); } },
        { "the feather", [](FeatheredDrawing& d) { d.feather = 8.5; } },
        { "the drawing's colour", [](FeatheredDrawing& d) { d.fill = QColor(250, 200, 1); } },
        { "the device a half pixel over",
            [](FeatheredDrawing& d) { d.transform = QTransform::fromTranslate(0.5, 0); } },
        { "the painter's opacity", [](FeatheredDrawing& d) { d.opacity = 0.5; } },
        { "no antialiasing", [](FeatheredDrawing& d) { d.antialiased = false; } },
        { "a wider frame", [](FeatheredDrawing& d) { d.frameWidth = 240; } },
        { "faded by a box's distance field", [](FeatheredDrawing& d) { d.kind = SoftMaskShape::rectangle(); } },
    };
    for (const auto& [name, vary] : variations) {
        SCOPED_TRACE(name);
        FeatheredPictureCache::clear();
        drawnFeathered(base, true);
        drawnFeathered(base, true); // kept now
        FeatheredDrawing other = base;
        vary(other);
        const QImage own = drawnFeathered(other, false);
        const QImage baseFresh = drawnFeathered(base, false);
        if (own.size() == baseFresh.size()) {
            ASSERT_GT(largestChannelDifference(own, baseFresh), 0) << "the variation shows";
        }
        for (int pass = 0; pass < 3; ++pass)
            EXPECT_EQ(largestChannelDifference(drawnFeathered(other, true), own), 0) << "drawing " << pass + 1;
    }
    FeatheredPictureCache::clear();
}

// A hard edge is never kept: it draws unmasked, clipped to the outline, every time.
TEST(FeatheredPictureCache, aHardEdgeIsClippedEveryTime)
{
    const FeatheredDrawing hard { pictureCacheStar({ 80, 70 }, 50), QColor(250, 200, 0), 0.3 };
    FeatheredPictureCache::clear();
    const QImage fresh = drawnFeathered(hard, false);
    const std::uint64_t reused = FeatheredPictureCache::picturesReused();
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_EQ(largestChannelDifference(drawnFeathered(hard, true), fresh), 0);
    EXPECT_EQ(FeatheredPictureCache::picturesReused(), reused);
}

} // namespace
} // namespace velotrine::test
