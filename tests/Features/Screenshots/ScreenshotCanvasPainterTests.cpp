#include "Features/Screenshots/ScreenshotCanvas.h"
#include "Features/Screenshots/ScreenshotCanvasPainter.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace screenshot_canvas_painter_tests {

using namespace ScreenshotEditorModel;

TEST(ScreenshotCanvasPainter, thePictureShrinksToFitAndNeverGrows)
{
    EXPECT_EQ(ScreenshotCanvas::fittedSize(QSizeF(4000, 3000), QSizeF(1000, 1000)), QSizeF(1000, 750));
    EXPECT_EQ(ScreenshotCanvas::fittedSize(QSizeF(200, 100), QSizeF(1000, 1000)), QSizeF(200, 100));
    EXPECT_EQ(ScreenshotCanvas::fittedSize(QSizeF(0, 0), QSizeF(1000, 1000)), QSizeF(1, 1)) << "raised to 1 first";
}

TEST(ScreenshotCanvasPainter, smallShapesKeepTheirLeastSizeAroundTheirCentre)
{
    const QSizeF canvas(1000, 500);
    struct Case {
        Tool tool;
        QPointF start;
        QPointF end;
        QRectF box;
    };
    const Case cases[] = {
        { Tool::rectangle, QPointF(0.5, 0.5), QPointF(0.5, 0.5), QRectF(499, 249, 2, 2) },
        { Tool::circle, QPointF(0.1, 0.1), QPointF(0.1, 0.1), QRectF(99, 49, 2, 2) },
        { Tool::highlight, QPointF(0.5, 0.5), QPointF(0.5, 0.5), QRectF(496, 241, 8, 18) },
        { Tool::highlight, QPointF(0.1, 0.1), QPointF(0.3, 0.11), QRectF(100, 43.5, 200, 18) },
        { Tool::rectangle, QPointF(0.3, 0.4), QPointF(0.1, 0.2), QRectF(100, 100, 200, 100) },
    };
    for (const Case& c : cases) {
        Annotation mark;
        mark.tool = c.tool;
        mark.start = c.start;
        mark.end = c.end;
        const QRectF box = ScreenshotCanvasPainter::shownBox(mark, canvas);
        EXPECT_NEAR(box.x(), c.box.x(), 1e-9);
        EXPECT_NEAR(box.y(), c.box.y(), 1e-9);
        EXPECT_NEAR(box.width(), c.box.width(), 1e-9);
        EXPECT_NEAR(box.height(), c.box.height(), 1e-9);
    }
}

TEST(ScreenshotCanvasPainter, thePreviewFollowsTheDragButNeverForTextOrCrop)
{
    ScreenshotEditorState state;
    state.dragStart = QPointF(100, 50);
    state.dragCurrent = QPointF(300, 250);
    state.markColorHex = QStringLiteral("#007AFF");
    for (const Tool tool : allTools()) {
        state.tool = tool;
        const std::optional<Annotation> preview = ScreenshotCanvasPainter::previewMark(state, QSizeF(1000, 500));
        EXPECT_EQ(preview.has_value(), tool != Tool::text && tool != Tool::crop) << rawValue(tool).toStdString();
        if (!preview)
            continue;
        EXPECT_EQ(preview->tool, tool);
        EXPECT_EQ(preview->start, QPointF(0.1, 0.1));
        EXPECT_EQ(preview->end, QPointF(0.3, 0.5));
        EXPECT_EQ(preview->colorHex, QStringLiteral("#007AFF"));
    }
    state.tool = Tool::arrow;
    state.dragCurrent.reset();
    EXPECT_FALSE(ScreenshotCanvasPainter::previewMark(state, QSizeF(1000, 500))) << "no drag, no preview";
}

} // namespace screenshot_canvas_painter_tests
} // namespace velotrine
