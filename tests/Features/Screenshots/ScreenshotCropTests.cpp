#include "Features/Screenshots/ScreenshotCrop.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace screenshot_crop_tests {

using namespace ScreenshotEditorModel;

Annotation markAt(Tool tool, QPointF start, QPointF end, double size = 28)
{
    Annotation mark;
    mark.id = QUuid::createUuid();
    mark.tool = tool;
    mark.start = start;
    mark.end = end;
    mark.fontSize = size;
    return mark;
}

// 2000 × 1500 points on 4000 × 3000 pixels, each pixel telling its place.
QImage retinaShot()
{
    QImage image(4000, 3000, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256 % 16);
    }
    image.setDevicePixelRatio(2);
    return image;
}

TEST(ScreenshotCrop, cutsAtFullResolutionAndCarriesTheMarksOver)
{
    const QImage shot = retinaShot();
    ScreenshotEditorState state;
    state.tool = Tool::crop;
    const Annotation arrow = markAt(Tool::arrow, QPointF(0.1, 0.1), QPointF(0.3, 0.2));
    const Annotation pinned = markAt(Tool::rectangle, QPointF(0.15, 0.1), QPointF(0.305, 0.15));
    const Annotation dropped = markAt(Tool::circle, QPointF(0.15, 0.1), QPointF(0.32, 0.15));
    const Annotation note = markAt(Tool::text, QPointF(0.2, 0.15), QPointF(0.2, 0.15), 40);
    state.shapes = { arrow, pinned, dropped, note };
    state.selectedID = note.id;
    state.editingID = note.id;
    state.cropDraft = CropDraft { QRectF(100, 50, 200, 100), QSizeF(1000, 750) };

    EXPECT_EQ(ScreenshotCrop::imageRect(*state.cropDraft, QSizeF(2000, 1500)), QRectF(200, 100, 400, 200));
    const std::optional<QImage> cropped = ScreenshotCrop::applyCrop(state, shot);
    ASSERT_TRUE(cropped);
    EXPECT_EQ(cropped->size(), QSize(800, 400));
    EXPECT_EQ(cropped->devicePixelRatio(), 2) << "400 × 200 points";
    EXPECT_EQ(cropped->pixel(0, 0), shot.pixel(400, 200)) << "the pixel rectangle starts at (400, 200)";
    EXPECT_EQ(cropped->pixel(799, 399), shot.pixel(1199, 599));

    ASSERT_EQ(state.shapes.size(), 3);
    EXPECT_EQ(state.shapes[0].id, arrow.id);
    EXPECT_NEAR(state.shapes[0].start.x(), 0, 1e-9);
    EXPECT_NEAR(state.shapes[0].start.y(), 0.25, 1e-9);
    EXPECT_NEAR(state.shapes[0].end.x(), 1, 1e-9);
    EXPECT_NEAR(state.shapes[0].end.y(), 1, 1e-9);
    EXPECT_EQ(state.shapes[1].id, pinned.id);
    EXPECT_EQ(state.shapes[1].end.x(), 1) << "1.025 is pinned";
    EXPECT_EQ(state.shapes[2].id, note.id) << "1.1 is dropped";
    EXPECT_EQ(state.shapes[2].fontSize, 40);
    EXPECT_FALSE(state.selectedID);
    EXPECT_FALSE(state.editingID);
    EXPECT_FALSE(state.cropDraft);
    EXPECT_EQ(state.tool, Tool::arrow);
    EXPECT_FALSE(ScreenshotCrop::shownRect(state, QSizeF(1000, 750)));
}

TEST(ScreenshotCrop, aCropThatCannotApplyChangesNothing)
{
    const QImage shot = retinaShot();
    const CropDraft refused[] = {
        { QRectF(100, 50, 8, 100), QSizeF(1000, 750) }, { QRectF(100, 50, 200, 8), QSizeF(1000, 750) },
        { QRectF(100, 50, 200, 100), QSizeF(1, 750) },
        { QRectF(999.5, 50, 9, 100), QSizeF(1000, 750) }, // clipped to 1 point of the picture
    };
    for (const CropDraft& draft : refused) {
        ScreenshotEditorState state;
        state.tool = Tool::crop;
        state.shapes = { markAt(Tool::arrow, QPointF(0.1, 0.1), QPointF(0.2, 0.2)) };
        state.cropDraft = draft;
        const ScreenshotEditorState before = state;
        EXPECT_FALSE(ScreenshotCrop::applyCrop(state, shot));
        EXPECT_EQ(state, before);
    }
}

TEST(ScreenshotCrop, theActionBarKeepsInsideAndTheOverlayFollowsAResize)
{
    const QSizeF canvas(1000, 750);
    EXPECT_EQ(ScreenshotCrop::actionBarCentre(QRectF(100, 600, 200, 140), canvas), QPointF(200, 728))
        << "22 above the bottom for a rectangle ending 10 above it";
    EXPECT_EQ(ScreenshotCrop::actionBarCentre(QRectF(100, 10, 200, 40), canvas), QPointF(200, 78));

    ScreenshotEditorState state;
    state.cropDraft = CropDraft { QRectF(100, 50, 200, 100), canvas };
    const QRectF shown = *ScreenshotCrop::shownRect(state, QSizeF(500, 375));
    EXPECT_EQ(shown, QRectF(50, 25, 100, 50)) << "drawn over the same part of the picture";
    // What the overlay shows after the resize is what Apply cuts.
    const QImage shot = retinaShot();
    const std::optional<QImage> cropped = ScreenshotCrop::applyCrop(state, shot);
    ASSERT_TRUE(cropped);
    EXPECT_EQ(cropped->pixel(0, 0), shot.pixel(int(shown.x() / 500 * 4000), int(shown.y() / 375 * 3000)));
}

} // namespace screenshot_crop_tests
} // namespace velotrine
