#include "Core/Models/CapturedCursor.h"
#include "Core/Utilities/Fnv1a.h"
#include "Core/Utilities/JsonReader.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

// A small arrow-like pointer with soft edges, drawn the way the X server hands images over.
QImage pointerImage(int width = 16, int height = 16)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::black);
    painter.drawPolygon(QPolygonF({ QPointF(1, 1), QPointF(1, height - 2), QPointF(width - 2, height / 2.0) }));
    return image;
}

TEST(Fnv1a, matchesThePublishedVectors)
{
    EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(fnv1a64("foobar"), 0x85944171f73967e8ULL);
}

TEST(CapturedCursor, idIsLowerCaseHexOfPngThenBothHotSpotWords)
{
    // Hand-folded for "a" with hot spot (0.5, 0.25): the two words are folded whole, after the bytes.
    std::uint64_t expected = 0xaf63dc4c8601ec8cULL;
    expected = (expected ^ 0x3FE0000000000000ULL) * 0x100000001b3ULL;
    expected = (expected ^ 0x3FD0000000000000ULL) * 0x100000001b3ULL;
    const QString id = capturedCursorID("a", 0.5, 0.25);
    EXPECT_EQ(id, QString::number(expected, 16));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[1-9a-f][0-9a-f]*$")).match(id).hasMatch()) << id.toStdString();
    EXPECT_NE(capturedCursorID("a", 0.25, 0.5), id);
}

TEST(CapturedCursor, sameImageAndHotSpotGiveTheSameIdAndAMovedHotSpotAnother)
{
    const auto first = makeCapturedCursor(pointerImage(), QPointF(7, 7));
    const auto second = makeCapturedCursor(pointerImage(), QPointF(7, 7));
    const auto moved = makeCapturedCursor(pointerImage(), QPointF(8, 7));
    ASSERT_TRUE(first && second && moved);
    EXPECT_EQ(first->id, second->id);
    EXPECT_EQ(*first, *second);
    EXPECT_NE(moved->id, first->id);
    EXPECT_DOUBLE_EQ(first->hotSpotX, 7.0 / 16.0);
    EXPECT_DOUBLE_EQ(first->hotSpotY, 7.0 / 16.0);
    EXPECT_EQ(first->id, capturedCursorID(first->png, first->hotSpotX, first->hotSpotY));
}

TEST(CapturedCursor, pngHoldsTheImageUnchanged)
{
    const QImage image = pointerImage(24, 32);
    const auto cursor = makeCapturedCursor(image, QPointF(0, 0));
    ASSERT_TRUE(cursor);
    EXPECT_TRUE(cursor->png.startsWith("\x89PNG"));
    const QImage decoded = QImage::fromData(cursor->png, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(decoded, image);
}

TEST(CapturedCursor, refusesImagesNotLargerThanOnePixelBothWays)
{
    EXPECT_FALSE(makeCapturedCursor(QImage(), QPointF()));
    EXPECT_FALSE(makeCapturedCursor(pointerImage(1, 16), QPointF()));
    EXPECT_FALSE(makeCapturedCursor(pointerImage(16, 1), QPointF()));
    EXPECT_TRUE(makeCapturedCursor(pointerImage(2, 2), QPointF()));
}

TEST(CapturedCursor, hotSpotOutsideTheImageIsClampedToTheEdges)
{
    struct Case {
        QPointF hotSpot;
        double x;
        double y;
    };
    const Case cases[] = {
        { { -3, 40 }, 0.0, 1.0 },
        { { 20, -0.5 }, 1.0, 0.0 },
        { { 16, 16 }, 1.0, 1.0 },
        { { 4, 12 }, 0.25, 0.75 },
    };
    for (const Case& c : cases) {
        const auto cursor = makeCapturedCursor(pointerImage(), c.hotSpot);
        ASSERT_TRUE(cursor);
        EXPECT_EQ(cursor->hotSpotX, c.x) << c.hotSpot.x();
        EXPECT_EQ(cursor->hotSpotY, c.y) << c.hotSpot.y();
    }
}

TEST(CapturedCursor, roundTripsThroughJsonWithBase64Png)
{
    const auto cursor = makeCapturedCursor(pointerImage(), QPointF(7, 7));
    ASSERT_TRUE(cursor);
    const QJsonObject json = cursor->toJson();
    EXPECT_EQ(json.value("png").toString(), QString::fromLatin1(cursor->png.toBase64()));
    EXPECT_EQ(json.size(), 4);
    EXPECT_EQ(CapturedCursor::fromJson(JsonReader(json)), *cursor);
}

} // namespace
} // namespace velotrine
