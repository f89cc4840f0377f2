#include "Features/Screenshots/ScreenshotComposite.h"
#include "Support/TestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace velotrine {
namespace screenshot_composite_tests {

using namespace ScreenshotEditorModel;

const QRgb kGrey = qRgb(128, 128, 128);

QImage greyFixture(QSize pixels = QSize(400, 300), qreal ratio = 1)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(kGrey);
    image.setDevicePixelRatio(ratio);
    return image;
}

Annotation markOf(Tool tool, QPointF start, QPointF end, const QString& color)
{
    Annotation mark;
    mark.id = QUuid::createUuid();
    mark.tool = tool;
    mark.start = start;
    mark.end = end;
    mark.colorHex = color;
    return mark;
}

QRect changedPixels(const QImage& before, const QImage& after)
{
    QRect changed;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (after.pixel(x, y) != before.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    return changed;
}

TEST(ScreenshotComposite, marksBurnInAtTheirPlacesAndColours)
{
    test::PinnedTestFonts fonts;
    const QImage fixture = greyFixture();
    const QList<Annotation> marks {
        markOf(Tool::arrow, QPointF(0.1, 0.2), QPointF(0.5, 0.2), QStringLiteral("#007AFF")),
        markOf(Tool::rectangle, QPointF(0.1, 0.5), QPointF(0.3, 0.7), QStringLiteral("#34C759")),
        markOf(Tool::highlight, QPointF(0.6, 0.5), QPointF(0.9, 0.7), QStringLiteral("#FFCC00")),
        markOf(Tool::circle, QPointF(0.6, 0.1), QPointF(0.9, 0.3), QStringLiteral("not a colour")),
    };
    const QImage composite = ScreenshotComposite::renderComposite(fixture, marks);
    ASSERT_EQ(composite.size(), fixture.size());
    EXPECT_EQ(composite.pixel(120, 60), qRgb(0x00, 0x7A, 0xFF)) << "the arrow's shaft midway";
    EXPECT_EQ(composite.pixel(40, 180), qRgb(0x34, 0xC7, 0x59)) << "the rectangle's left edge";
    EXPECT_EQ(composite.pixel(80, 180), kGrey) << "an outline only";
    const QColor blended = composite.pixelColor(300, 180);
    EXPECT_NEAR(blended.red(), 0.35 * 255 + 0.65 * 128, 2);
    EXPECT_NEAR(blended.green(), 0.35 * 0xCC + 0.65 * 128, 2);
    EXPECT_NEAR(blended.blue(), 0.65 * 128, 2);
    const QColor fallback = composite.pixelColor(240, 60); // the ellipse's left edge
    EXPECT_GT(fallback.red(), 200) << "an unreadable colour draws in the system red";
    EXPECT_EQ(fixture.pixel(120, 60), kGrey) << "the source is not drawn into";
}

TEST(ScreenshotComposite, aZeroHighlightShowsNothingAndAShortArrowIsAShaftOnly)
{
    const QImage fixture = greyFixture();
    const QImage composite = ScreenshotComposite::renderComposite(
        fixture, { markOf(Tool::highlight, QPointF(0.5, 0.5), QPointF(0.5, 0.5), QStringLiteral("#FFCC00")) });
    EXPECT_TRUE(changedPixels(fixture, composite).isEmpty());

    EXPECT_EQ(ScreenshotComposite::arrowPath(QPointF(10, 10), QPointF(10.5, 10), 12, 22).elementCount(), 2);
    const QPainterPath full = ScreenshotComposite::arrowPath(QPointF(0, 0), QPointF(200, 0), 12, 22);
    ASSERT_EQ(full.elementCount(), 5);
    EXPECT_NEAR(full.elementAt(2).x, 200 - 22 * std::cos(M_PI / 7), 1e-9) << "the head's length is clamped to 22";
    const QPainterPath shortHead = ScreenshotComposite::arrowPath(QPointF(0, 0), QPointF(20, 0), 10, 18);
    EXPECT_NEAR(shortHead.elementAt(2).x, 20 - 10 * std::cos(M_PI / 7), 1e-9) << "and raised to the minimum";
}

TEST(ScreenshotComposite, aNoteAtTheCornerEndsAtTheRightAndBottomEdges)
{
    test::PinnedTestFonts fonts;
    const QImage fixture = greyFixture();
    Annotation corner = markOf(Tool::text, QPointF(1, 1), QPointF(1, 1), QStringLiteral("#FFFFFF"));
    corner.text = QStringLiteral("Hg");
    Annotation middle = corner;
    middle.start = middle.end = QPointF(0.3, 0.3);
    const QRect atCorner = changedPixels(fixture, ScreenshotComposite::renderComposite(fixture, { corner }));
    const QRect inMiddle = changedPixels(fixture, ScreenshotComposite::renderComposite(fixture, { middle }));
    ASSERT_FALSE(atCorner.isEmpty());
    EXPECT_GE(atCorner.right(), 399 - 4);
    EXPECT_GE(atCorner.bottom(), 299 - 6);
    EXPECT_NEAR(atCorner.width(), inMiddle.width(), 1) << "nothing of the text is cut off";
    EXPECT_NEAR(atCorner.height(), inMiddle.height(), 1);
}

TEST(ScreenshotComposite, textScalesWithTheImageHeight)
{
    const std::pair<double, double> cases[] = { { 1440, 48 }, { 360, 24 }, { 100, 12 }, { 200, 13.333333333 } };
    for (const auto& [height, size] : cases)
        EXPECT_NEAR(ScreenshotComposite::exportFontSize(24, height, height), size, 1e-6) << height;
}

TEST(ScreenshotComposite, keepsTheCapturePixelsAtAnyDevicePixelRatio)
{
    const QImage retina = greyFixture(QSize(400, 200), 2);
    const QImage composite = ScreenshotComposite::renderComposite(
        retina, { markOf(Tool::arrow, QPointF(0, 0.5), QPointF(1, 0.5), QStringLiteral("#000000")) });
    EXPECT_EQ(composite.size(), QSize(400, 200));
    EXPECT_EQ(composite.devicePixelRatio(), 2);
    EXPECT_EQ(composite.pixel(200, 100), qRgb(0, 0, 0)) << "drawn in points, across the full pixels";
    EXPECT_EQ(composite.pixel(200, 90), kGrey) << "a line of 2.5 points is 5 pixels thick";

    const QImage tiny = greyFixture(QSize(2, 40), 2);
    EXPECT_EQ(ScreenshotComposite::renderComposite(tiny, { markOf(Tool::arrow, {}, QPointF(1, 1), {}) }).cacheKey(),
        tiny.cacheKey())
        << "an image of 1 point in a side comes back unchanged";
}

} // namespace screenshot_composite_tests
} // namespace velotrine
