#include "Render/Frame/FramePixels.h"

#include <gtest/gtest.h>

#include <random>

namespace velotrine::test {
namespace {

// A kept frame with empty rows above and below, empty columns at both sides of some rows,
// lone opaque pixels at the row ends of others, and noise inside.
QImage frameWithBlanks()
{
    QImage frame(48, 30, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    std::mt19937 random(7);
    for (int y = 4; y < 26; ++y) {
        const int first = y % 3 == 0 ? 0 : 3 + y % 5;
        const int end = y % 4 == 0 ? 48 : 40 + y % 7;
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
    const ExportFrameRenderer::PixelRowSpans spans = ExportFrameRenderer::nonZeroRowSpans(kept);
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

} // namespace
} // namespace velotrine::test
