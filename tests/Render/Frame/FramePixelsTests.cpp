#include "Render/Frame/FramePixels.h"

#include <gtest/gtest.h>

#include <random>

namespace velotrine::test {
namespace {

// A kept frame with empty rows above and below, empty columns at both sides of some rows,
// lone opaque pixels at the row ends of others, and noise inside.
QImage frameWithBlanks(int width = 48)
{
    QImage frame(width, 30, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    std::mt19937 random(7);
    for (int y = 4; y < 26; ++y) {
        const int first = y % 3 == 0 ? 0 : 3 + y % 5;
        const int end = y % 4 == 0 ? width : width - 8 + y % 7;
        auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int x = first; x < end; ++x)
            line[x] = qPremultiply(
                qRgba(int(random() % 256), int(random() % 256), int(random() % 256), int(1 + random() % 255)));
    }
    reinterpret_cast<QRgb*>(frame.scanLine(10))[20] = 0; // a blank inside a row is copied
    return frame;
}

// Copying with the kept frame's spans clears its empty pixels instead of reading them and
// gives exactly the plain copy, inside a destination whose old pixels are magenta, with the
// hole left as it was: without a hole, around one in the middle, one reaching into the
// blank rows and columns, one past the frame's edges, and one covering all of it.
TEST(FramePixels, aCopyKnowingTheBlankPixelsEqualsThePlainCopy)
{
    const QImage kept = frameWithBlanks();
    const RowSpans spans = ExportFrameRenderer::nonZeroRowSpans(kept);
    ASSERT_EQ(spans.size(), std::size_t(kept.height()));
    EXPECT_EQ(spans[0], std::make_pair(0, 0));
    EXPECT_EQ(spans[5], std::make_pair(3, 45));
    const QRect holes[]
        = { QRect(), QRect(10, 8, 20, 12), QRect(0, 0, 6, 28), QRect(30, -5, 40, 50), QRect(-1, -1, 50, 32) };
    for (const QRect& hole : holes) {
        SCOPED_TRACE(testing::Message() << hole.x() << "," << hole.y() << " " << hole.width() << "x" << hole.height());
        QImage expected(kept.size(), kept.format());
        expected.fill(QColor(255, 0, 255));
        QImage knowing = expected.copy();
        ExportFrameRenderer::copyFramePixelsAround(kept, expected, hole);
        ExportFrameRenderer::copyFramePixelsAround(kept, spans, knowing, hole);
        EXPECT_TRUE(knowing == expected);
    }
}

// A destination drawn before and clear outside what it held gets exactly the plain copy, though
// nothing is written to it out there: for held pixels inside the frame, reaching past its
// edges, none at all, and the whole frame.
TEST(FramePixels, aCopyIntoADestinationClearBeyondWhatItHeldEqualsThePlainCopy)
{
    const QImage kept = frameWithBlanks();
    const RowSpans spans = ExportFrameRenderer::nonZeroRowSpans(kept);
    const QRect hole(10, 8, 20, 12);
    const QRect helds[] = { QRect(2, 1, 30, 6), QRect(40, 20, 20, 20), QRect(), kept.rect() };
    for (const QRect& held : helds) {
        SCOPED_TRACE(testing::Message() << held.x() << "," << held.y() << " " << held.width() << "x" << held.height());
        QImage before(kept.size(), kept.format());
        before.fill(Qt::transparent);
        for (int y = 0; y < before.height(); ++y) {
            for (int x = 0; x < before.width(); ++x) {
                if (held.contains(x, y))
                    before.setPixel(x, y, qRgba(255, 0, 255, 255));
            }
        }
        QImage expected = before.copy();
        QImage knowing = before.copy();
        ExportFrameRenderer::copyFramePixelsAround(kept, expected, hole);
        ExportFrameRenderer::copyFramePixelsAround(kept, spans, knowing, hole, held);
        EXPECT_TRUE(knowing == expected);
    }
}

// A destination that holds the frame already, but for pixels changed since (at the ends of
// the blocks compared, inside the hole, in the band), gets exactly the plain copy when only
// the rows changed in the frame (those with a span drawn again) are copied whole and the others
// are compared block by block: every row drawn again, some, and none.
TEST(FramePixels, aCopyComparingTheRowsNotDrawnAgainEqualsThePlainCopy)
{
    const QImage kept = frameWithBlanks(700); // rows of three blocks, the last one short
    const RowSpans spans = ExportFrameRenderer::nonZeroRowSpans(kept);
    const QRect hole(300, 8, 20, 12);
    QImage before = kept.copy();
    const QPoint changed[] = { { 3, 5 }, { 255, 5 }, { 256, 5 }, { 511, 6 }, { 512, 7 }, { 699, 8 }, { 310, 10 },
        { 1, 0 }, { 650, 29 }, { 0, 12 }, { 699, 13 } };
    for (const QPoint& pixel : changed)
        before.setPixel(pixel, qRgba(255, 0, 255, 255));
    const RowSpans none(std::size_t(kept.height()), { 0, 0 });
    RowSpans some = none;
    some[5] = { 250, 260 };
    some[13] = { 0, 700 };
    const RowSpans all(std::size_t(kept.height()), { 40, 41 });
    const RowSpans* const spanSets[] = { &none, &some, &all };
    for (const RowSpans* redrawn : spanSets) {
        SCOPED_TRACE(redrawn == &none ? "none" : redrawn == &some ? "some" : "all");
        QImage expected = before.copy();
        QImage comparing = before.copy();
        ExportFrameRenderer::copyFramePixelsAround(kept, expected, hole);
        ExportFrameRenderer::copyFramePixelRowsAround(
            kept, spans, comparing, hole, std::nullopt, 0, kept.height(), redrawn);
        EXPECT_TRUE(comparing == expected);
    }
}

// The bounds of what a frame holds: the counted rectangle (read or not) grown to every pixel
// that is not 0 beyond it, wherever in the rows that pixel lies.
TEST(FramePixels, theBoundsOfAFramesPixelsReachEveryPixelBeyondTheCountedPart)
{
    const struct {
        const char* name;
        QList<QPoint> pixels;
        QRect counted;
        QRect bounds;
    } cases[] = {
        { "nothing", {}, {}, {} },
        { "only the counted part, clear", {}, QRect(10, 5, 20, 10), QRect(10, 5, 20, 10) },
        { "pixels inside the counted part", { { 12, 6 } }, QRect(10, 5, 20, 10), QRect(10, 5, 20, 10) },
        { "one above it", { { 40, 1 } }, QRect(10, 5, 20, 10), QRect(10, 1, 31, 14) },
        { "one at its left, one below it", { { 0, 8 }, { 20, 29 } }, QRect(10, 5, 20, 10), QRect(0, 5, 30, 25) },
        { "one at the right end of a counted row", { { 599, 9 } }, QRect(10, 5, 20, 10), QRect(10, 5, 590, 10) },
        { "the last pixel, nothing counted", { { 599, 29 } }, {}, QRect(599, 29, 1, 1) },
        { "a counted part past the frame", { { 3, 3 } }, QRect(500, 20, 200, 20), QRect(3, 3, 597, 27) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage frame(600, 30, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        for (const QPoint& pixel : c.pixels)
            frame.setPixel(pixel, qRgba(0, 0, 0, 1));
        EXPECT_EQ(ExportFrameRenderer::nonZeroBounds(frame, c.counted), c.bounds);
    }
}

} // namespace
} // namespace velotrine::test
