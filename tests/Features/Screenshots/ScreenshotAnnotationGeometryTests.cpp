#include "Features/Screenshots/ScreenshotAnnotationGeometry.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace screenshot_annotation_geometry_tests {

using namespace ScreenshotAnnotationGeometry;
using ScreenshotEditorModel::CropDraft;

const QSizeF kCanvas(1000, 500);

Annotation made(Tool tool, QPointF start, QPointF end, const QString& text = QStringLiteral("Note"), double size = 28)
{
    Annotation mark;
    mark.id = QUuid::createUuid();
    mark.tool = tool;
    mark.start = start;
    mark.end = end;
    mark.text = text;
    mark.fontSize = size;
    return mark;
}

TEST(ScreenshotAnnotationGeometry, textBoxesAreFormulasOfTheSizeAndTheCharacters)
{
    struct Case {
        QString text;
        double size;
        bool editing;
        QSizeF box;
    };
    const Case cases[] = {
        { QStringLiteral("Note"), 28, false, QSizeF(84.96, 42) },
        { QStringLiteral("Note"), 28, true, QSizeF(252, 48) },
        { QStringLiteral("Note"), 8, false, QSizeF(47.84, 26) },
        { QStringLiteral("Note"), 8, true, QSizeF(180, 32) },
        { QStringLiteral("Note"), 60, true, QSizeF(420, 80) },
        { QStringLiteral("A"), 40, false, QSizeF(88, 54) },
        { QString(), 28, false, QSizeF(84.96, 42) },
        { QStringLiteral("e\u0301\U0001F44D\U0001F3FD"), 28, false, QSizeF(61.6, 42) }, // two graphemes
        { QStringLiteral("Note"), std::nan(""), false, QSizeF(47.84, 26) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + std::to_string(c.size));
        const QSizeF box = textBoxSize(made(Tool::text, {}, {}, c.text, c.size), c.editing);
        EXPECT_NEAR(box.width(), c.box.width(), 1e-9);
        EXPECT_NEAR(box.height(), c.box.height(), 1e-9);
    }
}

TEST(ScreenshotAnnotationGeometry, hitTestsFindTheTopmostMarkNotesFirst)
{
    ScreenshotEditorState state;
    const Annotation arrow = made(Tool::arrow, QPointF(0.1, 0.2), QPointF(0.5, 0.2)); // (100,100)-(500,100)
    const Annotation box = made(Tool::rectangle, QPointF(0.6, 0.4), QPointF(0.8, 0.6)); // (600,200)-(800,300)
    const Annotation dot = made(Tool::arrow, QPointF(0.9, 0.9), QPointF(0.9, 0.9)); // (900,450)
    const Annotation over = made(Tool::circle, QPointF(0.62, 0.42), QPointF(0.7, 0.5));
    const Annotation note = made(Tool::text, QPointF(0.6, 0.4), QPointF(0.6, 0.4));
    state.shapes = { arrow, box, dot, over, note };
    struct Case {
        const char* name;
        QPointF point;
        std::optional<QUuid> shape;
    };
    const Case cases[] = {
        { "11.9 from the shaft", QPointF(300, 111.9), arrow.id },
        { "12 from the shaft", QPointF(300, 112), std::nullopt },
        { "beyond the end, to the end point", QPointF(511, 100), arrow.id },
        { "beyond the end, too far", QPointF(508, 109), std::nullopt },
        { "a zero-length arrow", QPointF(908, 458), dot.id },
        { "7 outside the rectangle", QPointF(593, 250), box.id },
        { "9 outside the rectangle", QPointF(591, 250), std::nullopt },
        { "on the grown right edge", QPointF(808, 250), std::nullopt },
        { "the later of two", QPointF(650, 240), over.id },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hitTestShape(state, c.point, kCanvas), c.shape);
    }
    EXPECT_EQ(hitTestText(state, QPointF(600, 200), kCanvas), note.id) << "the top-left corner is inside";
    EXPECT_EQ(hitTestText(state, QPointF(600 + 84.96, 210), kCanvas), std::nullopt) << "the right edge is outside";
    EXPECT_EQ(hitTestText(state, QPointF(610, 242), kCanvas), std::nullopt) << "the bottom edge is outside";
}

