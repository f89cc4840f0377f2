#include "Core/Media/VideoFrameOrientation.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using Affine = VideoFrameOrientation::Affine;

Affine record(double a, double b, double c, double d, double tx, double ty, double width, double height)
{
    Affine affine;
    affine.a = a;
    affine.b = b;
    affine.c = c;
    affine.d = d;
    affine.tx = tx;
    affine.ty = ty;
    affine.naturalWidth = width;
    affine.naturalHeight = height;
    return affine;
}

// A dark frame with a red block in its top-left corner.
QImage markedFrame(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkGray);
    QPainter(&image).fillRect(QRect(0, 0, size.width() / 8, size.height() / 8), Qt::red);
    return image;
}

bool isRed(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60; }

TEST(VideoFrameOrientation, toleranceDecidesWhatCountsAsATurn)
{
    EXPECT_EQ(VideoFrameOrientation::imageOrientation(QTransform(0, 0.995, -1, 0, 0, 0)), 6);
    EXPECT_EQ(VideoFrameOrientation::imageOrientation(QTransform(0, 1, -1, 0.009, 0, 0)), 6);
    EXPECT_EQ(VideoFrameOrientation::imageOrientation(QTransform(0, 0.98, -1, 0, 0, 0)), 1);
    EXPECT_FALSE(record(1, 0, 0.009, 1, 0.4, 0, 0, 0).needsReorient());
    EXPECT_TRUE(record(1, 0, 0, 1, 3, 0, 0, 0).needsReorient());
    const std::pair<QTransform, int> rows[] = {
        { QTransform(0, 1, -1, 0, 0, 0), 6 },
        { QTransform(0, -1, 1, 0, 0, 0), 8 },
        { QTransform(-1, 0, 0, -1, 0, 0), 3 },
        { QTransform(1, 0, 0, -1, 0, 0), 2 },
        { QTransform(-1, 0, 0, 1, 0, 0), 4 },
        { QTransform(0, 1, 1, 0, 0, 0), 7 },
        { QTransform(0, -1, -1, 0, 0, 0), 5 },
        { QTransform(1, 0, 0, 1, 5, 5), 1 },
    };
    for (const auto& [transform, orientation] : rows)
        EXPECT_EQ(VideoFrameOrientation::imageOrientation(transform), orientation);
}

TEST(VideoFrameOrientation, shouldApplyOnlySkipsBuffersTheDecoderTurnedAlready)
{
    const QTransform quarter(0, 1, -1, 0, 1080, 0);
    struct Case {
        QTransform transform;
        QSizeF buffer;
        QSizeF natural;
        bool expected;
    };
    const Case cases[] = {
        { quarter, { 1920, 1080 }, { 1920, 1080 }, true },
        { quarter, { 1080, 1920 }, { 1920, 1080 }, false },
        { QTransform(0, 1, -1, 0, 1080, 0), { 1080, 1080 }, { 1080, 1080 }, true },
        { quarter, { 1280, 720 }, { 1920, 1080 }, true },
        { quarter, { 1080, 1920 }, { 0, 0 }, true }, // the buffer is its own reference
        { QTransform(), { 1920, 1080 }, { 1920, 1080 }, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(VideoFrameOrientation::shouldApply(c.transform, c.buffer, c.natural), c.expected)
            << c.buffer.width() << "x" << c.buffer.height();
}

TEST(VideoFrameOrientation, orientedImageScalesFirstThenTurnsAndMovesTheMarker)
{
    const Affine portrait = record(0, 1, -1, 0, 1080, 0, 1920, 1080);
    const std::optional<QImage> turned = VideoFrameOrientation::orientedImage(markedFrame({ 1920, 1080 }), portrait, 0);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->size(), QSize(1080, 1920));
    EXPECT_TRUE(isRed(turned->pixel(1070, 10))) << "a clockwise quarter turn takes the corner to the top right";
    EXPECT_FALSE(isRed(turned->pixel(10, 10)));

    const std::optional<QImage> small
        = VideoFrameOrientation::orientedImage(markedFrame({ 1920, 1080 }), portrait, 720);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), QSize(405, 720)) << "1920×1080 scaled by 0.375, then turned";

    const std::optional<QImage> upright
        = VideoFrameOrientation::orientedImage(markedFrame({ 1080, 1920 }), portrait, 0);
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->size(), QSize(1080, 1920));
    EXPECT_TRUE(isRed(upright->pixel(10, 10))) << "not turned twice";

    const std::optional<QImage> moved
        = VideoFrameOrientation::orientedImage(markedFrame({ 64, 32 }), record(1, 0, 0, 1, 3, 0, 64, 32), 0);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->size(), QSize(64, 32));
    EXPECT_TRUE(isRed(moved->pixel(1, 1)));

    const std::optional<QImage> half
        = VideoFrameOrientation::orientedImage(markedFrame({ 64, 32 }), record(-1, 0, 0, -1, 64, 32, 64, 32), 0);
    ASSERT_TRUE(half);
    EXPECT_TRUE(isRed(half->pixel(62, 30)));

    EXPECT_FALSE(VideoFrameOrientation::orientedImage(markedFrame({ 1, 500 }), portrait, 0));
}

TEST(VideoFrameOrientation, recordsOfDecodedFramesNeverTurn)
{
    Affine decoded = record(-1, 0, 0, -1, 64, 32, 64, 32);
    decoded.applyToPixelBuffers = false;
    const QImage frame = markedFrame({ 64, 32 });
    const std::optional<QImage> kept = VideoFrameOrientation::orientedImage(frame, decoded, 0);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(isRed(kept->pixel(1, 1)));
    EXPECT_EQ(kept->constBits(), frame.constBits()) << "shared, not copied";
    EXPECT_TRUE(isRed(VideoFrameOrientation::orientedPreviewImage(frame, decoded).pixel(1, 1)));
}

} // namespace
} // namespace velotrine