TEST(ScreenshotAnnotationGeometry, dragsMakeMarksAndCropDraftsAtTheirSizes)
{
    struct Case {
        const char* name;
        Tool tool;
        QPointF from;
        QPointF to;
        int marks;
        std::optional<QRectF> draft;
        QPointF end;
    };
    const Case cases[] = {
        { "a 3-point rectangle", Tool::rectangle, QPointF(100, 100), QPointF(103, 100), 1, std::nullopt,
            QPointF(0.103, 0.2) },
        { "past the edge ends on it", Tool::arrow, QPointF(900, 400), QPointF(1200, 600), 1, std::nullopt,
            QPointF(1, 1) },
        { "a 5 × 5 crop", Tool::crop, QPointF(10, 10), QPointF(15, 15), 0, QRectF(10, 10, 5, 5), {} },
        { "a 100 × 60 crop", Tool::crop, QPointF(10, 10), QPointF(110, 70), 0, QRectF(10, 10, 100, 60), {} },
        { "a text drag off every note", Tool::text, QPointF(10, 10), QPointF(110, 70), 0, std::nullopt, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenshotEditorState state;
        state.tool = c.tool;
        dragChanged(state, c.from, (c.from + c.to) / 2, kCanvas);
        dragChanged(state, c.from, c.to, kCanvas);
        dragEnded(state, c.from, c.to, kCanvas);
        ASSERT_EQ(state.shapes.size(), c.marks);
        EXPECT_FALSE(state.dragStart);
        EXPECT_EQ(state.cropDraft ? std::optional(state.cropDraft->rect) : std::nullopt, c.draft);
        if (c.marks) {
            EXPECT_EQ(state.selectedID, state.shapes[0].id);
            EXPECT_NEAR(state.shapes[0].end.x(), c.end.x(), 1e-12);
            EXPECT_NEAR(state.shapes[0].end.y(), c.end.y(), 1e-12);
        }
    }
}

TEST(ScreenshotAnnotationGeometry, aMovedNoteKeepsItsGripAndStopsAtTheEdge)
{
    for (const double width : { 1000.0, 60.0 }) {
        SCOPED_TRACE(width);
        const QSizeF canvas(width, 500);
        ScreenshotEditorState state;
        state.tool = Tool::arrow;
        const Annotation edited = made(Tool::text, QPointF(0, 0.8), QPointF(0, 0.8));
        const Annotation note = made(Tool::text, QPointF(0.01, 0.2), QPointF(0.01, 0.2));
        state.shapes = { edited, note };
        ScreenshotEditorModel::beginEditing(state, edited.id);
        state.tool = Tool::text;
        const QPointF corner = placedCorner(note, textBoxSize(note, false), canvas);
        const QPointF grip = corner + QPointF(5, 6);
        dragChanged(state, grip, grip + QPointF(30, 40), canvas);
        EXPECT_FALSE(state.editingID) << "the other note's edit is committed";
        EXPECT_EQ(state.selectedID, note.id);
        const Annotation& moved = state.shapes[1];
        const QPointF shown = placedCorner(moved, textBoxSize(moved, false), canvas);
        if (width > 100) {
            EXPECT_NEAR((shown + QPointF(5, 6) - (grip + QPointF(30, 40))).manhattanLength(), 0, 1e-9);
        }
        dragChanged(state, grip, QPointF(5000, 100), canvas);
        const double x = denormalized(state.shapes[1].end, canvas).x();
        EXPECT_NEAR(x, std::max(width - 84.96, 0.0), 1e-9) << "flush at the right edge, or at 0 when it cannot fit";
        dragEnded(state, grip, QPointF(5000, 100), canvas);
        EXPECT_FALSE(state.movingTextID);
    }
}

TEST(ScreenshotAnnotationGeometry, clicksSelectPlaceAndCommit)
{
    ScreenshotEditorState state;
    const Annotation arrow = made(Tool::arrow, QPointF(0.1, 0.2), QPointF(0.5, 0.2));
    state.shapes = { arrow };
    state.tool = Tool::rectangle;
    tap(state, QPointF(300, 100), kCanvas);
    EXPECT_EQ(state.selectedID, arrow.id);
    EXPECT_EQ(state.tool, Tool::arrow);

    state.tool = Tool::text;
    state.selectedID.reset();
    tap(state, QPointF(990, 10), kCanvas);
    ASSERT_EQ(state.shapes.size(), 2);
    const Annotation& placed = state.shapes[1];
    EXPECT_NEAR(denormalized(placed.end, kCanvas).x() + 252, 1000, 1e-9) << "its box ends at the right edge";
    EXPECT_EQ(state.editingID, placed.id);
    tap(state, QPointF(300, 100), kCanvas);
    EXPECT_FALSE(state.editingID) << "a click on another mark only commits";
    EXPECT_EQ(state.selectedID, placed.id);

    state.tool = Tool::crop;
    const ScreenshotEditorState before = state;
    tap(state, QPointF(300, 100), kCanvas);
    EXPECT_EQ(state, before) << "single clicks with the crop tool change nothing";
    doubleTap(state, denormalized(placed.end, kCanvas) + QPointF(3, 3), kCanvas);
    EXPECT_EQ(state.editingID, placed.id) << "a double click opens a note whatever the tool";
}

TEST(ScreenshotAnnotationGeometry, toolsColoursSizesAndClear)
{
    ScreenshotEditorState state;
    state.tool = Tool::crop;
    state.cropDraft = CropDraft { QRectF(1, 1, 20, 20), kCanvas };
    chooseTool(state, Tool::crop);
    EXPECT_TRUE(state.cropDraft) << "choosing crop again keeps the draft";
    chooseTool(state, Tool::rectangle);
    EXPECT_FALSE(state.cropDraft) << "leaving crop discards it";

    const Annotation box = made(Tool::rectangle, QPointF(0.1, 0.1), QPointF(0.2, 0.2));
    const Annotation note = made(Tool::text, QPointF(0.5, 0.5), QPointF(0.5, 0.5));
    state.shapes = { box, note };
    ScreenshotEditorModel::setSelectedID(state, box.id);
    applyColor(state, QStringLiteral("#34C759"));
    EXPECT_EQ(state.shapes[0].colorHex, QStringLiteral("#34C759"));
    EXPECT_EQ(state.markColorHex, QStringLiteral("#34C759"));
    ScreenshotEditorModel::setSelectedID(state, std::nullopt);
    applyColor(state, QStringLiteral("#000000"));
    EXPECT_EQ(state.shapes[0].colorHex, QStringLiteral("#34C759")) << "with nothing selected only the next colour";

    ScreenshotEditorModel::beginEditing(state, note.id);
    applyFontSize(state, 50);
    EXPECT_EQ(state.shapes[1].fontSize, 50);
    chooseTool(state, Tool::text);
    EXPECT_TRUE(state.editingID) << "choosing text keeps the edit";
    chooseTool(state, Tool::arrow);
    EXPECT_FALSE(state.editingID) << "any other tool commits it";

    ScreenshotEditorModel::beginEditing(state, note.id);
    clearAll(state);
    EXPECT_TRUE(state.shapes.isEmpty());
    EXPECT_FALSE(state.selectedID);
    EXPECT_FALSE(state.editingID);
    EXPECT_FALSE(state.textFieldFocused);
}

} // namespace screenshot_annotation_geometry_tests
} // namespace velotrine
